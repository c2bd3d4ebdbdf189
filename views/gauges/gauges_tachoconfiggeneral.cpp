/*
 * Puts the gauge's channel, range, tick, font and decimals settings on one page and writes each
 * edit back at once. The constructor creates the controls, lays them out, fills them and connects
 * their signals last, so the first fill cannot write anything. Later fills go through refresh,
 * whose m_loading flag makes the handlers ignore the changes it causes. A negative size or
 * decimals count in the style stands for an automatic one and is shown as a checked box beside a
 * disabled spin; the write and show helpers have to agree on that.
 */
#include "gauges_tachoconfiggeneral.h"

#include "gauges_tachogauge.h"
#include "views_channelpicker.h"

#include "project_appproject.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/settings.h>
#include <wx/sizer.h>

#include <climits>
#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::SpinBoxDouble;

// Negated, this is also the lower end of the unlimited spins; numeric_limits::min would be the
// smallest positive number instead.
constexpr double kTachoLargestSpin = std::numeric_limits<double>::max();
constexpr double kTachoLargestFontSize = 120;
constexpr double kTachoMostDecimals = 8;
// What the decimals spins show while their "Auto" box is checked.
constexpr double kTachoAutoDecimalsShown = 2;
constexpr int kTachoSpinMinWidth = 80;

SpinBoxDouble* makeTachoSpin(wxWindow* parent, double minimum, double maximum)
{
    auto* spin = new SpinBoxDouble(parent, minimum, maximum, 0.0, 1.0);
    // The -1 leaves the height to the control.
    spin->SetMinSize(wxSize(kTachoSpinMinWidth, -1));
    return spin;
}

CheckBox* makeTachoBox(wxWindow* parent, const wchar_t* label)
{
    return new CheckBox(parent, ulvo::translate(label));
}

ulvo::gui::wx::Label* tachoCaption(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

// Without a project the gauge's font is no font; the selectors show the toolkit's.
wxFont tachoSelectorFont(const Gauge& gauge)
{
    const wxFont font = gauge.font();
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

} // namespace

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2, while 1e12 ends at INT_MAX. The tick spins
// accept the whole range of double, which is why such values can arrive here.
int truncatedSpinCount(double value)
{
    // std::clamp hands NaN through unchanged, so it has to be caught before the cast.
    if (std::isnan(value))
        return 0;
    // A cast of a double beyond the int range is undefined.
    return static_cast<int>(std::trunc(std::clamp(value, double(INT_MIN), double(INT_MAX))));
}

TachoConfigGeneral::TachoConfigGeneral(wxWindow* parent, TachoGauge& gauge) : Panel(parent, 0), m_gauge(gauge)
{
    createControls();
    layOut();
    // The picker gets its project before refresh selects the gauge's channel in it.
    m_channel->setSource(gauge.project());
    refresh();
    connectControls();
}

// Looks the style up at each use, so that edits go to the style the renderer has at that moment.
TachoStyle& TachoConfigGeneral::style()
{
    return m_gauge.renderer().style();
}

void TachoConfigGeneral::createControls()
{
    const TachoRenderer& renderer = m_gauge.renderer();
    m_channel = new ChannelPicker(this, 0);
    m_innerLabel = new ulvo::gui::wx::TextEdit(this, renderer.innerLabel());
    m_showLayer = makeTachoBox(this, L"Show layer");
    m_showValue = makeTachoBox(this, L"Show value text");
    m_minimum = makeTachoSpin(this, -kTachoLargestSpin, kTachoLargestSpin);
    m_maximum = makeTachoSpin(this, -kTachoLargestSpin, kTachoLargestSpin);
    m_multiplier = makeTachoSpin(this, -kTachoLargestSpin, kTachoLargestSpin);
    m_multiplier->enableLogarithmicSteps();
    m_drawBackground = makeTachoBox(this, L"Draw background");
    m_drawTicks = makeTachoBox(this, L"Draw ticks");
    m_drawTickLabels = makeTachoBox(this, L"Draw tick labels");
    m_majorTicks = makeTachoSpin(this, -kTachoLargestSpin, kTachoLargestSpin);
    m_minorTicks = makeTachoSpin(this, -kTachoLargestSpin, kTachoLargestSpin);
    m_fontSize = makeTachoSpin(this, 0, kTachoLargestFontSize);
    m_scaleFont = makeTachoBox(this, L"Scale font");
    m_innerFontSize = makeTachoSpin(this, -kTachoLargestSpin, kTachoLargestSpin);
    m_innerUsesFontSize = makeTachoBox(this, L"Use 'Font size'");
    m_valueFontSize = makeTachoSpin(this, 0, kTachoLargestFontSize);
    m_valueUsesFontSize = makeTachoBox(this, L"Use 'Font size'");
    // One fallback serves the three selectors; it is determined once, when the page is built.
    const wxFont defaultFont = tachoSelectorFont(m_gauge);
    const TachoStyle& tacho = renderer.style();
    m_labelFont = new ulvo::gui::wx::FontSelector(this, ulvo::translate(L"Select Label Font"),
                                                  tacho.font(TachoFont::Label), defaultFont);
    m_innerFont = new ulvo::gui::wx::FontSelector(this, ulvo::translate(L"Select Inner Font"),
                                                  tacho.font(TachoFont::Inner), defaultFont);
    m_valueFont = new ulvo::gui::wx::FontSelector(this, ulvo::translate(L"Select Label Font"),
                                                  tacho.font(TachoFont::Value), defaultFont);
    m_labelDecimals = makeTachoSpin(this, 0, kTachoMostDecimals);
    m_labelDecimalsAuto = makeTachoBox(this, L"Auto");
    m_valueDecimals = makeTachoSpin(this, 0, kTachoMostDecimals);
    m_valueDecimalsAuto = makeTachoBox(this, L"Auto");
}

void TachoConfigGeneral::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The helpers append to the same column, so the order of the calls below is the order on the
    // page.
    const auto section = [&](const wchar_t* heading)
    {
        column->Add(new ulvo::gui::wx::LabelDivider(this, ulvo::translate(heading)), 0,
                    wxEXPAND | wxTOP | wxBOTTOM, spacing);
    };
    const auto indented = [&](wxSizer* content) { column->Add(content, 0, wxEXPAND | wxLEFT, 2 * spacing); };
    const auto boxes = [&](std::initializer_list<CheckBox*> items)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (CheckBox* box : items)
            line->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * spacing);
        column->Add(line, 0, wxLEFT | wxBOTTOM, 2 * spacing);
    };

    section(L"General");
    auto* general = new wxFlexGridSizer(2, spacing, spacing);
    // The second column takes the spare width, which lets the picker and the text field stretch.
    general->AddGrowableCol(1, 1);
    general->Add(tachoCaption(this, L"Channel"), 0, wxALIGN_CENTER_VERTICAL);
    general->Add(m_channel, 1, wxEXPAND);
    general->Add(tachoCaption(this, L"Inner label"), 0, wxALIGN_CENTER_VERTICAL);
    general->Add(m_innerLabel, 1, wxEXPAND);
    indented(general);

    section(L"Value");
    boxes({m_showLayer, m_showValue});
    auto* value = new wxFlexGridSizer(5, spacing, spacing);
    value->Add(tachoCaption(this, L"Minimum"), 0, wxALIGN_CENTER_VERTICAL);
    value->Add(m_minimum, 0, wxEXPAND);
    // The grid fills its five columns in the order of the calls: caption, spin, gap, caption,
    // spin. Without this gap the caption of the maximum would slide into the narrow middle column
    // and shift what follows.
    value->AddSpacer(10);
    value->Add(tachoCaption(this, L"Maximum"), 0, wxALIGN_CENTER_VERTICAL);
    value->Add(m_maximum, 0, wxEXPAND);
    value->Add(tachoCaption(this, L"Multiplier"), 0, wxALIGN_CENTER_VERTICAL);
    value->Add(m_multiplier, 0, wxEXPAND);
    value->AddSpacer(10);
    indented(value);

    section(L"Appearance");
    boxes({m_drawBackground, m_drawTicks, m_drawTickLabels});
    auto* appearance = new wxFlexGridSizer(2, spacing, spacing);
    appearance->AddGrowableCol(1, 1);
    // A control alone stretches; a spin keeps its width, with its check box or a space after it.
    const auto row = [&](const wchar_t* label, wxWindow* control)
    {
        appearance->Add(tachoCaption(this, label), 0, wxALIGN_CENTER_VERTICAL);
        appearance->Add(control, 0, wxEXPAND);
    };
    const auto spinRow = [&](const wchar_t* label, SpinBoxDouble* spin, CheckBox* box = nullptr)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        if (box)
            line->Add(box, 1, wxALIGN_CENTER_VERTICAL);
        else
            line->AddStretchSpacer(1);
        appearance->Add(tachoCaption(this, label), 0, wxALIGN_CENTER_VERTICAL);
        appearance->Add(line, 1, wxEXPAND);
    };
    spinRow(L"Major ticks", m_majorTicks);
    spinRow(L"Minor ticks", m_minorTicks);
    spinRow(L"Font size", m_fontSize, m_scaleFont);
    spinRow(L"Inner font size", m_innerFontSize, m_innerUsesFontSize);
    spinRow(L"Value font size", m_valueFontSize, m_valueUsesFontSize);
    row(L"Label Font", m_labelFont);
    row(L"Inner Font", m_innerFont);
    row(L"Value Font", m_valueFont);
    spinRow(L"Label decimals", m_labelDecimals, m_labelDecimalsAuto);
    spinRow(L"Value decimals", m_valueDecimals, m_valueDecimalsAuto);
    indented(appearance);
    // Takes up spare height below the last row, so the rows stay together at the top.
    column->AddStretchSpacer(1);

    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizer(border);
}

void TachoConfigGeneral::connectControls()
{
    // The handlers that capture this refer to the renderer object itself after the function has
    // returned, so the gauge has to keep the same renderer for as long as the page can send edits.
    TachoRenderer& renderer = m_gauge.renderer();
    // Wraps a handler so that it stays silent while refresh fills the controls; otherwise loading
    // would write half-loaded values back. The handler is copied into the connection, so the local
    // lambdas below may go out of scope.
    const auto whenEdited = [this](auto& signal, auto write)
    {
        signal.connect(this,
                       [this, write](auto value)
                       {
                           if (!m_loading)
                               write(value);
                       });
    };
    const auto flag = [&](CheckBox* box, TachoFlag which) {
        whenEdited(box->clicked,
                   [this, which](bool on) { style().flagProperty(which).setValueIfChanged(on); });
    };
    // The spin delivers a double while the style stores an int, so a typed 4.7 is written as 4.
    const auto count = [&](SpinBoxDouble* spin, TachoInteger which)
    {
        whenEdited(spin->valueChanged, [this, which](double value)
                   { style().integerProperty(which).setValueIfChanged(truncatedSpinCount(value)); });
    };

    whenEdited(m_channel->channelChanged,
               [this](const ulvo::String& name) { m_gauge.setChannel(ChannelName(name)); });
    whenEdited(m_innerLabel->textChanged,
               [&renderer](const ulvo::String& text) { renderer.setInnerLabel(text); });
    flag(m_showLayer, TachoFlag::ShowOverlay);
    flag(m_showValue, TachoFlag::ShowValue);
    whenEdited(m_minimum->valueChanged, [&renderer](double value) { renderer.setMinimum(value); });
    whenEdited(m_maximum->valueChanged, [&renderer](double value) { renderer.setMaximum(value); });
    whenEdited(m_multiplier->valueChanged, [&renderer](double value) { renderer.setMultiplier(value); });
    flag(m_drawBackground, TachoFlag::DrawBackground);
    flag(m_drawTicks, TachoFlag::DrawTicks);
    flag(m_drawTickLabels, TachoFlag::DrawTickLabels);
    count(m_majorTicks, TachoInteger::MajorTicks);
    count(m_minorTicks, TachoInteger::MinorTicks);
    flag(m_scaleFont, TachoFlag::ScaleFont);
    whenEdited(m_fontSize->valueChanged,
               [this](double value)
               {
                   // The new size is stored first, then copied to the spins that follow it. Typing
                   // 14 shows 14 in a follower, but its entry in the style remains the negative
                   // marker.
                   style().realProperty(TachoReal::FontSize).setValueIfChanged(value);
                   if (m_innerUsesFontSize->GetValue())
                       m_innerFontSize->SetValue(value);
                   if (m_valueUsesFontSize->GetValue())
                       m_valueFontSize->SetValue(value);
               });
    // Box and spin share one handler that ignores the signal's value and reads both controls,
    // since what is stored depends on the two together. The enum value travels as an int and is
    // cast back in writeFollowingSize.
    const auto followingSize = [&](CheckBox* box, SpinBoxDouble* spin, TachoReal which)
    {
        const auto write = [this, box, spin, which](auto)
        { writeFollowingSize(*box, *spin, static_cast<int>(which)); };
        whenEdited(box->clicked, write);
        whenEdited(spin->valueChanged, write);
    };
    followingSize(m_innerUsesFontSize, m_innerFontSize, TachoReal::InnerFontSize);
    followingSize(m_valueUsesFontSize, m_valueFontSize, TachoReal::ValueFontSize);
    const auto font = [&](ulvo::gui::wx::FontSelector* selector, TachoFont which)
    {
        whenEdited(selector->changed, [this, which](const ulvo::gui::wx::FontSelection& selection)
                   { style().fontProperty(which).setValueIfChanged(selection); });
    };
    font(m_labelFont, TachoFont::Label);
    font(m_innerFont, TachoFont::Inner);
    font(m_valueFont, TachoFont::Value);
    // Same pairing as for the sizes: either control triggers a write that looks at both.
    const auto decimals = [&](CheckBox* box, SpinBoxDouble* spin, TachoInteger which)
    {
        const auto write = [this, box, spin, which](auto)
        { writeDecimals(*box, *spin, static_cast<int>(which)); };
        whenEdited(box->clicked, write);
        whenEdited(spin->valueChanged, write);
    };
    decimals(m_labelDecimalsAuto, m_labelDecimals, TachoInteger::TickDecimalPlaces);
    decimals(m_valueDecimalsAuto, m_valueDecimals, TachoInteger::ValueDecimalPlaces);
}

void TachoConfigGeneral::writeFollowingSize(CheckBox& box, SpinBoxDouble& spin, int which)
{
    TachoStyle::RealProperty& size = style().realProperty(static_cast<TachoReal>(which));
    if (box.GetValue())
    {
        // The negative marker is stored, not the current number, so the size goes on following the
        // main one. showFollowingSize turns it back into a checked box.
        size.setValueIfChanged(-1);
        spin.SetValue(m_fontSize->GetValue());
        spin.Disable();
        return;
    }
    spin.Enable();
    // After unchecking, the spin still shows the size it followed, and that becomes the size of
    // its own: with a font size of 12, 12 is stored and nothing jumps.
    size.setValueIfChanged(spin.GetValue());
}

void TachoConfigGeneral::writeDecimals(CheckBox& box, SpinBoxDouble& spin, int which)
{
    TachoStyle::IntegerProperty& places = style().integerProperty(static_cast<TachoInteger>(which));
    if (box.GetValue())
    {
        places.setValueIfChanged(-1);
        // The spin keeps its last number while disabled, so unchecking the box in the same session
        // brings that number back.
        spin.Disable();
        return;
    }
    spin.Enable();
    // If the page was loaded with automatic decimals, the spin shows the placeholder 2, and
    // unchecking the box stores that 2.
    places.setValueIfChanged(truncatedSpinCount(spin.GetValue()));
}

void TachoConfigGeneral::refresh()
{
    // A refresh set off by the loading itself returns here and leaves the flag to the outer call.
    if (m_loading)
        return;
    m_loading = true;
    try
    {
        loadControls();
    }
    catch (...)
    {
        // With the flag left set, the page would ignore each further edit and refresh.
        m_loading = false;
        throw;
    }
    m_loading = false;
}

void TachoConfigGeneral::showFollowingSize(CheckBox& box, SpinBoxDouble& spin, double stored)
{
    // Zero counts as a size of its own; only a negative value means following. A stored -1 with a
    // main size of 12 checks the box and shows 12 in a disabled spin, while a stored 9 shows 9 in
    // an enabled one.
    const bool follows = stored < 0;
    box.SetValue(follows);
    spin.SetValue(follows ? m_fontSize->GetValue() : stored);
    spin.Enable(!follows);
}

void TachoConfigGeneral::loadControls()
{
    const TachoRenderer& renderer = m_gauge.renderer();
    const TachoStyle& tacho = renderer.style();
    m_channel->setChannel(m_gauge.valueSource().channelName());
    m_minimum->SetValue(renderer.minimum());
    m_maximum->SetValue(renderer.maximum());
    m_multiplier->SetValue(renderer.multiplier());
    m_innerLabel->setText(renderer.innerLabel());
    m_showLayer->SetValue(tacho.flag(TachoFlag::ShowOverlay));
    m_showValue->SetValue(tacho.flag(TachoFlag::ShowValue));
    m_drawBackground->SetValue(tacho.flag(TachoFlag::DrawBackground));
    m_drawTicks->SetValue(tacho.flag(TachoFlag::DrawTicks));
    m_drawTickLabels->SetValue(tacho.flag(TachoFlag::DrawTickLabels));
    m_majorTicks->SetValue(tacho.integer(TachoInteger::MajorTicks));
    m_minorTicks->SetValue(tacho.integer(TachoInteger::MinorTicks));
    // Has to be loaded before the two following sizes below, because showFollowingSize reads the
    // number from this spin and would otherwise show the old one.
    m_fontSize->SetValue(tacho.real(TachoReal::FontSize));
    m_scaleFont->SetValue(tacho.flag(TachoFlag::ScaleFont));
    m_labelFont->setSelection(tacho.font(TachoFont::Label));
    m_innerFont->setSelection(tacho.font(TachoFont::Inner));
    m_valueFont->setSelection(tacho.font(TachoFont::Value));
    showFollowingSize(*m_innerUsesFontSize, *m_innerFontSize, tacho.real(TachoReal::InnerFontSize));
    showFollowingSize(*m_valueUsesFontSize, *m_valueFontSize, tacho.real(TachoReal::ValueFontSize));
    const auto showDecimals = [](CheckBox& box, SpinBoxDouble& spin, int stored)
    {
        // A stored 0 is a real count, no decimals, and leaves the spin enabled. A stored -1 checks
        // the box and shows 2 in a disabled spin; that 2 is for display and is not written to the
        // style by loading.
        const bool automatic = stored < 0;
        box.SetValue(automatic);
        spin.SetValue(automatic ? kTachoAutoDecimalsShown : stored);
        spin.Enable(!automatic);
    };
    showDecimals(*m_labelDecimalsAuto, *m_labelDecimals, tacho.integer(TachoInteger::TickDecimalPlaces));
    showDecimals(*m_valueDecimalsAuto, *m_valueDecimals, tacho.integer(TachoInteger::ValueDecimalPlaces));
}

} // namespace ryn
