/*
 * Exercises a page on which panes lie at free positions and may overlap. Panes come in through a
 * drop position and a list source, and are then moved, resized, selected, saved or raised, with
 * the results read from their rectangles and fractions. The earlier tests use plain test panes and
 * call the drag steps directly; the later ones use docked windows with real views, and in part a
 * real pointer. Selecting panes brings up an overlay frame and group handles, which the page owns
 * and takes away when the selection is cleared. Widths count pixels, so a pane's last column is
 * its left edge plus its width minus one.
 */
#include "dock_gui_support.h"

#include "dock_caption.h"
#include "dock_dockedwindow.h"
#include "dock_dockedwindowpanel.h"
#include "dock_overlay.h"
#include "dock_placedpanel.h"
#include "dock_resizehandle.h"
#include "dock_selectionframe.h"

#include "on_screen_image.h"
#include "pointer_clicks.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_namelistdata.h"

#include <gtest/gtest.h>
#include <wx/panel.h>

namespace
{

using docktest::ListSource;
using docktest::TestPane;

// Puts a placed page into a shown frame and lets it fill the client area. The helpers work in
// canvas coordinates and convert to screen coordinates where the page expects them.
class PlacedPanelTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        docktest::registerTestPane();
        // With 1001 by 801 pixels the last column is 1000 and the last row 800, so fractions come
        // out even: column 500 is exactly 0.5.
        frame->SetClientSize(1001, 801);
        page = new MainDockPanelPlaced(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        // The page must have its final size before the first drop, because panes are cut at the
        // canvas border and their fractions depend on its size.
        frame->Layout();
        settle();
    }

    // A pane of the given best size dropped at `where` (canvas coordinates).
    DockComponentRef drop(const wxPoint& where, const wxSize& best, const wxSize& min = {0, 0})
    {
        // The returned reference keeps the pane alive after the page lets go of it, so tests can
        // still query a closed pane.
        DockComponentRef pane(new TestPane());
        pane->horz().best = best.x;
        pane->vert().best = best.y;
        pane->horz().min = min.x;
        pane->vert().min = min.y;
        // Must be set before docking, as the page places the dropped pane there. It takes screen
        // coordinates.
        page->setDropPosition(page->clientWindow()->ClientToScreen(where));
        ListSource source({pane});
        EXPECT_TRUE(page->dock(&source, nullptr, DockPositionInside));
        return pane;
    }

    // A move of an own pane as the drag driver reports it.
    void dragPane(const DockComponentRef& pane, const wxPoint& offset)
    {
        // Runs the whole sequence of one drag: start, one move, drop, finish. The start point need
        // not lie in the pane, since only the distance to the current point counts: an offset of
        // -91 takes a pane from x 400 to 309.
        ListSource source({pane});
        ulvo::gui::wx::DragInfo info;
        info.source = &source;
        info.start = wxPoint(500, 500);
        info.current = info.start;
        page->dragStarted(info);
        info.current = info.start + offset;
        page->dragMoved(info);
        page->drop(false, info);
        page->finished(false, info);
    }

    void resizeCanvas(const wxSize& size)
    {
        // Changing the frame alone is not enough; the layout passes the new size on to the page
        // and pending events are worked off before anything is measured.
        frame->SetClientSize(size);
        frame->Layout();
        settle();
    }

    MainDockPanelPlaced* page = nullptr;
};

TEST_F(PlacedPanelTest, WindowsWithoutPositionsCascadeAndStartOverNearTheBottom)
{
    // On a canvas 300 high the cascade goes down in steps of 20 as far as 100. The seventh pane
    // would come at 120 and starts over at the origin instead.
    resizeCanvas({1001, 300});
    std::vector<wxPoint> positions;
    for (int i = 0; i < 7; ++i)
    {
        DockComponentRef pane(new TestPane());
        ASSERT_TRUE(page->add(pane.get(), DockPositionInside));
        positions.push_back(pane->rect().GetTopLeft());
    }
    EXPECT_EQ(positions,
              (std::vector<wxPoint>{{0, 0}, {20, 20}, {40, 40}, {60, 60}, {80, 80}, {100, 100}, {0, 0}}));
}

TEST_F(PlacedPanelTest, DroppedSizeFromBestOrMinimumAndKeptOnTheCanvas)
{
    // The width has no best value, so the minimum of 50 is used; the height takes its best value
    // of 120. With neither given, as in the next line, a side becomes 200.
    EXPECT_EQ(drop({10, 10}, {-1, 120}, {50, 0})->rect(), wxRect(10, 10, 50, 120));
    EXPECT_EQ(drop({10, 10}, {-1, -1}, {-1, -1})->rect(), wxRect(10, 10, 200, 200));
    // Cut at the canvas border.
    EXPECT_EQ(drop({900, 0}, {300, 100})->rect(), wxRect(900, 0, 101, 100));
    // The references returned above were released at once, so the three panes live on through the
    // page alone.
    EXPECT_EQ(page->components().size(), 3u);
    // A pane already on the page is not added twice.
    ListSource again({page->components().front()});
    EXPECT_FALSE(page->dock(&again, nullptr, DockPositionInside));
    EXPECT_EQ(page->components().size(), 3u);
}

TEST_F(PlacedPanelTest, DraggedPaneSnapsWithinNinePixels)
{
    const DockComponentRef fixed = drop({0, 0}, {300, 200});
    const DockComponentRef moved = drop({400, 300}, {200, 100});
    // The fixed pane's last column is 299: a left edge at 309 stays, at 308 it shares that column.
    dragPane(moved, {-91, 0});
    EXPECT_EQ(moved->rect().x, 309);
    // Starts from 309, where the last drag left the pane. One pixel further left the distance to
    // column 299 is nine, and the pane jumps the rest of the way.
    dragPane(moved, {-1, 0});
    EXPECT_EQ(moved->rect().x, 299);
    EXPECT_EQ(fixed->rect(), wxRect(0, 0, 300, 200));
}

TEST_F(PlacedPanelTest, DraggedNearTheRightBorderAlignsItsRightEdge)
{
    const DockComponentRef moved = drop({100, 100}, {200, 100});
    // Moves the left edge to 796 and the last column to 995, five short of the border at 1000. The
    // snap adds those five, giving 801 with the width unchanged.
    dragPane(moved, {696, 0});
    EXPECT_EQ(moved->rect(), wxRect(801, 100, 200, 100));
    // Fractions follow the move.
    EXPECT_DOUBLE_EQ(moved->horz().frac2, 1.0);
}

TEST_F(PlacedPanelTest, StretchModeScalesWithThePageAndFreezesAnAxisAtAMinimum)
{
    // Only the left pane has a minimum that matters here: 300 wide, but just 10 high.
    const DockComponentRef left = drop({0, 0}, {500, 400}, {300, 10});
    const DockComponentRef right = drop({500, 400}, {501, 401}, {10, 10});
    // Takes the last column from 1000 to 500 and the last row from 800 to 400, which halves both
    // axes.
    resizeCanvas({501, 401});
    // The left pane would be 250 wide: the horizontal stretch stops, the vertical one goes on.
    EXPECT_EQ(left->rect(), wxRect(0, 0, 500, 200));
    // The axis freezes for the whole page, not just for the pane at its minimum: this pane keeps x
    // 500 and width 501, though it could shrink. Otherwise the two would overlap.
    EXPECT_EQ(right->rect(), wxRect(500, 200, 501, 201));
    resizeCanvas({1001, 801});
    // Growing back restores the exact old rectangles, so the shrinking must not have been written
    // into the panes' proportions.
    EXPECT_EQ(left->rect(), wxRect(0, 0, 500, 400));
    EXPECT_EQ(right->rect(), wxRect(500, 400, 501, 401));
}

TEST_F(PlacedPanelTest, ProgrammaticScrollToTheOriginLeavesTheView)
{
    const DockComponentRef big = drop({0, 0}, {300, 300});
    // Makes the pane larger than the canvas in both directions; without that and the update below
    // there would be no range to scroll in.
    big->setRect(0, 0, 3000, 3000, 0);
    page->updateScrollArea();
    page->canvas()->Scroll(20, 30);
    // Has to hold before the call under test, or an unmoved view would prove nothing.
    ASSERT_EQ(page->canvas()->GetViewStart(), wxPoint(20, 30));
    page->canvas()->Scroll(0, 0);
    // A call to scroll to (0, 0) is ignored by the canvas, so the view stays where the first call
    // put it.
    EXPECT_EQ(page->canvas()->GetViewStart(), wxPoint(20, 30));
}

TEST_F(PlacedPanelTest, SaveAndLoadKeepThePanesAndGiveFractionsToLayoutsWithout)
{
    drop({0, 0}, {500, 400});
    drop({500, 400}, {501, 401});
    const ulvo::String text =
        docktest::savedLayout([this](ulvo::Archive& archive) { page->serialize(archive); });

    auto* copy = new MainDockPanelPlaced(frame);
    // The second page is not in the frame's sizer. It needs the same size as the first for the
    // stretched panes to come out with the same pixels.
    copy->SetSize(page->GetSize());
    docktest::loadLayout(text, [copy](ulvo::Archive& archive) { copy->serialize(archive); });
    ASSERT_EQ(copy->components().size(), 2u);
    EXPECT_EQ(copy->components()[1]->rect(), wxRect(500, 400, 501, 401));
    EXPECT_EQ(docktest::savedLayout([copy](ulvo::Archive& archive) { copy->serialize(archive); }), text);

    // Without fractions each axis counts from the union's far edge.
    for (const DockComponentRef& pane : copy->components())
        pane->geometry().horz.frac1 = pane->geometry().horz.frac2 = 0;
    const ulvo::String bare =
        docktest::savedLayout([copy](ulvo::Archive& archive) { copy->serialize(archive); });
    auto* again = new MainDockPanelPlaced(frame);
    // This page is given no size, so its fractions can come only from the saved panes. The second
    // pane spans columns 500 to 1000 and the union ends at 1000, which gives 0.5 and 1.0.
    again->setStretchMode(false);
    docktest::loadLayout(bare, [again](ulvo::Archive& archive) { again->serialize(archive); });
    ASSERT_EQ(again->components().size(), 2u);
    EXPECT_DOUBLE_EQ(again->components()[1]->horz().frac1, 0.5);
    EXPECT_DOUBLE_EQ(again->components()[1]->horz().frac2, 1.0);
}

class PlacedSelectionTest : public PlacedPanelTest
{
};

TEST_F(PlacedSelectionTest, ARubberBandTouchingOnePixelSelects)
{
    const DockComponentRef a = drop({0, 0}, {100, 100});
    const DockComponentRef b = drop({300, 0}, {100, 100});
    // The first pane ends at pixel (99, 99), exactly where the band begins, so they share one
    // pixel.
    page->selectInRect({99, 99, 50, 50});
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    ASSERT_TRUE(page->selectionFrame());
    // The overlay covers the selected pane as a whole, not just the part the band touched.
    EXPECT_TRUE(page->selectionFrame()->region().Contains(50, 50));
    page->clearSelection();
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(page->selectionFrame(), nullptr);
}

TEST_F(PlacedSelectionTest, TheRubberBandSelectsAndTheOverlayBlendsWithoutACompositor)
{
    forceDockOverlayCompositing(false);
    const DockComponentRef a = drop({0, 0}, {100, 100});
    // Calls the band's callback directly, as a drag of the band would, so no pointer events are
    // needed.
    page->rubberBand().rectChanged()(wxRect(50, 50, 10, 10));
    EXPECT_TRUE(a->isSelected());
    ASSERT_TRUE(page->selectionFrame());
    // With compositing forced off, the overlay needs a picture of what lies behind it to blend
    // with.
    EXPECT_TRUE(page->selectionFrame()->backdrop().IsOk());
    // Keys of the focused canvas reach the overlay.
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    page->canvas()->ProcessWindowEvent(escape);
    EXPECT_FALSE(a->isSelected());
    // Hands the choice back to the platform; the setting is not tied to the page and would outlast
    // this test.
    forceDockOverlayCompositing(std::nullopt);
}

// The canvas passes the delete keys to the group's handles; nobody listening, the key goes on.
TEST_F(PlacedSelectionTest, DeleteOnTheCanvasReachesTheGroupHandles)
{
    const DockComponentRef a = drop({0, 0}, {100, 100});
    page->selectComponents({a});
    ASSERT_TRUE(page->resizeHandle());
    const auto press = [this](int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(page->canvas());
        // The result tells whether somebody handled the key, which is what the checks below rely
        // on.
        return page->canvas()->ProcessWindowEvent(key);
    };
    // The handles exist already, but nothing is connected to their request yet, so the key counts
    // as not handled.
    EXPECT_FALSE(press(WXK_DELETE));
    int requests = 0;
    page->resizeHandle()->deleteRequested().connect([&requests] { ++requests; });
    EXPECT_TRUE(press(WXK_DELETE));
    EXPECT_TRUE(press(WXK_BACK));
    EXPECT_FALSE(press('A'));
    // Delete and Backspace each ask once, the letter not at all. The request alone closes nothing:
    // the pane is still selected.
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(a->isSelected());
}

TEST_F(PlacedSelectionTest, GroupMoveStopsAtTheLeftEdgeAndHandsBackTheMove)
{
    const DockComponentRef a = drop({5, 50}, {100, 100});
    const DockComponentRef b = drop({300, 50}, {100, 100});
    page->selectComponents({a, b});
    // Both values are passed by reference and come back as the distance really moved, so they
    // cannot be constants.
    int dx = -20;
    int dy = 10;
    page->moveSelectionBy(dx, dy);
    // The leftmost pane has just 5 pixels to the edge. The whole group is held to that, which
    // keeps the distance between the panes; the vertical move is not affected.
    EXPECT_EQ(dx, -5);
    EXPECT_EQ(dy, 10);
    EXPECT_EQ(a->rect().GetTopLeft(), wxPoint(0, 60));
    EXPECT_EQ(b->rect().GetTopLeft(), wxPoint(295, 60));
}

TEST_F(PlacedSelectionTest, GroupResizeScalesEveryMember)
{
    const DockComponentRef a = drop({0, 0}, {100, 100});
    const DockComponentRef b = drop({100, 0}, {300, 100});
    page->selectComponents({a, b});
    ASSERT_TRUE(page->resizeHandle());
    // The handles act on the page rather than on a pane: while panes are selected, setting the
    // page's screen rectangle resizes the group.
    EXPECT_EQ(page->resizeHandle()->target(), page);
    EXPECT_TRUE(page->resizeHandle()->IsShown());
    const wxRect before = page->screenRect();
    // The group is 400 wide, 100 plus 300, so 800 doubles each width and each offset from the left
    // edge; the height stays as it was.
    page->setScreenRect(DockEdgeRight, wxRect(before.GetTopLeft(), wxSize(800, before.height)));
    EXPECT_EQ(a->rect(), wxRect(0, 0, 200, 100));
    EXPECT_EQ(b->rect(), wxRect(200, 0, 600, 100));
}

TEST_F(PlacedSelectionTest, OverlayDragMovesInFiveStepsAndEscapeClears)
{
    const DockComponentRef a = drop({100, 100}, {100, 100});
    page->selectComponents({a});
    SelectedWindowsFrame* overlay = page->selectionFrame();
    ASSERT_TRUE(overlay);
    ulvo::gui::wx::DragInfo info;
    info.start = page->clientWindow()->ClientToScreen(wxPoint(150, 150));
    info.current = info.start;
    overlay->dragStarted(info);
    info.current += wxPoint(12, 0);
    overlay->dragMoved(info);
    // Of the 12 pixels only two full steps of five are used, taking the pane from 100 to 110.
    EXPECT_EQ(a->rect().x, 110);
    info.current += wxPoint(3, 0);
    overlay->dragMoved(info);
    // The 2 pixels left over are kept: together with these 3 they fill the next step. If they were
    // dropped, the pane would stay at 110.
    EXPECT_EQ(a->rect().x, 115);
    overlay->finished(false, info);
    // A finished drag has to undo what its start counted up.
    EXPECT_EQ(overlay->dragDepth(), 0);

    EXPECT_TRUE(overlay->forwardKey(WXK_ESCAPE));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(page->selectionFrame(), nullptr);
    runPosted();
}

// Stopped at the left edge, the selection waits for the mouse to come back to where it stopped.
TEST_F(PlacedSelectionTest, OverlayDragPastTheEdgePaysTheDistanceBackFirst)
{
    const DockComponentRef a = drop({20, 100}, {100, 100});
    page->selectComponents({a});
    SelectedWindowsFrame* overlay = page->selectionFrame();
    ASSERT_TRUE(overlay);
    ulvo::gui::wx::DragInfo info;
    info.start = page->clientWindow()->ClientToScreen(wxPoint(60, 150));
    info.current = info.start;
    overlay->dragStarted(info);
    // Pairs of a mouse movement and the left edge expected after it. From 20, moving by -50 would
    // lead to -30, so the pane stops at 0 with 30 owed; the next 30 only pay that back, and the
    // last 10 move it.
    const std::pair<int, int> moves[] = {{-50, 0}, {30, 0}, {10, 10}};
    for (const auto& [mouse, x] : moves)
    {
        info.current += wxPoint(mouse, 0);
        overlay->dragMoved(info);
        EXPECT_EQ(a->rect().x, x) << "after " << mouse;
    }
    overlay->finished(false, info);
}

TEST_F(PlacedSelectionTest, OverlayAndHandlesHideWhileTheMainFrameIsIconised)
{
    const DockComponentRef a = drop({20, 100}, {100, 100});
    page->selectComponents({a});
    SelectedWindowsFrame* overlay = page->selectionFrame();
    ASSERT_TRUE(overlay);
    ResizeHandleWin* handles = page->resizeHandle();
    ASSERT_TRUE(overlay->IsShown());
    ASSERT_TRUE(handles->IsShown());
    for (const bool iconised : {true, false})
    {
        // The frame is not really iconised; it is only sent the event, which makes the test
        // independent of the window manager.
        wxIconizeEvent event(frame->GetId(), iconised);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        EXPECT_EQ(overlay->IsShown(), !iconised);
        EXPECT_EQ(handles->IsShown(), !iconised);
    }
}

TEST_F(PlacedSelectionTest, CtrlClickOnTheOverlayDeselectsAndADoubleClickClears)
{
    const DockComponentRef a = drop({0, 0}, {100, 100});
    const DockComponentRef b = drop({300, 0}, {100, 100});
    page->selectComponents({a, b});
    SelectedWindowsFrame* overlay = page->selectionFrame();
    ASSERT_TRUE(overlay);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // The control key turns the press into a deselection of the pane below it; the point (350, 50)
    // lies in the second pane, which covers columns 300 to 399.
    click.SetControlDown(true);
    click.SetPosition({350, 50});
    overlay->ProcessWindowEvent(click);
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    // A press with control must not also begin a move of the remaining selection.
    EXPECT_FALSE(ulvo::gui::wx::DragEventHandler::instance().isActiveHandler(overlay));
    // The overlay stays for the first pane but gives up the area of the second.
    EXPECT_FALSE(overlay->region().Contains(350, 50));

    wxMouseEvent twice(wxEVT_LEFT_DCLICK);
    twice.SetPosition({50, 50});
    overlay->ProcessWindowEvent(twice);
    EXPECT_FALSE(a->isSelected());
    // From here on the page has no overlay, so the pointer obtained above is not used again.
    EXPECT_EQ(page->selectionFrame(), nullptr);
    runPosted();
}

TEST_F(PlacedSelectionTest, TheContextMenuCopiesClearsAndClosesTheSelection)
{
    const DockComponentRef a = drop({0, 0}, {100, 100});
    const DockComponentRef b = drop({300, 0}, {100, 100});
    ulvo::gui::wx::MenuPopup menu;
    // The items are added before anything is selected, so their actions have to look up the
    // selection when they are chosen.
    page->addContextMenuItems(menu);
    const wxMenuItemList& items = menu.GetMenuItems();
    ASSERT_EQ(items.size(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"&Copy", "Copies the selected windows to the clipboard."},
        {"&Clear Selection", "Clears the window selection."},
        {"", ""},
        {"&Close Selected Windows", "Closes all the selected windows."},
    };
    int index = 0;
    for (const wxMenuItem* item : items)
    {
        EXPECT_EQ(item->IsSeparator(), index == 2) << index;
        EXPECT_EQ(item->GetItemLabel(), expected[index].first) << index;
        EXPECT_EQ(item->GetHelp(), expected[index].second) << index;
        ++index;
    }
    // Runs an item's action directly without opening the menu. The numbers are positions in the
    // list, with the separator counted: 1 clears and 3 closes.
    const auto choose = [&items](std::size_t at)
    { static_cast<ulvo::gui::wx::MenuItem*>(items[at])->closure()(); };
    page->selectComponents({a, b});
    choose(1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(page->selectionFrame(), nullptr);
    // Only the second pane is selected for closing, so the first one left over shows that
    // unselected panes are spared.
    page->selectComponents({b});
    choose(3);
    ASSERT_EQ(page->components().size(), 1u);
    EXPECT_EQ(page->components().front().get(), a.get());
}

TEST_F(PlacedSelectionTest, ClosingTheSelectionRemovesItsPanes)
{
    const DockComponentRef a = drop({0, 0}, {100, 100});
    const DockComponentRef b = drop({300, 0}, {100, 100});
    const ulvo::GuardedPtr<DockComponent> watched(a.get());
    page->selectComponents({a});
    page->closeSelectedWindows();
    ASSERT_EQ(page->components().size(), 1u);
    EXPECT_EQ(page->components().front().get(), b.get());
    EXPECT_EQ(page->selectionFrame(), nullptr);
    // The pane object still exists through the test's own reference, but it has been detached from
    // the page.
    EXPECT_EQ(a->parent(), nullptr);
}

} // namespace

namespace
{

// Adds what docked windows with real views need: a program object, and overlays that do not depend
// on a compositor. The helpers create such panes and feed the drag driver with pointer events.
class PlacedPaneTest : public PlacedPanelTest
{
protected:
    void SetUp() override
    {
        PlacedPanelTest::SetUp();
        forceDockOverlayCompositing(false);
        program = std::make_unique<docktest::ProgramApp>();
    }
    void TearDown() override
    {
        // The driver is one shared instance. A fixed clock installed by a test would otherwise
        // stay in force for the tests that follow.
        ulvo::gui::wx::DragEventHandler::instance().setTimeSource({});
        // Goes before the base class takes down the frame, the reverse of the order in SetUp.
        program.reset();
        forceDockOverlayCompositing(std::nullopt);
        PlacedPanelTest::TearDown();
    }

    DockedWindow* dropPane(const wxPoint& where, const wxSize& size, int minHeight = 0)
    {
        auto* view = new wxPanel(page->clientWindow());
        view->SetMinSize(wxSize(-1, minHeight));
        auto* pane = new DockedWindow(view, L"pane");
        // Holds the pane until the page has taken it. When this reference ends the page alone
        // keeps the pane, so the returned pointer is valid only as long as the pane stays there.
        const DockComponentRef keep(pane);
        page->setDropPosition(page->clientWindow()->ClientToScreen(where));
        ListSource source({keep});
        EXPECT_TRUE(page->dock(&source, nullptr, DockPositionInside));
        // The pane takes its view's sizes when it is dropped.
        pane->setRect(where.x, where.y, size.x, size.y, 3);
        return pane;
    }

    // Sends a pointer event to the frame, whichever window lies at the given point; the position
    // is converted so that it still means the same place on the screen.
    void post(wxEventType type, const wxPoint& screen)
    {
        wxMouseEvent event(type);
        event.SetEventObject(frame);
        event.SetPosition(frame->ScreenToClient(screen));
        // The button counts as held during a motion but no longer in the event that releases it.
        event.SetLeftDown(type == wxEVT_MOTION);
        frame->GetEventHandler()->ProcessEvent(event);
    }

    std::unique_ptr<docktest::ProgramApp> program;
};

TEST_F(PlacedPaneTest, TheTopmostOfOverlappingPanesIsHitAndRaisingChangesIt)
{
    DockedWindow* a = dropPane({0, 0}, {300, 300});
    DockedWindow* b = dropPane({100, 100}, {300, 300});
    DockedWindow* c = dropPane({200, 200}, {300, 300});
    page->layout();
    settle();
    // All three panes cover (250, 250) and the last one dropped lies on top; (150, 150) is outside
    // the third, so the second answers.
    EXPECT_EQ(page->componentAt(250, 250, nullptr), c);
    EXPECT_EQ(page->componentAt(150, 150, nullptr), b);
    page->raiseComponent(a);
    EXPECT_EQ(page->componentAt(250, 250, nullptr), a);
    // Leaving out the raised pane gives the next one below it, which shows that raising kept the
    // order of the others.
    EXPECT_EQ(page->componentAt(250, 250, a), c);
    EXPECT_EQ(page->componentAt(700, 700, nullptr), nullptr);
}

TEST_F(PlacedPaneTest, APaneMovesWithThePointerAtOnce)
{
    DockedWindow* pane = dropPane({100, 100}, {200, 150});
    const wxPoint start = pane->screenRect().GetTopLeft() + wxPoint(20, 20);
    // A clock that stands still keeps the real time between the events from influencing the drag.
    ulvo::gui::wx::DragEventHandler::instance().setTimeSource([] { return 0; });
    pane->startDrag(1, start);
    // The first motion starts the drag, the next one moves.
    post(wxEVT_MOTION, start + wxPoint(1, 0));
    post(wxEVT_MOTION, start + wxPoint(30, 5));
    // The offset counts from the press, not from the first motion: 100 plus 30 and 100 plus 5,
    // with nothing lost to the pixel that started the drag.
    EXPECT_EQ(pane->rect().GetTopLeft(), wxPoint(130, 105));
    post(wxEVT_LEFT_UP, start + wxPoint(30, 5));
    EXPECT_FALSE(ulvo::gui::wx::DragEventHandler::instance().isActiveHandler(page));
    ASSERT_EQ(page->components().size(), 1u);
    EXPECT_EQ(pane->parent(), page);
    EXPECT_EQ(pane->state(), DockState::Docked);
}

// A pane beneath another is raised when it takes the keyboard, as a reopened project gives it to
// one of its views: from then on it is drawn on top, and the clicks made where it shows reach it;
// the pane it now covers keeps those where it still shows.
TEST_F(PlacedPaneTest, ARaisedPaneIsDrawnOnTopAndTakesTheClicksWhereItShows)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    wxWindow* clicked = nullptr;
    const auto colouredPane = [&](const wxPoint& where, const wxColour& colour)
    {
        DockedWindow* pane = dropPane(where, {300, 240});
        wxWindow* view = pane->infos().active()->window();
        view->SetBackgroundColour(colour);
        view->Bind(wxEVT_LEFT_DOWN, [&clicked, view](wxMouseEvent&) { clicked = view; });
        return view;
    };
    wxWindow* lower = colouredPane({40, 40}, *wxRED);
    wxWindow* upper = colouredPane({200, 160}, *wxBLUE);
    page->layout();
    settle();
    // Taken from the views rather than the panes, because the colour and the click handler belong
    // to the views and not to the captions around them.
    const wxRect overlap = lower->GetScreenRect().Intersect(upper->GetScreenRect());
    ASSERT_FALSE(overlap.IsEmpty());
    const wxPoint inBoth = ulvo::testing::centreOf(overlap);
    const wxPoint lowerOnly = lower->GetScreenRect().GetTopLeft() + wxPoint(20, 20);
    // Reads the pixel from the root window, so it is what the screen shows after stacking and not
    // what a window believes it has painted.
    const auto shownAt = [](const wxPoint& screen)
    {
        const wxImage shown =
            ulvo::testing::onScreen(gdk_get_default_root_window(), wxSize(screen.x + 1, screen.y + 1));
        return wxColour(shown.GetRed(screen.x, screen.y), shown.GetGreen(screen.x, screen.y),
                        shown.GetBlue(screen.x, screen.y));
    };
    const auto clickedAt = [&](const wxPoint& screen)
    {
        // Cleared first, so an earlier click cannot be taken for this one; if no view receives the
        // click, the result stays null.
        clicked = nullptr;
        EXPECT_TRUE(ulvo::testing::clickAt(screen));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return clicked != nullptr; }));
        return clicked;
    };
    // Painting happens some time after the layout, so the colour is waited for instead of being
    // read once.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return shownAt(inBoth) == *wxBLUE; }));
    EXPECT_EQ(clickedAt(inBoth), upper);

    // Reports the change of focus to the application directly, without moving the real keyboard
    // focus.
    ulvo::gui::wx::App::current()->focusChanged(nullptr, lower);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return shownAt(inBoth) == *wxRED; }))
        << "the raised pane is drawn on top, not " << shownAt(inBoth).GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_EQ(clickedAt(inBoth), lower);
    EXPECT_EQ(clickedAt(lowerOnly), lower);
    // Near the lower right corner of the upper view, beyond the other pane. The raised pane must
    // not take clicks outside its own area.
    const wxPoint upperOnly = upper->GetScreenRect().GetBottomRight() - wxPoint(20, 20);
    EXPECT_EQ(shownAt(upperOnly), *wxBLUE);
    EXPECT_EQ(clickedAt(upperOnly), upper);
}

// Offers names from a press on it, as the channel list does, and drops them where the pointer
// lets go of them.
class NameSource : public wxPanel, public ulvo::gui::wx::IDragHandler, public ulvo::gui::wx::IDragSource
{
public:
    explicit NameSource(wxWindow* parent) : wxPanel(parent)
    {
        Bind(wxEVT_LEFT_DOWN,
             [this](wxMouseEvent& event)
             {
                 // The window is both the handler that steers the drag and the source that
                 // supplies the data, hence passed twice. The position has to be in screen
                 // coordinates.
                 ulvo::gui::wx::DragEventHandler::instance().beginDrag(
                     this, 1, ClientToScreen(event.GetPosition()), this, this);
             });
    }
    // Hands out a pointer to a member, so the window keeps ownership and has to outlive the drag.
    wxDataObject* dataObject() override { return &m_names; }
    void dragDone(bool) override {}
    bool drop(bool cancelled, ulvo::gui::wx::DragInfo& info) override
    {
        // A cancelled drag delivers nothing. Otherwise the drop goes to the window at the last
        // pointer position, and that window's answer decides the result.
        return !cancelled &&
               ulvo::gui::wx::isDropAccepted(ulvo::gui::wx::DragEventHandler::dropAt(info, info.current));
    }

private:
    ulvo::gui::wx::NameListClipboardData m_names{{L"Speed"}};
};

// Where two panes overlap, the one drawn on top takes dropped names and the page's own hit test,
// however it came on top: raised when it took the keyboard or when its caption was clicked.
TEST_F(PlacedPaneTest, WhereTwoPanesOverlapTheRaisedOneTakesTheDropAndTheHitTest)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    wxWindow* dropped = nullptr;
    const auto droppingPane = [&](const wxPoint& where)
    {
        DockedWindow* pane = dropPane(where, {300, 240});
        wxWindow* view = pane->infos().active()->window();
        // The view must accept while the pointer is over it and again on the drop; here it agrees
        // only if names are on offer.
        view->Bind(ulvo::gui::wx::EVT_DRAG_OVER, [](ulvo::gui::wx::DragDropEvent& event)
                   { event.setResult(event.offersNameList() ? wxDragCopy : wxDragNone); });
        view->Bind(ulvo::gui::wx::EVT_DRAG_DROP,
                   [&dropped, view](ulvo::gui::wx::DragDropEvent& event)
                   {
                       dropped = view;
                       event.setResult(wxDragCopy);
                   });
        return pane;
    };
    DockedWindow* lower = droppingPane({40, 40});
    DockedWindow* upper = droppingPane({200, 160});
    // Stands to the right of the main frame, so it does not cover the panes on which the names are
    // dropped.
    auto* names = new wxFrame(frame, wxID_ANY, "Channels",
                              frame->GetScreenRect().GetTopRight() + wxPoint(20, 0), wxSize(150, 300));
    auto* source = new NameSource(names);
    names->Show();
    page->layout();
    settle();
    const wxRect overlap = lower->screenRect().Intersect(upper->screenRect());
    ASSERT_FALSE(overlap.IsEmpty());
    const wxPoint inBoth = ulvo::testing::centreOf(overlap);
    auto& driver = ulvo::gui::wx::DragEventHandler::instance();
    const auto droppedAt = [&](const wxPoint& screen)
    {
        dropped = nullptr;
        // The window manager may still be moving the new frame, so the start point is taken only
        // once its rectangle has settled.
        const wxPoint from =
            ulvo::testing::centreOf(ulvo::testing::settledRect([&] { return source->GetScreenRect(); }));
        EXPECT_TRUE(ulvo::testing::dragWithPointer(
            from, screen, [&] { return driver.isDragging() && driver.hoverWindow() != source; }));
        // The button is released before the driver has finished, so the result is read only when
        // it has no handler left.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !driver.handler(); }));
        return dropped;
    };
    const auto hitAt = [&](const wxPoint& screen)
    {
        // The hit test works in layout coordinates, so a screen point goes through the client
        // window first and is then converted by the page.
        const wxPoint layout =
            page->clientToLayout(wxRect(page->clientWindow()->ScreenToClient(screen), wxSize(1, 1)))
                .GetPosition();
        return page->componentAt(layout.x, layout.y, nullptr);
    };
    const auto raiseByFocus = [](DockedWindow* pane)
    {
        wxWindow* view = pane->infos().active()->window();
        view->SetFocus();
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([view] { return view->HasFocus(); }));
    };
    const auto raiseByCaption = [](DockedWindow* pane)
    {
        // A failed assertion leaves only this helper, not the test that calls it.
        ASSERT_NE(pane->caption(), nullptr);
        const wxRect caption = pane->caption()->GetScreenRect();
        EXPECT_TRUE(ulvo::testing::clickAt(caption.GetLeftTop() + wxPoint(30, caption.height / 2)));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([pane] { return pane->isActive(); }));
    };
    EXPECT_EQ(droppedAt(inBoth), upper->infos().active()->window());
    EXPECT_EQ(hitAt(inBoth), upper);
    // Each round ends with the upper pane raised again, so that both ways of raising start with
    // the lower pane covered.
    for (const bool byCaption : {false, true})
    {
        SCOPED_TRACE(byCaption ? "raised by a click on its caption" : "raised as it took the keyboard");
        byCaption ? raiseByCaption(lower) : raiseByFocus(lower);
        settle();
        EXPECT_EQ(droppedAt(inBoth), lower->infos().active()->window());
        EXPECT_EQ(hitAt(inBoth), lower);
        raiseByFocus(upper);
        settle();
        EXPECT_EQ(droppedAt(inBoth), upper->infos().active()->window());
        EXPECT_EQ(hitAt(inBoth), upper);
    }
    names->Destroy();
}

TEST_F(PlacedPaneTest, ARubberBandDraggedOnEmptyCanvasSelectsWhatItTouches)
{
    auto& driver = ulvo::gui::wx::DragEventHandler::instance();
    driver.setTimeSource([] { return 0; });
    const DockComponentRef a = drop({0, 0}, {100, 100});
    const DockComponentRef b = drop({500, 0}, {100, 100});
    wxWindow* canvas = page->canvas();
    const auto press = [canvas](const wxPoint& at)
    {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetEventObject(canvas);
        down.SetPosition(at);
        down.SetLeftDown(true);
        canvas->ProcessWindowEvent(down);
    };
    // Far from both panes, so the press meets empty canvas and starts the band rather than the
    // move of a pane.
    press({350, 350});
    ASSERT_TRUE(driver.isActiveHandler(&page->rubberBand()));
    post(wxEVT_MOTION, canvas->ClientToScreen(wxPoint(340, 340)));
    post(wxEVT_MOTION, canvas->ClientToScreen(wxPoint(50, 50)));
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    ASSERT_TRUE(page->rubberBand().hintFrame());
    // Both corner pixels belong to the band: from 50 to 350 makes 301 pixels each way. The second
    // pane begins at 500 and is not reached.
    EXPECT_EQ(page->rubberBand().hintFrame()->hintRect(), wxRect(50, 50, 301, 301));
    post(wxEVT_LEFT_UP, canvas->ClientToScreen(wxPoint(50, 50)));
    EXPECT_FALSE(driver.isActiveHandler(&page->rubberBand()));
    EXPECT_EQ(page->rubberBand().hintFrame(), nullptr);
    // Releasing the button removes the band's frame but leaves the selection it made.
    EXPECT_TRUE(a->isSelected());
    ASSERT_TRUE(page->selectionFrame());
    EXPECT_TRUE(page->selectionFrame()->region().Contains(50, 50));

    // Without moving and resizing, a press on empty canvas only clears the selection.
    page->setAllowMoveResize(false);
    press({350, 350});
    EXPECT_FALSE(driver.isActiveHandler(&page->rubberBand()));
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(page->selectionFrame(), nullptr);
    runPosted();
}

TEST_F(PlacedPaneTest, DraggingTheTopEdgeBelowTheBottomKeepsTheMinimumHeight)
{
    DockedWindow* pane = dropPane({100, 100}, {200, 200}, 50);
    const wxRect screen = pane->screenRect();
    // Asks for a top edge 300 pixels lower, past the pane's bottom at 300, with a height of only
    // 1.
    pane->setScreenRect(DockEdgeTop, wxRect(screen.x, screen.y + 300, screen.width, 1));
    // The view's minimum and the pane's chrome.
    const int min = pane->vert().min;
    EXPECT_GE(min, 50);
    // The bottom edge stays at 300 and the pane grows upwards from it by the minimum; a minimum of
    // 60 would put the top at 240.
    EXPECT_EQ(pane->rect(), wxRect(100, 300 - min, 200, min));
}

TEST_F(PlacedPaneTest, MovingTheRightEdgeChangesOnlyItsFraction)
{
    DockedWindow* pane = dropPane({100, 100}, {200, 200});
    // A copy taken before the resize, to compare the other three fractions with.
    const DockGeometry before = pane->geometry();
    const wxRect screen = pane->screenRect();
    // The flag turns snapping off, so the width stays exactly 401 and the last column becomes 100
    // + 401 - 1 = 500.
    pane->setScreenRect(DockEdgeRight | DockEdgeNoSnap,
                        wxRect(screen.GetTopLeft(), wxSize(401, screen.height)));
    EXPECT_EQ(pane->rect(), wxRect(100, 100, 401, 200));
    EXPECT_DOUBLE_EQ(pane->horz().frac2, 500.0 / 1000.0);
    EXPECT_DOUBLE_EQ(pane->horz().frac1, before.horz.frac1);
    EXPECT_DOUBLE_EQ(pane->vert().frac1, before.vert.frac1);
    EXPECT_DOUBLE_EQ(pane->vert().frac2, before.vert.frac2);
}

// The pane's own frame drags its edges as the resize handles do; the press grabs the edges found
// while hovering.
TEST_F(PlacedPaneTest, DraggingThePaneFrameResizesItAndCaptureLossEndsTheDrag)
{
    DockedWindow* pane = dropPane({100, 100}, {200, 150});
    DockedWindowPanel* panel = pane->panel();
    ASSERT_TRUE(panel);
    // The frame drags its edges only for a pane on a placed page, so the panel is put into that
    // mode explicitly.
    panel->setPlaced(true);
    auto send = [panel](wxEventType type, const wxPoint& at, bool left, bool alt)
    {
        wxMouseEvent event(type);
        event.SetEventObject(panel);
        event.SetPosition(at);
        event.SetLeftDown(left);
        event.SetAltDown(alt);
        panel->GetEventHandler()->ProcessEvent(event);
    };
    const wxSize size = pane->screenRect().GetSize();
    // Three pixels inside the lower right corner, close enough to grab the bottom and right edges
    // together.
    const wxPoint corner(size.x - 3, size.y - 3);
    send(wxEVT_MOTION, wxPoint(size.x / 2, size.y / 2), false, false);
    send(wxEVT_LEFT_DOWN, wxPoint(size.x / 2, size.y / 2), true, false);
    EXPECT_FALSE(panel->dragResize().isDragging()) << "no edge under the press";
    EXPECT_FALSE(panel->HasCapture());
    send(wxEVT_LEFT_UP, wxPoint(size.x / 2, size.y / 2), false, false);
    // The hover has to come before the press, since the press takes over the edges found last and
    // does not look for them itself.
    send(wxEVT_MOTION, corner, false, false);
    EXPECT_EQ(panel->dragResize().edges(), DockEdgeBottom | DockEdgeRight);
    send(wxEVT_LEFT_DOWN, corner, true, false);
    EXPECT_TRUE(panel->dragResize().isDragging());
    send(wxEVT_MOTION, corner + wxPoint(40, 30), true, true);
    send(wxEVT_LEFT_UP, corner + wxPoint(40, 30), false, true);
    EXPECT_FALSE(panel->dragResize().isDragging());
    // The size follows the pointer by the full distance, 200 + 40 and 150 + 30, while the opposite
    // corner stays in place.
    EXPECT_EQ(pane->rect(), wxRect(100, 100, 240, 180));

    // The corner has moved along with the resize, so the second grab needs the same offset to find
    // it.
    send(wxEVT_MOTION, corner + wxPoint(40, 30), false, false);
    send(wxEVT_LEFT_DOWN, corner + wxPoint(40, 30), true, false);
    wxMouseCaptureLostEvent lost(panel->GetId());
    lost.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(lost);
    // The event was only simulated, so the panel may still hold the mouse and has to release it
    // itself.
    if (panel->HasCapture())
        panel->ReleaseMouse();
    EXPECT_FALSE(panel->dragResize().isDragging());
    // Losing the capture forgets the grabbed edges as well, so a later press needs a new hover;
    // the size from the first drag is kept.
    EXPECT_EQ(panel->dragResize().edges(), 0);
    EXPECT_EQ(pane->rect(), wxRect(100, 100, 240, 180));
}

} // namespace
