/*
 * Checks a proxy that shows one extra placeholder row after the rows of its source and turns a
 * write to it into an appended source row. The placeholder is found by position, as the row equal
 * to the source's row count, so it moves down by one with each row appended. It works on flat
 * sources only and can be switched off.
 */
#include "proxy_test_models.h"
#include "test_models.h"
#include "ulvo_modelproxybackinserter.h"

#include <gtest/gtest.h>

namespace ulvo
{
namespace
{

using testing::ModelSignalLog;
using testing::NumberListModel;
using Lines = std::vector<std::string>;

// Records the insertion hints it is given.
class HintedNumberList : public NumberListModel
{
public:
    using NumberListModel::NumberListModel;
    // Notes the row and whether the parent was valid, then answers false.
    bool reservedQuery(int row, const ModelIndex& parent) override
    {
        hints.push_back({row, parent.isValid()});
        return false;
    }
    std::vector<std::pair<int, bool>> hints;
};

TEST(ModelProxyBackInserter, WritingThePlaceholderAppendsARow)
{
    HintedNumberList numbers;
    ModelProxyBackInserter proxy;
    proxy.setSourceModel(&numbers);
    ModelSignalLog log(proxy);

    // An empty source still gives one row, the placeholder, and its source index {0, 0} is one
    // past the source's end.
    ASSERT_EQ(proxy.rowCount(), 1);
    const ModelIndex placeholder = proxy.index(0, 0);
    EXPECT_TRUE(proxy.isPlaceholder(placeholder));
    EXPECT_EQ(proxy.flags(placeholder), ItemFlags{7});
    EXPECT_EQ(proxy.mapToSource(placeholder), ModelIndex(0, 0));

    EXPECT_TRUE(proxy.setData(placeholder, RoleText, Variant(String("12"))));

    EXPECT_EQ(numbers.values(), std::vector<int>{12});
    // The source is asked once, with row -1 and no parent, rather than with the placeholder's row
    // number.
    EXPECT_EQ(numbers.hints, (std::vector<std::pair<int, bool>>{{-1, false}}));
    EXPECT_EQ(log.lines, (Lines{"inserted 0-0", "changed 0"}));
    EXPECT_EQ(proxy.rowCount(), 2);
    EXPECT_TRUE(proxy.isPlaceholder(proxy.index(1, 0)));
    EXPECT_EQ(proxy.text(proxy.index(0, 0), RoleText), "12");
}

TEST(ModelProxyBackInserter, RefusedWriteChangesNothing)
{
    NumberListModel numbers({1});
    ModelProxyBackInserter proxy;
    proxy.setSourceModel(&numbers);

    // "x" is not a number, so the source refuses it. No half-made row may remain: the proxy still
    // has one row plus the placeholder.
    EXPECT_FALSE(proxy.setData(proxy.index(1, 0), RoleText, Variant(String("x"))));

    EXPECT_EQ(proxy.rowCount(), 2);
    EXPECT_EQ(numbers.rowCount(), 1);
}

TEST(ModelProxyBackInserter, WithoutThePlaceholderItIsTheSource)
{
    NumberListModel numbers({4, 5});
    ModelProxyBackInserter proxy;
    proxy.setSourceModel(&numbers);
    ModelSignalLog log(proxy);

    proxy.setShowPlaceholder(false);
    // The repeated call changes nothing and must stay silent, so the log holds one removal and one
    // insertion, both for row 2, the row after the two numbers.
    proxy.setShowPlaceholder(false);
    EXPECT_EQ(proxy.rowCount(), 2);
    EXPECT_FALSE(proxy.isPlaceholder(proxy.index(2, 0)));
    EXPECT_EQ(proxy.flags(proxy.index(2, 0)), numbers.flags(numbers.index(2, 0)));
    proxy.setShowPlaceholder(true);

    EXPECT_EQ(log.lines, (Lines{"removed 2-2", "inserted 2-2"}));
}

TEST(ModelProxyBackInserter, ARowWithANodeIsNoPlaceholder)
{
    NumberListModel numbers({4, 5});
    ModelProxyBackInserter proxy;
    proxy.setSourceModel(&numbers);
    // The pointer keeps its own reference, so the node outlives the temporary index built on it.
    const RCPtr<testing::TextTreeItem> node(new testing::TextTreeItem);

    EXPECT_FALSE(proxy.isPlaceholder(ModelIndex(2, 0, node.get())));
    EXPECT_TRUE(proxy.isPlaceholder(ModelIndex(2, 0)));
}

TEST(ModelProxyBackInserter, SelectionsKeepTheirIndexes)
{
    NumberListModel numbers({4, 5});
    ModelProxyBackInserter proxy;
    proxy.setSourceModel(&numbers);
    ModelSelection selection;
    selection.add(ModelIndex(1, 0));
    // Row 2 is the placeholder's row. It is passed through with its position unchanged, although
    // the source has only rows 0 and 1, but the mapped selection has no current index.
    selection.setCurrent(ModelIndex(2, 1));

    const ModelSelection inSource = proxy.mapSelectionToRoot(selection);

    EXPECT_EQ(std::vector<ModelIndex>(inSource.begin(), inSource.end()),
              (std::vector<ModelIndex>{ModelIndex(1, 0), ModelIndex(2, 1)}));
    EXPECT_FALSE(inSource.current().isValid());
}

TEST(ModelProxyBackInserter, WithoutASourceThereIsNothing)
{
    ModelProxyBackInserter proxy;

    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_FALSE(proxy.index(0, 0).isValid());
    EXPECT_FALSE(proxy.setData(ModelIndex(0, 0), RoleText, Variant(String("1"))));
}

TEST(ModelProxyBackInserter, RefusesASourceWithChildRows)
{
    testing::TextTreeModel tree;
    tree.insert({}, 0, {"a"});
    // The child under row 0 is what makes the binding fail; the proxy is then left without a
    // source.
    tree.insert({0}, 0, {"a1"});
    ModelProxyBackInserter proxy;

    EXPECT_THROW(proxy.setSourceModel(&tree), InternalException);
    EXPECT_EQ(proxy.sourceModel(), nullptr);
}

} // namespace
} // namespace ulvo
