/*
 * Checks the free functions that compute grid selections, giving them a model, an old selection
 * and a press, drag or arrow step. No state is kept between calls: the old state goes in as an
 * argument and the new one comes back, so the tests pair literal inputs with literal cells. In an
 * index, column -1 stands for a whole row and row -1 for a whole column. Units and modes are plain
 * integers whose effect is fixed by the case tables.
 */
#include "test_models.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ulvo_modelgridselection.h"

namespace
{

using ulvo::GridSelectionState;
using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::testing::ReversingProxy;
using ulvo::testing::TableModel;

using Cells = std::vector<std::pair<int, int>>;

// Keeps the selection's iteration order. Vector equality compares position by position, so the
// expected lists fix the order of entries as well as their content.
Cells cellsOf(const ModelSelection& selection)
{
    Cells cells;
    for (const ModelIndex& index : selection)
        cells.emplace_back(index.row(), index.column());
    return cells;
}

ModelSelection selectionOf(const Cells& cells)
{
    ModelSelection selection;
    for (const auto& [row, column] : cells)
        selection.add(ModelIndex(row, column));
    return selection;
}

TEST(ModelGridSelection, UnitShapesTheSelectionAndDropsWhatTheModelLacks)
{
    TableModel model(10, 4);
    model.setUnselectableRow(7);
    // Unit 0 keeps cells, 1 turns entries into rows, 2 into columns, and 3 keeps a lone cell but
    // turns several into rows. An entry without a row cannot become one, so {-1, 2} vanishes under
    // unit 1, just as {5, -1} does under unit 2.
    const struct
    {
        int unit;
        Cells given;
        Cells expected;
    } cases[] = {
        {0, {{1, 2}, {3, 1}}, {{1, 2}, {3, 1}}},
        // Two cells of one row become two whole-row entries: duplicates stay.
        {1, {{2, 0}, {2, 3}}, {{2, -1}, {2, -1}}},
        {1, {{-1, 2}, {4, 1}}, {{4, -1}}},
        {2, {{4, 1}, {-1, 3}, {5, -1}}, {{-1, 1}, {-1, 3}}},
        {3, {{4, 1}}, {{4, 1}}},
        {3, {{4, 1}, {6, 2}}, {{4, -1}, {6, -1}}},
        // Rows past the end, unselectable rows and columns past the end are dropped.
        {0, {{9, 0}, {10, 0}, {7, 1}, {2, 4}, {-1, 4}}, {{9, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.unit);
        const ModelSelection result = ulvo::normalizedGridSelection(selectionOf(c.given), c.unit, model);
        EXPECT_EQ(c.expected, cellsOf(result));
    }

    // The entry {2, 3} becomes {2, -1}, which covers the cells of row 2, so contains() accepts
    // column 0 although that cell was not given. Current and anchor lose their column along with
    // it.
    ModelSelection row(ModelIndex(2, 3));
    const ModelSelection rows = ulvo::normalizedGridSelection(row, 1, model);
    EXPECT_TRUE(rows.contains(ModelIndex(2, 0)));
    EXPECT_EQ(-1, rows.current().column());
    EXPECT_EQ(-1, rows.anchor().column());
}

TEST(ModelGridSelection, PressFollowsModeAndModifiers)
{
    TableModel model(10, 3);
    // The target, row 4, lies apart from selected rows 1 and 2 so that the outcomes differ:
    // replacing gives {4}, toggling {1, 2, 4} and a range from the anchor {1, 2, 3, 4}.
    const GridSelectionState before{selectionOf({{1, 0}, {2, 0}}), ModelIndex(1, 0), ModelIndex(2, 0)};
    const ModelIndex target(4, 0);
    // Mode 1 replaces and ignores modifiers, mode 2 toggles, and both leave the anchor alone. Mode
    // 3 makes a range with Shift. Mode 4 replaces, toggles with Control even if Shift is held too,
    // and makes a range with Shift alone. Mode 5 toggles without a modifier. In modes 3 to 5 the
    // anchor moves to the target unless a Shift range needs it.
    const struct
    {
        int mode;
        bool control;
        bool shift;
        Cells expected;
        ModelIndex anchor;
    } cases[] = {
        {1, false, false, {{4, 0}}, ModelIndex(1, 0)},
        {1, true, true, {{4, 0}}, ModelIndex(1, 0)},
        {2, false, false, {{1, 0}, {2, 0}, {4, 0}}, ModelIndex(1, 0)},
        {3, false, true, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, ModelIndex(1, 0)},
        {3, true, false, {{4, 0}}, ModelIndex(4, 0)},
        {4, false, false, {{4, 0}}, ModelIndex(4, 0)},
        {4, true, false, {{1, 0}, {2, 0}, {4, 0}}, ModelIndex(4, 0)},
        {4, true, true, {{1, 0}, {2, 0}, {4, 0}}, ModelIndex(4, 0)},
        {4, false, true, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, ModelIndex(1, 0)},
        {5, false, false, {{1, 0}, {2, 0}, {4, 0}}, ModelIndex(4, 0)},
        {5, false, true, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, ModelIndex(1, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " ctrl " << c.control << " shift " << c.shift);
        const GridSelectionState after =
            ulvo::pressedGridSelection(model, before, target, c.mode, 0, c.control, c.shift);
        EXPECT_EQ(c.expected, cellsOf(after.selection));
        EXPECT_TRUE(after.anchor == c.anchor);
        // The cursor follows the press even in the cases where the anchor stays behind.
        EXPECT_TRUE(after.cursor == target);
    }

    // Pressing a selected cell toggles it off in the toggling modes.
    for (const int mode : {2, 5})
    {
        const GridSelectionState after =
            ulvo::pressedGridSelection(model, before, ModelIndex(2, 0), mode, 0, false, false);
        EXPECT_EQ((Cells{{1, 0}}), cellsOf(after.selection));
    }

    // Shift without an anchor starts a new range at the target.
    const GridSelectionState noAnchor{ModelSelection(), ModelIndex::invalid, ModelIndex::invalid};
    const GridSelectionState fresh = ulvo::pressedGridSelection(model, noAnchor, target, 4, 0, false, true);
    EXPECT_EQ((Cells{{4, 0}}), cellsOf(fresh.selection));
    EXPECT_TRUE(fresh.anchor == target);
}

TEST(ModelGridSelection, ControlPressInCellUnitTogglesWholeRowsOnceRowsAreSelected)
{
    TableModel model(10, 3);
    // The selection holds whole rows while the press names the cell {2, 1}. Toggling that cell
    // literally would add it beside {2, -1}; instead the row entry is removed and {1, -1} remains.
    const GridSelectionState rows{selectionOf({{1, -1}, {2, -1}}), ModelIndex(1, -1), ModelIndex(2, -1)};
    const GridSelectionState after =
        ulvo::pressedGridSelection(model, rows, ModelIndex(2, 1), 4, 3, true, false);
    EXPECT_EQ((Cells{{1, -1}}), cellsOf(after.selection));
}

// The target depends on the index and the unit alone. Unit 3 therefore leaves the cell as it is,
// and the switch to whole rows happens later, when the press is applied to a selection.
TEST(ModelGridSelection, PressTargetFollowsTheUnit)
{
    EXPECT_TRUE(ulvo::gridSelectionTarget(ModelIndex(3, 2), 0) == ModelIndex(3, 2));
    EXPECT_TRUE(ulvo::gridSelectionTarget(ModelIndex(3, 2), 1) == ModelIndex(3, -1));
    EXPECT_TRUE(ulvo::gridSelectionTarget(ModelIndex(3, 2), 2) == ModelIndex(-1, 2));
    EXPECT_TRUE(ulvo::gridSelectionTarget(ModelIndex(3, 2), 3) == ModelIndex(3, 2));
}

TEST(ModelGridSelection, DragExtendsFromTheAnchor)
{
    TableModel model(10, 2);
    const ModelSelection dragStart = selectionOf({{8, 0}});

    // Additive modes keep what was selected before the drag and add the swept range.
    const GridSelectionState selected{selectionOf({{8, 0}, {2, 0}}), ModelIndex(2, 0), ModelIndex(2, 0)};
    auto result = ulvo::draggedGridSelection(model, selected, dragStart, ModelIndex(4, 0), 4);
    ASSERT_TRUE(result);
    EXPECT_EQ((Cells{{8, 0}, {2, 0}, {3, 0}, {4, 0}}), cellsOf(*result));

    // After a Control-press deselected the anchor, the drag deselects what it covers.
    const GridSelectionState deselected{selectionOf({{2, 0}, {3, 0}, {4, 0}, {8, 0}}), ModelIndex(5, 0),
                                        ModelIndex(5, 0)};
    // Anchor row 5 is not in the selection, which makes this a deselecting drag. The sweep from 5
    // to 3 covers rows 3, 4 and 5, and taking them from {2, 3, 4, 8} leaves {2, 8}.
    result = ulvo::draggedGridSelection(model, deselected, selectionOf({{2, 0}, {3, 0}, {4, 0}, {8, 0}}),
                                        ModelIndex(3, 0), 5);
    ASSERT_TRUE(result);
    EXPECT_EQ((Cells{{2, 0}, {8, 0}}), cellsOf(*result));

    // Range and single modes replace the selection.
    result = ulvo::draggedGridSelection(model, selected, dragStart, ModelIndex(4, 0), 3);
    // Row 8 is gone: mode 3 keeps the sweep from anchor row 2 to row 4, and mode 1 below keeps
    // just the cell dragged to.
    EXPECT_EQ((Cells{{2, 0}, {3, 0}, {4, 0}}), cellsOf(*result));
    result = ulvo::draggedGridSelection(model, selected, dragStart, ModelIndex(4, 0), 1);
    EXPECT_EQ((Cells{{4, 0}}), cellsOf(*result));

    // Back on the anchor with only it selected: nothing to do.
    const GridSelectionState one{selectionOf({{2, 0}}), ModelIndex(2, 0), ModelIndex(2, 0)};
    EXPECT_FALSE(ulvo::draggedGridSelection(model, one, dragStart, ModelIndex(2, 0), 4));
}

TEST(ModelGridSelection, ArrowStepsMoveOrRefuse)
{
    TableModel model(5, 3);
    TableModel empty(0, 3);
    // With nothing selected, a step down enters at row 0, while up or right enters at the last
    // row, 4. On an empty model the move succeeds with an empty result. Entries move together or
    // not at all: {4, 1} has no row 5 to go to, so {1, 1} stays too.
    const struct
    {
        const ulvo::Model* model;
        Cells given;
        int dx;
        int dy;
        bool collapse;
        bool moves;
        Cells expected;
    } cases[] = {
        {&model, {}, 0, 1, false, true, {{0, 0}}},
        {&model, {}, 0, -1, false, true, {{4, 0}}},
        {&model, {}, 1, 0, false, true, {{4, 0}}},
        {&empty, {}, 0, 1, false, true, {}},
        {&model, {{1, 1}, {2, 1}}, 0, 1, false, true, {{2, 1}, {3, 1}}},
        {&model, {{1, 1}, {4, 1}}, 0, 1, false, false, {}},
        {&model, {{0, 0}}, -1, 0, false, false, {}},
        {&model, {{1, -1}}, 0, 2, false, true, {{3, -1}}},
    };
    for (const auto& c : cases)
    {
        const auto moved = ulvo::movedGridSelection(*c.model, selectionOf(c.given), c.dx, c.dy, c.collapse);
        // This must stop the test before the dereference below. For a refused step the expected
        // cells are not read.
        ASSERT_EQ(c.moves, moved.has_value());
        if (moved)
        {
            EXPECT_EQ(c.expected, cellsOf(*moved));
        }
    }

    // Collapsing first keeps only the current index, so an edge row elsewhere does not block.
    ModelSelection range;
    // The second argument becomes the current index, so collapsing leaves {2, 0} and a step up
    // gives {1, 0}.
    range.selectRange(ModelIndex(4, 0), ModelIndex(2, 0));
    const auto collapsed = ulvo::movedGridSelection(model, range, 0, -1, true);
    ASSERT_TRUE(collapsed);
    EXPECT_EQ((Cells{{1, 0}}), cellsOf(*collapsed));
    EXPECT_FALSE(ulvo::movedGridSelection(model, range, 0, 1, false));
}

TEST(ModelGridSelection, ShiftArrowExtendsFromTheAnchor)
{
    TableModel model(5, 3);
    ModelSelection selection;
    // The anchor {1, 0} stays while the current index {2, 0} steps by 1 and 1 to {3, 1}. The
    // result is the rectangle between them, listed row by row.
    selection.selectRange(ModelIndex(1, 0), ModelIndex(2, 0));
    const auto extended = ulvo::extendedGridSelection(model, selection, 1, 1);
    ASSERT_TRUE(extended);
    EXPECT_EQ((Cells{{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}), cellsOf(*extended));
    EXPECT_TRUE(extended->current() == ModelIndex(3, 1));
    // A step left from column 0 has nowhere to go, and an empty selection has no anchor to extend
    // from. Both give no value.
    EXPECT_FALSE(ulvo::extendedGridSelection(model, selection, -1, 0));
    EXPECT_FALSE(ulvo::extendedGridSelection(model, ModelSelection(), 0, 1));
}

TEST(ModelGridSelection, RootSelectionIsMappedAndCleanedAgainstTheRoot)
{
    TableModel table(6, 2);
    table.setUnselectableRow(1);
    // With six rows, proxy row r is table row 5 - r. Selectability is judged on the mapped row, so
    // {4, 0} is dropped and {0, 1} arrives as {5, 1}.
    ReversingProxy proxy(&table);
    // Proxy rows 0 and 4 are table rows 5 and 1; row 1 is not selectable.
    const ModelSelection root = ulvo::rootGridSelection(selectionOf({{0, 1}, {4, 0}}), proxy);
    EXPECT_EQ((Cells{{5, 1}}), cellsOf(root));
}

} // namespace
