/*
 * Builds a configuration page around one range editor for whichever panel type the template is
 * given: reload copies the panel's range into the editor, and a change in the editor goes straight
 * back to the panel.
 */
#include "graphs_datarangepage.h"

#include "graphs_fftpanel.h"
#include "graphs_histogrampanel.h"

#include "project_appproject.h"
#include "views_datarangeeditor.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"

#include <wx/sizer.h>

namespace ryn
{

template<class Target>
DataRangePage<Target>::DataRangePage(wxWindow* parent, Target& panel) : ConfigPage<Target>(parent, panel)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_range = new DataRangeEditor(this, -1);
    auto* group = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Data Range"));
    group->Add(m_range, 0, wxEXPAND | wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 0, wxEXPAND | wxALL, spacing);
    this->SetSizer(column);
    // Filled before the connection below is made, so this first fill cannot come back to the panel
    // as a change.
    reload();
    m_range->rangeChanged.connect(&panel, [&panel](const DataRange& r) { panel.setDataRange(r); });
}

template<class Target>
void DataRangePage<Target>::reload()
{
    m_range->setContext(this->panel().project());
    m_range->setRange(this->panel().dataRangeHandler().dataRange());
}

template class DataRangePage<HistogramPanel>;
template class DataRangePage<FFTViewPanel>;

} // namespace ryn
