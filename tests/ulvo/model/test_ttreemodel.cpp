#include "ulvo_ttreemodel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ulvo::ModelIndex;
using ulvo::ModelSelection;

struct NameTraits
{
    int columnCount() const { return 2; }
    ulvo::String columnTitle(int column) const { return column == 0 ? L"Name" : ulvo::String(); }
    ulvo::String cellText(const ulvo::TTreeModelValueNode<std::wstring>& node, const ModelIndex& index) const
    {
        return index.column() == 0 ? ulvo::String(node.value) : ulvo::String(std::to_wstring(index.row()));
    }
};

using NameTree = ulvo::ModelTreeTemplate<std::wstring, NameTraits>;
using NameNode = NameTree::Node;

class TTreeModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = tree.append(L"a");
        b = tree.append(L"b");
        tree.append(L"a1", a);
        tree.append(L"a2", a);
        tree.append(L"b1", b);
        tree.rowsInsertedSignal().connect([this](const ModelIndex& parent, int first, int last)
                                          { events.push_back(L"+" + label(parent, first, last)); });
        tree.rowsRemovedSignal().connect([this](const ModelIndex& parent, int first, int last)
                                         { events.push_back(L"-" + label(parent, first, last)); });
    }

    std::wstring label(const ModelIndex& parent, int first, int last) const
    {
        const NameNode* node = tree.nodeOf(parent);
        return (node != nullptr ? node->value : L"root") + L":" + std::to_wstring(first) + L"-" +
               std::to_wstring(last);
    }
    // Depth first, children in brackets.
    std::wstring shape(const NameNode& node) const
    {
        std::wstring out;
        for (const auto& child : node.children())
        {
            out += child->value;
            if (child->childCount() > 0)
                out += L"[" + shape(*child) + L"]";
            out += L" ";
        }
        return out;
    }
    std::wstring shape() const { return shape(tree.root()); }
    ModelIndex at(const NameNode* node) const { return tree.indexOf(node); }
    NameNode* child(NameNode* parent, int row) const { return parent->child(row); }

    NameTree tree;
    NameNode* a = nullptr;
    NameNode* b = nullptr;
    std::vector<std::wstring> events;
};

TEST_F(TTreeModelTest, IndexesNodesAndTexts)
{
    EXPECT_EQ(tree.rowCount(), 2);
    const ModelIndex second = tree.index(1, 0);
    EXPECT_EQ(tree.nodeOf(second), b);
    EXPECT_EQ(tree.rowCount(second), 1);
    const ModelIndex a2 = tree.index(1, 1, tree.index(0, 0));
    EXPECT_EQ(tree.nodeOf(a2)->value, L"a2");
    EXPECT_EQ(tree.text(a2, ulvo::RoleText), L"1");
    EXPECT_EQ(tree.nodeOf(tree.parent(a2)), a);
    EXPECT_FALSE(tree.parent(second).isValid());
    EXPECT_FALSE(tree.index(2, 0).isValid());
    EXPECT_EQ(tree.nodeOf(ModelIndex::invalid), nullptr);
    EXPECT_FALSE(tree.indexOf(&tree.root()).isValid());
    EXPECT_EQ(tree.flags(second), ulvo::ItemDefaultFlags);
    EXPECT_EQ(tree.flags(ModelIndex::invalid), 0u);
    EXPECT_EQ(tree.columnHeaderText(0), L"Name");
}

TEST_F(TTreeModelTest, ChangesAreAnnounced)
{
    int changes = 0;
    tree.changedSignal().connect([&](const ModelSelection&, const ulvo::Model*) { ++changes; });
    tree.insert(L"first", nullptr, 0);
    tree.insert(L"clamped", b, 9);
    EXPECT_EQ(shape(), L"first a[a1 a2 ] b[b1 clamped ] ");
    EXPECT_EQ(changes, 2);
    NameTree::NodePtr taken = tree.removeNode(a);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(a->parentNode(), nullptr);
    EXPECT_EQ(tree.removeNode(a).get(), nullptr);
    tree.clear();
    EXPECT_EQ(tree.rowCount(), 0);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"+root:0-0", L"+b:1-1", L"-root:1-1", L"-root:0-1"}));
    EXPECT_EQ(changes, 3);
}

TEST_F(TTreeModelTest, RemovingASelectionKeepsIndexedNodesAlive)
{
    const ModelIndex held = tree.index(0, 0, at(a));
    ModelSelection selection(at(child(a, 1)));
    selection.add(at(b));
    EXPECT_TRUE(tree.removeSelection(selection));
    EXPECT_EQ(shape(), L"a[a1 ] ");
    // An index holds its parent node, so the node outlives its removal.
    tree.clear();
    EXPECT_EQ(static_cast<NameNode*>(held.node())->value, L"a");
}

TEST_F(TTreeModelTest, MovesBeforeAfterAndInto)
{
    struct Case
    {
        int placement;
        std::vector<std::wstring> items;
        std::wstring target;
        std::wstring shape;
    };
    const std::vector<Case> cases = {
        {NameTree::kInto, {L"b1", L"a1"}, L"a", L"a[a2 b1 a1 ] b "},
        {NameTree::kBefore, {L"b1", L"a2"}, L"a1", L"a[b1 a2 a1 ] b "},
        {NameTree::kAfter, {L"a1", L"b1"}, L"a2", L"a[a2 a1 b1 ] b "},
        {NameTree::kAfter, {L"a"}, L"b", L"b[b1 ] a[a1 a2 ] "},
        // A child listed with its lane moves with it and not on its own.
        {NameTree::kBefore, {L"a1", L"b", L"b1"}, L"a2", L"a[a1 b[b1 ] a2 ] "},
    };
    for (const Case& test : cases)
    {
        NameTree moving;
        NameNode* x = moving.append(L"a");
        NameNode* y = moving.append(L"b");
        moving.append(L"a1", x);
        moving.append(L"a2", x);
        moving.append(L"b1", y);
        const auto find = [&](const std::wstring& name)
        {
            for (NameNode* lane : {x, y})
            {
                if (lane->value == name)
                    return moving.indexOf(lane);
                for (const auto& inner : lane->children())
                    if (inner->value == name)
                        return moving.indexOf(inner.get());
            }
            return ModelIndex::invalid;
        };
        ModelSelection items;
        for (const std::wstring& name : test.items)
            items.add(find(name));
        ModelSelection moved;
        ASSERT_TRUE(moving.moveItems(test.placement, find(test.target), items, &moved)) << test.shape;
        EXPECT_EQ(shape(moving.root()), test.shape);
        ASSERT_GT(moved.count(), 0);
        EXPECT_EQ(moving.nodeOf(moved.first())->value, test.items.front());
    }
}

TEST_F(TTreeModelTest, RefusesAMoveIntoItself)
{
    const std::wstring before = shape();
    EXPECT_FALSE(tree.moveItems(NameTree::kInto, at(child(a, 0)), ModelSelection(at(a)), nullptr));
    EXPECT_FALSE(tree.moveItems(NameTree::kBefore, at(a), ModelSelection(at(a)), nullptr));
    EXPECT_FALSE(tree.moveItems(NameTree::kInto, ModelIndex::invalid, ModelSelection(at(b)), nullptr));
    EXPECT_EQ(shape(), before);
    EXPECT_TRUE(events.empty());
}

} // namespace
