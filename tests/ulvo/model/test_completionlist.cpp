#include "ulvo_completionlist.h"

#include "name_list_model.h"
#include "proxy_test_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ulvo::CompletionList;
using ulvo::ModelIndex;
using ulvo::String;

using ulvo::testing::NameListModel;

std::vector<String> listed(CompletionList& list)
{
    std::vector<String> texts;
    ulvo::Model& ordered = list.ordered();
    for (int row = 0; row < ordered.rowCount(); ++row)
        texts.push_back(ordered.text(ordered.index(row, 0), ulvo::RoleText));
    return texts;
}

String bestText(CompletionList& list, const String& typed, int current = -1)
{
    const int row = list.bestRow(typed, current);
    return row < 0 ? String("<none>") : list.ordered().text(list.ordered().index(row, 0), ulvo::RoleText);
}

struct PrefixCase
{
    std::vector<std::wstring> rows;
    std::wstring query;
    int current;
    int expected;
};

TEST(CompletionRanking, LongestPrefixPrefersExactThenFirstFullPrefixThenLaterTies)
{
    const std::vector<PrefixCase> cases{
        {{L"abc", L"abd"}, L"ab", -1, 0},
        {{L"abc", L"ab", L"abd"}, L"ab", -1, 1},
        {{L"abc", L"abd"}, L"abx", -1, 1},
        // The last of several exact matches.
        {{L"ab", L"abc", L"ab"}, L"ab", -1, 2},
        // Nothing shared: the last row with a text.
        {{L"xy", L"zz", L""}, L"ab", -1, 1},
        {{L"", L""}, L"ab", -1, -1},
        // The row highlighted before is the first candidate.
        {{L"abd", L"abc"}, L"ab", 1, 1},
        {{L"abd", L"abc"}, L"abc", 0, 1},
        {{}, L"ab", -1, -1},
    };
    for (const PrefixCase& test : cases)
    {
        const ulvo::FoldedTextOfRow text = [&](int row) -> const std::wstring&
        { return test.rows[static_cast<std::size_t>(row)]; };
        EXPECT_EQ(test.expected,
                  ulvo::longestPrefixRow(static_cast<int>(test.rows.size()), text, test.query, test.current))
            << String(test.query);
    }
}

TEST(CompletionRanking, NearestTakesTheFirstOfEqualDistances)
{
    const std::vector<std::wstring> rows{L"xyz", L"abce", L"abcd", L"abcf"};
    const ulvo::FoldedTextOfRow text = [&](int row) -> const std::wstring&
    { return rows[static_cast<std::size_t>(row)]; };
    EXPECT_EQ(1, ulvo::nearestRow(4, text, L"abcg"));
    EXPECT_EQ(0, ulvo::nearestRow(4, text, L"xy"));
    EXPECT_EQ(-1, ulvo::nearestRow(0, text, L"xy"));
}

TEST(CompletionList, ListsContainingItemsSortedAndHighlightsTheLongestPrefix)
{
    NameListModel model({"RPM", "Speed", "Engine speed"});
    CompletionList list;
    list.setModel(&model);
    ASSERT_TRUE(list.filter("spe"));
    EXPECT_EQ((std::vector<String>{"Engine speed", "Speed"}), listed(list));
    EXPECT_EQ("Speed", bestText(list, "spe"));
    EXPECT_EQ(model.index(1, 0), list.itemAt(1));

    list.filter("SPEED");
    EXPECT_EQ("Speed", bestText(list, "SPEED"));

    NameListModel cab({"xyz", "Cab", "ABC"});
    list.setModel(&cab);
    list.filter("ab");
    EXPECT_EQ((std::vector<String>{"ABC", "Cab"}), listed(list));
}

TEST(CompletionList, EmptyTextAndFilterModes)
{
    NameListModel model({"b", "a", "c"});
    CompletionList list;
    list.setModel(&model);
    EXPECT_FALSE(list.filter(""));

    list.setFilterMode(CompletionList::kContainingOrAll);
    list.setExcludeFunction([](const ModelIndex& item) { return item.row() == 2; });
    ASSERT_TRUE(list.filter(""));
    EXPECT_EQ((std::vector<String>{"a", "b"}), listed(list));
    list.filter("q");
    EXPECT_EQ(0, list.matchCount());

    list.setFilterMode(CompletionList::kEverything);
    list.setExcludeFunction(nullptr);
    list.filter("q");
    EXPECT_EQ(3, list.matchCount());

    list.setMatchFunction([](const String& typed, const ModelIndex& item)
                          { return typed == "odd" && item.row() % 2; });
    list.setFilterMode(CompletionList::kContaining);
    list.filter("odd");
    EXPECT_EQ(std::vector<String>{"a"}, listed(list));

    list.setSelectMode(2);
    EXPECT_EQ(-1, list.bestRow("a", -1));
}

TEST(CompletionList, SelectModeNearestUsesEditDistance)
{
    NameListModel model({"Throttle", "Brake", "Boost"});
    CompletionList list;
    list.setModel(&model);
    list.setFilterMode(CompletionList::kEverything);
    list.setSelectMode(CompletionList::kNearest);
    list.filter("brkae");
    EXPECT_EQ("Brake", bestText(list, "brkae"));
}

TEST(CompletionList, CyrillicAndGreekTypingFoldsCase)
{
    NameListModel model({L"Скорость", L"Давление", L"Θερμοκρασία", L"Speed"});
    CompletionList list;
    list.setModel(&model);
    list.filter(L"СКОР");
    EXPECT_EQ(std::vector<String>{L"Скорость"}, listed(list));
    list.filter(L"θερ");
    EXPECT_EQ(std::vector<String>{L"Θερμοκρασία"}, listed(list));
    EXPECT_EQ(String(L"Θερμοκρασία"), bestText(list, L"ΘΕΡ"));
}

TEST(CompletionList, FollowsModelChangesTreesAndADeadModel)
{
    NameListModel model({"alpha", "beta"});
    CompletionList list;
    list.setModel(&model);
    list.filter("gam");
    EXPECT_EQ(0, list.matchCount());
    model.rename(1, "gamma");
    list.filter("gam");
    EXPECT_EQ(std::vector<String>{"gamma"}, listed(list));

    ulvo::testing::TextTreeModel tree;
    tree.insert({}, 0, {"Engine", "Chassis"});
    tree.insert({0}, 0, {"Engine temp", "Oil temp"});
    list.setModel(&tree);
    list.filter("temp");
    EXPECT_EQ((std::vector<String>{"Engine temp", "Oil temp"}), listed(list));
    EXPECT_EQ(tree.indexAt({0, 1}), list.itemAt(1));

    {
        NameListModel shortLived({"temp"});
        list.setModel(&shortLived);
    }
    list.filter("temp");
    EXPECT_EQ(0, list.matchCount());
    EXPECT_FALSE(list.itemAt(0).isValid());
}

} // namespace
