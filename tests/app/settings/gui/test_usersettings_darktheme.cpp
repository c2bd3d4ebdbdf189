// The dark theme's system colours, which start-up sets before the first window.
#include "settings_usersettings.h"

#include "scoped_theme_mode.h"
#include "ulvo_colourgroups.h"
#include "ulvo_gradientgroups.h"
#include "ulvo_smartcolour.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

int systemColourNumber(const char* name)
{
    return ulvo::gui::wx::systemGroup().findByName(name);
}

std::string systemColourText(const char* name)
{
    return ulvo::toUtf8(ulvo::gui::wx::SmartColour::SystemColour(systemColourNumber(name)).toString());
}

// Takes the dark colours back off, so that later tests see the system's own.
void clearSystemColourOverrides()
{
    // A colour with all four channels zero takes an override away. The loop runs over every number
    // below kCount, so it need not know which ones the dark theme set.
    for (int number = 0; number < ulvo::gui::wx::ColourGroupSystem::kCount; ++number)
        ulvo::gui::wx::setSystemColourOverride(number, ulvo::gui::wx::Colour{0, 0, 0, 0});
}

} // namespace

TEST(UserSettingsDarkTheme, OverridesTheSystemColoursOnlyInTheDarkTheme)
{
    {
        // The inner scope ends this guard before the dark one is made. The window colour is read
        // before the call because the system's own value differs between machines.
        const ScopedThemeMode light(0);
        const std::string lightWindow = systemColourText("Window");
        UserSettings::applyDarkThemeColours();
        EXPECT_EQ(systemColourText("Window"), lightWindow);
    }
    const ScopedThemeMode dark(1);
    UserSettings::applyDarkThemeColours();
    EXPECT_EQ(systemColourText("Window"), "#252526");
    EXPECT_EQ(systemColourText("ButtonHighlight"), "#696972");
    EXPECT_EQ(systemColourText("ControlLight"), "#1E1E1E");
    EXPECT_EQ(systemColourText("Highlight"), "#007ACC");
    EXPECT_GE(ulvo::gui::wx::findGradientGroup("Predefined"), 0);
    // The overrides outlive ScopedThemeMode, so they are removed by hand; EXPECT failures above do
    // not return, so this line is still reached.
    clearSystemColourOverrides();
}
