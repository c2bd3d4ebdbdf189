// Colour scheme files and the themes inside the user settings, read back through UserSettings.
#include "../settings/usersettings_fixture.h"
#include "theme_names.h"

#include "memory_log.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using ryn::DarkThemeIndex;
using ryn::PrintThemeIndex;
using ryn::SystemThemeIndex;

// These are name endings only; overrideAtRandom puts "Preferences/", the theme's name and a dash
// in front of them.
const wchar_t* const kSchemePrimitives[] = {L"Control", L"EditorText", L"Border"};
const wchar_t* const kSchemeGradients[] = {L"Predefined/PRGn", L"Predefined/YellowToRed",
                                           L"Predefined/TemperatureDark"};

ulvo::gui::wx::Colour randomColour(std::mt19937& random, bool opaque)
{
    // The distribution runs over int because the standard does not allow character types for it,
    // hence the casts.
    std::uniform_int_distribution<int> byte(0, 255);
    // Braces evaluate their items from left to right, which fixes the order of the draws. An
    // opaque colour makes three draws instead of four.
    return {static_cast<unsigned char>(byte(random)), static_cast<unsigned char>(byte(random)),
            static_cast<unsigned char>(byte(random)),
            static_cast<unsigned char>(opaque ? 255 : byte(random))};
}

void followText(ulvo::gui::wx::SmartColour& colour, const ulvo::String& text)
{
    ulvo::gui::wx::SmartColour parsed;
    // On failure this leaves followText only; the caller carries on with the entry unchanged.
    ASSERT_TRUE(ulvo::gui::wx::SmartColour::parse(text, parsed)) << text.utf8_string();
    // Only the source is taken over, so the entry remains the same object in its tree and follows
    // what the text names.
    colour.setSource(parsed.source());
}

// A primitive of the theme, which follows nothing of the tree.
ulvo::String primitive(const ulvo::String& prefix)
{
    return prefix + L"Workspace";
}

// Fixed colours, references to primitives and named colours, tints and gradients of both kinds.
int overrideAtRandom(ryn::ThemeSettings& theme, std::mt19937& random)
{
    std::uniform_int_distribution<int> pick(0, 9);
    const ulvo::String prefix = ulvo::String(L"Preferences/") + *theme.name + L"-";
    int changed = 0;
    for (const auto& entry : theme.colours.entries())
    {
        // This local hides the function primitive() inside the loop; the gradient loop further
        // down calls the function.
        const ulvo::String primitive = prefix + kSchemePrimitives[pick(random) % 3];
        // Five of the ten values lead to an override; the others leave the default and skip the
        // count.
        switch (pick(random))
        {
        case 0:
            entry.item->setColour(randomColour(random, true));
            break;
        case 1:
            entry.item->setColour(randomColour(random, false));
            break;
        case 2:
            followText(*entry.item, primitive);
            break;
        case 3:
            followText(*entry.item, L"Named/DodgerBlue");
            break;
        case 4:
            followText(*entry.item, ulvo::String(L"tint(") + primitive + L", System/Highlight, 0.25)");
            break;
        default:
            continue;
        }
        ++changed;
    }
    for (const auto& entry : theme.gradients.entries())
    {
        // Values 0 to 2 choose a predefined gradient, 3 to 6 build one, and 7 to 9 leave the
        // default.
        const int kind = pick(random);
        if (kind < 3)
        {
            entry.item->parse(kSchemeGradients[kind]);
        }
        else if (kind < 7)
        {
            ulvo::gui::wx::Gradient own;
            own.stopColour(0) = ulvo::gui::wx::SmartColour(randomColour(random, true));
            // The first stop is a fixed colour and this one follows a primitive, so a single
            // gradient has to store both forms. The last argument runs from about 0.107 for kind 3
            // to 0.214 for kind 6.
            own.addStop(ulvo::gui::wx::Gradient::Stop(ulvo::gui::wx::SmartColour(primitive(prefix)), 0.3),
                        0.25 * kind / 7);
            own.setStopMidpoint(0, 0.7);
            entry.item->setGradient(own);
        }
        else
        {
            continue;
        }
        ++changed;
    }
    return changed;
}

class ThemeSchemeTest : public UserSettingsTest
{
protected:
    static ryn::ThemeColourSettings& tree(UserSettings& store, int theme)
    {
        return store.themes[theme].colours;
    }
};

TEST_F(ThemeSchemeTest, ASchemeWithEveryKindOfOverrideReadsBackToTheSameBytes)
{
    // The constant seed repeats the same draws on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(55);
    auto first = freshStore();
    int changed = 0;
    for (int theme = 0; theme < ryn::ThemeCount; ++theme)
        changed += overrideAtRandom(first->themes[theme], random);
    // Three themes of 184 colours make 552 entries, about half of them overridden, so a count of
    // 100 or less would mean the scheme is too thin to prove much.
    ASSERT_GT(changed, 100);
    first->saveColours(dataFile("first.ucs"));
    // The first store is gone before the second exists, so the second has to get its values from
    // the file.
    first.reset();

    auto second = freshStore();
    second->loadColours(dataFile("first.ucs"));
    second->saveColours(dataFile("second.ucs"));
    const std::string bytes = testsupport::readBytes(dataFile("first.ucs"));
    EXPECT_EQ(testsupport::readBytes(dataFile("second.ucs")), bytes);
    // Equal bytes alone would also hold for files that lack these parts; the two searches make
    // sure the draws did produce a bezel gradient and a tint.
    EXPECT_NE(bytes.find("<TachoBezel"), std::string::npos);
    EXPECT_NE(bytes.find("tint("), std::string::npos);
    // Runs the xmllint program through the shell, so it must be on the path; exit status 0 means
    // the file is well-formed XML.
    EXPECT_EQ(std::system(("xmllint --noout '" + dataFile("first.ucs") + "'").c_str()), 0);

    // The user settings file carries the same themes.
    second->save();
    auto third = freshStore();
    third->load();
    third->saveColours(dataFile("third.ucs"));
    EXPECT_EQ(testsupport::readBytes(dataFile("third.ucs")), bytes);
}

TEST_F(ThemeSchemeTest, AThemeWithoutColoursKeepsThemWhileAnEmptyOneResetsThem)
{
    auto store = freshStore();
    // This reference is held across both loads, so loading has to change the entry in place and
    // not replace it.
    ulvo::gui::wx::SmartColour& base = *tree(*store, DarkThemeIndex).colour(L"BaseBackground");
    base.setColour(ulvo::gui::wx::Colour{9, 9, 9, 255});

    // The dark theme has no colours element here, which means "not mentioned": the override stays.
    writeFile(dataFile("gradients.ucs"), "<user_colours><dark><gradients/></dark></user_colours>");
    store->loadColours(dataFile("gradients.ucs"));
    EXPECT_FALSE(base.isDefault());

    // Here the element is present but empty, which means "no overrides": the entry goes back to
    // its default.
    writeFile(dataFile("empty.ucs"), "<user_colours><dark><colours/></dark></user_colours>");
    store->loadColours(dataFile("empty.ucs"));
    EXPECT_TRUE(base.isDefault());

    store->saveColours(dataFile("reset.ucs"));
    const std::vector<std::string> layout = python("settings_layout.py", dataFile("reset.ucs"));
    EXPECT_EQ(layout.size(), 10u);
    for (const std::string& line : layout)
        EXPECT_EQ(line.find(' '), std::string::npos) << line;
}

TEST_F(ThemeSchemeTest, AColourThatWouldFollowItselfIsRefusedAloneAndLogged)
{
    // GridBackground follows BaseBackground by default, so the first value closes a loop. The
    // second names nothing known, and the entries after it are valid, to show that reading goes
    // on.
    writeFile(dataFile("cycle.ucs"), R"(<user_colours>
        <dark><colours>
            <BaseBackground value="Preferences/Dark-GridBackground"/>
            <BaseText value="NoSuchColour"/>
            <GridText value="#010203"/>
        </colours><gradients><XYPlot value="Predefined/PRGn"/></gradients></dark>
        <print><colours><GraphText value="#040506"/></colours></print>
    </user_colours>)");
    auto store = freshStore();
    // Installed after the store is built and before the load, so that the messages of the load are
    // caught.
    const ulvo::testing::InstalledMemoryLog log;
    store->loadColours(dataFile("cycle.ucs"));

    ryn::ThemeColourSettings& dark = tree(*store, DarkThemeIndex);
    EXPECT_TRUE(dark.colour(L"BaseBackground")->isDefault());
    EXPECT_TRUE(dark.colour(L"BaseText")->isDefault());
    EXPECT_EQ(dark.colour(L"GridText")->colour(), (ulvo::gui::wx::Colour{1, 2, 3, 255}));
    EXPECT_FALSE(store->themes[DarkThemeIndex].gradients[ryn::ThemeGradientSettings::XYPlot].isDefault());
    EXPECT_EQ(tree(*store, PrintThemeIndex).colour(L"GraphText")->colour(),
              (ulvo::gui::wx::Colour{4, 5, 6, 255}));

    int cycles = 0;
    int unknown = 0;
    for (const std::string& text : log.texts())
    {
        // The comparison adds 1 for each message that matches and 0 otherwise, so a refusal
        // reported twice would fail the test as well.
        cycles += text.find("SmartColour: Circular reference detected. BaseBackground") != std::string::npos;
        unknown += text.find("BaseText") != std::string::npos;
    }
    EXPECT_EQ(cycles, 1);
    EXPECT_EQ(unknown, 1);
}

} // namespace
