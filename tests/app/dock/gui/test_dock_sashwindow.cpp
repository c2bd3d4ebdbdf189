/*
 * Checks that dragging a DockSash moves only a hint window, and that the handler hears of the new
 * position once, on a drop that wasn't cancelled. The drag tests feed drag data straight to the
 * sash: dragStarted creates the hint, dragMoved shifts it, drop removes it. The handler can limit
 * the position on the way.
 */
#include "dock_gui_support.h"

#include "dock_sashwindow.h"

#include <gtest/gtest.h>

namespace
{

// Remembers what the sash reported and keeps a dragged sash at or below y = 250 (screen).
class RecordingHandler : public IDockSashHandler
{
public:
    void sashMoved(const wxPoint& screenPoint) override { moves.push_back(screenPoint); }
    wxPoint limitSashPosition(const wxPoint& screenPoint) override
    {
        return {screenPoint.x, std::min(screenPoint.y, limitY)};
    }

    std::vector<wxPoint> moves;
    // Large enough not to limit anything here until a test lowers it.
    int limitY = 100000;
};

class DockSashTest : public ShownFrameFixture
{
protected:
    DockSash* makeSash(int orientation)
    {
        auto* sash = new DockSash(frame, &handler, kDockSashThickness, orientation);
        sash->SetSize(orientation == wxHORIZONTAL ? wxRect(0, 100, 300, 4) : wxRect(100, 0, 4, 200));
        return sash;
    }
    static ulvo::gui::wx::DragInfo dragBy(const wxPoint& start, const wxPoint& offset)
    {
        ulvo::gui::wx::DragInfo info;
        info.start = start;
        info.current = start + offset;
        return info;
    }

    RecordingHandler handler;
};

TEST_F(DockSashTest, ABarIsExactlyThickAndStartsDraggingAtOnce)
{
    DockSash* sash = makeSash(wxHORIZONTAL);
    // -1 leaves the length open, while equal minimum and maximum pin the thickness at 4.
    EXPECT_EQ(sash->GetMinSize(), wxSize(-1, 4));
    EXPECT_EQ(sash->GetMaxSize(), wxSize(-1, 4));
    ulvo::gui::wx::DragInfo info;
    EXPECT_TRUE(sash->startsAtOnce(info));
}

TEST_F(DockSashTest, TheHintFollowsOnlyAlongTheMovingAxisWithinTheLimit)
{
    DockSash* sash = makeSash(wxVERTICAL);
    const wxPoint origin = sash->GetScreenPosition();
    auto info = dragBy(origin, {30, 45});
    sash->dragStarted(info);
    ASSERT_NE(sash->hint(), nullptr);
    EXPECT_EQ(sash->hint()->GetScreenRect(), sash->GetScreenRect());
    sash->dragMoved(info);
    // A vertical sash drops the 45 pixels down and keeps the 30 across.
    EXPECT_EQ(sash->hint()->GetScreenPosition(), origin + wxPoint(30, 0));
    EXPECT_TRUE(handler.moves.empty());
    EXPECT_TRUE(sash->drop(false, info));
    EXPECT_EQ(sash->hint(), nullptr);
    ASSERT_EQ(handler.moves.size(), 1u);
    EXPECT_EQ(handler.moves.front(), origin + wxPoint(30, 0));

    DockSash* bar = makeSash(wxHORIZONTAL);
    const wxPoint barOrigin = bar->GetScreenPosition();
    // The limit is in screen coordinates, hence taken from the bar's own position. The asked 60
    // down is cut to 10, and the -20 across is ignored because a horizontal bar moves only in y.
    handler.limitY = barOrigin.y + 10;
    auto down = dragBy(barOrigin, {-20, 60});
    bar->dragStarted(down);
    bar->dragMoved(down);
    EXPECT_EQ(bar->hint()->GetScreenPosition(), wxPoint(barOrigin.x, barOrigin.y + 10));
    bar->drop(false, down);
    EXPECT_EQ(handler.moves.back(), wxPoint(barOrigin.x, barOrigin.y + 10));
}

TEST_F(DockSashTest, ACancelledDragOnlyRemovesTheHint)
{
    DockSash* sash = makeSash(wxHORIZONTAL);
    auto info = dragBy(sash->GetScreenPosition(), {0, 20});
    sash->dragStarted(info);
    sash->dragMoved(info);
    EXPECT_TRUE(sash->drop(true, info));
    EXPECT_EQ(sash->hint(), nullptr);
    EXPECT_TRUE(handler.moves.empty());
}

} // namespace
