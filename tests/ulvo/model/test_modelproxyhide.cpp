/*
 * Checks a proxy model that leaves out the rows its filter answers true for, while the columns
 * stay as they are. The fixture holds the numbers 0 to 9 and hides seven of them, so proxy rows 0,
 * 1 and 2 are source rows 4, 7 and 9; the tests then map indexes and selections, edit the source
 * and compare the signals. A filter set with setFilter is put to work by refilter, which builds
 * the row table the mappings use. With the filter missing or switched off, rows map to themselves
 * and row signals pass straight through.
 */
#include "proxy_test_models.h"
#include "test_models.h"
#include "test_support.h"
#include "ulvo_modelproxyhide.h"

#include <gtest/gtest.h>

#include <set>

namespace ulvo
{
namespace
{

using testing::ModelSignalLog;
using testing::NumberListModel;
using Lines = std::vector<std::string>;

// Hides the rows whose number is in the set.
ModelProxyHide::Filter hidingNumbers(std::set<int> hidden)
{
    // The set is copied into the filter, so the filter can outlive the caller's argument. The cast
    // holds only for a NumberListModel as source.
    return [hidden](Model* source, int row)
    { return hidden.count(static_cast<NumberListModel*>(source)->value(row)) > 0; };
}

std::vector<String> shownTexts(const Model& model)
{
    std::vector<String> texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.push_back(model.text(model.index(row, 0), RoleText));
    return texts;
}

class HideProxyTest : public ::testing::Test
{
protected:
    HideProxyTest() : numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
    {
        proxy.setSourceModel(&numbers);
        proxy.setFilter(hidingNumbers({0, 1, 2, 3, 5, 6, 8}));
        proxy.refilter();
    }

    // numbers is declared first, so it is constructed before the constructor body attaches it and
    // is destroyed after the proxy.
    NumberListModel numbers;
    ModelProxyHide proxy;
};

TEST_F(HideProxyTest, FindsTheProxyRowOfASourceRow)
{
    EXPECT_EQ(shownTexts(proxy), (std::vector<String>{"4", "7", "9"}));
    // Negative rows come back unchanged, as -3 does; a hidden row such as 5 and a row past the end
    // such as 10 both give -1.
    const std::vector<std::pair<int, int>> cases{{-1, -1}, {-3, -3}, {7, 1},  {5, -1},
                                                 {4, 0},   {9, 2},   {10, -1}};
    for (const auto& [sourceRow, proxyRow] : cases)
        EXPECT_EQ(proxy.proxyRowOfSourceRow(sourceRow), proxyRow) << sourceRow;
    EXPECT_EQ(proxy.sourceRow(1), 7);
    EXPECT_EQ(proxy.sourceRow(3), -1);

    proxy.setFilter([](Model*, int) { return true; });
    proxy.refilter();
    EXPECT_EQ(proxy.proxyRowOfSourceRow(4), -1);
    EXPECT_EQ(proxy.proxyRowOfSourceRow(-1), -1);
}

TEST_F(HideProxyTest, HiddenRowsHaveNoCounterpart)
{
    EXPECT_EQ(proxy.mapFromSource(numbers.index(7, 1)), ModelIndex(1, 1));
    EXPECT_FALSE(proxy.mapFromSource(numbers.index(5, 1)).isValid());
    EXPECT_EQ(proxy.mapFromSource(ModelIndex(-1, 1)), ModelIndex(-1, 1));
    EXPECT_EQ(proxy.mapToSource(proxy.index(2, 1)), ModelIndex(9, 1));
    EXPECT_FALSE(proxy.mapToSource(proxy.index(3, 0)).isValid());

    proxy.setFilter([](Model*, int) { return true; });
    proxy.refilter();
    EXPECT_EQ(proxy.rowCount(), 0);
    for (int row = 0; row < numbers.rowCount(); ++row)
        EXPECT_FALSE(proxy.mapFromSource(numbers.index(row, 0)).isValid()) << row;
}

TEST_F(HideProxyTest, SelectionsToTheRootDropRowsPastTheEnd)
{
    ModelSelection selection;
    selection.add(ModelIndex(0, 0));
    selection.add(ModelIndex(-1, 1));
    selection.add(ModelIndex(3, 0));
    selection.add(ModelIndex(2, 0));

    // Proxy rows 0 and 2 become 4 and 9, row 3 is past the three shown rows and drops out, and the
    // -1 of a whole column is kept.
    const ModelSelection inSource = proxy.mapSelectionToRoot(selection);

    EXPECT_EQ(std::vector<ModelIndex>(inSource.begin(), inSource.end()),
              (std::vector<ModelIndex>{ModelIndex(4, 0), ModelIndex(-1, 1), ModelIndex(9, 0)}));
    const ModelSelection back = proxy.mapSelectionFromRoot(inSource);
    EXPECT_EQ(std::vector<ModelIndex>(back.begin(), back.end()),
              (std::vector<ModelIndex>{ModelIndex(0, 0), ModelIndex(-1, 1), ModelIndex(2, 0)}));
}

TEST_F(HideProxyTest, ChangesThatHideARowAlsoAnnounceEverything)
{
    ModelSignalLog log(proxy);

    numbers.set(4, 40);
    EXPECT_EQ(log.lines, Lines{"changed 1"});

    log.lines.clear();
    // Row 7 now holds 8, which the set hides, so proxy row 1 vanishes and the signal covers
    // everything instead of naming one row.
    numbers.set(7, 8);
    EXPECT_EQ(log.lines, Lines{"changed 0"});
    EXPECT_EQ(shownTexts(proxy), (std::vector<String>{"40", "9"}));

    log.lines.clear();
    // Row 0 is hidden both before and after the edit, since 0 and 1 are both in the set, so
    // nothing goes out.
    numbers.set(0, 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(HideProxyTest, RowChangesResetInsteadOfInserting)
{
    ModelSignalLog log(proxy);

    numbers.insert(0, {11});
    EXPECT_EQ(log.lines, (Lines{"about to reset", "changed 0", "reset", "changed 0"}));
    EXPECT_EQ(shownTexts(proxy), (std::vector<String>{"11", "4", "7", "9"}));

    log.lines.clear();
    // The added 5 is hidden, so the shown source rows stay 0, 5, 8 and 10; the change signal
    // between the two reset signals is missing this time.
    numbers.insert(numbers.rowCount(), {5});
    EXPECT_EQ(log.lines, (Lines{"about to reset", "reset", "changed 0"}));
}

TEST_F(HideProxyTest, SwitchingOffAndOnNotifiesTwice)
{
    ModelSignalLog log(proxy);

    proxy.setActive(false);
    EXPECT_EQ(proxy.rowCount(), 10);
    EXPECT_EQ(proxy.mapFromSource(numbers.index(5, 0)), numbers.index(5, 0));
    proxy.setActive(true);

    EXPECT_EQ(log.lines, (Lines{"changed 0", "changed 0"}));
    EXPECT_EQ(shownTexts(proxy), (std::vector<String>{"4", "7", "9"}));
}

// The table of a pass before the filter went off no longer says which rows are shown.
TEST_F(HideProxyTest, RowsMapToThemselvesWhileNotFiltering)
{
    ModelProxyHide unfiltered;
    unfiltered.setSourceModel(&numbers);
    proxy.setActive(false);
    for (const ModelProxyHide* transparent : {&proxy, &unfiltered})
    {
        const std::vector<std::pair<int, int>> cases{{0, 0}, {1, 1}, {5, 5}, {9, 9}, {10, -1}, {-1, -1}};
        for (const auto& [row, expected] : cases)
        {
            EXPECT_EQ(transparent->sourceRow(row), expected) << row;
            EXPECT_EQ(transparent->proxyRowOfSourceRow(row), expected) << row;
        }
    }
    EXPECT_EQ(ModelProxyHide().sourceRow(0), -1) << "without a source";
}

TEST_F(HideProxyTest, InactiveProxyPassesRowNotificationsOn)
{
    proxy.setActive(false);
    ModelSignalLog log(proxy);

    numbers.insert(2, {20, 21});
    numbers.remove(0, 0);

    // The proxy forwards source row numbers as they are; both ends of a range count, so two rows
    // inserted at 2 read 2-3.
    EXPECT_EQ(log.lines, (Lines{"inserted 2-3", "removed 0-0"}));
}

TEST_F(HideProxyTest, ResetSourceIsFilteredAgain)
{
    numbers.replaceAll({5, 9, 4});

    EXPECT_EQ(shownTexts(proxy), (std::vector<String>{"9", "4"}));
}

TEST(ModelProxyHide, FilterRunsOncePerRowInOrder)
{
    NumberListModel numbers({5, 6, 7});
    ModelProxyHide proxy;
    proxy.setSourceModel(&numbers);
    std::vector<int> asked;
    proxy.setFilter(
        [&](Model* source, int row)
        {
            EXPECT_EQ(source, &numbers);
            asked.push_back(row);
            return false;
        });

    proxy.refilter();

    // setFilter alone must not run the filter, or the rows would be asked about twice.
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
}

TEST(ModelProxyHide, WithoutAFilterItShowsTheSourceAsItIs)
{
    NumberListModel numbers({5, 6, 7});
    ModelProxyHide proxy;
    proxy.setSourceModel(&numbers);
    ModelSignalLog log(proxy);

    numbers.insert(1, {8});

    EXPECT_EQ(shownTexts(proxy), (std::vector<String>{"5", "8", "6", "7"}));
    EXPECT_EQ(proxy.mapToSource(proxy.index(1, 1)), ModelIndex(1, 1));
    EXPECT_EQ(log.lines, Lines{"inserted 1-1"});
}

TEST(ModelProxyHide, RefusesASourceWithChildRows)
{
    NumberListModel numbers({1});
    testing::TextTreeModel tree;
    tree.insert({}, 0, {"a", "b"});
    // The child sits under the second top-level row, so testing row 0 alone would miss it.
    tree.insert({1}, 0, {"b1"});
    ModelProxyHide proxy;
    proxy.setSourceModel(&numbers);

    EXPECT_EQ(testing::thrownMessage<InternalException>([&] { proxy.setSourceModel(&tree); }),
              "ModelProxyHide: the source must be a flat list");

    // A refused source leaves the previous one attached.
    EXPECT_EQ(proxy.sourceModel(), &numbers);
}

} // namespace
} // namespace ulvo
