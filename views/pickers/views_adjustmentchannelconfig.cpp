/*
 * Edits the adjustment settings of a LogChannelInfo in a panel, and offers a dialog that holds
 * such a panel above OK and Cancel. load copies a definition into the controls and store copies
 * the controls into a definition; in between, the controls themselves are the only state. An edit
 * reaches the owner through changed, after updateEnabling has run where a type was chosen.
 * zeroBase is the one action that reads log data: it samples the base channel at the context's
 * cursor and writes the result into the offset edit.
 */
#include "views_adjustmentchannelconfig.h"

#include "views_channelpicker.h"

#include "log_channelinfo.h"
#include "log_channelsamplereader.h"
#include "log_file.h"
#include "log_logcontext.h"

#include "ulvocom_varedit.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

#include <cmath>

namespace ryn
{

using ulvo::gui::wx::Label;

namespace
{

// A titled group holding a two-column grid whose second column stretches.
wxFlexGridSizer* adjustmentGroup(wxWindow* parent, wxSizer* column, const wchar_t* title)
{
    // The group goes into column and the grid into the group, so a caller just fills the returned
    // grid and needs no further Add for either.
    auto* group = new ulvo::gui::wx::DivBoxSizer(parent, ulvo::translate(title));
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    group->Add(grid, 0, wxEXPAND);
    column->Add(group, 0, wxEXPAND | wxBOTTOM, spacing);
    return grid;
}

// The grid fills its two columns in the order of the Add calls, so each row needs exactly two of
// them. A single extra item would shift every later label into the control column.
void adjustmentRow(wxFlexGridSizer* grid, Label* label, wxWindow* control)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}

} // namespace

// The order of the steps matters. layoutControls and connectControls use the pointers that
// buildControls sets, the picker gets its source before its signal is connected, so filling it
// reports no edit, and updateEnabling comes last to bring the edits in line with the types the
// combo boxes start with.
AdjustmentChannelConfigPanel::AdjustmentChannelConfigPanel(wxWindow* parent, LogContext* context)
    : Panel(parent, 0), m_context(context)
{
    buildControls();
    layoutControls();
    m_base->setSource(context);
    connectControls();
    updateEnabling();
}

void AdjustmentChannelConfigPanel::buildControls()
{
    // wxWidgets tabs through sibling controls in the order of their creation, not of their layout.
    // Keep this sequence in step with the rows of layoutControls when adding a control.
    m_name = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    m_base = new ChannelPicker(this, 0);
    m_offset = new ulvocom::VarEdit(this);
    m_zeroBase = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(L"zero.png"),
                                           ulvo::translate("Zero Base"));
    m_declick = new ulvo::gui::wx::EnumComboBox<LogChannelDeclickType>(this);
    m_filter = new ulvo::gui::wx::EnumComboBox<LogChannelFilterType>(this);
    m_threshold = new ulvocom::VarEdit(this);
    m_maxWidth = new ulvo::gui::wx::UIntEdit(this, 0);
    m_taps = new ulvo::gui::wx::UIntEdit(this, 0);
    m_frequency1 = new ulvo::gui::wx::DoubleEdit(this, 0.0);
    m_frequency2 = new ulvo::gui::wx::DoubleEdit(this, 0.0);
    m_thresholdLabel = new Label(this, ulvo::translate("Threshold"));
    m_maxWidthLabel = new Label(this, ulvo::translate("Max Width [samples]"));
    m_frequency1Label = new Label(this, ulvo::translate("Frequency 1 [Hz]"));
    m_frequency2Label = new Label(this, ulvo::translate("Frequency 2 [Hz]"));
    m_tapsLabel = new Label(this, ulvo::translate("Taps [samples]"));
}

void AdjustmentChannelConfigPanel::layoutControls()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* channel = adjustmentGroup(this, column, L"Channel");
    adjustmentRow(channel, new Label(this, ulvo::translate("Name")), m_name);
    adjustmentRow(channel, new Label(this, ulvo::translate("Base Channel")), m_base);
    wxFlexGridSizer* offset = adjustmentGroup(this, column, L"Offset");
    // The grid has room for one control beside the label, so the edit and its button share a
    // nested sizer that counts as a single cell.
    auto* offsetRow = new wxBoxSizer(wxHORIZONTAL);
    offsetRow->Add(m_offset, 1, wxEXPAND);
    offsetRow->AddSpacer(ulvo::gui::wx::StandardSpacing());
    offsetRow->Add(m_zeroBase, 0, wxALIGN_CENTER_VERTICAL);
    offset->Add(new Label(this, ulvo::translate("Base Offset")), 0, wxALIGN_CENTER_VERTICAL);
    offset->Add(offsetRow, 1, wxEXPAND);
    wxFlexGridSizer* declick = adjustmentGroup(this, column, L"Declick");
    adjustmentRow(declick, new Label(this, ulvo::translate("Type")), m_declick);
    adjustmentRow(declick, m_thresholdLabel, m_threshold);
    adjustmentRow(declick, m_maxWidthLabel, m_maxWidth);
    wxFlexGridSizer* filter = adjustmentGroup(this, column, L"Filter");
    adjustmentRow(filter, new Label(this, ulvo::translate("Type")), m_filter);
    adjustmentRow(filter, m_frequency1Label, m_frequency1);
    adjustmentRow(filter, m_frequency2Label, m_frequency2);
    adjustmentRow(filter, m_tapsLabel, m_taps);
    // Takes up the spare height, so that the groups stay together at the top of a tall page.
    column->AddStretchSpacer(1);
    SetSizer(column);
}

void AdjustmentChannelConfigPanel::connectControls()
{
    m_zeroBase->clicked.connect(this, [this] { zeroBase(); });
    m_filter->dataChanged.connect(this,
                                  [this](LogChannelFilterType)
                                  {
                                      // Enabling is brought up to date first, so a listener of
                                      // changed finds the controls already matching the new type.
                                      updateEnabling();
                                      changed();
                                  });
    m_declick->dataChanged.connect(this,
                                   [this](LogChannelDeclickType)
                                   {
                                       updateEnabling();
                                       changed();
                                   });
    m_name->textChanged.connect(this, [this](const ulvo::String&) { changed(); });
    m_base->channelChanged.connect(this, [this](const ulvo::String&) { changed(); });
    for (ulvocom::VarEdit* edit : {m_offset, m_threshold})
        edit->varChanged.connect(this, [this](const ulvocom::Var&) { changed(); });
    // The casts give the list one element type and also pick the signal: through a TextEdit
    // pointer it is the valueChanged that carries a String. DoubleEdit used directly offers one
    // that carries a double, as ChannelConditionUI connects it.
    for (ulvo::gui::wx::TextEdit* edit :
         {static_cast<ulvo::gui::wx::TextEdit*>(m_frequency1),
          static_cast<ulvo::gui::wx::TextEdit*>(m_frequency2), static_cast<ulvo::gui::wx::TextEdit*>(m_taps),
          static_cast<ulvo::gui::wx::TextEdit*>(m_maxWidth)})
        edit->valueChanged.connect(this, [this](const ulvo::String&) { changed(); });
}

// Derives every enabled state from the two types alone, so it can be called at any time and
// repeated freely. With filter None both frequencies and the taps are off; with Bandpass or
// Bandstop all three are on; with another filter the second frequency stays off. Greyed edits keep
// their values.
void AdjustmentChannelConfigPanel::updateEnabling()
{
    const LogChannelFilterType filter = m_filter->value();
    const bool filtered = filter != LogChannelFilterType::None;
    const bool band = filter == LogChannelFilterType::Bandpass || filter == LogChannelFilterType::Bandstop;
    const bool declicked = m_declick->value() != LogChannelDeclickType::None;
    for (wxWindow* window : {static_cast<wxWindow*>(m_frequency1), static_cast<wxWindow*>(m_frequency1Label),
                             static_cast<wxWindow*>(m_taps), static_cast<wxWindow*>(m_tapsLabel)})
        window->Enable(filtered);
    m_frequency2->Enable(band);
    m_frequency2Label->Enable(band);
    for (wxWindow* window : {static_cast<wxWindow*>(m_threshold), static_cast<wxWindow*>(m_thresholdLabel),
                             static_cast<wxWindow*>(m_maxWidth), static_cast<wxWindow*>(m_maxWidthLabel)})
        window->Enable(declicked);
}

// Setting values here can itself raise changed, because the offset edit announces a value set by
// code just as it does a typed one. An owner that must tell loading from editing has to do so on
// its side.
void AdjustmentChannelConfigPanel::load(const LogChannelInfo& definition)
{
    m_name->setText(definition.name);
    m_base->setChannel(definition.adjustmentBase);
    m_offset->setValue(definition.offset);
    m_filter->selectValue(static_cast<LogChannelFilterType>(definition.filterKind));
    m_frequency1->SetValue(definition.filterHz1);
    m_frequency2->SetValue(definition.filterHz2);
    m_taps->SetValue(definition.filterTaps);
    m_declick->selectValue(static_cast<LogChannelDeclickType>(definition.declickKind));
    m_threshold->setValue(definition.declickThreshold);
    // The field is signed but the edit takes an unsigned number. Without the clamp, -1 would turn
    // into 18446744073709551615; with it, the edit shows 0.
    m_maxWidth->SetValue(static_cast<unsigned long long>(std::max(definition.declickMaxWidth, 0)));
    // Called directly, so the enabling fits the loaded types even if selectValue raises no
    // dataChanged.
    updateEnabling();
}

// Writes every setting, including those of greyed edits, so a frequency or threshold survives
// while its type is None. The counterpart of load, except that it also marks the definition as an
// adjustment channel.
void AdjustmentChannelConfigPanel::store(LogChannelInfo& definition) const
{
    // Comes before the assignments, so whatever it sets up cannot overwrite the values taken from
    // the panel.
    definition.initMaths();
    definition.flags.adjustment = 1;
    definition.name = m_name->text();
    definition.adjustmentBase = m_base->selectedName();
    definition.offset = m_offset->value();
    // Without a selected entry there is no value to read, and 0 is stored. The declick type below
    // follows the same rule.
    definition.filterKind = m_filter->GetSelection() < 0 ? 0 : static_cast<std::int32_t>(m_filter->value());
    definition.filterHz1 = m_frequency1->GetValue();
    definition.filterHz2 = m_frequency2->GetValue();
    definition.filterTaps = static_cast<std::uint32_t>(m_taps->number());
    definition.declickKind =
        m_declick->GetSelection() < 0 ? 0 : static_cast<std::int32_t>(m_declick->value());
    definition.declickThreshold = m_threshold->value();
    definition.declickMaxWidth = static_cast<std::int32_t>(m_maxWidth->number());
}

// Leaves the offset untouched when there is no context, main log, matching base channel or usable
// sample. For a base value of 2.5 at the cursor the offset becomes -2.5, so the two add up to 0.
// The previous offset plays no part.
void AdjustmentChannelConfigPanel::zeroBase()
{
    LogFile* main = m_context ? m_context->getMainLogFile() : nullptr;
    if (!main)
        return;
    LogChannelPtr channel = main->findChannel(m_base->selectedName());
    if (!channel)
        return;
    ChannelSampleReader reader(channel, 1);
    // A failed seek becomes NaN, which the test after the negation turns away together with NaN
    // samples, so both cases share one exit.
    const ulvocom::Var value =
        reader.seekTime(m_context->getCursor().time.count()) ? reader.currentValue() : ulvocom::Var::nan();
    const ulvocom::Var negated = value.negate();
    if (negated.type() == ulvocom::Var::kUndefined || std::isnan(negated.toDouble()))
        return;
    // The edit announces the new value itself.
    m_offset->setValue(negated);
}

// Neither loads nor stores anything: the caller fills the panel through panel() before showing the
// dialog and reads it back afterwards. The panel has the only vertical proportion, so resizing
// enlarges it and not the button row.
AdjustmentChannelConfigDialog::AdjustmentChannelConfigDialog(wxWindow* parent, const ulvo::String& title,
                                                             LogContext* context)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    m_panel = new AdjustmentChannelConfigPanel(this, context);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    buttons->AddSpacer(ulvo::gui::wx::StandardSpacing());
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel, 1, wxEXPAND | wxALL, spacing);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    // Also makes the fitted size the minimum, so the resizable dialog cannot shrink until controls
    // are cut off.
    SetSizerAndFit(column);
}

} // namespace ryn
