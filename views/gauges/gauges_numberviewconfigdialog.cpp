/*
 * Builds the controls of the gauge's settings window, fills them from the gauge and wires them to
 * its setters, so an edit reaches the gauge without an apply step. Values travel the other way in
 * updateFromGauge, which copies the gauge's settings into the controls and then enables or
 * disables the pickers that depend on a check box. Loading and most edit handlers go through the
 * same m_reload; the title has a connection of its own in each direction.
 */
#include "gauges_numberviewconfigdialog.h"

#include "gauges_numbergauge.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "tools_dialoglayout.h"
#include "views_channelpicker.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::SmartColour;

// Without a project the gauge's font is no font; the selector shows the toolkit's.
wxFont numberDefaultFont(const Gauge& gauge)
{
    const wxFont font = gauge.font();
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

} // namespace

// The order matters: the later steps dereference the pointers that createControls sets, and the
// first load comes before connectControls, so filling the controls reaches none of the handlers
// connected there.
NumberViewConfigDialog::NumberViewConfigDialog(wxWindow* parent, NumberGauge& gauge)
    : Dialog(parent, ulvo::translate(L"Number Gauge Configuration"),
             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_gauge(gauge)
{
    createControls();
    layOut();
    updateFromGauge();
    connectControls();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 200)));
}

void NumberViewConfigDialog::createControls()
{
    m_title = new ulvo::gui::wx::TextEdit(this, m_gauge.title());
    m_channel = new ChannelPicker(this, 0);
    // The source is the project the gauge has at this moment; later loads select a channel but do
    // not set the source again.
    m_channel->setSource(m_gauge.project());
    m_showOverlay = new CheckBox(this, ulvo::translate(L"Show Overlay"));
    m_splitOverlay = new CheckBox(this, ulvo::translate(L"Split Overlay as Columns"));
    m_font = new ulvo::gui::wx::FontSelector(this, ulvo::translate(L"Select Number Font"),
                                             m_gauge.numberFont(), numberDefaultFont(m_gauge));
    // Taking each pointer by reference fills the array itself. The pickers get their colours only
    // in loadControls.
    for (ulvo::gui::wx::ColourPicker*& picker : m_colours)
        picker = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
    m_transparent = new CheckBox(this, ulvo::translate(L"Transparent"));
    m_alarmTransparent = new CheckBox(this, ulvo::translate(L"Transparent"));
    m_showShadow = new CheckBox(this, ulvo::translate(L"Show Shadow"));
}

void NumberViewConfigDialog::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Puts a sizer in a titled box and appends it to the column, so the groups stand in the order
    // of the calls.
    const auto group = [&](const wchar_t* heading, wxSizer* content)
    {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ulvo::translate(heading));
        box->Add(content, 1, wxEXPAND | wxALL, spacing);
        column->Add(box, 0, wxEXPAND | wxTOP, spacing);
    };

    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(dialogCaption(this, L"Title"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    title->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(title, 0, wxEXPAND);

    auto* channel = new wxFlexGridSizer(2, spacing, spacing);
    // Spare width goes to the picker's column; the caption keeps its own width.
    channel->AddGrowableCol(1, 1);
    channel->Add(dialogCaption(this, L"Channel"), 0, wxALIGN_CENTER_VERTICAL);
    channel->Add(m_channel, 1, wxEXPAND);
    group(L"Channel", channel);

    auto* options = new wxBoxSizer(wxVERTICAL);
    options->Add(m_showOverlay, 0, wxBOTTOM, spacing);
    options->Add(m_splitOverlay, 0, wxBOTTOM, spacing);
    auto* font = new wxBoxSizer(wxHORIZONTAL);
    font->Add(dialogCaption(this, L"Font"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    font->Add(m_font, 1, wxALIGN_CENTER_VERTICAL);
    options->Add(font, 0, wxEXPAND);
    group(L"Options", options);

    // The boxes work in opposite senses: ticking the first Transparent disables its picker, while
    // ticking Show Shadow enables the shadow's. The label rows have no box.
    wxSizer* colours = colourRowsGrid(this, {{L"Background", m_colours[Background], m_transparent},
                                             {L"Bg (Alarm)", m_colours[BackgroundAlarm], m_alarmTransparent},
                                             {L"Label", m_colours[Label], nullptr},
                                             {L"Label (Alarm)", m_colours[LabelAlarm], nullptr},
                                             {L"Shadow", m_colours[Shadow], m_showShadow}});
    group(L"Colours", colours);

    // Takes up spare height, so enlarging the window leaves the groups together at the top.
    column->AddStretchSpacer(1);
    setColumnWithOk(this, column, ulvo::gui::wx::CreateOkButton(this));
}

void NumberViewConfigDialog::connectControls()
{
    // The handlers below keep this reference, which stays valid because the gauge outlives the
    // dialog.
    NumberGauge& gauge = m_gauge;
    connectTitleEdit(m_title->valueChanged, gauge);
    gauge.titleChanged.connect(this, [this](const ulvo::String& title) { m_title->setText(title); });
    m_reload.whenEdited(this, m_channel->channelChanged,
                        [&gauge](const ulvo::String& name) { gauge.setChannel(name); });
    m_reload.whenEdited(this, m_showOverlay->clicked, [&gauge](bool on) { gauge.setShowOverlay(on); });
    m_reload.whenEdited(this, m_splitOverlay->clicked, [&gauge](bool on) { gauge.setSplitOverlay(on); });
    m_reload.whenEdited(this, m_font->changed,
                        [&gauge](const ulvo::gui::wx::FontSelection& selection)
                        { gauge.setNumberFont(selection); });
    m_reload.whenEdited(this, m_transparent->clicked, [&gauge](bool on) { gauge.setBgTransparent(on); });
    m_reload.whenEdited(this, m_alarmTransparent->clicked,
                        [&gauge](bool on) { gauge.setBgAlarmTransparent(on); });
    m_reload.whenEdited(this, m_showShadow->clicked, [&gauge](bool on) { gauge.setShadow(on); });

    using Setter = void (NumberGauge::*)(const SmartColour&);
    // The order must be that of the Colour enum, because one index picks both the setter and the
    // picker: 2 is Label and pairs with setLabelColour. A colour added to the enum but not here
    // would leave a null member pointer at the end.
    const Setter setters[ColourCount] = {
        &NumberGauge::setBackgroundColour, &NumberGauge::setBgAlarmColour, &NumberGauge::setLabelColour,
        &NumberGauge::setLabelAlarmColour, &NumberGauge::setShadowColour,
    };
    for (int which = 0; which < ColourCount; ++which)
    {
        // Copied into the handler, since the setters array is gone by the time a colour is picked.
        const Setter setter = setters[which];
        m_reload.whenEdited(this, m_colours[which]->colourChanged,
                            [&gauge, setter](const SmartColour& colour) { (gauge.*setter)(colour); });
    }
    // After the gauge took the new value.
    m_transparent->clicked.connect(this, [this](bool) { updateEnabled(); });
    m_showShadow->clicked.connect(this, [this](bool) { updateEnabled(); });
}

void NumberViewConfigDialog::updateFromGauge()
{
    // updateEnabled comes second because it reads the check boxes that loadControls has just set.
    m_reload.reload(
        [this]
        {
            loadControls();
            updateEnabled();
        });
}

// Covers every setting the dialog edits. A new control needs a line here too, or it would keep its
// old value after a reload.
void NumberViewConfigDialog::loadControls()
{
    m_title->setText(m_gauge.title());
    m_channel->setChannel(m_gauge.valueSource().channelName());
    m_showOverlay->SetValue(m_gauge.showOverlay());
    m_splitOverlay->SetValue(m_gauge.splitOverlay());
    m_font->setSelection(m_gauge.numberFont());
    m_transparent->SetValue(m_gauge.bgTransparent());
    m_alarmTransparent->SetValue(m_gauge.bgAlarmTransparent());
    m_showShadow->SetValue(m_gauge.shadow());
    m_colours[Background]->setColour(m_gauge.backgroundColour());
    m_colours[BackgroundAlarm]->setColour(m_gauge.bgAlarmColour());
    m_colours[Label]->setColour(m_gauge.labelColour());
    m_colours[LabelAlarm]->setColour(m_gauge.labelAlarmColour());
    m_colours[Shadow]->setColour(m_gauge.shadowColour());
}

// Looks at the check boxes, not at the gauge. With Transparent ticked and Show Shadow clear, both
// pickers are disabled, but the gauge keeps the two colours.
void NumberViewConfigDialog::updateEnabled()
{
    // The alarm background picker stays enabled whatever its box says.
    m_colours[Background]->Enable(!m_transparent->GetValue());
    m_colours[Shadow]->Enable(m_showShadow->GetValue());
}

} // namespace ryn
