/*
 * Checks the header strip of the channel list against the view, model and grid it works with. Its
 * texts come from the model, its clicks go to the view, column widths pass both ways between it
 * and the grid, and its scroll offset follows the grid's own column header.
 */
#include "channels_test_fixture.h"
#include "channels_viewheader.h"

#include "ulvo_gui_wx_modelgrid.h"

namespace
{

using ChannelsViewHeaderTest = ChannelsViewTest;

TEST_F(ChannelsViewHeaderTest, TextsAndTipsFollowTheModelAndTheDifferenceColumn)
{
    openLog();
    ChannelsViewHeader& header = *view->header();
    ASSERT_EQ(header.columnCount(), view->model().columnCount());
    ASSERT_GE(header.columnCount(), 2);
    EXPECT_EQ(header.cellText(0, 0), view->model().columnHeaderText(0));
    EXPECT_EQ(header.cellToolTip(0, 0), L"Click to change sorting mode.");
    EXPECT_EQ(header.cellToolTip(0, 1), L"Click to show differences relative to this column.");
    // Kept from before the click, to show that choosing the column as the reference leaves its own
    // heading unchanged.
    const ulvo::String layer = header.cellText(0, 1);
    view->onHeaderClick(1);
    // The chosen column itself carries no delta.
    EXPECT_EQ(header.cellText(0, 1), layer);
    view->setShowRawValues(true);
    EXPECT_EQ(header.cellText(0, 0), L"Channel [raw]");
}

TEST_F(ChannelsViewHeaderTest, ClicksReachTheViewAndResizesTheGrid)
{
    openLog();
    ChannelsViewHeader& header = *view->header();
    ulvo::gui::wx::GridCellEvent cell;
    cell.row = 0;
    cell.column = 0;
    const int sort = view->model().sort();
    header.cellClicked(cell);
    // The click moves the sort one step round its three modes, so a start at 1 gives 2 and a start
    // at 2 gives 0.
    EXPECT_EQ(view->model().sort(), (sort + 1) % 3);
    // A header drag gives the list's column the same width.
    header.columnAxis()->setItemSize(0, 222);
    header.columnResized(0, 222);
    EXPECT_EQ(int(view->grid()->columnAxis()->itemSize(0)), 222);
    // And the list's widths reach the header.
    view->grid()->setColWidth(1, 133);
    view->grid()->columnResized(1, 133);
    EXPECT_EQ(int(header.columnAxis()->itemSize(1)), 133);
}

TEST_F(ChannelsViewHeaderTest, SitsAboveTheListAndFollowsItsScroll)
{
    openLog();
    ChannelsViewHeader& header = *view->header();
    EXPECT_EQ(header.GetParent(), view->grid());
    EXPECT_GT(header.GetSize().y, 8);
    EXPECT_EQ(view->grid()->columnHeader()->orientation(), wxHORIZONTAL);
    EXPECT_EQ(view->grid()->columnHeader()->itemCount(), header.columnCount());
    // Wider than the list: the header scrolls with it.
    for (int column = 0; column < header.columnCount(); ++column)
        view->grid()->setColWidth(column, 400);
    // The offset is set on the grid's column header, not on the strip under test, so the equal
    // value below proves that it was passed on.
    view->grid()->columnHeader()->setScrollOffset(120);
    EXPECT_EQ(header.scrollOffset(), 120);
    EXPECT_EQ(header.scrollPosition().x, 120);
}

} // namespace
