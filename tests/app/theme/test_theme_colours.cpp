/*
 * Builds the three themes over invented system colours and checks what their colour and gradient
 * trees resolve to, announce and write. An entry either keeps its default, which may follow or mix
 * other entries, or holds an override; the tests set a few entries and then look at the followers,
 * the change signal and the written XML. Each fixture test calls build() before it touches a tree.
 * Grid tints are compared with the output of a Python script, and the palette's repeat rule is
 * tested alone, without themes.
 */
#include "theme_fixture.h"
#include "theme_names.h"
#include "theme_palettedefaults.h"

#include "ulvo_gui_wx_codeeditor.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace
{

using ryn::DarkThemeIndex;
using ryn::PrintThemeIndex;
using ryn::SystemThemeIndex;

struct DefaultProbe
{
    int theme;
    const wchar_t* key;
    const char* hex;
};

// The fake provider turns number n into (8n, 255 - 8n, 3n): 15 gives 120, 135, 45, which is
// #78872D, and 18 gives #906F36. The Print theme's CodeText fits the same formula with n = 8,
// giving 64, 191, 24.
TEST_F(FakeSystemThemeTest, DefaultsDifferByTheme)
{
    build();
    // Control and ControlText are captured from system colours 15 and 18 of the fake provider.
    const DefaultProbe probes[] = {
        {DarkThemeIndex, L"BaseBackground", "#2D2D2D"},
        {SystemThemeIndex, L"BaseBackground", "#78872D"},
        {PrintThemeIndex, L"BaseBackground", "#FFFFFF"},
        {SystemThemeIndex, L"BaseText", "#906F36"},
        {DarkThemeIndex, L"GraphBackground", "#2D2D2D"},
        {DarkThemeIndex, L"GraphAxis", "#999999"},
        {PrintThemeIndex, L"GridHeaderBackground", "#F2F2F2"},
        {DarkThemeIndex, L"GridHeaderBackground", "#363636"},
        {DarkThemeIndex, L"CodeBackground", "#252526"},
        {SystemThemeIndex, L"CodeMargin", "#000000"},
        {PrintThemeIndex, L"CodeText", "#40BF18"},
        {DarkThemeIndex, L"StatusLightBackground", "#2D2D2D"},
        {SystemThemeIndex, L"ViewWorkspace", "#FFFFFF"},
        {DarkThemeIndex, L"ViewWorkspace", "#1E1E1E"},
        {SystemThemeIndex, L"Undefined", "#FF00FF"},
        {DarkThemeIndex, L"LayerDefault0", "#88FF88"},
        {PrintThemeIndex, L"LayerDefault0", "#23BE33"},
        {SystemThemeIndex, L"LayerDefault7", "#6B3097"},
        {DarkThemeIndex, L"Palette01", "#33BBEE"},
        {DarkThemeIndex, L"Palette10", "#77AADD"},
        {SystemThemeIndex, L"Palette01", "#3366CC"},
        {PrintThemeIndex, L"Palette30", "#CCCC33"},
        {DarkThemeIndex, L"TrackLeftCorner", "#F05757"},
        {PrintThemeIndex, L"TrackRightCorner", "#0000FF"},
        {SystemThemeIndex, L"DynoPlotTorqueLine2", "#0F497F"},
        {PrintThemeIndex, L"DynoPlotPlotBLine2", "#87CEEB"},
        {DarkThemeIndex, L"GraphSelection", "#0053A6"},
    };
    for (const DefaultProbe& probe : probes)
        EXPECT_EQ(hexOf(probe.theme, probe.key), probe.hex)
            << probe.theme << " " << ulvo::String(probe.key).utf8_string();
    // Resolving a colour must not turn it into an override, so the entries are still at their
    // defaults after the probes.
    for (int theme : {SystemThemeIndex, DarkThemeIndex, PrintThemeIndex})
    {
        for (const auto& row : ryn::themeCatalogue())
            EXPECT_TRUE(entry(theme, row.key).isDefault()) << ulvo::String(row.key).utf8_string();
    }
}

TEST_F(FakeSystemThemeTest, MemberSetsHoldTheirEntriesInTheReadersOrder)
{
    build();
    ryn::ThemeColourSettings& dark = tree(DarkThemeIndex);
    // Addresses are compared, not colours: the array slot and the key must lead to the same
    // object, or a change made through one would be missed by readers of the other.
    EXPECT_EQ(&dark.tabs.colours[DockTabStyle::Background], dark.colour(L"ViewTabsBackground"));
    EXPECT_EQ(&dark.tabs.colours[DockTabStyle::Inactive2], dark.colour(L"ViewTabsInactive2"));
    EXPECT_EQ(&dark.tabs.colours[DockTabStyle::InactiveText], dark.colour(L"ViewTabsTextInactive"));
    EXPECT_EQ(&dark.track[ryn::TrackColours::LeftCorner], dark.colour(L"TrackLeftCorner"));
    EXPECT_EQ(&dark.track[ryn::TrackColours::Outline], dark.colour(L"TrackOutline"));
    EXPECT_EQ(&dark.track[ryn::TrackColours::Selection], dark.colour(L"TrackSelection"));
    EXPECT_EQ(&dark.dynoPlot[ryn::DynoPlotColours::Cursor], dark.colour(L"DynoPlotCursor"));
    EXPECT_EQ(&dark.dynoPlot[ryn::DynoPlotColours::PlotBLine2], dark.colour(L"DynoPlotPlotBLine2"));
    EXPECT_EQ(&dark.code[1], dark.colour(L"CodeMargin"));
    EXPECT_EQ(&dark.code[5], dark.colour(L"CodeUnits"));
    EXPECT_EQ(&dark.code[14], dark.colour(L"CodeIndentGuide"));
    EXPECT_EQ(&dark.palette[29], dark.colour(L"Palette30"));
    EXPECT_EQ(&dark.layers[3], dark.colour(L"LayerDefault3"));
    EXPECT_EQ(&dark.graphAxis(), dark.colour(L"GraphAxis"));
    // Given the start of the theme array, active() yields the System tree in this setup; a null
    // array throws instead of returning a tree.
    EXPECT_EQ(&ryn::ThemeColourSettings::active(themes.data()), &tree(SystemThemeIndex));
    EXPECT_THROW(ryn::ThemeColourSettings::active(nullptr), ulvo::InternalException);

    // Five texts are joined with bars so that one comparison covers them; an empty description
    // shows as two bars in a row, as for TrackText.
    std::map<std::string, std::string> texts;
    for (const auto& e : dark.entries())
        texts[e.key.utf8_string()] =
            (e.name + L"|" + e.label + L"|" + e.description + L"|" + e.groupKey + L"|" + e.groupLabel)
                .utf8_string();
    EXPECT_EQ(texts["LayerDefault3"],
              "layer_default3|Layer 3 Default|Default colour for layer 3.|layers|Layers");
    EXPECT_EQ(texts["Palette07"],
              "palette07|Palette 07|Default palette colour for graphs / charts.|palette|Palette");
    EXPECT_EQ(texts["TrackText"], "text|Text||track|Track");
}

TEST_F(FakeSystemThemeTest, GraphGridsAreTintsTowardTheAxisAsPythonComputesThem)
{
    build();
    const int themesInOrder[] = {SystemThemeIndex, DarkThemeIndex, PrintThemeIndex};
    // Both tables are indexed by theme number, so they rely on System, Dark and Print being 0, 1
    // and 2. Dark uses twice the factors of the other two.
    const double major[] = {0.1, 0.2, 0.1};
    const double minor[] = {0.05, 0.1, 0.05};
    std::ostringstream input;
    for (int theme : themesInOrder)
    {
        const Colour a = entry(theme, L"GraphBackground").colour();
        const Colour b = entry(theme, L"GraphAxis").colour();
        // Each theme sends its major line and then its minor one; a line holds two RGBA colours
        // and the factor, nine numbers in all.
        for (double factor : {major[theme], minor[theme]})
            input << int(a.red) << ' ' << int(a.green) << ' ' << int(a.blue) << ' ' << int(a.alpha) << ' '
                  << int(b.red) << ' ' << int(b.green) << ' ' << int(b.blue) << ' ' << int(b.alpha) << ' '
                  << factor << '\n';
    }
    const std::vector<std::string> expected =
        ryn::testing::runPythonOracle("app/theme/colour_oracle.py", "tint", input.str());
    ASSERT_EQ(expected.size(), 6u);
    for (int theme : themesInOrder)
    {
        for (int grid = 0; grid < 2; ++grid)
        {
            const Colour c = entry(theme, grid == 0 ? L"GraphMajorGrid" : L"GraphMinorGrid").colour();
            std::ostringstream got;
            got << int(c.red) << ' ' << int(c.green) << ' ' << int(c.blue) << ' ' << int(c.alpha);
            // Two results per theme, major first: the minor grid of theme 1 is at 1 * 2 + 1 = 3,
            // the fourth line.
            EXPECT_EQ(got.str(), expected[static_cast<std::size_t>(theme * 2 + grid)])
                << theme << " " << grid;
        }
    }
    // The grids stay tints when the colours they mix change.
    entry(DarkThemeIndex, L"GraphAxis").setColour(Colour{145, 45, 45, 255});
    // Red goes from 45 toward 145 by 0.2, so 45 + 20 = 65, or 0x41. Green and blue are 45 in both
    // colours and stay 0x2D.
    EXPECT_EQ(hexOf(DarkThemeIndex, L"GraphMajorGrid"), "#412D2D");
}

TEST_F(FakeSystemThemeTest, CodeMarginAndTextAreIndependentAndDriveTheSharedSchemes)
{
    build();
    for (int theme : {SystemThemeIndex, DarkThemeIndex, PrintThemeIndex})
    {
        // Each colour is noted just before the other one is set, so an entry that followed its
        // neighbour would show up as a difference.
        const std::string text = hexOf(theme, L"CodeText");
        entry(theme, L"CodeMargin").setColour(Colour{1, 2, 3, 255});
        EXPECT_EQ(hexOf(theme, L"CodeText"), text) << theme;
        const std::string margin = hexOf(theme, L"CodeMargin");
        entry(theme, L"CodeText").setColour(Colour{4, 5, 6, 255});
        EXPECT_EQ(hexOf(theme, L"CodeMargin"), margin) << theme;
    }
    ulvo::gui::wx::CodeEditor::Schemes& schemes = ulvo::gui::wx::CodeEditor::sharedColourSchemes();
    // The editor schemes are shared and pick up the tree's overrides without a further call here.
    // Each theme was given the same two colours, so the expected values do not depend on which
    // theme supplies a scheme.
    EXPECT_EQ(schemes.dark[ulvo::gui::wx::CodeEditorColourScheme::Margin].colour(), (Colour{1, 2, 3, 255}));
    EXPECT_EQ(schemes.light[ulvo::gui::wx::CodeEditorColourScheme::Text].colour(), (Colour{4, 5, 6, 255}));
}

TEST(ThemePalette, AShorterDefaultListRepeatsFromItsStart)
{
    const ryn::PaletteColourList shortList = {{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}};
    ulvo::gui::wx::Colour colour;
    // The position wraps at the list's length: 7 % 3 = 1 picks the second colour, whose red is 2,
    // and 29 % 3 = 2 picks the third.
    const std::pair<std::size_t, unsigned char> cases[] = {{0, 1}, {2, 3}, {3, 1}, {7, 2}, {29, 3}};
    for (const auto& [position, red] : cases)
    {
        ASSERT_TRUE(ryn::paletteColourAt(shortList, position, colour));
        EXPECT_EQ(colour.red, red) << position;
    }
    // An empty list has nothing to repeat, so the call reports failure instead of giving a colour.
    EXPECT_FALSE(ryn::paletteColourAt({}, 0, colour));
}

TEST_F(FakeSystemThemeTest, AFixedBaseBackgroundReachesItsFollowersAndIsAllThatIsWritten)
{
    build();
    ryn::ThemeColourSettings& dark = tree(DarkThemeIndex);
    int changes = 0;
    dark.changed.connect([&] { ++changes; });
    dark.colour(L"BaseBackground")->setColour(Colour{0x12, 0x34, 0x56, 255});
    for (const wchar_t* key : {L"GridBackground", L"ViewBackground", L"GaugeBackground", L"GraphBackground",
                               L"StatusLightBackground", L"TachoBackground", L"DynoPlotBackground",
                               L"FrameCaptionBackgroundInactive"})
        EXPECT_EQ(hexOf(DarkThemeIndex, key), "#123456") << ulvo::String(key).utf8_string();
    // Themes do not share entries; the System grid still follows its own BaseBackground.
    EXPECT_EQ(hexOf(SystemThemeIndex, L"GridBackground"), "#78872D");
    // One assignment brings more than one signal, unlike a read from an archive, which is
    // announced once.
    EXPECT_GT(changes, 1);
    // The followers show the new colour but are still defaults, so they are left out of the
    // output. Writing them would cut them off from BaseBackground on the next read.
    EXPECT_EQ(writtenKeys(dark), std::vector<std::string>{"BaseBackground"});

    // The very colour its default gives, but fixed: still the user's own.
    dark.colour(L"BaseBackground")->setColour(dark.primitive(ryn::PrimitiveControl).colour());
    // What counts is whether the entry was set, not whether its value differs from the default.
    // Here it resolves to the default #2D2D2D and is written all the same.
    EXPECT_EQ(writtenKeys(dark), std::vector<std::string>{"BaseBackground"});

    dark.colour(L"GraphText")->setColour(Colour{1, 1, 1, 128});
    // Alpha comes first when the colour is not opaque: 128 is 0x80, in front of 010101.
    EXPECT_NE(written(dark).find("value=\"#80010101\""), std::string::npos) << written(dark);
    dark.resetToDefaults();
    EXPECT_EQ(writtenKeys(dark), std::vector<std::string>{});
    EXPECT_EQ(hexOf(DarkThemeIndex, L"GridBackground"), "#2D2D2D");
}

TEST_F(FakeSystemThemeTest, AReadAnnouncesItselfOnce)
{
    build();
    ryn::ThemeColourSettings& dark = tree(DarkThemeIndex);
    // Set before the counter is connected, so it adds nothing to changes; it is there to be
    // dropped by the read, whose XML has no GraphText.
    dark.colour(L"GraphText")->setColour(Colour{7, 7, 7, 255});
    int changes = 0;
    dark.changed.connect([&] { ++changes; });
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    archive.fromString(
        LR"(<colours><BaseBackground value="#010101"/><BaseText value="Named/Red"/></colours>)");
    {
        // The guard steps back out of the child at the end of this block, so it must be declared
        // before the child is entered.
        ulvo::Archive::LeaveChildGuard leave(archive);
        ASSERT_TRUE(archive.enterChild(L"colours"));
        dark.serialize(archive);
    }
    // Two entries change, a third is reset and their followers move, yet listeners hear of it
    // once, after which they can redraw from a complete tree.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(hexOf(DarkThemeIndex, L"GridBackground"), "#010101");
    EXPECT_EQ(hexOf(DarkThemeIndex, L"GridText"), "#FF0000");
    // A key missing from the element that is read goes back to its default instead of keeping the
    // earlier override.
    EXPECT_TRUE(dark.colour(L"GraphText")->isDefault());
}

// The colour a gradient shows at each of its ends.
std::pair<ulvo::gui::wx::Colour, ulvo::gui::wx::Colour> endsOf(const ulvo::gui::wx::SmartGradient& gradient)
{
    // Only the two ends are taken, so a change confined to the middle of a gradient does not show
    // in this pair.
    return {gradient.gradient().colourAt(0.0), gradient.gradient().colourAt(1.0)};
}

TEST_F(FakeSystemThemeTest, TachoGradientsFollowTheirColoursWithoutSharingKeys)
{
    using G = ryn::ThemeGradientSettings;
    build();
    ryn::ThemeGradientSettings& dark = gradients(DarkThemeIndex);
    const G::Which tacho[] = {G::TachoFace, G::TachoArmatureBaseBevel, G::TachoArmatureBase, G::TachoBezel,
                              G::TachoBezelInner};
    std::vector<std::pair<Colour, Colour>> before;
    for (G::Which which : tacho)
        before.push_back(endsOf(dark[which]));

    entry(DarkThemeIndex, L"TachoTick").setColour(Colour{255, 0, 0, 255});
    // Only the bevel uses the tick colour: for it the comparison must be false, for the other four
    // true.
    for (std::size_t i = 0; i < std::size(tacho); ++i)
        EXPECT_EQ(endsOf(dark[tacho[i]]) == before[i], tacho[i] != G::TachoArmatureBaseBevel) << i;
    // The tick has to go back to its default, or the bevel would differ from before in the next
    // loop whether or not it follows the background.
    entry(DarkThemeIndex, L"TachoTick").resetToDefault();

    entry(DarkThemeIndex, L"BaseBackground").setColour(Colour{0, 0, 200, 255});
    // The pair differs as soon as one end has moved, so this does not require both ends to follow
    // BaseBackground.
    for (std::size_t i = 0; i < std::size(tacho); ++i)
        EXPECT_NE(endsOf(dark[tacho[i]]), before[i]) << i;
    EXPECT_EQ(dark[G::TachoBezel].gradient().colourAt(0.5), (Colour{0, 0, 200, 255}));
    // The System face still starts at its own background, 0x78, 0x87, 0x2D, although the dark one
    // was changed.
    EXPECT_EQ(endsOf(gradients(SystemThemeIndex)[G::TachoFace]).first, (Colour{0x78, 0x87, 0x2D, 255}));

    ulvo::gui::wx::Gradient own = dark[G::TachoBezel].gradient();
    // The edit is made on a copy and handed back through setGradient, which turns the bezel into
    // an override.
    own.setStopMidpoint(0, 0.3);
    dark[G::TachoBezel].setGradient(own);
    EXPECT_TRUE(dark[G::TachoBezelInner].isDefault());
    // The background override lives in the colour tree, and gradients that merely follow it remain
    // defaults, so the bezel is the one key written. Its nested elements lie deeper than
    // writtenKeys looks.
    EXPECT_EQ(writtenKeys(dark), std::vector<std::string>{"TachoBezel"});
}

TEST_F(FakeSystemThemeTest, PropertiesJoinTheColourCategoriesByGroupKey)
{
    build();
    ulvo::PropertyModel model;
    themes[DarkThemeIndex].addProperties(model);
    std::vector<std::string> categories;
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& node : model.root()->children())
    {
        // The category is pushed before its children are visited, so categories.back() is the
        // right key for them.
        categories.push_back(node->property()->name().utf8_string());
        for (const auto& child : node->children())
            names[categories.back()].push_back(child->property()->name().utf8_string());
    }
    // The 15 colour groups come first; tacho and lookup_grid are added behind them because no
    // colour group has those keys.
    ASSERT_EQ(categories.size(), 17u);
    EXPECT_EQ(categories.front(), "base");
    EXPECT_EQ(categories[15], "tacho");
    EXPECT_EQ(categories[16], "lookup_grid");
    EXPECT_EQ(names["palette"].size(), 30u);
    // The 21 colours of the group plus two gradients that join it under the same key, placed after
    // the colours.
    EXPECT_EQ(names["graphs"].size(), 23u);
    EXPECT_EQ(names["graphs"].back(), "xy_plot_points_gradient");
    EXPECT_EQ(names["gauge"].back(), "fill_gradient");
    EXPECT_EQ(names["lookup_grid"], (std::vector<std::string>{"fill_gradient", "axis_gradient"}));
}

} // namespace
