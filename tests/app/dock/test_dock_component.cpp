/*
 * Checks how one docking component remembers its states, limits its size, turns rectangles into
 * fractions and finds its side of the document. The panes are test doubles that record state
 * changes and visibility, so a test drives the public calls and then compares both the component
 * and its record. paneInState supplies panes with a known history, on which the tests of
 * remembered states depend. The fraction and side tests first link their panes to a panel or into
 * nested splitters, because the results are measured against those.
 */
#include "dock_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using docktest::TestPane;
using docktest::TestPanel;

constexpr DockState kD = DockState::Docked;
constexpr DockState kDr = DockState::Dragging;
constexpr DockState kF = DockState::Floating;
constexpr DockState kH = DockState::Hidden;
constexpr DockState kA = DockState::AutoHide;
// The two 5 by 5 tables below are indexed by this order, so moving or adding a state here shifts
// their rows and columns.
constexpr DockState kAllStates[] = {kD, kDr, kF, kH, kA};

class DockComponentTest : public ::testing::Test
{
protected:
    void SetUp() override { docktest::registerTestPane(); }
};

// A pane in `state` whose unhidden state is known: Floating before every state but Docked and
// Floating, which keep Docked.
DockComponentRef paneInState(DockState state)
{
    DockComponentRef pane(new TestPane());
    if (state != kD)
        pane->setState(kF);
    if (state != kF)
        pane->setState(state);
    return pane;
}

TEST_F(DockComponentTest, SetStateRemembersWhereToReturn)
{
    // Rows: old state; columns: new state, both in the order Docked, Dragging, Floating, Hidden,
    // AutoHide.
    const DockState expectedUnhidden[5][5] = {
        {kD, kD, kD, kD, kD}, // from Docked
        {kF, kF, kF, kF, kF}, // from Dragging: kept
        {kF, kF, kD, kF, kF}, // from Floating
        {kF, kF, kF, kF, kF}, // from Hidden: kept
        {kD, kD, kD, kD, kF}, // from AutoHide: Docked
    };
    // The last state is the latest one other than Dragging: the Dragging column repeats the old
    // state, as Hidden to Dragging gives Hidden. From Dragging to Dragging it is Floating, which
    // paneInState passed through.
    const DockState expectedLast[5][5] = {
        {kD, kD, kF, kH, kA}, {kD, kF, kF, kH, kA}, {kD, kF, kF, kH, kA},
        {kD, kH, kF, kH, kA}, {kD, kA, kF, kH, kA},
    };
    for (int from = 0; from < 5; ++from)
    {
        for (int to = 0; to < 5; ++to)
        {
            SCOPED_TRACE(::testing::Message() << "from " << from << " to " << to);
            DockComponentRef pane = paneInState(kAllStates[from]);
            auto& changes = static_cast<TestPane*>(pane.get())->changes;
            // paneInState has already recorded its own transitions; only the one under test may be
            // counted.
            changes.clear();
            pane->setState(kAllStates[to]);
            EXPECT_EQ(pane->state(), kAllStates[to]);
            EXPECT_EQ(pane->unhidden(), expectedUnhidden[from][to]);
            EXPECT_EQ(pane->lastState(), expectedLast[from][to]);
            // Setting the state a pane already has must notify nobody, hence no entry on the
            // diagonal.
            EXPECT_EQ(changes.size(), from == to ? 0u : 1u);
        }
    }
}

TEST_F(DockComponentTest, HiddenComponentShownAgainReturnsToItsState)
{
    DockComponentRef pane = paneInState(kF);
    pane->hide();
    EXPECT_EQ(pane->state(), kH);
    pane->setVisible(true);
    EXPECT_EQ(pane->state(), kF);
    EXPECT_EQ(static_cast<TestPane*>(pane.get())->shown, (std::vector<bool>{false, true}));
}

TEST_F(DockComponentTest, ClampSizeKeepsTheLimits)
{
    struct Case
    {
        int min, max, width, expected;
    };
    // A width of 1 is raised to 2 even with a minimum of 0, and a maximum of 2 sets no cap, so
    // 5000 passes.
    const Case cases[] = {{0, 3000, 1, 2}, {0, 3000, 5000, 3000}, {0, 2, 5000, 5000}, {300, 3000, 10, 300}};
    for (const Case& c : cases)
    {
        TestPane pane;
        pane.horz().min = c.min;
        pane.horz().max = c.max;
        const wxRect clamped = pane.clampSize({7, 8, c.width, 50});
        EXPECT_EQ(clamped, wxRect(7, 8, c.expected, 50)) << c.min << " " << c.max << " " << c.width;
    }
}

TEST_F(DockComponentTest, SetRectModeThreeMeasuresAgainstTheMainClientArea)
{
    DockComponentRef panel(new TestPanel());
    DockComponentRef pane(new TestPane());
    pane->setDockPanel(panel.get());
    static_cast<TestPanel*>(panel.get())->client = {0, 0, 1001, 501};
    // The extents count less one: 250 / (501 - 1) gives 0.5, and the far edge (250 + 251 - 1) /
    // 500 gives 1.
    pane->setRect(0, 250, 1001, 251, 3);
    EXPECT_DOUBLE_EQ(pane->horz().frac1, 0.0);
    EXPECT_DOUBLE_EQ(pane->horz().frac2, 1.0);
    EXPECT_DOUBLE_EQ(pane->vert().frac1, 0.5);
    EXPECT_DOUBLE_EQ(pane->vert().frac2, 1.0);

    // A client area without extent divides by zero or less: the fractions stay.
    static_cast<TestPanel*>(panel.get())->client = {0, 0, 1, 0};
    pane->setRect(10, 10, 20, 20, 3);
    EXPECT_DOUBLE_EQ(pane->horz().frac2, 1.0);
    EXPECT_DOUBLE_EQ(pane->vert().frac1, 0.5);
    // Other modes never touch them.
    static_cast<TestPanel*>(panel.get())->client = {0, 0, 101, 101};
    pane->setRect(50, 50, 20, 20, 0);
    EXPECT_DOUBLE_EQ(pane->horz().frac2, 1.0);
}

TEST_F(DockComponentTest, SideOfDocumentFollowsTheCommonSplitter)
{
    DockComponentRef panel(new TestPanel());
    DockComponentRef outer(new DockSplitter());
    DockComponentRef inner(new DockSplitter());
    DockComponentRef document(new TestPane());
    DockComponentRef top(new TestPane());
    DockComponentRef right(new TestPane());
    panel->setChild(outer.get());
    static_cast<DockSplitter*>(inner.get())
        ->setChildren(document.get(), right.get(), DockSplitter::Horizontal);
    static_cast<DockSplitter*>(outer.get())->setChildren(top.get(), inner.get(), DockSplitter::Vertical);
    document->setDocumentComponent(document.get());
    // The splitter shared with the document decides: top is the first child of the vertical outer
    // one, right the second child of the horizontal inner one.
    EXPECT_EQ(top->sideOfDocument(), 1);
    EXPECT_EQ(right->sideOfDocument(), 3);
}

} // namespace
