#include "gauges_numberviewconfigdialog.h"

#include "gauges_numbergauge.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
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

ulvo::gui::wx::Label* numberCaption(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

} // namespace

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
    m_channel->setSource(m_gauge.project());
    m_showOverlay = new CheckBox(this, ulvo::translate(L"Show Overlay"));
    m_splitOverlay = new CheckBox(this, ulvo::translate(L"Split Overlay as Columns"));
    m_font = new ulvo::gui::wx::FontSelector(this, ulvo::translate(L"Select Number Font"),
                                             m_gauge.numberFont(), numberDefaultFont(m_gauge));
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
    const auto group = [&](const wchar_t* heading, wxSizer* content)
    {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ulvo::translate(heading));
        box->Add(content, 1, wxEXPAND | wxALL, spacing);
        column->Add(box, 0, wxEXPAND | wxTOP, spacing);
    };

    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(numberCaption(this, L"Title"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    title->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(title, 0, wxEXPAND);

    auto* channel = new wxFlexGridSizer(2, spacing, spacing);
    channel->AddGrowableCol(1, 1);
    channel->Add(numberCaption(this, L"Channel"), 0, wxALIGN_CENTER_VERTICAL);
    channel->Add(m_channel, 1, wxEXPAND);
    group(L"Channel", channel);

    auto* options = new wxBoxSizer(wxVERTICAL);
    options->Add(m_showOverlay, 0, wxBOTTOM, spacing);
    options->Add(m_splitOverlay, 0, wxBOTTOM, spacing);
    auto* font = new wxBoxSizer(wxHORIZONTAL);
    font->Add(numberCaption(this, L"Font"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    font->Add(m_font, 1, wxALIGN_CENTER_VERTICAL);
    options->Add(font, 0, wxEXPAND);
    group(L"Options", options);

    auto* colours = new wxFlexGridSizer(3, spacing, spacing);
    colours->AddGrowableCol(1, 1);
    const struct
    {
        const wchar_t* caption;
        Colour picker;
        CheckBox* box;
    } rows[] = {
        {L"Background", Background, m_transparent},
        {L"Bg (Alarm)", BackgroundAlarm, m_alarmTransparent},
        {L"Label", Label, nullptr},
        {L"Label (Alarm)", LabelAlarm, nullptr},
        {L"Shadow", Shadow, m_showShadow},
    };
    for (const auto& row : rows)
    {
        colours->Add(numberCaption(this, row.caption), 0, wxALIGN_CENTER_VERTICAL);
        colours->Add(m_colours[row.picker], 1, wxEXPAND);
        if (row.box)
            colours->Add(row.box, 0, wxALIGN_CENTER_VERTICAL);
        else
            colours->AddSpacer(0);
    }
    group(L"Colours", colours);

    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    column->Add(buttons, 0, wxEXPAND | wxTOP, spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

template<class... Args, class Write>
void NumberViewConfigDialog::whenEdited(ulvo::Signal<Args...>& signal, Write write)
{
    signal.connect(this,
                   [this, write](ulvo::SignalArg<Args>... args)
                   {
                       if (!m_updating)
                           write(args...);
                   });
}

void NumberViewConfigDialog::connectControls()
{
    NumberGauge& gauge = m_gauge;
    connectTitleEdit(m_title->valueChanged, gauge);
    gauge.titleChanged.connect(this, [this](const ulvo::String& title) { m_title->setText(title); });
    whenEdited(m_channel->channelChanged, [&gauge](const ulvo::String& name) { gauge.setChannel(name); });
    whenEdited(m_showOverlay->clicked, [&gauge](bool on) { gauge.setShowOverlay(on); });
    whenEdited(m_splitOverlay->clicked, [&gauge](bool on) { gauge.setSplitOverlay(on); });
    whenEdited(m_font->changed,
               [&gauge](const ulvo::gui::wx::FontSelection& selection) { gauge.setNumberFont(selection); });
    whenEdited(m_transparent->clicked, [&gauge](bool on) { gauge.setBgTransparent(on); });
    whenEdited(m_alarmTransparent->clicked, [&gauge](bool on) { gauge.setBgAlarmTransparent(on); });
    whenEdited(m_showShadow->clicked, [&gauge](bool on) { gauge.setShadow(on); });

    using Setter = void (NumberGauge::*)(const SmartColour&);
    const Setter setters[ColourCount] = {
        &NumberGauge::setBackgroundColour, &NumberGauge::setBgAlarmColour, &NumberGauge::setLabelColour,
        &NumberGauge::setLabelAlarmColour, &NumberGauge::setShadowColour,
    };
    for (int which = 0; which < ColourCount; ++which)
    {
        const Setter setter = setters[which];
        whenEdited(m_colours[which]->colourChanged,
                   [&gauge, setter](const SmartColour& colour) { (gauge.*setter)(colour); });
    }
    // After the gauge took the new value.
    m_transparent->clicked.connect(this, [this](bool) { updateEnabled(); });
    m_showShadow->clicked.connect(this, [this](bool) { updateEnabled(); });
}

void NumberViewConfigDialog::updateFromGauge()
{
    if (m_updating)
        return;
    m_updating = true;
    try
    {
        loadControls();
        updateEnabled();
    }
    catch (...)
    {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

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

void NumberViewConfigDialog::updateEnabled()
{
    // The alarm background picker stays enabled whatever its box says.
    m_colours[Background]->Enable(!m_transparent->GetValue());
    m_colours[Shadow]->Enable(m_showShadow->GetValue());
}

} // namespace ryn
