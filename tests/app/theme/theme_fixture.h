#pragma once
// Three freshly built themes over system colours of the test's own, so that the System theme's
// captured primitives have values to check.
#include "theme_settings.h"

#include "console_app.h"
#include "python_oracle.h"

#include "ulvo_archivexml.h"
#include "ulvo_colourgroups.h"
#include "ulvo_predefinedgradients.h"

#include <string>
#include <vector>

class ThemeTest : public ulvo::testing::ConsoleAppTest
{
protected:
    using Colour = ulvo::gui::wx::Colour;
    using SmartColour = ulvo::gui::wx::SmartColour;

    static void SetUpTestSuite()
    {
        ConsoleAppTest::SetUpTestSuite();
        ulvo::gui::wx::registerPredefinedGradients();
    }

    ~ThemeTest() override { themes.destroy(); }

    // Every system colour distinct and not grey.
    static Colour fakeSystemColour(int number)
    {
        return {static_cast<unsigned char>(number * 8), static_cast<unsigned char>(255 - number * 8),
                static_cast<unsigned char>(number * 3), 255};
    }

    void build() { ryn::constructThemes(themes); }
    ryn::ThemeColourSettings& tree(int theme) { return themes[theme].colours; }
    ryn::ThemeGradientSettings& gradients(int theme) { return themes[theme].gradients; }
    SmartColour& entry(int theme, const wchar_t* key)
    {
        SmartColour* colour = tree(theme).colour(key);
        if (!colour)
            ADD_FAILURE() << "no entry " << ulvo::String(key).utf8_string();
        return *colour;
    }
    std::string hexOf(int theme, const wchar_t* key)
    {
        return entry(theme, key).colour().toString().utf8_string();
    }

    // The tree's overrides as the scheme files store them.
    template<class Tree>
    static std::string written(Tree& tree)
    {
        ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
        {
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"colours");
            tree.serialize(archive);
        }
        ulvo::String text;
        archive.toString(text, false);
        return text.utf8_string();
    }

    // The names of the written root's children, in order.
    template<class Tree>
    static std::vector<std::string> writtenKeys(Tree& tree)
    {
        const std::string text = written(tree);
        std::vector<std::string> keys;
        int depth = 0;
        for (std::size_t at = text.find("<colours"); at != std::string::npos; at = text.find('<', at + 1))
        {
            if (text[at + 1] == '/')
            {
                --depth;
                continue;
            }
            const std::size_t close = text.find('>', at);
            if (depth == 1)
                keys.push_back(text.substr(at + 1, text.find_first_of(" />", at + 1) - at - 1));
            if (text[close - 1] != '/')
                ++depth;
        }
        return keys;
    }

    ryn::ThemeArray themes;
};

// The headless suites have no toolkit colours: these stand in for them.
class FakeSystemThemeTest : public ThemeTest
{
protected:
    FakeSystemThemeTest() { ulvo::gui::wx::setSystemColourProvider(&fakeSystemColour); }
    ~FakeSystemThemeTest() override
    {
        themes.destroy();
        ulvo::gui::wx::setSystemColourProvider(nullptr);
    }
};
