/*
 * Builds the window in a fixed order: controls, layout, first load, then connections. After that,
 * edits run through handlers registered with m_reload into the target, its gauge or its renderer,
 * while updateFromGauge brings the gauge's state back by running loadControls under the same
 * guard. Which controls are greyed is derived from the check boxes afterwards. The colour pickers
 * live in an array indexed by the Colour enum, which their setters must match.
 */
#include "gauges_statuslightconfigdialog.h"

#include "gauges_gauge.h"
#include "gauges_statuslightrenderer.h"
#include "project_appproject.h"
#include "tools_dialoglayout.h"
#include "views_channelpicker.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <limits>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::SmartColour;

// The lower bound of the threshold spin boxes is this value negated, because
// numeric_limits<double>::min() is the smallest positive normal number and would shut out zero and
// everything negative.
constexpr double kLargestThreshold = std::numeric_limits<double>::max();
constexpr double kSmallestFontSize = 4;
constexpr double kLargestFontSize = 256;

// Without a project the gauge's font is no font; the selector shows the toolkit's.
wxFont statusLightDefaultFont(const Gauge& gauge)
{
    const wxFont font = gauge.font();
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

// The description is shown in the font it describes, which the selector's own size ignores.
void fitFontSelectorToDescription(ulvo::gui::wx::FontSelector& selector,
                                  const ulvo::gui::wx::FontSelection& selection, const wxFont& defaultFont)
{
    // The text is measured on a DC of the window that displays it. The font has to be set before
    // GetTextExtent, or the width would belong to the DC's default font.
    wxClientDC dc(selector.display());
    dc.SetFont(ulvo::gui::wx::fitFontToHeight(selection.resolve(defaultFont),
                                              selector.button()->GetMinSize().y, dc));
    const int text = dc.GetTextExtent(selection.describe(defaultFont)).x;
    // The width is the text plus the button plus a spacing on either side: 120, 30 and twice 5
    // make 160. The -1 leaves the height to the toolkit. This runs only while the controls are
    // created, so a font picked later does not change the minimum width.
    selector.SetMinSize(
        wxSize(text + selector.button()->GetMinSize().x + 2 * ulvo::gui::wx::StandardSpacing(), -1));
}

} // namespace

StatusLightConfigDialog::StatusLightConfigDialog(wxWindow* parent, IStatusLightConfigTarget& target)
    : Dialog(parent, ulvo::translate(L"Status Light Configuration"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_target(target)
{
    // The layout needs the controls to exist. The first load comes before connectControls, so
    // filling the controls cannot reach a handler that writes into the gauge.
    createControls();
    layOut();
    updateFromGauge();
    connectControls();
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 200)));
}

// Each control is created as a child of the dialog, which destroys it; the member pointers own
// nothing. Title, label text and label font start with the gauge's values, while the others hold
// placeholders until the first loadControls.
void StatusLightConfigDialog::createControls()
{
    Gauge& gauge = m_target.configuredGauge();
    StatusLightRenderer& renderer = m_target.renderer();
    m_title = new ulvo::gui::wx::TextEdit(this, gauge.title());
    m_channel = new ChannelPicker(this, 0);
    m_channel->setSource(gauge.project());
    m_minimumBox = new CheckBox(this, ulvo::translate(L"Min Threshold"));
    m_minimum = new ulvo::gui::wx::SpinBoxDouble(this, -kLargestThreshold, kLargestThreshold, 0.0, 1.0);
    m_maximumBox = new CheckBox(this, ulvo::translate(L"Max Threshold"));
    m_maximum = new ulvo::gui::wx::SpinBoxDouble(this, -kLargestThreshold, kLargestThreshold, 0.0, 1.0);
    m_bitmask = new ulvo::gui::wx::UIntEdit(this, 0, 16);
    m_bitmask->SetToolTip(ulvo::translate(
        L"Bitmasks are entered in hexadecimal\nand are applied to the scaled value of the channel."));
    m_label = new ulvo::gui::wx::TextEdit(this, renderer.label());
    m_font = new ulvo::gui::wx::FontSelector(this, ulvo::translate(L"Select Label Font"),
                                             renderer.labelFont(), statusLightDefaultFont(gauge));
    fitFontSelectorToDescription(*m_font, renderer.labelFont(), statusLightDefaultFont(gauge));
    m_fixedSize = new CheckBox(this, ulvo::translate(L"Fixed Size"));
    // It starts at its lower bound, 4, until loadControls puts in the renderer's size.
    m_fontSize =
        new ulvo::gui::wx::SpinBoxDouble(this, kSmallestFontSize, kLargestFontSize, kSmallestFontSize, 1.0);
    // The loop variable is a reference to the array's pointer. With a plain pointer the new
    // pickers would be assigned to a copy and m_colours would stay null.
    for (ulvo::gui::wx::ColourPicker*& picker : m_colours)
        picker = new ulvo::gui::wx::ColourPicker(this, wxBORDER_THEME);
    m_transparentBackground = new CheckBox(this, ulvo::translate(L"Transparent"));
    m_transparentMin = new CheckBox(this, ulvo::translate(L"Transparent"));
    m_transparentMax = new CheckBox(this, ulvo::translate(L"Transparent"));
    m_showShadow = new CheckBox(this, ulvo::translate(L"Show Shadow"));
}

// Stacks the title row and four headed sections in one column. Spacing comes from the one
// `spacing` value throughout, so changing that moves everything together.
void StatusLightConfigDialog::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Adds a divider with a heading and below it the content, indented by twice the spacing. The
    // heading is translated in here, so callers pass the untranslated text.
    const auto section = [&](const wchar_t* heading, wxSizer* content)
    {
        column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(heading)), 0,
                    wxEXPAND | wxTOP | wxBOTTOM, spacing);
        column->Add(content, 0, wxEXPAND | wxLEFT, 2 * spacing);
    };
    // Puts windows side by side. The number beside each is its share of the spare width: with a
    // caption at 0 and an edit at 1, the caption keeps its own width and the edit takes the rest.
    const auto row = [&](std::initializer_list<std::pair<wxWindow*, int>> items)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& [item, proportion] : items)
            line->Add(item, proportion, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        return line;
    };

    column->Add(row({{dialogCaption(this, L"Title"), 0}, {m_title, 1}}), 0, wxEXPAND);

    auto* data = new wxFlexGridSizer(2, spacing, spacing);
    // Columns count from zero, so this lets the channel picker's column grow and leaves the
    // caption's at its natural width.
    data->AddGrowableCol(1, 1);
    data->Add(dialogCaption(this, L"Channel"), 0, wxALIGN_CENTER_VERTICAL);
    data->Add(m_channel, 1, wxEXPAND);
    section(L"Data", data);

    auto* thresholds = new wxFlexGridSizer(3, spacing, spacing);
    // The third column takes the spare width, so the fields in the second keep their size when the
    // dialog is widened.
    thresholds->AddGrowableCol(2, 1);
    thresholds->Add(m_minimumBox, 0, wxALIGN_CENTER_VERTICAL);
    thresholds->Add(m_minimum, 0, wxEXPAND);
    // A flex grid fills its cells in the order of the Add calls. The spacer occupies the third
    // cell; without it the maximum's check box would land in this row and shift everything after
    // it.
    thresholds->AddStretchSpacer(1);
    thresholds->Add(m_maximumBox, 0, wxALIGN_CENTER_VERTICAL);
    thresholds->Add(m_maximum, 0, wxEXPAND);
    thresholds->AddStretchSpacer(1);
    // "0x" stands right before the edit.
    auto* bitmaskCaption = new wxBoxSizer(wxHORIZONTAL);
    bitmaskCaption->Add(dialogCaption(this, L"Bitmask"), 0, wxALIGN_CENTER_VERTICAL);
    // The spacer takes up the slack of the expanded cell and so pushes "0x" to its right edge.
    bitmaskCaption->AddStretchSpacer(1);
    bitmaskCaption->Add(dialogCaption(this, L"0x"), 0, wxALIGN_CENTER_VERTICAL);
    thresholds->Add(bitmaskCaption, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    thresholds->Add(m_bitmask, 0, wxEXPAND);
    thresholds->Add(dialogCaption(this, L"(Hex)"), 0, wxALIGN_CENTER_VERTICAL);
    section(L"Thresholds", thresholds);

    auto* label = new wxBoxSizer(wxVERTICAL);
    label->Add(row({{dialogCaption(this, L"Text"), 0}, {m_label, 1}}), 0, wxEXPAND | wxBOTTOM, spacing);
    label->Add(row({{m_font, 1}, {m_fixedSize, 0}, {m_fontSize, 0}}), 0, wxEXPAND);
    section(L"Label", label);

    // A row gives its caption, its picker and the check box that belongs to it, or null where the
    // colour has no switch.
    wxSizer* colours = colourRowsGrid(this, {{L"Background", m_colours[Background], m_transparentBackground},
                                             {L"Label", m_colours[Label], nullptr},
                                             {L"Minimum", m_colours[Minimum], m_transparentMin},
                                             {L"Minimum Label", m_colours[MinimumLabel], nullptr},
                                             {L"Maximum", m_colours[Maximum], m_transparentMax},
                                             {L"Maximum Label", m_colours[MaximumLabel], nullptr},
                                             {L"Shadow", m_colours[Shadow], m_showShadow}});
    section(L"Colours", colours);
    setColumnWithOk(this, column, ulvo::gui::wx::CreateOkButton(this));
}

// Connects each control to the setter for its value. The handlers hold references to the gauge and
// the renderer taken once here, so the target has to keep returning these same objects for as long
// as the dialog lives.
void StatusLightConfigDialog::connectControls()
{
    Gauge& gauge = m_target.configuredGauge();
    StatusLightRenderer& renderer = m_target.renderer();
    m_reload.whenEdited(this, m_title->valueChanged,
                        [&gauge](const ulvo::String& text) { gauge.setTitle(text); });
    // This one runs the other way: a title set elsewhere, for instance when it follows a new
    // channel, appears in the edit without a full reload.
    gauge.titleChanged.connect(this, [this](const ulvo::String& title) { m_title->setText(title); });
    // The name goes to the target and not to the value source, because
    // StatusLightGauge::setChannel also updates a title that followed the old channel, sets the
    // modified mark and requests a redraw.
    m_reload.whenEdited(this, m_channel->channelChanged,
                        [this](const ulvo::String& name) { m_target.setChannel(name); });
    m_reload.whenEdited(this, m_minimumBox->clicked,
                        [this, &renderer](bool on)
                        {
                            renderer.setMinThresholdEnabled(on);
                            // The spin box depends on this box, so the enabled state is brought up
                            // to date right here instead of counting on a reload after the setter.
                            updateEnabled();
                        });
    m_reload.whenEdited(this, m_minimum->valueChanged,
                        [&renderer](double value) { renderer.setMinThreshold(value); });
    m_reload.whenEdited(this, m_maximumBox->clicked,
                        [this, &renderer](bool on)
                        {
                            renderer.setMaxThresholdEnabled(on);
                            updateEnabled();
                        });
    m_reload.whenEdited(this, m_maximum->valueChanged,
                        [&renderer](double value) { renderer.setMaxThreshold(value); });
    // The mask is typed in hexadecimal, so FF arrives here as 255.
    m_reload.whenEdited(this, m_bitmask->valueChanged,
                        [&renderer](unsigned long long mask) { renderer.setBitmask(mask); });
    m_reload.whenEdited(this, m_label->valueChanged,
                        [&renderer](const ulvo::String& text) { renderer.setLabel(text); });
    m_reload.whenEdited(this, m_font->changed,
                        [this](const ulvo::gui::wx::FontSelection& selection)
                        { m_target.setFont(selection); });
    // The size spin box stays enabled whether or not this box is ticked, so updateEnabled is not
    // needed.
    m_reload.whenEdited(this, m_fixedSize->clicked, [&renderer](bool on) { renderer.setFixedFontSize(on); });
    m_reload.whenEdited(this, m_fontSize->valueChanged,
                        [&renderer](double size) { renderer.setFontSize(size); });
    m_reload.whenEdited(this, m_transparentBackground->clicked,
                        [this, &renderer](bool on)
                        {
                            renderer.setTransparentBackground(on);
                            updateEnabled();
                        });
    // No control's enabled state depends on this box or on the one for the maximum, so neither
    // handler calls updateEnabled.
    m_reload.whenEdited(this, m_transparentMin->clicked,
                        [&renderer](bool on) { renderer.setTransparentMin(on); });
    m_reload.whenEdited(this, m_transparentMax->clicked,
                        [&renderer](bool on) { renderer.setTransparentMax(on); });
    m_reload.whenEdited(this, m_showShadow->clicked,
                        [this, &renderer](bool on)
                        {
                            renderer.setShowShadow(on);
                            updateEnabled();
                        });
    connectColours();
}

void StatusLightConfigDialog::connectColours()
{
    using Setter = void (StatusLightRenderer::*)(const SmartColour&);
    // The entries must stand in the order of the Colour enum, since one index picks both the
    // picker and its setter: 3 is MinimumLabel and setMinLabelColour. A colour added to the enum
    // needs its entry at the same place; if one is missing at the end, the last pointer is null.
    const Setter setters[ColourCount] = {
        &StatusLightRenderer::setBackgroundColour, &StatusLightRenderer::setLabelColour,
        &StatusLightRenderer::setMinColour,        &StatusLightRenderer::setMinLabelColour,
        &StatusLightRenderer::setMaxColour,        &StatusLightRenderer::setMaxLabelColour,
        &StatusLightRenderer::setShadowColour,
    };
    StatusLightRenderer& renderer = m_target.renderer();
    for (int which = 0; which < ColourCount; ++which)
    {
        // The handler captures this copy by value, because the table is a local that is gone once
        // the function returns.
        const Setter setter = setters[which];
        m_reload.whenEdited(this, m_colours[which]->colourChanged,
                            [&renderer, setter](const SmartColour& colour) { (renderer.*setter)(colour); });
    }
}

void StatusLightConfigDialog::updateFromGauge()
{
    // The enabled states are worked out only when the reload really ran, since only then do the
    // check boxes hold fresh values.
    if (m_reload.reload([this] { loadControls(); }))
        updateEnabled();
}

// Copies the whole state into the controls. It is called only through m_reload, and a new setting
// needs a line here, or its control would go on showing an old value after a change made
// elsewhere.
void StatusLightConfigDialog::loadControls()
{
    const StatusLightRenderer& renderer = m_target.renderer();
    m_title->setText(m_target.configuredGauge().title());
    m_channel->setChannel(m_target.channelName());
    m_minimumBox->SetValue(renderer.getMinThresholdEnabled());
    m_maximumBox->SetValue(renderer.getMaxThresholdEnabled());
    // Both limits are loaded even while their boxes are off, so a disabled spin box still shows
    // the stored number.
    m_minimum->SetValue(renderer.getMinThreshold());
    m_maximum->SetValue(renderer.getMaxThreshold());
    m_bitmask->SetValue(renderer.getBitmask());
    m_fixedSize->SetValue(renderer.getFixedFontSize());
    m_fontSize->SetValue(renderer.getFontSize());
    m_label->setText(renderer.label());
    m_colours[Background]->setColour(renderer.backgroundColour());
    m_colours[Label]->setColour(renderer.labelColour());
    m_colours[Minimum]->setColour(renderer.minColour());
    m_colours[Maximum]->setColour(renderer.maxColour());
    m_colours[MinimumLabel]->setColour(renderer.minLabelColour());
    m_colours[MaximumLabel]->setColour(renderer.maxLabelColour());
    m_transparentBackground->SetValue(renderer.getTransparentBackground());
    m_transparentMin->SetValue(renderer.getTransparentMin());
    m_transparentMax->SetValue(renderer.getTransparentMax());
    m_showShadow->SetValue(renderer.showShadow());
    m_colours[Shadow]->setColour(renderer.shadowColour());
    m_font->setSelection(renderer.labelFont());
}

// Reads the check boxes and not the renderer, so they must be loaded first. Disabling a control
// leaves the stored value alone.
void StatusLightConfigDialog::updateEnabled()
{
    m_minimum->Enable(m_minimumBox->GetValue());
    m_maximum->Enable(m_maximumBox->GetValue());
    // The minimum and maximum pickers stay enabled whatever their boxes say.
    m_colours[Background]->Enable(!m_transparentBackground->GetValue());
    // This box works the opposite way to "Transparent": ticking it enables its picker.
    m_colours[Shadow]->Enable(m_showShadow->GetValue());
}

} // namespace ryn
