/*
 * Turns a number into a coloured rectangle with a centred label. Each draw reads the value source,
 * reduces the value by the bitmask, lets stateOf pick the fill, its transparency and the label
 * colour, fills the area and then draws the text clipped to it. Setters change fields and emit
 * changed; painting waits until drawValue is called. The seven colours begin as references to
 * preferences and are observed, so a change behind them reaches changed through onColourChanged.
 * The fitted font and the text renderer are kept between draws, and the last rectangle tells when
 * the fit has to start over.
 */
#include "gauges_statuslightrenderer.h"

#include "gauges_gauge.h"
#include "gauges_textmeasurer.h"
#include "gauges_valuesource.h"

#include "ulvo_aggsurface.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontpropertypolicy.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_stringarg.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace ryn
{

namespace
{

agg::rgba8 statusLightAggColour(const ulvo::gui::wx::SmartColour& colour)
{
    const ulvo::gui::wx::Colour& c = colour.colour();
    return agg::rgba8(c.red, c.green, c.blue, c.alpha);
}

// The clip box that keeps `previous` and the rectangle; x2 < x1 when they do not meet.
agg::rect_i clipBoxWithin(const agg::rect_i& previous, const wxRect& area)
{
    // wxRect::GetRight and GetBottom name the last pixel inside, so an area with x 10 and width 20
    // ends at 29. Against a previous box of 0 to 15 that leaves 10 to 15; against 0 to 5 it gives
    // x1 10 and x2 5, the inverted box that drawLabel tests for.
    return agg::rect_i(std::max(previous.x1, area.x), std::max(previous.y1, area.y),
                       std::min(previous.x2, area.GetRight()), std::min(previous.y2, area.GetBottom()));
}

template<class Policy, class R, class A>
ulvo::RCPtr<ulvo::Property>
statusLightProperty(StatusLightRenderer* renderer, const wchar_t* key, const wchar_t* label,
                    R (StatusLightRenderer::*getter)() const, void (StatusLightRenderer::*setter)(A),
                    const Policy& policy, const wchar_t* help = L"")
{
    const ulvo::String description = *help ? ulvo::translate(help) : ulvo::String();
    return ulvo::makeMemberProperty(ulvo::makePropertyDescription(key, ulvo::translate(label), description),
                                    renderer, getter, setter, policy);
}

ulvo::RCPtr<ulvo::Property> statusLightColourProperty(const wchar_t* key, const wchar_t* label,
                                                      ulvo::gui::wx::SmartColour& colour)
{
    // The property gets the field's address and no setter, so an edit bypasses assignColour and
    // relies on the observer registered in bindPreferenceColour to be announced. The field has to
    // outlive the property.
    return ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(key, ulvo::translate(label), &colour));
}

} // namespace

std::uint64_t bitmaskOperand(double value)
{
    // Casting NaN to an integer is undefined, and since NaN fails every comparison it would
    // otherwise end up in the cast of the negative branch.
    if (std::isnan(value))
        return 0;
    if (value >= 0)
    {
        // This is 2 to the 64th, which a double holds exactly, while the largest 64-bit integer
        // would round up to it. Comparing with >= sends the first value that no longer fits to the
        // limit instead of into an undefined cast.
        constexpr double kPastUnsigned = 18446744073709551616.0;
        return value >= kPastUnsigned ? std::numeric_limits<std::uint64_t>::max()
                                      : static_cast<std::uint64_t>(value);
    }
    constexpr double kSignedMinimum = -9223372036854775808.0;
    const std::int64_t whole =
        value <= kSignedMinimum ? std::numeric_limits<std::int64_t>::min() : static_cast<std::int64_t>(value);
    // The conversion wraps modulo 2 to the 64th: -1.5 is cut to -1 and becomes 64 set bits, so a
    // mask of 255 keeps 255.
    return static_cast<std::uint64_t>(whole);
}

StatusLightRenderer::StatusLightRenderer(const Gauge& gauge, ValueSource* source)
    : m_gauge(&gauge), m_source(source)
{
    bindPreferenceColour(L"Preferences/StatusLightBackground", m_backgroundColour);
    bindPreferenceColour(L"Preferences/StatusLightLabel", m_labelColour);
    bindPreferenceColour(L"Preferences/StatusLightMin", m_minColour);
    bindPreferenceColour(L"Preferences/StatusLightMax", m_maxColour);
    bindPreferenceColour(L"Preferences/StatusLightMinLabel", m_minLabelColour);
    bindPreferenceColour(L"Preferences/StatusLightMaxLabel", m_maxLabelColour);
    bindPreferenceColour(L"Preferences/GaugeTextShadow", m_shadowColour);
}

StatusLightRenderer::~StatusLightRenderer()
{
    // Runs before the member colours are destroyed, so that none of them still has this renderer
    // registered while it is being taken apart.
    for (SmartColour* colour : allColours())
        colour->removeObserver(this);
}

// Has to name the same colours that the constructor binds. One bound there but left out here would
// not be unregistered by the destructor, and the array size in the return type grows with the
// list.
std::array<StatusLightRenderer::SmartColour*, 7> StatusLightRenderer::allColours()
{
    return {&m_backgroundColour, &m_labelColour,    &m_minColour,   &m_maxColour,
            &m_minLabelColour,   &m_maxLabelColour, &m_shadowColour};
}

void StatusLightRenderer::bindPreferenceColour(const ulvo::String& reference, SmartColour& colour)
{
    // The parsed reference is made the default and then selected, so a new light starts from the
    // preferences. Observing comes last, which keeps any notification from the earlier steps from
    // emitting changed while the renderer is still under construction.
    SmartColour::parse(reference, colour);
    colour.makeDefault();
    colour.resetToDefault();
    colour.addObserver(this);
}

void StatusLightRenderer::onColourChanged(ulvo::gui::wx::IColourSource*)
{
    // assignColour holds the flag during its assignment and emits changed itself afterwards.
    if (!m_assigning)
        changed();
}

void StatusLightRenderer::assignColour(SmartColour& field, const SmartColour& colour)
{
    m_assigning = true;
    try
    {
        field = colour;
    }
    catch (...)
    {
        // A colour that would follow itself throws.
        m_assigning = false;
        // The flag is cleared first because a flag left set would make onColourChanged swallow
        // later preference changes. A failed assignment emits nothing; the caller gets the
        // exception instead.
        throw;
    }
    m_assigning = false;
    changed();
}

void StatusLightRenderer::setBitmask(std::uint64_t mask)
{
    m_bitmask = mask;
    changed();
}

void StatusLightRenderer::setMinThreshold(double threshold)
{
    m_minThreshold = threshold;
    changed();
}

void StatusLightRenderer::setMinThresholdEnabled(bool enabled)
{
    m_minThresholdEnabled = enabled;
    changed();
}

void StatusLightRenderer::setMaxThreshold(double threshold)
{
    m_maxThreshold = threshold;
    changed();
}

void StatusLightRenderer::setMaxThresholdEnabled(bool enabled)
{
    m_maxThresholdEnabled = enabled;
    changed();
}

void StatusLightRenderer::setLabel(const ulvo::String& label)
{
    m_label = label;
    changed();
}

void StatusLightRenderer::setFontSize(double size)
{
    // The size is kept as given and returned by getFontSize. It goes to the font here only when
    // the size is fixed, as a fitted label gets its size from the fit in drawLabel.
    m_labelFont.fontSize = size;
    // A size below one point is drawn at one point.
    if (m_labelFont.fixed)
        m_labelFont.apply();
    changed();
}

void StatusLightRenderer::setFixedFontSize(bool fixed)
{
    m_labelFont.fixed = fixed;
    // Switching to a fixed size takes effect at once; switching back leaves the font as it is
    // until the next draw fits it.
    if (fixed)
        m_labelFont.apply();
    changed();
}

void StatusLightRenderer::setLabelFont(const ulvo::gui::wx::FontSelection& selection)
{
    if (selection == m_labelFontSelection)
        return;
    // The selection is stored as chosen even if the font below falls back, so labelFont still
    // reports what was asked for.
    m_labelFontSelection = selection;
    const wxFont resolved = m_gauge->resolveFont(selection);
    // Without a project the gauge's font is no font; the toolkit's still draws.
    m_labelFont.font = resolved.IsOk() ? resolved : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    changed();
}

void StatusLightRenderer::setTransparentBackground(bool transparent)
{
    m_transparentBackground = transparent;
    changed();
}

void StatusLightRenderer::setTransparentMin(bool transparent)
{
    m_transparentMin = transparent;
    changed();
}

void StatusLightRenderer::setTransparentMax(bool transparent)
{
    m_transparentMax = transparent;
    changed();
}

void StatusLightRenderer::setShowShadow(bool show)
{
    m_showShadow = show;
    changed();
}

// The non-colour properties work through this object's getters and setters, so an edit made there
// emits changed just as a call from code does. They keep a pointer to the renderer, which
// therefore has to outlive them.
void StatusLightRenderer::defineProperties(ulvo::PropertyModel& model)
{
    using R = StatusLightRenderer;
    model.add(statusLightProperty(this, L"bitmask", L"Bitmask", &R::getBitmask, &R::setBitmask,
                                  ulvo::UnsignedIntPolicy()));
    model.add(statusLightProperty(this, L"min_threshold", L"Min Threshold", &R::getMinThreshold,
                                  &R::setMinThreshold, ulvo::RealPropertyPolicy()));
    model.add(statusLightProperty(this, L"min_threshold_enabled", L"Min Threshold Enabled",
                                  &R::getMinThresholdEnabled, &R::setMinThresholdEnabled,
                                  ulvo::BoolPropertyPolicy()));
    model.add(statusLightProperty(this, L"max_threshold", L"Max Threshold", &R::getMaxThreshold,
                                  &R::setMaxThreshold, ulvo::RealPropertyPolicy()));
    model.add(statusLightProperty(this, L"max_threshold_enabled", L"Max Threshold Enabled",
                                  &R::getMaxThresholdEnabled, &R::setMaxThresholdEnabled,
                                  ulvo::BoolPropertyPolicy()));

    ulvo::PropertyCategory* label = model.category(L"label", ulvo::translate(L"Label"));
    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    ulvo::gui::wx::FontPropertyPolicy fontPolicy;
    fontPolicy.referenceFont = m_gauge->font();
    model.add(statusLightProperty(this, L"label_font", L"Font", &R::labelFont, &R::setLabelFont, fontPolicy),
              label);
    model.add(statusLightProperty(this, L"fixed_font_size", L"Fixed Font Size", &R::getFixedFontSize,
                                  &R::setFixedFontSize, ulvo::BoolPropertyPolicy()),
              label);
    // The size a new light starts with, so that a chosen other size is the one stored.
    ulvo::RealPropertyPolicy fontSizePolicy;
    fontSizePolicy.defaultValue = ulvo::gui::FittedFont::kDefaultFontSize;
    model.add(statusLightProperty(this, L"font_size", L"Font Size", &R::getFontSize, &R::setFontSize,
                                  fontSizePolicy, L"Size of the font used to draw the label."),
              label);
    model.add(statusLightProperty(this, L"label", L"Label", &R::label, &R::setLabel,
                                  ulvo::StringPropertyPolicy(), L"Leave blank for default display."),
              label);
    model.add(statusLightColourProperty(L"background_colour", L"Background Colour", m_backgroundColour),
              style);
    model.add(statusLightProperty(this, L"trans_bg", L"Transparent Background", &R::getTransparentBackground,
                                  &R::setTransparentBackground, ulvo::BoolPropertyPolicy()),
              label);
    model.add(statusLightColourProperty(L"label_colour", L"Label Colour", m_labelColour), style);
    model.add(statusLightColourProperty(L"min_colour", L"Minimum Colour", m_minColour), style);
    model.add(statusLightProperty(this, L"trans_min", L"Transparent Min", &R::getTransparentMin,
                                  &R::setTransparentMin, ulvo::BoolPropertyPolicy()),
              label);
    model.add(statusLightColourProperty(L"max_colour", L"Maximum Colour", m_maxColour), style);
    model.add(statusLightProperty(this, L"trans_max", L"Transparent Max", &R::getTransparentMax,
                                  &R::setTransparentMax, ulvo::BoolPropertyPolicy()),
              label);
    model.add(statusLightColourProperty(L"min_label_colour", L"Minimum Label Colour", m_minLabelColour),
              style);
    model.add(statusLightColourProperty(L"max_label_colour", L"Maximum Label Colour", m_maxLabelColour),
              style);
}

StatusLightRenderer::State StatusLightRenderer::stateOf(double value) const
{
    // Both limits are strict, so a value equal to a threshold is still normal: with the maximum
    // enabled at 1.0, 1.0 stays normal and 1.5 does not. The pointers lead to this renderer's own
    // fields and are valid as long as it lives.
    State state{&m_backgroundColour, m_transparentBackground, &m_labelColour};
    // NaN fails both tests; the maximum is tested last and wins.
    if (m_minThresholdEnabled && value < m_minThreshold)
        state = {&m_minColour, m_transparentMin, &m_minLabelColour};
    // Both tests can hold only if the minimum lies above the maximum. With a minimum of 10, a
    // maximum of 5 and a value of 7, the state set above is replaced here.
    if (m_maxThresholdEnabled && value > m_maxThreshold)
        state = {&m_maxColour, m_transparentMax, &m_maxLabelColour};
    return state;
}

void StatusLightRenderer::drawValue(ulvo::gui::AggSurface& target, const wxRect& area,
                                    const GaugeDrawFlags& flags)
{
    // A size fitted to the old rectangle says nothing about the new one, so it is dropped before
    // drawLabel fits again.
    if (area != m_lastRect)
    {
        m_lastRect = area;
        m_labelFont.fittedSize = 0;
    }
    // Without a source the value counts as 0 and is tested like any other, so an enabled minimum
    // of 0.5 shows the minimum colours.
    double value = m_source ? m_source->getValue() : 0.0;
    // A mask of 0 means no masking, not a result of 0. With mask 3 a value of 6.9 becomes 6, its
    // bits 110 and 011 leave 010, and the thresholds see 2. Masking also turns NaN into 0, which
    // can then fall below the minimum.
    if (m_bitmask != 0)
        value = static_cast<double>(bitmaskOperand(value) & m_bitmask);
    const State state = stateOf(value);
    // The fill is left out only when the state and the caller's flags both ask for transparency; a
    // transparent state is still filled for a caller that wants an opaque picture.
    if (!(state.transparent && flags.transparent()))
        ulvo::gui::fillRectAgg(target, area.x, area.y, area.x + area.width, area.y + area.height,
                               statusLightAggColour(*state.fill));
    // The label is empty here only when the gauge's title is blank as well.
    if (const ulvo::String& label = shownLabel(); !label.empty())
        drawLabel(target, area, label, *state.label);
}

const ulvo::String& StatusLightRenderer::shownLabel() const
{
    return m_label.empty() ? m_gauge->title() : m_label;
}

void StatusLightRenderer::drawLabel(ulvo::gui::AggSurface& target, const wxRect& area,
                                    const ulvo::String& label, const SmartColour& colour)
{
    const int pixelsPerInch = static_cast<int>(ulvo::gui::wx::GetScreenDpi());
    AggTextMeasurer measurer(m_text, pixelsPerInch);
    // Fitting comes first because it settles the size of m_labelFont.font. The measurer works on
    // m_text as well, so the final font has to be set on m_text after it.
    m_labelFont.fit(area, measurer, label);
    const agg::rect_i previous = target.clipBox();
    const agg::rect_i clip = clipBoxWithin(previous, area);
    // An area of no width ends one pixel before it starts and is caught here too. The target's
    // clip box has not been touched yet, so this return has nothing to restore.
    if (clip.x2 < clip.x1 || clip.y2 < clip.y1 ||
        !m_text.setFont(aggTextStyleOf(m_labelFont.font, pixelsPerInch)))
        return;
    const std::wstring text = label.ToStdWstring();
    const ulvo::gui::AggTextExtent extent = m_text.measure(text);
    // A text 41 wide in an area 100 wide starts 29 pixels in. One that is 61 wide in an area of 40
    // starts 10 pixels before the left edge, and the clip box cuts it on both sides.
    const int x = area.x + (area.width - extent.width) / 2;
    const int y = area.y + (area.height - extent.height) / 2;
    target.setClipBox(clip);
    // The shadow goes first, one pixel right and down, so that the label covers it where they
    // overlap.
    if (m_showShadow)
    {
        target.setColour(statusLightAggColour(m_shadowColour));
        m_text.draw(text, target, x + 1, y + 1);
    }
    target.setColour(statusLightAggColour(colour));
    m_text.draw(text, target, x, y);
    // The surface belongs to the caller, whose later drawing must not stay confined to this light.
    target.setClipBox(previous);
}

} // namespace ryn
