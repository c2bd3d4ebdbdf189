#pragma once
// The ten named gradients of one theme: XY plots, the tacho gauge, fill gauges and the lookup
// table grid. The tacho faces are two-stop gradients over the theme's tacho colours.
#include "theme_itemsettings.h"

#include "ulvo_gradientgroups.h"
#include "ulvo_smartgradient.h"

#include <array>
#include <vector>

namespace ryn
{

class ThemeColourSettings;

class ThemeGradientSettings : public ItemSettingsBase<ThemeGradientSettings, ulvo::gui::wx::SmartGradient>,
                              public ulvo::gui::wx::IGradientObserver
{
public:
    using Gradient = ulvo::gui::wx::SmartGradient;

    enum Which : int
    {
        XYPlot = 0,
        XYPlotPoints,
        TachoFace,
        TachoArmatureBaseBevel,
        TachoArmatureBase,
        TachoBezel,
        TachoBezelInner,
        GaugeFill,
        LutGrid,
        LutGridAxis,
        Count
    };

    ThemeGradientSettings(const ulvo::String& themeName, ThemeColourSettings& colours);
    ~ThemeGradientSettings() override;

    const ulvo::String& themeName() const { return *m_themeName; }
    Gradient& operator[](Which which) { return m_gradients[which]; }
    Gradient* gradient(const ulvo::String& key) const { return find(key); }

    void gradientChanged(ulvo::gui::wx::IGradientSource* source) override;
    void readItem(ulvo::Archive& archive, const Entry& entry);
    void readDone();

private:
    void assignPredefined(Which which, const wchar_t* reference);
    void assignTwoStops(Which which, const ulvo::gui::wx::SmartColour& colour, double midpoint);
    void registerPreferences(const ulvo::String& prefix);

    const ulvo::String* m_themeName;
    // Both stops of the bevel follow it.
    ulvo::gui::wx::SmartColour m_bevelTint;
    std::array<Gradient, Count> m_gradients;
    std::vector<ulvo::gui::wx::GradientSourcePreference*> m_preferences;
    bool m_building = true;
};

} // namespace ryn
