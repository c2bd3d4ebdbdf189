/*
 * Checks the table that lists each theme colour with its defaults, without building a theme. One
 * test holds the rows against a written-out list of groups and counts, one resolves the names that
 * the defaults refer to, and one looks at the tab strip rows. The name check first gathers row
 * keys and primitive names into one set, because a default may refer to either. The totals are
 * spelled out here, so adding or removing a row means changing them too.
 */
#include "theme_catalogue.h"

#include "ulvo_colourgroups.h"
#include "ulvo_smartcolour.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace
{

std::set<std::wstring> catalogueNames()
{
    std::set<std::wstring> names;
    for (const ryn::ThemeCatalogueRow& row : ryn::themeCatalogue())
        names.insert(row.key);
    for (const ryn::ThemePrimitiveRow& row : ryn::themePrimitives())
        names.insert(row.name);
    return names;
}

bool isFixedColourText(const wchar_t* text)
{
    ulvo::gui::wx::Colour colour;
    // A leading # marks hex text that must parse; other text must be a name in the named group.
    // The first character is read at once, so text must not be null.
    if (text[0] == L'#')
        return ulvo::gui::wx::Colour::fromHexText(text, colour);
    return ulvo::gui::wx::namedGroup().findByName(text) >= 0;
}

TEST(ThemeCatalogue, HoldsEveryEntryOnceGroupByGroup)
{
    const auto rows = ryn::themeCatalogue();
    const auto groups = ryn::themeColourGroups();
    ASSERT_EQ(rows.size(), 184u);
    ASSERT_EQ(groups.size(), 15u);

    // The counts add up to the 184 rows asserted above, and the asserted 15 groups keep
    // expectedGroups[g] in range below.
    const std::pair<const wchar_t*, int> expectedGroups[] = {
        {L"base", 16},   {L"markers", 1},  {L"layers", 8},       {L"palette", 30},   {L"frame", 6},
        {L"view", 14},   {L"gauge", 10},   {L"status_light", 6}, {L"grids", 10},     {L"track", 8},
        {L"graphs", 21}, {L"reports", 16}, {L"math_editor", 14}, {L"tacho_base", 8}, {L"dyno_plot", 16}};
    std::vector<int> counted(groups.size(), 0);
    int previous = 0;
    std::set<std::wstring> keys;
    std::set<std::pair<int, int>> slots;
    for (const ryn::ThemeCatalogueRow& row : rows)
    {
        EXPECT_TRUE(keys.insert(row.key).second) << "twice: " << ulvo::String(row.key).utf8_string();
        // Set and index together pick one stored colour; a repeated pair would let two keys change
        // the same one.
        EXPECT_TRUE(slots.insert({static_cast<int>(row.set), row.index}).second)
            << "shared member: " << ulvo::String(row.key).utf8_string();
        // Group numbers may stay or rise but not fall, so the rows of a group lie next to each
        // other.
        EXPECT_GE(row.group, previous) << "out of group order: " << ulvo::String(row.key).utf8_string();
        previous = row.group;
        ++counted[static_cast<std::size_t>(row.group)];
    }
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        EXPECT_STREQ(groups[g].key, expectedGroups[g].first);
        EXPECT_EQ(groups[g].count, expectedGroups[g].second) << g;
        EXPECT_EQ(counted[g], expectedGroups[g].second) << ulvo::String(groups[g].key).utf8_string();
    }
    EXPECT_STREQ(rows.front().key, L"BaseWorkspace");
    // The first three groups take 16 + 1 + 8 = 25 rows, so the 30 palette rows run from index 25
    // to 54.
    EXPECT_STREQ(rows[54].key, L"Palette30");
    EXPECT_STREQ(rows.back().key, L"DynoPlotPlotBLine2");
}

TEST(ThemeCatalogue, EveryDefaultNamesAColourThatExists)
{
    const std::set<std::wstring> names = catalogueNames();
    // The null test comes first because a std::wstring cannot be built from a null pointer.
    const auto known = [&](const wchar_t* name) { return name && names.count(name) == 1; };
    for (const ryn::ThemeCatalogueRow& row : ryn::themeCatalogue())
    {
        for (const ryn::ThemeColourDefault& value : row.defaults)
        {
            const std::string where = ulvo::String(row.key).utf8_string();
            switch (value.kind)
            {
            case ryn::ThemeDefaultKind::Follows:
                EXPECT_TRUE(known(value.first)) << where;
                EXPECT_STRNE(value.first, row.key) << where;
                break;
            case ryn::ThemeDefaultKind::Tint:
                EXPECT_TRUE(known(value.first) && known(value.second)) << where;
                // The factor moves the first colour toward the second, so zero would leave the
                // first unchanged.
                EXPECT_GT(value.factor, 0.0f) << where;
                break;
            case ryn::ThemeDefaultKind::Fixed:
                EXPECT_TRUE(isFixedColourText(value.first)) << where;
                break;
            case ryn::ThemeDefaultKind::System:
                EXPECT_GE(ulvo::gui::wx::systemGroup().findByName(value.first), 0) << where;
                break;
            case ryn::ThemeDefaultKind::Rgb:
            case ryn::ThemeDefaultKind::Palette:
                break;
            }
        }
    }
    for (const ryn::ThemePrimitiveRow& row : ryn::themePrimitives())
    {
        EXPECT_TRUE(row.captured ? ulvo::gui::wx::systemGroup().findByName(row.system) >= 0
                                 : isFixedColourText(row.system));
        EXPECT_TRUE(isFixedColourText(row.dark) && isFixedColourText(row.print));
    }
}

TEST(ThemeCatalogue, TabStripEntriesShareOneLowerCaseDescription)
{
    int tabs = 0;
    for (const ryn::ThemeCatalogueRow& row : ryn::themeCatalogue())
    {
        if (row.set != ryn::ThemeMemberSet::Tabs)
            continue;
        ++tabs;
        EXPECT_TRUE(std::wstring(row.key).starts_with(L"ViewTabs"));
        EXPECT_STREQ(row.description, L"colour for tab strip of windows within tabbed areas.");
    }
    // Without this count, a table with no rows in the Tabs set would pass, since the checks above
    // would not run.
    EXPECT_EQ(tabs, 10);
}

} // namespace
