/*
 * Calls the drag callbacks of a RubberBandSelect by hand, in the order start, move, drop,
 * finished, and logs what it signals. Rectangles and the end of a drag go into one list, so their
 * order can be checked as well as their values. Points are given relative to the frame and turned
 * into screen coordinates first.
 */
#include "dock_rubberband.h"

#include "shown_frame_fixture.h"

namespace
{

class RubberBandTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        forceDockOverlayCompositing(false);
        band.setWindow(frame);
        band.rectChanged().connect([this](const wxRect& rect) { events.push_back(rect); });
        // An impossible rectangle marks the finished signal in the shared list.
        band.finished().connect([this] { events.push_back(wxRect(-1, -1, -1, -1)); });
        band.clicked().connect([this](const ulvo::gui::wx::DragInfo&) { ++clicks; });
    }
    void TearDown() override
    {
        // The override outlives the fixture, so it has to be lifted for later tests.
        forceDockOverlayCompositing(std::nullopt);
        ShownFrameFixture::TearDown();
    }
    ulvo::gui::wx::DragInfo dragFrom(const wxPoint& windowPoint)
    {
        ulvo::gui::wx::DragInfo info;
        info.start = frame->GetScreenPosition() + windowPoint;
        info.current = info.start;
        return info;
    }
    void moveTo(ulvo::gui::wx::DragInfo& info, const wxPoint& windowPoint)
    {
        info.current = frame->GetScreenPosition() + windowPoint;
        band.dragMoved(info);
    }

    RubberBandSelect band;
    std::vector<wxRect> events;
    int clicks = 0;
};

TEST_F(RubberBandTest, ReportsTheSpannedRectangleClippedToTheWindow)
{
    ulvo::gui::wx::DragInfo info = dragFrom({10, 10});
    EXPECT_TRUE(band.startsAtOnce(info));
    band.dragStarted(info);
    ASSERT_NE(band.hintFrame(), nullptr);
    EXPECT_EQ(band.hintFrame()->GetName(), "RubberHintFrame");
    EXPECT_FALSE(band.hintFrame()->IsShown());
    moveTo(info, {5, 20});
    EXPECT_TRUE(band.hintFrame()->IsShown());
    // Both end pixels count: x 5 to 10 is 6 wide and y 10 to 20 is 11 high.
    EXPECT_EQ(band.hintFrame()->hintRect(), wxRect(5, 10, 6, 11));
    const wxSize size = frame->GetSize();
    moveTo(info, {size.x + 50, -30});
    // Clipped to the frame, the span runs from x 10 to size.x - 1 and from y 0 to 10.
    EXPECT_EQ(events.back(), wxRect(10, 0, size.x - 10, 11));
    // A cancelled drag still ends with finished, after the last rectangle.
    EXPECT_TRUE(band.drop(true, info));
    band.finished(true, info);
    EXPECT_EQ(band.hintFrame(), nullptr);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], wxRect(5, 10, 6, 11));
    EXPECT_EQ(events[2], wxRect(-1, -1, -1, -1));
    EXPECT_EQ(clicks, 0);
}

TEST_F(RubberBandTest, AClickShowsNoFrameAndReportsOnlyTheClick)
{
    ulvo::gui::wx::DragInfo info = dragFrom({10, 10});
    band.clicked(info);
    EXPECT_FALSE(band.drop(false, info));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(band.hintFrame(), nullptr);
}

} // namespace
