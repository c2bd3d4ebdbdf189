// The start-up order: the theme choice is read before the user settings build the themes.
#include "settings_usersettings.h"
#include "theme_choice.h"
#include "theme_names.h"

#include "scoped_theme_mode.h"
#include "test_sandbox.h"

#include "ulvo_gui_app.h"
#include "ulvo_smartcolour.h"
#include "ulvo_variant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{

// Runs the start-up against a sandboxed data directory. The store is declared last and is
// therefore destroyed first, while the mode guard and the sandbox still exist.
class ThemeStartupTest : public ::testing::Test
{
protected:
    ThemeStartupTest()
    {
        std::filesystem::create_directories(sandbox / "appdata");
        sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
    }

    // What the shell's start-up does, answering the tree that "Preferences/GraphBackground" reaches.
    void SetUp() override
    {
        if (ryn::installedThemes())
            GTEST_SKIP() << "the process's user settings own the theme names";
    }

    int startUp()
    {
        std::unique_ptr<ulvo::Settings> choice = ryn::openThemeChoice();
        ryn::loadThemeChoice(*choice);
        store = std::make_unique<UserSettings>();
        store->load();
        ryn::closeThemeChoice(choice);
        // The installed themes must be the store's own array, not a copy, because the loop below
        // looks for the reached colour by its link to an entry of that array.
        EXPECT_EQ(ryn::installedThemes(), store->themes.data());
        ulvo::gui::wx::SmartColour reached;
        EXPECT_TRUE(ulvo::gui::wx::SmartColour::parse(L"Preferences/GraphBackground", reached));
        for (int theme = 0; theme < ryn::ThemeCount; ++theme)
        {
            if (reached.dependsOn(store->themes[theme].colours.colour(L"GraphBackground")))
                return theme;
        }
        return -1;
    }

    std::string themeFile() const { return sandbox / "appdata/theme.xml"; }

    testsupport::Sandbox sandbox;
    // Starts in mode 0, so a mode of 1 after startUp() can only have been set by the start-up
    // itself.
    ScopedThemeMode application{0};
    std::unique_ptr<UserSettings> store;
};

TEST_F(ThemeStartupTest, WithoutAChoiceTheDarkThemeRunsAndNothingIsWritten)
{
    EXPECT_EQ(startUp(), ryn::DarkThemeIndex);
    EXPECT_EQ(ulvo::gui::wx::App::themeMode(), 1);
    EXPECT_EQ(&ryn::activeThemeName(), &ryn::darkThemeName());
    EXPECT_EQ(&ryn::ThemeColourSettings::active(ryn::installedThemes()),
              &store->themes[ryn::DarkThemeIndex].colours);
    EXPECT_FALSE(std::filesystem::exists(themeFile()));
    // Destroying the user settings must also withdraw the installed themes. Otherwise the pointer
    // would refer to freed memory, and SetUp() would skip the tests that follow.
    store.reset();
    EXPECT_EQ(ryn::installedThemes(), nullptr);
}

TEST_F(ThemeStartupTest, AStoredLightChoiceRunsTheSystemTheme)
{
    {
        // Scoped so that the settings object is gone before startUp() opens the same file.
        ulvo::Settings choice(themeFile());
        choice.setValueForKey(L"theme/dark", ulvo::Variant(false));
        choice.save();
    }
    // Taken after the choice is saved and before the start-up, so an equal time at the end shows
    // that reading and closing the choice did not rewrite the file.
    const auto written = std::filesystem::last_write_time(themeFile());
    EXPECT_EQ(startUp(), ryn::SystemThemeIndex);
    EXPECT_EQ(ulvo::gui::wx::App::themeMode(), 0);
    EXPECT_FALSE(ryn::isActiveTheme(ryn::printThemeName()));
    EXPECT_EQ(std::filesystem::last_write_time(themeFile()), written);
}

} // namespace
