/*
 * Builds a page of check boxes and one number box that act directly on a log view. A table pairs
 * each switch's label and help id with the view's getter and setter; the constructor walks it to
 * make the boxes, set them from the view and wire clicks to the setters. After construction values
 * flow from control to view, and nothing here carries later changes in the view back to the
 * controls.
 */
#include "config_optionspanel.h"

#include "tracegraph_logviewimpl.h"

#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <functional>

namespace ryn
{

namespace
{

// Member function pointers let one loop serve the whole table. A new switch needs a row and a
// higher kSwitchCount; raising the count alone would leave null pointers that the constructor
// calls through.
struct OptionSwitch
{
    const wchar_t* label;
    const char* helpId;
    bool (LogViewImpl::*read)() const;
    void (LogViewImpl::*write)(bool);
};

// Row order is both the order on the page and the index that switchBox takes.
const OptionSwitch kOptionSwitches[LogViewOptionsPanel::kSwitchCount] = {
    {L"Track global view range", "LogViewOptionsPanel/trackGlobalViewRange",
     &LogViewImpl::trackGlobalViewRange, &LogViewImpl::setTrackGlobalViewRange},
    {L"Highlight non-primary areas", "LogViewOptionsPanel/highlightNonPrimaryAreas",
     &LogViewImpl::highlightNonPrimary, &LogViewImpl::setHighlightNonPrimary},
    {L"Show sample points", "LogViewOptionsPanel/showSamplePoints", &LogViewImpl::showSamplePoints,
     &LogViewImpl::setShowSamplePoints},
    {L"Show lap strip", "LogViewOptionsPanel/showLapStrip", &LogViewImpl::showLapStrip,
     &LogViewImpl::setShowLapStrip},
    {L"Show segment strip", "LogViewOptionsPanel/showSegmentStrip", &LogViewImpl::showSegmentStrip,
     &LogViewImpl::setShowSegmentStrip},
    {L"Show layers", "LogViewOptionsPanel/showLayers", &LogViewImpl::showOverlays,
     &LogViewImpl::setShowOverlays},
    {L"Show legends", "LogViewOptionsPanel/showLegends", &LogViewImpl::showLegends,
     &LogViewImpl::setShowLegends},
    {L"Show view box", "LogViewOptionsPanel/showViewBox", &LogViewImpl::showViewBox,
     &LogViewImpl::setShowViewBox},
    {L"Show markers", "LogViewOptionsPanel/showMarkers", &LogViewImpl::showMarkers,
     &LogViewImpl::setShowMarkers},
};

} // namespace

LogViewOptionsPanel::LogViewOptionsPanel(wxWindow* parent, LogViewImpl* view)
    : Panel(parent, wxString()), m_view(view)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(L"General")), 0, wxEXPAND | wxALL,
                spacing);
    for (int i = 0; i < kSwitchCount; ++i)
    {
        const OptionSwitch& entry = kOptionSwitches[i];
        m_boxes[i] = new ulvo::gui::wx::CheckBox(this, ulvo::translate(entry.label));
        m_boxes[i]->SetValue((view->*entry.read)());
        // An id the help map lacks is declared empty rather than refusing to build the page.
        ulvo::AssignHelpId(ulvo::helpIdData(entry.helpId), m_boxes[i]);
        column->Add(m_boxes[i], 0, wxALL, spacing);
        // The setter is copied into the handler because entry is local to the loop. The view is
        // held as a plain pointer and must outlive the clicks.
        m_boxes[i]->clicked.connect(this,
                                    [view, write = entry.write](bool on) { std::invoke(write, view, on); });
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Margin Size")), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    // A margin of 5000 is shown as 4096 and one of -3 as 0; the view keeps its own value until the
    // user changes the box.
    m_margin = new ulvo::gui::wx::SpinBox(this, 0, kMaxMargin, std::clamp(view->xMargin(), 0, kMaxMargin));
    ulvo::AssignHelpId(ulvo::helpIdData("LogViewOptionsPanel/marginSize"), m_margin);
    row->Add(m_margin, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxALL, spacing);
    column->AddStretchSpacer();
    SetSizer(column);
    // Connected once the box holds its starting value, so building the page does not write the
    // clamped margin into the view.
    m_margin->valueChanged.connect(this, [this](int value) { m_view->setMarginSize(value); });
}

} // namespace ryn
