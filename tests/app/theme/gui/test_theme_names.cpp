/*
 * Checks which theme a preference name leads to by following links between objects, not by
 * comparing colour values, since two themes may hold equal colours. In both display modes the
 * themes are built, plain and prefixed names are resolved for colours and gradients, and the
 * themes are destroyed again. The names are registered for the whole process, so the test is
 * skipped when user settings have already installed theirs.
 */
#include "../theme_fixture.h"
#include "theme_names.h"

#include "scoped_theme_mode.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using ryn::DarkThemeIndex;
using ryn::PrintThemeIndex;
using ryn::SystemThemeIndex;

// Which tree's entry a preference name reaches.
int themeReachedBy(const wchar_t* reference, const wchar_t* key,
                   const std::function<ryn::ThemeColourSettings&(int)>& tree)
{
    ulvo::gui::wx::SmartColour parsed;
    // A name that does not parse gives -1 before any tree is touched, so the helper can be called
    // after the themes are destroyed. A name that parses but follows none of the three entries
    // gives -2.
    if (!ulvo::gui::wx::SmartColour::parse(reference, parsed))
        return -1;
    for (int theme : {SystemThemeIndex, DarkThemeIndex, PrintThemeIndex})
    {
        if (parsed.dependsOn(tree(theme).colour(key)))
            return theme;
    }
    return -2;
}

TEST_F(ThemeTest, PreferenceNamesReachTheActiveThemeAndEveryPrefixedOne)
{
    if (ryn::installedThemes())
        GTEST_SKIP() << "the process's user settings own the theme names";
    const auto trees = [this](int theme) -> ryn::ThemeColourSettings& { return tree(theme); };
    for (int mode : {0, 1})
    {
        // The mode is set before build(), so that the themes are built under it: mode 1 makes the
        // plain names lead to the dark tree, mode 0 to the system tree.
        ScopedThemeMode themeMode(mode);
        build();
        const int active = mode == 1 ? DarkThemeIndex : SystemThemeIndex;
        EXPECT_EQ(&ryn::ThemeColourSettings::active(themes.data()), &tree(active));
        EXPECT_EQ(themeReachedBy(L"Preferences/GraphBackground", L"GraphBackground", trees), active);
        EXPECT_EQ(themeReachedBy(L"Preferences/Print-GraphBackground", L"GraphBackground", trees),
                  PrintThemeIndex);
        EXPECT_EQ(themeReachedBy(L"Preferences/Dark-GraphBackground", L"GraphBackground", trees),
                  DarkThemeIndex);
        EXPECT_EQ(themeReachedBy(L"Preferences/System-TrackText", L"TrackText", trees), SystemThemeIndex);

        ulvo::gui::wx::SmartGradient gradient;
        EXPECT_TRUE(gradient.parse(L"Preferences/XYPlot"));
        EXPECT_TRUE(gradient.refersTo(&gradients(active)[ryn::ThemeGradientSettings::XYPlot]));
        EXPECT_TRUE(gradient.parse(L"Preferences/Print-LutGrid"));
        EXPECT_TRUE(gradient.refersTo(&gradients(PrintThemeIndex)[ryn::ThemeGradientSettings::LutGrid]));
        themes.destroy();
        // Gone with their trees: nothing is left to follow a dead colour.
        EXPECT_EQ(themeReachedBy(L"Preferences/Dark-GraphBackground", L"GraphBackground", trees), -1);
        EXPECT_FALSE(gradient.parse(L"Preferences/Print-LutGrid"));
    }
}

} // namespace
