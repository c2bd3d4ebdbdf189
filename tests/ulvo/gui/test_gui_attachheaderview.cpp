/*
 * Checks that a header attached to a grid shows the column titles of the model set before
 * attaching, and of one set afterwards.
 */
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_standarditemmodel.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

namespace
{

using AttachHeaderViewTest = ShownFrameFixture;

std::vector<ulvo::String> titlesOf(const ulvo::gui::wx::HeaderView& view)
{
    std::vector<ulvo::String> titles;
    for (int k = 0; k < view.GetItemCount(); ++k)
    {
        UlvoWxHeaderItem item;
        // The mask asks GetItem() for the text alone.
        item.mask = UlvoWxHeaderItem::kMaskText;
        view.GetItem(k, item);
        titles.push_back(item.text);
    }
    return titles;
}

TEST_F(AttachHeaderViewTest, HeaderFollowsEveryModelTheGridIsGiven)
{
    ulvo::StandardItemModel first;
    first.setColumns({"Channel", "Value"});
    ulvo::StandardItemModel second;
    second.setColumns({"Name", "Size", "Date"});
    auto* grid = new ulvo::gui::wx::ModelGrid(new wxPanel(frame));
    grid->setModel(&first);
    ulvo::gui::wx::HeaderViewGridAdapter* adapter = ulvo::gui::wx::AttachHeaderView(*grid);
    EXPECT_EQ(grid->columnHeader(), adapter);
    EXPECT_EQ(titlesOf(*adapter->header()), (std::vector<ulvo::String>{"Channel", "Value"}));
    // Going from two columns to three shows that the header changes its count as well as its
    // titles.
    grid->setModel(&second);
    EXPECT_EQ(titlesOf(*adapter->header()), (std::vector<ulvo::String>{"Name", "Size", "Date"}));
    // The models are locals of this test, so the grid is destroyed before they go.
    grid->Destroy();
}

} // namespace
