/*
 * Builds one theme's gradients, some from predefined references and the tacho ones from two
 * colours of the theme's colour tree. The constructor sets every default first, then lists the
 * gradients as entries of the base class and publishes them as preferences, so the colour tree has
 * to be complete before it runs. From then on a change is broadcast through gradientChanged,
 * except during a read, which readDone announces once at its end.
 */
#include "theme_gradients.h"

#include "theme_colours.h"
#include "theme_names.h"

#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

// `key` identifies the gradient in the stored file and in its preference name, while `name` is the
// property's name. The labels and the description are translated when the entry is added; the keys
// are used as they stand.
struct ThemeGradientRow
{
    ThemeGradientSettings::Which which;
    const wchar_t* key;
    const wchar_t* name;
    const wchar_t* label;
    const wchar_t* groupKey;
    const wchar_t* groupLabel;
    const wchar_t* description;
};

// The row order is the order of the entries and so of the stored elements and the property page.
// The gradient itself is picked by `which`, so rows may be moved without changing which gradient a
// key means.
constexpr ThemeGradientRow kThemeGradientRows[] = {
    {ThemeGradientSettings::XYPlot, L"XYPlot", L"xy_plot_gradient", L"XY Plot", L"graphs", L"Graphs",
     L"Gradient used by XY plots."},
    {ThemeGradientSettings::XYPlotPoints, L"XYPlotPoints", L"xy_plot_points_gradient", L"XY Plot Points",
     L"graphs", L"Graphs", L"Gradient used by XY plots in point mode."},
    {ThemeGradientSettings::TachoFace, L"TachoFace", L"tacho_face", L"Tacho Face", L"tacho", L"Tacho", L""},
    {ThemeGradientSettings::TachoArmatureBaseBevel, L"TachoArmatureBaseBevel", L"arm_base_bevel",
     L"Tacho Armature Base Bevel", L"tacho", L"Tacho", L""},
    {ThemeGradientSettings::TachoArmatureBase, L"TachoArmatureBase", L"arm_base", L"Tacho Armature Base",
     L"tacho", L"Tacho", L""},
    {ThemeGradientSettings::TachoBezel, L"TachoBezel", L"bezel", L"Tacho Bezel", L"tacho", L"Tacho", L""},
    {ThemeGradientSettings::TachoBezelInner, L"TachoBezelInner", L"bezel_inner", L"Tacho Bezel Inner",
     L"tacho", L"Tacho", L""},
    {ThemeGradientSettings::GaugeFill, L"GaugeFill", L"fill_gradient", L"Fill", L"gauge", L"Gauge",
     L"Fill gradient for gauges such as the Bar Gauge."},
    {ThemeGradientSettings::LutGrid, L"LutGrid", L"fill_gradient", L"Fill", L"lookup_grid",
     L"Lookup Table Grid", L"Lookup table gradient fill colour."},
    {ThemeGradientSettings::LutGridAxis, L"LutGridAxis", L"axis_gradient", L"Axis", L"lookup_grid",
     L"Lookup Table Grid", L"Lookup table axis gradient fill colour."},
};

// Checks the number of rows only; each `which` still has to appear exactly once.
static_assert(std::size(kThemeGradientRows) == ThemeGradientSettings::Count);

} // namespace

ThemeGradientSettings::ThemeGradientSettings(const ulvo::String& themeName, ThemeColourSettings& colours)
    : m_themeName(&themeName)
{
    assignPredefined(XYPlot, L"Predefined/TemperatureDark");
    assignPredefined(XYPlotPoints, L"Predefined/TemperatureLight");
    assignPredefined(LutGridAxis, L"Predefined/WhiteToDarkSeaGreen");
    assignPredefined(LutGrid, L"Predefined/PRGn");

    // Both keys have to exist in the colour catalogue, as colour() answers null for an unknown
    // one.
    ulvo::gui::wx::SmartColour& background = *colours.colour(L"TachoBackground");
    ulvo::gui::wx::SmartColour& tick = *colours.colour(L"TachoTick");
    // A fifth of the way from the background to the tick colour. It has to be set before the bevel
    // gradient below is made from it.
    m_bevelTint.setTintAsDefault(&background, &tick, 0.2f);
    assignTwoStops(TachoFace, background, 0.5);
    assignTwoStops(TachoArmatureBaseBevel, m_bevelTint, 0.5);
    assignTwoStops(TachoArmatureBase, background, 0.1);
    assignTwoStops(TachoBezel, background, 0.8);
    assignTwoStops(TachoBezelInner, background, 0.9);

    assignPredefined(GaugeFill, L"Predefined/YellowToRed");

    for (const ThemeGradientRow& row : kThemeGradientRows)
        add(m_gradients[row.which], row.key, row.name, ulvo::translate(row.label),
            ulvo::translate(row.description), row.groupKey, ulvo::translate(row.groupLabel));
    // Nothing looks these preferences up by position, so unlike in the colour tree the bare keys
    // may come first.
    if (isActiveTheme(themeName))
        registerPreferences(ulvo::String());
    registerPreferences(themeName + L"-");
    m_building = false;
}

// Takes the preferences out in reverse order of registration and detaches from the gradients while
// those members still exist.
ThemeGradientSettings::~ThemeGradientSettings()
{
    for (auto it = m_preferences.rbegin(); it != m_preferences.rend(); ++it)
        ulvo::gui::wx::gradientPreferencesGroup().erase(*it);
    stopObserving();
}

// Stays quiet while the constructor or a read is changing gradients.
void ThemeGradientSettings::gradientChanged(ulvo::gui::wx::IGradientSource*)
{
    if (!m_building && !reading())
        ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
}

void ThemeGradientSettings::readDone()
{
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
}

void ThemeGradientSettings::readItem(ulvo::Archive& archive, const Entry& entry)
{
    entry.item->serialize(archive);
}

// A reference that does not parse leaves the gradient and its default as constructed. On success
// the default is what lets the base skip the gradient when writing, until the user changes it.
void ThemeGradientSettings::assignPredefined(Which which, const wchar_t* reference)
{
    Gradient& gradient = m_gradients[which];
    if (gradient.parse(reference))
        gradient.makeCurrentDefault();
}

// Both stops take the same colour and differ in midpoint alone: the bezel gets 0.8 and 0.5, the
// armature base 0.1 and 0.5. The second is fixed, so `midpoint` shapes only the first stop.
void ThemeGradientSettings::assignTwoStops(Which which, const ulvo::gui::wx::SmartColour& colour,
                                           double midpoint)
{
    using Stop = ulvo::gui::wx::Gradient::Stop;
    Gradient& gradient = m_gradients[which];
    gradient.setGradient(ulvo::gui::wx::Gradient(Stop(colour, midpoint), Stop(colour, 0.5)));
    gradient.makeCurrentDefault();
}

void ThemeGradientSettings::registerPreferences(const ulvo::String& prefix)
{
    for (const Entry& entry : entries())
        m_preferences.push_back(ulvo::gui::wx::addPreferenceGradient(entry.item, prefix + entry.key));
}

} // namespace ryn
