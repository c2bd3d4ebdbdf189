/*
 * Fills the configuration pages from one histogram panel and sends each edit straight back to it.
 * Data runs two ways: reload() copies the panel's state into the controls, and the controls'
 * signals call the panel's setters, so there is no separate apply step. Filling a control can
 * raise the same signal as a user's edit, so the plot and conditions pages keep a loading flag up
 * during reload(), and handlers that check it drop what arrives meanwhile. Page constructors
 * create the controls, call reload() and only then connect the signals.
 */
#include "graphs_histogramconfigdialog.h"

#include "graphs_histogrambins.h"
#include "graphs_histogrampanel.h"
#include "graphs_histogramview.h"

#include "project_appproject.h"
#include "views_channelpicker.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <cfloat>

namespace ryn
{

namespace
{

// Clears the page's loading flag when a reload ends, also by an exception.
struct LoadingScope
{
    // Keeps a reference, so the flag must outlive the scope. Two scopes on one flag must not nest:
    // the inner one would clear it while the outer reload still runs.
    explicit LoadingScope(bool& flag) : flag(flag) { flag = true; }
    ~LoadingScope() { flag = false; }
    bool& flag;
};

// The control must already exist with the same parent as the label made here. The caller has to
// add the returned sizer to another sizer, which then owns it. Proportion 1 gives the control all
// the width the label leaves.
wxSizer* histogramRow(wxWindow* parent, const wchar_t* text, wxWindow* control, int proportion = 1)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new ulvo::gui::wx::Label(parent, ulvo::translate(text)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             spacing);
    row->Add(control, proportion, wxALIGN_CENTER_VERTICAL);
    return row;
}

} // namespace

HistogramConfigPlot::HistogramConfigPlot(wxWindow* parent, HistogramConfigDialog& dialog)
    : HistogramConfigPanel(parent, dialog.panel())
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_channel = new ChannelPicker(this, 0);
    m_channel->setSource(panel().project());
    wxSizer* scalingRow = m_scaling.createControls(this, false);
    m_yAuto = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Automatic"));
    m_yMin = new ulvo::gui::wx::SpinBoxDouble(this, -DBL_MAX, DBL_MAX, 0.0, 1.0);
    m_yMax = new ulvo::gui::wx::SpinBoxDouble(this, -DBL_MAX, DBL_MAX, 100.0, 1.0);
    // wxRB_GROUP opens a new group and the next radio button joins it, so these two must be
    // created one after the other for selecting one to clear the other.
    m_countRadio = new wxRadioButton(this, wxID_ANY, ulvo::translate(L"Bin Count"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    m_manualRadio = new wxRadioButton(this, wxID_ANY, ulvo::translate(L"Manual Bins"));
    m_count = new ulvo::gui::wx::SpinBox(this, 1, 4096, 10);
    m_count->SetMinSize(wxSize(int(ulvo::gui::wx::ScaleForDpi(this, 60)), -1));
    m_bins = new HistogramBinConfig(this);

    auto* data = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Data"));
    data->Add(histogramRow(this, L"Channel", m_channel), 0, wxEXPAND | wxALL, spacing);
    data->Add(scalingRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    auto* y = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Y Axis (%)"));
    y->Add(m_yAuto, 0, wxALL, spacing);
    auto* yRow = new wxBoxSizer(wxHORIZONTAL);
    yRow->Add(histogramRow(this, L"Minimum", m_yMin), 1, wxRIGHT, spacing);
    yRow->Add(histogramRow(this, L"Maximum", m_yMax), 1);
    y->Add(yRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    auto* bins = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Bins"));
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    // Row 1 holds the manual bins, so extra height goes to the table and the bin count row keeps
    // its height.
    grid->AddGrowableRow(1, 1);
    grid->Add(m_countRadio, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_count, 0);
    grid->Add(m_manualRadio, 0);
    grid->Add(m_bins, 1, wxEXPAND);
    bins->Add(grid, 1, wxEXPAND | wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(data, 0, wxEXPAND | wxALL, spacing);
    column->Add(y, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(bins, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);
    // Runs before the signals are connected, so the opening values cannot come back to the panel
    // as edits.
    reload();

    // The channel and scaling handlers need nothing from the page, so the panel itself is their
    // receiver and they capture only the panel.
    HistogramPanel& target = panel();
    m_channel->channelChanged.connect(&target,
                                      [&target](const ulvo::String& name) { target.setXChannel(name); });
    m_scaling.userRangeChanged.connect(&target, [&target](const ValueRange& r) { target.setXUserRange(r); });
    m_scaling.autoToggled.connect(&target, [&target](bool on) { target.setXAutoScale(on); });
    m_yAuto->clicked.connect(this,
                             [this](bool on)
                             {
                                 // Enables or greys the two spins from the box's new state before
                                 // the panel redraws.
                                 updateEnabling();
                                 panel().setYAutoScale(on);
                             });
    m_yMin->valueChanged.connect(this, [this](double) { sendYRange(); });
    m_yMax->valueChanged.connect(this, [this](double) { sendYRange(); });
    m_count->valueChanged.connect(this,
                                  [this](int count)
                                  {
                                      // The lower bound comes before the cast because a negative
                                      // count would become a huge unsigned number.
                                      if (!m_loading)
                                          panel().setBinCount(std::uint64_t(std::max(count, 1)));
                                  });
    // Both buttons share one handler, which reads the resulting state instead of asking which
    // button sent the event.
    for (wxRadioButton* radio : {m_countRadio, m_manualRadio})
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { onRadio(); });
    m_bins->changed.connect(this,
                            [this]
                            {
                                // setValues() on the table reports a change too, so without this
                                // check a reload would write the panel's own bins back to it.
                                if (!m_loading)
                                    panel().setManualBins(m_bins->values());
                            });
    m_bins->generateRequested.connect(this, [this] { generateBins(); });
}

// Sends both ends together and puts them in order, so a minimum of 80 with a maximum of 20 reaches
// the panel as 20 to 80.
void HistogramConfigPlot::sendYRange()
{
    // reload() sets the spins one by one. With spins at 0 and 100 and a panel range of 20 to 60, a
    // signal from the first would store 20 to 100, and the maximum of 60 would be lost before it
    // is read.
    if (m_loading)
        return;
    const double a = m_yMin->GetValue(), b = m_yMax->GetValue();
    panel().setYRange({std::min(a, b), std::max(a, b)});
}

void HistogramConfigPlot::onRadio()
{
    updateEnabling();
    panel().setUseManualBins(m_manualRadio->GetValue());
}

// Reads the controls and not the panel, so it has to run after they hold their new values. Of the
// bin count and the bin table, only the one whose radio button is selected can be edited.
void HistogramConfigPlot::updateEnabling()
{
    const bool automatic = m_yAuto->GetValue();
    m_yMin->Enable(!automatic);
    m_yMax->Enable(!automatic);
    m_bins->Enable(m_manualRadio->GetValue());
    m_count->Enable(m_countRadio->GetValue());
}

// The dialog starts from the channel's own range, even when a user range is in force. On OK the
// table reports the new edges as a change, and that handler passes them to the panel; on cancel
// nothing changes.
void HistogramConfigPlot::generateBins()
{
    HistogramBinGeneratorDialog generator(this, panel().xAxis().channelRange);
    if (generator.ShowModal() == wxID_OK)
        m_bins->setValues(generator.generate());
}

void HistogramConfigPlot::reload()
{
    // Stays up to the end of the method, as the count, table and y spins set below can each raise
    // a signal.
    LoadingScope scope(m_loading);
    HistogramPanel& source = panel();
    m_channel->setChannel(source.xAxis().channel);
    m_scaling.setAutoRange(source.xAxis().channelRange);
    m_scaling.setUserRange(source.xAxis().user_range);
    m_scaling.setAuto(!source.xAxis().is_manual_scale);
    m_count->SetValue(int(source.binCount()));
    m_bins->setValues(source.manualBins());
    (source.useManualBins() ? m_manualRadio : m_countRadio)->SetValue(true);
    m_yMin->SetValue(source.yRange().minimum);
    m_yMax->SetValue(source.yRange().maximum);
    m_yAuto->SetValue(source.yAutoScale());
    // Needed because setting a wxRadioButton from code sends no event, so onRadio() does not run
    // here.
    updateEnabling();
}

HistogramConfigColours::HistogramConfigColours(wxWindow* parent, HistogramConfigDialog& dialog)
    : HistogramConfigPanel(parent, dialog.panel())
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_fill = new ulvo::gui::wx::ColourPicker(this);
    m_outline = new ulvo::gui::wx::ColourPicker(this);
    auto* group = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Colour"));
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    grid->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Bar Colour")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_fill, 1, wxEXPAND);
    grid->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Outline Colour")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_outline, 1, wxEXPAND);
    group->Add(grid, 0, wxEXPAND | wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);
    reload();
    // Connected after the first reload(), so showing the present colours does not mark the project
    // as modified.
    HistogramPanel& target = panel();
    m_fill->colourChanged.connect(&target, [&target](const ulvo::gui::wx::SmartColour& c)
                                  { target.setBarFillColour(c); });
    m_outline->colourChanged.connect(&target, [&target](const ulvo::gui::wx::SmartColour& c)
                                     { target.setBarOutlineColour(c); });
}

void HistogramConfigColours::reload()
{
    m_fill->setColour(panel().barFillColour());
    m_outline->setColour(panel().barOutlineColour());
}

HistogramConfigConditions::HistogramConfigConditions(wxWindow* parent, HistogramConfigDialog& dialog)
    : HistogramConfigPanel(parent, dialog.panel())
{
    // The condition controls become children of this page, and the page takes over the sizer that
    // arranges them.
    SetSizer(m_conditions.createControls(this));
    reload();
    m_conditions.changed.connect(this, [this] { apply(); });
}

void HistogramConfigConditions::reload()
{
    LoadingScope scope(m_loading);
    m_conditions.setConditions(panel().project(), panel().conditions());
}

// Sends the whole pair for a change to any part of it. The panel's current logic is handed in for
// building the pair, so it has to be read before setConditions() replaces it.
void HistogramConfigConditions::apply()
{
    if (!m_loading)
        panel().setConditions(m_conditions.conditions(panel().conditions().logic));
}

HistogramConfigDialog::HistogramConfigDialog(HistogramView& view)
    : PanelConfigDialog(view.GetParent(), ulvo::translate(L"Histogram Configuration"),
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, view)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    // The pages are children of the tab control, which destroys them; the members only point to
    // them. Each reads the panel in its constructor, so the base class has to be complete first,
    // as it is here.
    m_plot = new HistogramConfigPlot(m_tabs, *this);
    m_colours = new HistogramConfigColours(m_tabs, *this);
    m_selection = new HistogramConfigSelection(m_tabs, panel());
    m_conditions = new HistogramConfigConditions(m_tabs, *this);
    addPages({{m_plot, L"Histogram"},
              {m_colours, L"Colours"},
              {m_selection, L"Selection"},
              {m_conditions, L"Conditions"}});
    followTitle(view);
    auto* titleBox = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Title"));
    titleBox->Add(m_title, 0, wxEXPAND | wxALL, spacing);
    layOut(titleBox, ulvo::gui::wx::CreateOkButton(this));
    m_destroyOnClose = true;
}

// For changes made outside the dialog or by one page to another's data. A new X channel, for
// instance, also replaces the ranges that the scaling controls show.
void HistogramConfigDialog::refreshAll()
{
    reloadPages({m_plot, m_colours, m_selection, m_conditions});
}

} // namespace ryn
