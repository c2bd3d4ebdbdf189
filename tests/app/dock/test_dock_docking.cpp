/*
 * Drives dockBesideTarget over a small panel and checks the tree it leaves behind. Each
 * DockingArea owns a panel, two panes that splitInTwo can lay out side by side, and a fresh pane
 * outside the layout. A test drops a pane through a ListSource, then compares parents, child
 * order, orientation and state, and often walks the tree with expectSoundTree. The panel passes
 * pruning on to its root, which lets splitters with one child fold away after a drop.
 */
#include "dock_docking.h"
#include "dock_drag.h"
#include "dock_test_support.h"

#include <gtest/gtest.h>

namespace
{

using docktest::ListSource;

using docktest::TestPane;
using docktest::TestPanel;

// A docking area: its root is its child and pruning reaches it.
class DockingPanel : public TestPanel
{
public:
    // The list is cleared first, so a panel without a root reports no children rather than the
    // caller's old entries.
    void children(DockComponentList& list) override
    {
        list.clear();
        if (root)
            list.push_back(root);
    }
    void prune() override
    {
        if (root)
            root->prune();
    }
    // Counts calls instead of placing anything, so a test can tell that a drop asked for a new
    // layout.
    void layout() override { ++layouts; }

    int layouts = 0;
};

// Gives null for a plain pane and for a null pointer alike, so it serves both as a cast and as a
// test.
DockSplitter* asSplitter(DockComponent* component)
{
    return dynamic_cast<DockSplitter*>(component);
}

// Every child knows its holder and the panel; splitters hold at least one child.
void expectSoundTree(DockComponent& node, DockComponent& panel)
{
    DockComponentList children;
    node.children(children);
    if (asSplitter(&node))
    {
        EXPECT_FALSE(children.empty());
    }
    for (const DockComponentRef& child : children)
    {
        // The assertion leaves this call before a null child is dereferenced; callers further up
        // go on with their own children.
        ASSERT_TRUE(child);
        EXPECT_EQ(child->parent(), &node);
        EXPECT_EQ(child->dockPanel(), &panel);
        expectSoundTree(*child, panel);
    }
}

// The area keeps its own references to the panes, so one that a drop removes from the tree can
// still be examined.
struct DockingArea
{
    DockingArea() { panel->setRect(0, 0, 1001, 801, 0); }

    // The layout [left | right] in a horizontal splitter at the root.
    void splitInTwo()
    {
        DockComponentRef splitter(new DockSplitter());
        splitter->setRect(0, 0, 1001, 801, 0);
        panel->setChild(splitter.get());
        asSplitter(splitter.get())->setChildren(left.get(), right.get(), DockSplitter::Horizontal);
    }

    // A null target and the panel itself both mean the whole panel; any other target is a
    // component in its tree.
    bool drop(const DockComponentRef& moved, DockComponent* target, DockPosition position)
    {
        ListSource source({moved});
        return dockBesideTarget(*panel, source, target, position);
    }

    // Null when the root is a single pane, so tests that expect a splitter assert this before
    // using it.
    DockSplitter* root() const { return asSplitter(panel->root.get()); }

    // Must stay declared before panel, which is initialised from it; members are built in the
    // order of declaration.
    DockComponentRef holder{new DockingPanel()};
    DockingPanel* panel = static_cast<DockingPanel*>(holder.get());
    DockComponentRef left{new TestPane()};
    DockComponentRef right{new TestPane()};
    DockComponentRef fresh{new TestPane()};
};

// The splitter made around the only pane is folded away by the pruning that ends every drop.
TEST(DockDockingTest, ADropOnAnEmptyPanelMakesThePaneTheRoot)
{
    for (const bool onPanel : {false, true})
    {
        DockingArea area;
        // Starting from AutoHide shows that the drop itself sets Docked, since a new pane would be
        // Docked anyway.
        area.fresh->setState(DockState::AutoHide);
        ASSERT_TRUE(area.drop(area.fresh, onPanel ? area.panel : nullptr, DockPositionRight));
        EXPECT_EQ(area.panel->root.get(), area.fresh.get());
        EXPECT_EQ(area.fresh->parent(), area.panel);
        EXPECT_EQ(area.fresh->state(), DockState::Docked);
        EXPECT_GT(area.panel->layouts, 0);
        expectSoundTree(*area.panel, *area.panel);
    }
}

TEST(DockDockingTest, SidesSplitTheTargetInPlace)
{
    struct Case
    {
        DockPosition position;
        int orientation;
        bool first;
    } const cases[] = {
        {DockPositionTop, DockSplitter::Vertical, true},
        {DockPositionLeft, DockSplitter::Horizontal, true},
        {DockPositionRight, DockSplitter::Horizontal, false},
        {DockPositionBottom, DockSplitter::Vertical, false},
    };
    for (const Case& c : cases)
    {
        DockingArea area;
        area.splitInTwo();
        // Hidden differs from the state of a new pane, so a state taken over from the target can
        // be told from one left alone.
        area.right->setState(DockState::Hidden);
        ASSERT_TRUE(area.drop(area.fresh, area.right.get(), c.position)) << c.position;
        DockSplitter* split = asSplitter(area.fresh->parent());
        ASSERT_TRUE(split);
        EXPECT_EQ(split->parent(), area.root());
        // The new splitter takes the slot the target had, second in the root, and the target moves
        // down into it beside the fresh pane.
        EXPECT_EQ(area.root()->second(), split);
        EXPECT_EQ(split->orientation(), c.orientation);
        EXPECT_EQ(c.first ? split->first() : split->second(), area.fresh.get());
        EXPECT_EQ(c.first ? split->second() : split->first(), area.right.get());
        // The new pane takes the state of the pane it joins.
        EXPECT_EQ(area.fresh->state(), DockState::Hidden);
        expectSoundTree(*area.panel, *area.panel);
    }
}

TEST(DockDockingTest, BesideTheDocumentAPaneIsAlwaysDocked)
{
    DockingArea area;
    area.splitInTwo();
    area.panel->setDocumentComponent(area.right.get());
    // The same hidden target as in the test of the sides; only its being the document makes the
    // fresh pane come out Docked here.
    area.right->setState(DockState::Hidden);
    ASSERT_TRUE(area.drop(area.fresh, area.right.get(), DockPositionTop));
    DockSplitter* split = asSplitter(area.fresh->parent());
    ASSERT_TRUE(split);
    EXPECT_EQ(split->orientation(), DockSplitter::Vertical);
    EXPECT_EQ(split->first(), area.fresh.get());
    EXPECT_EQ(split->second(), area.right.get());
    EXPECT_EQ(area.fresh->state(), DockState::Docked);
}

TEST(DockDockingTest, ADropOnTheWholePanelSplitsItsRoot)
{
    DockingArea area;
    area.splitInTwo();
    // Taken before the drop, because afterwards root() returns the new splitter; the old one lives
    // on as its first child.
    DockSplitter* oldRoot = area.root();
    ASSERT_TRUE(area.drop(area.fresh, area.panel, DockPositionBottom));
    ASSERT_TRUE(area.root());
    EXPECT_EQ(area.root()->first(), oldRoot);
    EXPECT_EQ(area.root()->second(), area.fresh.get());
    expectSoundTree(*area.panel, *area.panel);
}

TEST(DockDockingTest, InsideReplacesTheWholeRoot)
{
    DockingArea area;
    area.splitInTwo();
    // Neither left nor right stays in the tree: the fresh pane takes the place of the splitter
    // that held them.
    ASSERT_TRUE(area.drop(area.fresh, nullptr, DockPositionInside));
    EXPECT_EQ(area.panel->root.get(), area.fresh.get());
    EXPECT_EQ(area.fresh->parent(), area.panel);
    expectSoundTree(*area.panel, *area.panel);
}

TEST(DockDockingTest, MovingAPaneOfTheLayoutFoldsWhatItLeaves)
{
    DockingArea area;
    area.splitInTwo();
    // [left | right] with left dropped under right: one vertical splitter remains at the root.
    ASSERT_TRUE(area.drop(area.left, area.right.get(), DockPositionBottom));
    // Without left, the horizontal splitter holds only the new vertical one and is folded, so the
    // vertical one moves up to the root.
    ASSERT_TRUE(area.root());
    EXPECT_EQ(area.root()->orientation(), DockSplitter::Vertical);
    EXPECT_EQ(area.root()->first(), area.right.get());
    EXPECT_EQ(area.root()->second(), area.left.get());
    expectSoundTree(*area.panel, *area.panel);
}

TEST(DockDockingTest, RefusedDropsChangeNothing)
{
    DockingArea area;
    area.splitInTwo();
    struct Case
    {
        const char* name;
        DockComponentList moved;
        DockComponent* target;
        DockPosition position;
    } const cases[] = {
        {"nothing moves", {}, area.right.get(), DockPositionLeft},
        {"onto itself", {area.right}, area.right.get(), DockPositionLeft},
        {"no position", {area.fresh}, area.right.get(), DockPositionNone},
        {"into a view", {area.fresh}, area.right.get(), DockPositionIntoView},
        {"inside a pane", {area.fresh}, area.right.get(), DockPositionInside},
        {"unknown", {area.fresh}, area.right.get(), static_cast<DockPosition>(9)},
        {"dead first", {DockComponentRef()}, area.right.get(), DockPositionLeft},
    };
    // All cases share one area: a refused drop has to leave it as it was, so the same root and
    // children are expected each time.
    DockSplitter* root = area.root();
    for (const Case& c : cases)
    {
        ListSource source(c.moved);
        EXPECT_FALSE(dockBesideTarget(*area.panel, source, c.target, c.position)) << c.name;
        EXPECT_EQ(area.root(), root) << c.name;
        EXPECT_EQ(root->first(), area.left.get()) << c.name;
        EXPECT_EQ(root->second(), area.right.get()) << c.name;
        // The fresh pane must not be left half attached by a drop that is refused.
        EXPECT_EQ(area.fresh->parent(), nullptr) << c.name;
    }
}

} // namespace
