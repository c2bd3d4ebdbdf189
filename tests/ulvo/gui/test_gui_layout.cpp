/*
 * Builds sizer trees from layout nodes and checks what reaches the wx sizers, then checks work put
 * off to the queue: panel layouts and window destruction. Builders are filled first and handed to
 * a window last, which takes over the finished tree. The deferred tests make their requests, call
 * runPosted to let the queue work, and then look at what is left.
 */
#include "ulvo_gui_wx_destroylater.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_layout.h"
#include "ulvo_gui_wx_panel.h"

#include "shown_frame_fixture.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace
{

namespace uw = ulvo::gui::wx;
namespace layout = ulvo::gui::wx::layout;

using LayoutBuilderTest = ShownFrameFixture;

TEST_F(LayoutBuilderTest, ColumnsRowsAndGridsBuildTheSizerTree)
{
    auto* panel = new wxPanel(frame);
    auto* edit = new wxTextCtrl(panel, wxID_ANY);
    auto* button = new wxButton(panel, wxID_OK, "OK");
    uw::BoxSizer* columnSizer = nullptr;
    uw::BoxSizer* rowSizer = nullptr;
    wxFlexGridSizer* gridSizer = nullptr;
    wxSizerItem* editItem = nullptr;

    // The -1 gap asks for the standard spacing, while the row below fixes its gap at 3 pixels. The
    // pointer arguments receive the sizers, so they can be inspected once the tree belongs to the
    // panel.
    layout::Column column(-1, &columnSizer);
    layout::Row row(3, &rowSizer);
    // Two columns; the vertical gap of -1 becomes the standard spacing, the horizontal gap of 4
    // stays as given, and the 1 after it makes the second column growable.
    layout::Grid grid(0, 2, -1, 4, 1, -1, &gridSizer);
    row.addWindow(layout::label(panel, "Name:"));
    row.addWindow(layout::Node(edit, 1, wxEXPAND, 0, nullptr, &editItem));
    grid.addWindow(layout::label(panel, "Rate:"));
    grid.addWindow(layout::Node(wxSize(20, 8)));
    column.addWindow(layout::Node(row, 0, wxEXPAND));
    column.addWindow(layout::Node(grid, 1));
    column.addWindow(layout::Node(button, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL));
    layout::setWindowSizerWithBorder(panel, 9, column.item());

    ASSERT_NE(columnSizer, nullptr);
    EXPECT_EQ(columnSizer->GetOrientation(), wxVERTICAL);
    EXPECT_EQ(columnSizer->gap(), uw::StandardSpacing());
    EXPECT_EQ(rowSizer->GetOrientation(), wxHORIZONTAL);
    EXPECT_EQ(rowSizer->gap(), 3);
    EXPECT_EQ(gridSizer->GetCols(), 2);
    EXPECT_EQ(gridSizer->GetVGap(), uw::StandardSpacing());
    EXPECT_EQ(gridSizer->GetHGap(), 4);
    EXPECT_TRUE(gridSizer->IsColGrowable(1));

    // The column holds the row, the grid and the button between its gaps; the label in the row
    // is centred.
    const wxSizerItemList& children = columnSizer->GetChildren();
    // Three nodes with a gap between neighbours give 3 + 2 = 5 items, so the nodes sit at
    // positions 0, 2 and 4. The row's two nodes give 2 + 1 = 3 in the same way.
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0]->GetSizer(), rowSizer);
    EXPECT_EQ(children[2]->GetSizer(), gridSizer);
    EXPECT_EQ(children[2]->GetProportion(), 1);
    EXPECT_EQ(children[4]->GetWindow(), button);
    // The node also asked for vertical centring, but a vertical box sizer cannot align along its
    // own direction, so the column keeps the horizontal part alone.
    EXPECT_EQ(children[4]->GetFlag(), wxALIGN_RIGHT);
    ASSERT_EQ(rowSizer->GetChildren().size(), 3u);
    EXPECT_NE(dynamic_cast<uw::Label*>(rowSizer->GetChildren()[0]->GetWindow()), nullptr);
    EXPECT_EQ(rowSizer->GetChildren()[0]->GetFlag(), wxALIGN_CENTER_VERTICAL);
    EXPECT_EQ(editItem, rowSizer->GetChildren()[2]);
    EXPECT_EQ(gridSizer->GetChildren()[1]->GetMinSize(), wxSize(20, 8));

    // The window is fitted around the tree and cannot shrink below it.
    wxSizerItem* top = panel->GetSizer()->GetChildren()[0];
    EXPECT_EQ(top->GetFlag(), wxEXPAND | wxALL);
    EXPECT_EQ(top->GetBorder(), 9);
    EXPECT_EQ(panel->GetMinSize(), panel->GetSizer()->GetMinSize());
    EXPECT_EQ(panel->GetSize(), panel->GetMinSize());
}

TEST_F(LayoutBuilderTest, ANullChildMakesTheBoxButNoItemAndEmptyBoxesMakeNothing)
{
    layout::Column column;
    // Starts as a non-null dummy that is not dereferenced, so the null below proves that addWindow
    // wrote to it.
    wxSizerItem* childItem = reinterpret_cast<wxSizerItem*>(1);
    column.addWindow(layout::Node(static_cast<wxWindow*>(nullptr), 0, wxEXPAND, 0, nullptr, &childItem));
    EXPECT_EQ(childItem, nullptr);
    ASSERT_NE(column.sizer(), nullptr);
    EXPECT_TRUE(column.sizer()->IsEmpty());

    layout::Row unused;
    EXPECT_EQ(unused.sizer(), nullptr);
    // No window took this sizer over, so the test frees it itself.
    delete column.item();
}

TEST_F(LayoutBuilderTest, GapsFollowTheDisplayScale)
{
    uw::FixedDpiSource source(144);
    uw::ScopedDpiSource installed(source);
    auto* panel = new wxPanel(frame);
    uw::BoxSizer* rowSizer = nullptr;
    layout::Row row(-1, &rowSizer);
    row.addWindow(layout::Node(new wxWindow(panel, wxID_ANY)));
    layout::setWindowSizer(panel, row.item());
    EXPECT_EQ(rowSizer->gap(), 7);
}

class CountingPanel : public uw::Panel
{
public:
    explicit CountingPanel(wxWindow* parent) : uw::Panel(parent, 0L) {}
    bool Layout() override
    {
        ++layouts;
        // The flag is cleared before the new request is made; were it left set, every layout would
        // queue another.
        if (relayoutOnce)
        {
            relayoutOnce = false;
            layoutLater();
        }
        return uw::Panel::Layout();
    }
    int layouts = 0;
    bool relayoutOnce = false;
};

using DeferredWorkTest = ShownFrameFixture;

TEST_F(DeferredWorkTest, ManyLayoutRequestsLayOutOnceAndARequestDuringLayoutQueuesAnother)
{
    auto* panel = new CountingPanel(frame);
    panel->relayoutOnce = true;
    for (int i = 0; i < 10; ++i)
        panel->layoutLater();
    EXPECT_EQ(panel->layouts, 0);
    runPosted();
    // The ten requests collapse into one layout, which queues one more, and a single runPosted
    // covers both: 1 + 1 = 2. The second call finds nothing left to do.
    EXPECT_EQ(panel->layouts, 2);
    runPosted();
    EXPECT_EQ(panel->layouts, 2);
}

TEST_F(DeferredWorkTest, APanelDestroyedBeforeItsLayoutIsNotTouched)
{
    auto* panel = new CountingPanel(frame);
    panel->layoutLater();
    panel->Destroy();
    runPosted();
    SUCCEED();
}

TEST_F(DeferredWorkTest, DestroyLaterWaitsForTheCurrentEvent)
{
    wxWeakRef<wxWindow> window(new wxWindow(frame, wxID_ANY));
    uw::DestroyLater(window);
    EXPECT_TRUE(window);
    runPosted();
    EXPECT_FALSE(window);
}

TEST_F(DeferredWorkTest, DestroyLaterTakesNativeControlsThatHaveNoRoomForChildren)
{
    wxWeakRef<wxWindow> kept(new wxTextCtrl(frame, wxID_ANY));
    wxWeakRef<wxWindow> gone(new wxTextCtrl(frame, wxID_ANY));
    uw::DestroyLater(kept);
    uw::DestroyLater(gone);
    // This control dies while its request is still queued, so the queue meets one live window and
    // one dead one.
    gone->Destroy();
    EXPECT_TRUE(kept);
    runPosted();
    EXPECT_FALSE(kept);
}

TEST_F(DeferredWorkTest, DestroyLaterLeavesAWindowThatDiedMeanwhileAndANullWindowAlone)
{
    auto* parent = new wxWindow(frame, wxID_ANY);
    auto* child = new wxWindow(parent, wxID_ANY);
    uw::DestroyLater(child);
    uw::DestroyLater(nullptr);
    // Destroying the parent deletes the child with it, so the request queued for the child
    // outlives its window.
    parent->Destroy();
    // A new window may take the dead one's address; it must survive.
    wxWeakRef<wxWindow> successor(new wxWindow(frame, wxID_ANY));
    runPosted();
    EXPECT_TRUE(successor);
}

} // namespace
