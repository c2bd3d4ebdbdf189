/*
 * Drives a ResizeHandleWin with hand-made mouse, key and update events and checks what reaches its
 * target, a FakeResizable that records requests and applies a minimum size. A drag is a fixed
 * sequence: a motion event picks the edges under the pointer, a press starts the drag, motions
 * with the button held resize the target, and a release ends it. The handle window follows its
 * target, so the pointer is tracked in screen coordinates and converted back to the window for
 * each event.
 */
#include "dock_resizehandle.h"

#include "shown_frame_fixture.h"

#include <algorithm>

namespace
{

// An object on screen that refuses to get smaller than its minimum.
class FakeResizable : public IDragResizable
{
public:
    explicit FakeResizable(wxRect rect) : rect(rect) {}
    void setScreenRect(int edges, const wxRect& asked) override
    {
        flags.push_back(edges);
        wxRect next = asked;
        if (next.width < minimum.x)
        {
            // Under a left-edge drag the right edge has to stay put, so x is worked back from the
            // old rectangle: for x 100, width 200 and minimum 50 that is 299 + 1 - 50 = 250. When
            // the right edge is dragged, the asked x is already the fixed side.
            if (edges & DockEdgeLeft)
                next.x = rect.GetRight() + 1 - minimum.x;
            next.width = minimum.x;
        }
        if (next.height < minimum.y)
        {
            if (edges & DockEdgeTop)
                next.y = rect.GetBottom() + 1 - minimum.y;
            next.height = minimum.y;
        }
        rect = next;
    }
    wxRect screenRect() override { return rect; }
    void resizeFinished() override { ++finished; }
    bool startMove(int button, const wxPoint& point) override
    {
        moves.push_back({button, point});
        return true;
    }

    wxRect rect;
    wxSize minimum{1, 1};
    std::vector<int> flags;
    int finished = 0;
    std::vector<std::pair<int, wxPoint>> moves;
};

class ResizeHandleTest : public ShownFrameFixture
{
protected:
    ResizeHandleWin* makeHandles(int options, FakeResizable& target)
    {
        auto* handles = new ResizeHandleWin(frame, options);
        handles->setTarget(&target);
        handles->Show();
        settle();
        return handles;
    }
    // A mouse event at a point of the handle window, as the toolkit would send it.
    static void mouse(ResizeHandleWin* handles, wxEventType type, const wxPoint& framePoint, bool alt = false,
                      bool buttonHeld = false)
    {
        wxMouseEvent event(type);
        event.m_x = framePoint.x;
        event.m_y = framePoint.y;
        event.m_altDown = alt;
        event.m_leftDown = type == wxEVT_LEFT_DOWN || buttonHeld;
        event.SetEventObject(handles);
        // ProcessEvent runs the handlers before it returns, so a test can check the outcome on its
        // next line without an event loop.
        handles->GetEventHandler()->ProcessEvent(event);
    }
    // Moves the pointer by `delta` from where the drag is, keeping the frame point in step with
    // the window that follows the target. Converted through the server's idea of the window, as
    // the handles do: under a window manager the toolkit's cached position lags a move.
    static void drag(ResizeHandleWin* handles, wxPoint& screen, const wxPoint& delta, bool alt = false)
    {
        // Offsets add up in the caller's point, so each call continues from where the last one
        // ended.
        screen += delta;
        mouse(handles, wxEVT_MOTION, handles->ScreenToClient(screen), alt, true);
    }
};

TEST_F(ResizeHandleTest, SurroundsTheTargetByItsMargin)
{
    FakeResizable target({100, 100, 200, 80});
    ResizeHandleWin* large = makeHandles(ResizeHandleLarge | ResizeHandleMove, target);
    // The margin is 10 with the large option and 6 without: 100 - 10 = 90 and 200 + 2 * 10 = 220
    // here, 94 and 212 below.
    EXPECT_EQ(large->GetRect(), wxRect(90, 90, 220, 100));
    EXPECT_EQ(large->GetName(), "ResizeHandleWin");
    EXPECT_EQ(large->screenRect(), wxRect(90, 90, 220, 100));
    EXPECT_EQ(large->handleInsets(), (std::array<int, 4>{11, 0, 10, 10}));
    ResizeHandleWin* small = makeHandles(0, target);
    EXPECT_EQ(small->GetRect(), wxRect(94, 94, 212, 92));
    EXPECT_EQ(small->handleInsets(), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(ResizeHandleTest, DraggingTheLeftHandleMovesOnlyTheLeftEdge)
{
    FakeResizable target({100, 100, 200, 80});
    ResizeHandleWin* handles = makeHandles(ResizeHandleLarge, target);
    const wxPoint handle(5, 50);
    mouse(handles, wxEVT_MOTION, handle);
    EXPECT_EQ(handles->edges(), DockEdgeLeft);
    wxPoint screen = handles->ClientToScreen(handle);
    mouse(handles, wxEVT_LEFT_DOWN, handle);
    drag(handles, screen, {30, 0});
    mouse(handles, wxEVT_LEFT_UP, handles->ScreenToClient(screen));
    // The left edge goes from 100 to 130 and the width shrinks by the same 30, so the right edge
    // stays at 299.
    EXPECT_EQ(target.rect, wxRect(130, 100, 170, 80));
    EXPECT_EQ(handles->GetRect(), wxRect(120, 90, 190, 100));
    EXPECT_EQ(target.finished, 1);
    EXPECT_FALSE(handles->isDragging());
}

TEST_F(ResizeHandleTest, AStoppedTargetResumesOnlyPastThePointWhereItStopped)
{
    FakeResizable target({100, 100, 200, 80});
    target.minimum = {50, 50};
    ResizeHandleWin* handles = makeHandles(ResizeHandleLarge, target);
    const wxPoint corner(3, 3);
    mouse(handles, wxEVT_MOTION, corner);
    ASSERT_EQ(handles->edges(), DockEdgeTop | DockEdgeLeft);
    wxPoint screen = handles->ClientToScreen(corner);
    mouse(handles, wxEVT_LEFT_DOWN, corner);
    // 300 pixels is more than the whole 200 by 80 target; it stops at 50 by 50 with its right and
    // bottom edges unmoved.
    drag(handles, screen, {300, 300});
    EXPECT_EQ(target.rect, wxRect(250, 130, 50, 50));
    // The pointer is now 200 in on both axes, still beyond the stops at 150 and 30, so nothing may
    // change.
    drag(handles, screen, {-100, -100});
    EXPECT_EQ(target.rect, wxRect(250, 130, 50, 50));
    // The handle stopped 150 and 30 pixels in; 10 past that point the target grows by 10.
    drag(handles, screen, {-60, -180});
    // In total the pointer is 300 - 100 - 60 = 140 across and 300 - 100 - 180 = 20 down from the
    // press.
    EXPECT_EQ(target.rect, wxRect(240, 120, 60, 60));
    mouse(handles, wxEVT_LEFT_UP, handles->ScreenToClient(screen));
}

TEST_F(ResizeHandleTest, AltTurnsSnappingOffAndTheMoveHandleStartsTheTargetsOwnMove)
{
    FakeResizable target({100, 100, 200, 80});
    ResizeHandleWin* handles = makeHandles(ResizeHandleLarge | ResizeHandleMove, target);
    const wxPoint right(215, 50);
    mouse(handles, wxEVT_MOTION, right);
    wxPoint screen = handles->ClientToScreen(right);
    mouse(handles, wxEVT_LEFT_DOWN, right);
    drag(handles, screen, {5, 0}, true);
    drag(handles, screen, {5, 0});
    mouse(handles, wxEVT_LEFT_UP, handles->ScreenToClient(screen));
    // Alt is read on each motion, not fixed at the press: the first request carries the no-snap
    // flag and the second doesn't. The release adds no request of its own.
    EXPECT_EQ(target.flags, (std::vector<int>{DockEdgeRight | DockEdgeNoSnap, DockEdgeRight}));

    const wxPoint move(15, 5);
    mouse(handles, wxEVT_MOTION, move);
    EXPECT_EQ(handles->edges(), kResizeMoveEdges);
    mouse(handles, wxEVT_LEFT_DOWN, move);
    ASSERT_EQ(target.moves.size(), 1u);
    EXPECT_EQ(target.moves[0].second, handles->ClientToScreen(move));
    EXPECT_FALSE(handles->isDragging());
}

TEST_F(ResizeHandleTest, DeleteKeysGoToListenersElseOnToTheParent)
{
    FakeResizable target({100, 100, 200, 80});
    ResizeHandleWin* handles = makeHandles(0, target);
    const auto press = [handles](int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        handles->GetEventHandler()->ProcessEvent(key);
        return key.GetSkipped();
    };
    // With no listener connected the key is skipped, which lets it travel on to other handlers.
    EXPECT_TRUE(press(WXK_DELETE));
    int requests = 0;
    handles->deleteRequested().connect([&requests] { ++requests; });
    for (int code : {WXK_BACK, WXK_DELETE, WXK_NUMPAD_DELETE})
        EXPECT_FALSE(press(code));
    EXPECT_TRUE(press('A'));
    EXPECT_EQ(requests, 3);
}

TEST_F(ResizeHandleTest, UpdateUIRefitsWhenTheTargetOrTheParentMoved)
{
    FakeResizable target({100, 100, 200, 80});
    ResizeHandleWin* handles = makeHandles(ResizeHandleLarge, target);
    wxUpdateUIEvent update(handles->GetId());
    handles->onUpdateUI(update);
    target.rect = wxRect(150, 120, 100, 60);
    handles->onUpdateUI(update);
    EXPECT_EQ(handles->targetRect(), wxRect(150, 120, 100, 60));
    EXPECT_EQ(handles->GetRect(), wxRect(140, 110, 120, 80));

    handles->Hide();
    target.rect = wxRect(10, 10, 30, 30);
    // Hidden handles don't follow the target: the rectangle from the last visible update stays.
    handles->onUpdateUI(update);
    EXPECT_EQ(handles->targetRect(), wxRect(150, 120, 100, 60));
    handles->setTarget(nullptr);
    handles->Show();
    // Without a target the update must leave the last rectangle alone too, even though the window
    // is shown.
    handles->onUpdateUI(update);
    EXPECT_EQ(handles->targetRect(), wxRect(150, 120, 100, 60));
}

} // namespace
