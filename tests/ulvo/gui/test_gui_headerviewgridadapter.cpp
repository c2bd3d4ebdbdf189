/*
 * Checks the adapter that puts a HeaderView above a grid's cells and keeps the two in step. Widths
 * travel both ways between header and grid, scrolling goes from the grid to the header, and
 * sorting goes between header clicks and a sort proxy. The fixture chains model, proxy, adapter
 * and grid, and the tests change one end and look at the other.
 */
#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_standarditemmodel.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

namespace
{

using ulvo::ModelSortMode;
using ulvo::gui::wx::AbstractGrid;
using ulvo::gui::wx::HeaderView;
using ulvo::gui::wx::HeaderViewGridAdapter;

// Three columns of 150 pixels under a 200-pixel wide header; the header dies with the grid.
class HeaderAdapterTest : public ShownFrameFixture
{
protected:
    // The base class must run first because it supplies the frame. The widths are set before the
    // header exists, so the header can only show 150 if the adapter takes over what the grid
    // already has.
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        model.setColumns({"A", "B", "C"});
        proxy.setSourceModel(&model);
        grid = new AbstractGrid(new wxPanel(frame), new ulvo::gui::GridAxisVariable, nullptr, wxBORDER_NONE);
        grid->setColumnCount(3);
        grid->setRowCount(5);
        for (int k = 0; k < 3; ++k)
            grid->setColWidth(k, 150);
        header = new HeaderView(grid);
        adapter = new HeaderViewGridAdapter(*grid, header);
        adapter->setGridModel(&proxy);
        grid->setColumnHeader(adapter);
        grid->SetSize(0, 0, 200, 150);
        settle();
    }

    void mouse(wxEventType type, int x)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, 5));
        header->GetEventHandler()->ProcessEvent(event);
    }
    void click(int x)
    {
        mouse(wxEVT_LEFT_DOWN, x);
        mouse(wxEVT_LEFT_UP, x);
    }

    ulvo::StandardItemModel model;
    ulvo::ModelProxySort proxy;
    AbstractGrid* grid = nullptr;
    HeaderView* header = nullptr;
    HeaderViewGridAdapter* adapter = nullptr;
};

TEST_F(HeaderAdapterTest, HeaderSitsInItsPanelAboveTheCellsWithTheGridsWidths)
{
    EXPECT_EQ(adapter->window(), header->GetParent());
    EXPECT_EQ(adapter->window()->GetParent(), grid);
    EXPECT_EQ(adapter->itemCount(), 3);
    EXPECT_EQ(header->GetItemWidth(1), 150);
    EXPECT_EQ(adapter->orientation(), wxHORIZONTAL);
    // The cells begin exactly where the header's panel ends.
    EXPECT_EQ(grid->viewportRect().y, adapter->headerSize().y);
    // The shadow line under the header.
    EXPECT_EQ(header->GetSize().y, adapter->headerSize().y - 2);
}

// The columns take 450 pixels in a grid 200 wide, so there is room to scroll by 32. The adapter's
// own offset of 120 moves only what the header shows; the grid's scroll then replaces it, which
// gives -32 and not -152.
TEST_F(HeaderAdapterTest, ScrollingTheCellsScrollsTheHeader)
{
    adapter->setScrollOffset(120);
    EXPECT_EQ(header->itemRect(0).x, -120);
    grid->scrollToPosition(wxPoint(32, 0));
    EXPECT_EQ(header->itemRect(0).x, -grid->scrollPosition().x);
    EXPECT_EQ(header->itemRect(0).x, -32);
}

// The press at 150 takes hold of the divider between columns 0 and 1. The release position decides
// the final width: 90, not the 100 of the last motion. The second half goes the other way, from
// the grid to the header.
TEST_F(HeaderAdapterTest, DraggingADividerResizesTheGridsColumn)
{
    mouse(wxEVT_LEFT_DOWN, 150);
    mouse(wxEVT_MOTION, 100);
    mouse(wxEVT_LEFT_UP, 90);
    EXPECT_EQ(grid->columnAxis()->itemSize(0), 90.0f);
    EXPECT_EQ(header->GetItemWidth(0), 90);

    grid->setColWidth(1, 60);
    EXPECT_EQ(header->GetItemWidth(1), 60);
}

TEST_F(HeaderAdapterTest, SortProxyFollowsClicksAndTheArrowFollowsTheProxy)
{
    // Sorted before binding, so the arrow can only appear if binding takes over the proxy's
    // present state.
    proxy.setSort(2, ModelSortMode::Descending);
    adapter->bindSortProxy(proxy);
    EXPECT_EQ(header->GetItemSort(2), UlvoWxHeaderSortDown);

    // x 20 lies in column 0. The click has to move both the proxy's sort and the single arrow away
    // from column 2.
    click(20);
    EXPECT_EQ(proxy.sortColumn(), 0);
    EXPECT_EQ(proxy.sortMode(), ModelSortMode::Ascending);
    EXPECT_EQ(header->GetItemSort(0), UlvoWxHeaderSortUp);
    EXPECT_EQ(header->GetItemSort(2), UlvoWxHeaderSortNone);
    click(20);
    EXPECT_EQ(proxy.sortMode(), ModelSortMode::Descending);

    // The mode is passed as a plain number here: 2 shows the up arrow and 1 the down arrow.
    adapter->setSortIndicator(1, 2);
    EXPECT_EQ(header->GetItemSort(1), UlvoWxHeaderSortUp);
    adapter->setSortIndicator(1, 1);
    EXPECT_EQ(header->GetItemSort(1), UlvoWxHeaderSortDown);
}

} // namespace
