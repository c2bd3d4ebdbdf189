/*
 * Exercises two zooming scroll bars: a horizontal one working in 64-bit positions and a vertical
 * one working in fractions of 1. Mouse events and drag moves are handed straight to the bars, and
 * their signals are collected in a list to compare with the range. Paging while the button is held
 * runs on a hand-driven clock, so no test waits for real time. The first bar makes a clock of its
 * own for each paging, whereas bars of the second kind share one timer, whose factory must be put
 * back afterwards.
 */
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_zoomscrollbar.h"
#include "ulvo_gui_wx_zoomscrollbar2.h"

#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using Range = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// Ticks only when the test says so.
struct ManualClockState
{
    // Tests call this to let one interval pass; stopping the clock does not clear it, so `running`
    // has to be checked separately.
    std::function<void()> tick;
    int interval = 0;
    bool running = false;
    // Counts constructed clocks, which tells a shared timer from one made anew.
    int made = 0;
};

// Keeps its data in a shared state object, so a test can still read it after the bar has destroyed
// the clock.
class ManualClock : public uw::IntervalClock
{
public:
    explicit ManualClock(std::shared_ptr<ManualClockState> state) : m_state(std::move(state))
    {
        ++m_state->made;
    }
    // Destroying the clock counts as stopping it. Clocks sharing one state must therefore not
    // overlap, or the end of the old one would clear the flag of the new one.
    ~ManualClock() override { m_state->running = false; }
    void start(int milliseconds, std::function<void()> tick) override
    {
        m_state->interval = milliseconds;
        m_state->tick = std::move(tick);
        m_state->running = true;
    }
    void stop() override { m_state->running = false; }

private:
    std::shared_ptr<ManualClockState> m_state;
};

class ZoomScrollBar2Test : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        bar = new uw::ZoomScrollBar2(frame);
        // 17 pixels of minimum thumb leave 400 pixels of travel.
        bar->SetSize(0, 0, 417, 16);
        clock = std::make_shared<ManualClockState>();
        // The lambda holds its own share of the state, so clocks can be made without reaching back
        // into the fixture.
        bar->setClockFactory([state = clock] { return std::make_unique<ManualClock>(state); });
        // The four signals go into one list under their names, so tests can check their order as
        // well as their values.
        bar->changed.connect(
            [this](std::int64_t p, std::int64_t v, std::int64_t t) {
                emitted.push_back({"changed", Range{p, v, t}});
            });
        bar->thumbDragged.connect(
            [this](std::int64_t p, std::int64_t v, std::int64_t t) {
                emitted.push_back({"thumb", Range{p, v, t}});
            });
        bar->startEndDragged.connect(
            [this](std::int64_t p, std::int64_t v, std::int64_t t) {
                emitted.push_back({"start", Range{p, v, t}});
            });
        bar->endEndDragged.connect(
            [this](std::int64_t p, std::int64_t v, std::int64_t t) {
                emitted.push_back({"end", Range{p, v, t}});
            });
    }
    void TearDown() override
    {
        // The drag handler is one object for the whole program, so a drag left open would carry
        // over into the next test with a bar that is gone. A handler can be set before any drag is
        // under way, hence both questions.
        if (uw::DragEventHandler::instance().isDragging() || uw::DragEventHandler::instance().handler())
            uw::DragEventHandler::instance().endDrag(false);
        ShownFrameFixture::TearDown();
    }

    void mouse(wxEventType type, const wxPoint& point)
    {
        wxMouseEvent event(type);
        event.SetEventObject(bar);
        event.SetPosition(point);
        // A hand-made event carries no button state, so it is set here for presses and double
        // clicks.
        event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
        bar->ProcessWindowEvent(event);
    }

    // Presses on the thumb at `press` and moves the pointer `dx` pixels along the bar.
    void drag(const wxPoint& press, int dx)
    {
        mouse(wxEVT_LEFT_DOWN, press);
        // A press on the track would start paging instead of a drag. A failing ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_TRUE(uw::DragEventHandler::instance().isActiveHandler(bar));
        uw::DragInfo info;
        // Drag positions are in screen coordinates; the start must match the press, since the
        // movement is measured from it.
        info.start = bar->ClientToScreen(press);
        info.current = info.start + wxPoint(dx, 0);
        info.button = 1;
        bar->dragMoved(info);
    }

    Range range() const { return {bar->position(), bar->visible(), bar->total()}; }
    // The middle is clear of the end zones, so a press there grabs the body and scrolls instead of
    // zooming.
    int thumbMiddle() const { return bar->thumbRect().x + bar->thumbRect().width / 2; }

    uw::ZoomScrollBar2* bar = nullptr;
    std::shared_ptr<ManualClockState> clock;
    std::vector<std::pair<std::string, Range>> emitted;
};

TEST_F(ZoomScrollBar2Test, RangeRatiosAndVisibleLimits)
{
    EXPECT_EQ(bar->zoomRatio(), 1.0);
    EXPECT_EQ(bar->offsetRatio(), 0.0);
    bar->setRange(40, 20, 100);
    // Zoom is 20 / 100. The offset is measured against the free part, 40 / (100 - 20) = 0.5, so it
    // reaches 1 at the far end.
    EXPECT_DOUBLE_EQ(bar->zoomRatio(), 0.2);
    EXPECT_DOUBLE_EQ(bar->offsetRatio(), 0.5);

    bar->setMinVisible(10);
    // The requested 4 is raised to 10, which changes the range. The same request then ends in the
    // same raised range, so it returns false.
    EXPECT_TRUE(bar->setRange(0, 4, 100));
    EXPECT_EQ(bar->visibleSize(), 10);
    EXPECT_FALSE(bar->setRange(0, 4, 100));
    bar->setMaxVisible(50);
    // 80 is cut to the maximum visible size of 50.
    bar->setValues(0, 80, 100);
    EXPECT_EQ(bar->visible(), 50);
    EXPECT_TRUE(emitted.empty()) << "setting values announces nothing";

    bar->setPositionNotify(5);
    // Repeating the position changes nothing and sends nothing, so one signal is expected for the
    // two calls.
    bar->setPositionNotify(5);
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].second, (Range{5, 50, 100}));

    // A total of 0 would be a divisor in the ratios; the bar treats it as everything being
    // visible.
    bar->setValues(0, 0, 0);
    EXPECT_EQ(bar->visibleFraction(), 1.0);
    EXPECT_EQ(bar->thumbRect().width, 417) << "an empty total shows a full-length thumb";
}

TEST_F(ZoomScrollBar2Test, DraggingTheBodyScrollsAndStopsAtTheEnds)
{
    bar->setValues(0, 100, 1000);
    const wxPoint press(thumbMiddle(), 8);
    // The thumb is 17 + 400 / 10 = 57 pixels long and free to travel, so 40 pixels mean 40 / 400 *
    // 1000 = 100 units.
    drag(press, 40);
    EXPECT_EQ(range(), (Range{100, 100, 1000})) << "40 of 400 pixels are a tenth of the total";
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[0].first, "changed");
    EXPECT_EQ(emitted[1].first, "thumb");
    EXPECT_EQ(emitted[1].second, range());

    uw::DragInfo info;
    info.start = bar->ClientToScreen(press);
    // Further moves reuse the original start point, so they count from the position at the press
    // and do not add up. The limits are 1000 - 100 = 900 and 0.
    info.current = info.start + wxPoint(5000, 0);
    bar->dragMoved(info);
    EXPECT_EQ(bar->position(), 900);
    info.current = info.start - wxPoint(5000, 0);
    bar->dragMoved(info);
    EXPECT_EQ(bar->position(), 0);
    info.current = info.start;
    bar->dragMoved(info);
    EXPECT_EQ(bar->position(), 0) << "a grab without movement keeps the position it started from";
}

TEST_F(ZoomScrollBar2Test, DraggingTheEndsZoomsWithinTheLimits)
{
    bar->setMinVisible(10);
    bar->setValues(500, 200, 1000);
    const wxRect thumb = bar->thumbRect();
    // The thumb runs from pixel 200 to 296, and the press lands just inside its far end. 400
    // pixels back would be 1000 units, more than the 200 visible, so the minimum of 10 applies.
    drag(wxPoint(thumb.GetRight() - 1, 8), -400);
    EXPECT_EQ(range(), (Range{500, 10, 1000})) << "the far end stops at the minimum visible";
    EXPECT_EQ(emitted.back().first, "end");
    // The grab has to end before the next press, because the drag handler is shared.
    uw::DragEventHandler::instance().endDrag();

    emitted.clear();
    // With -1 as the limit the visible size may shrink to 1. The far end stays at 500 + 200 = 700,
    // so the start stops at 699.
    bar->setMinVisible(-1);
    bar->setValues(500, 200, 1000);
    drag(wxPoint(bar->thumbRect().x + 1, 8), 1000);
    EXPECT_EQ(range(), (Range{699, 1, 1000})) << "the start end stays before the far end";
    EXPECT_EQ(emitted.back().first, "start");
    uw::DragEventHandler::instance().endDrag();

    bar->setValues(500, 200, 1000);
    drag(wxPoint(bar->thumbRect().GetRight() - 1, 8), 4000);
    EXPECT_EQ(range(), (Range{500, 500, 1000})) << "the far end stops at the total";
}

TEST_F(ZoomScrollBar2Test, NanosecondTotalsOfLongLogsDoNotOverflow)
{
    // Some 185 days in nanoseconds, on a bar of 2000 pixels of travel.
    bar->SetSize(0, 0, 2017, 16);
    // Multiplying this total by 2000 pixels gives 3.2e19, beyond the signed 64-bit limit of about
    // 9.2e18, so plain integer scaling would overflow.
    const std::int64_t total = 16'000'000'000'000'000;
    bar->setValues(total / 2, total / 10, total);
    EXPECT_EQ(bar->thumbRect().x, 1000);
    // A tenth of the 2000 pixels of travel, plus the minimum thumb.
    EXPECT_EQ(bar->thumbRect().width, 200 + 17);

    bar->setValues(0, total / 100, total);
    // Half of the 2000 pixels of travel moves the position by half the total.
    drag(wxPoint(thumbMiddle(), 8), 1000);
    EXPECT_EQ(bar->position(), total / 2);
    uw::DragEventHandler::instance().endDrag();

    bar->setValues(0, total / 100, total);
    bar->scrollByPixels(1017);
    // Scrolling by pixels uses another scale than dragging: the full length of 2017 pixels stands
    // for the free units, total minus visible, and the result is cut to a whole number.
    EXPECT_EQ(bar->position(), std::int64_t(double(total - total / 100) * 1017 / 2017));
}

TEST_F(ZoomScrollBar2Test, AHiddenBarDoesNotScroll)
{
    // With no length there is nothing to divide pixels by, so scrolling must leave the position
    // alone and stay silent.
    bar->SetSize(0, 0, 0, 0);
    bar->setValues(10, 10, 100);
    bar->scrollByPixels(5);
    EXPECT_EQ(bar->position(), 10);
    EXPECT_TRUE(emitted.empty());
}

TEST_F(ZoomScrollBar2Test, HoldingOnTheTrackPagesAtOnceAndOnEveryTick)
{
    bar->setValues(0, 100, 1000);
    const wxPoint track(bar->thumbRect().GetRight() + 100, 8);
    mouse(wxEVT_LEFT_DOWN, track);
    // 5 pixels of 417 of the 900 free units.
    const std::int64_t page = std::int64_t(900.0 * 5 / 417);
    EXPECT_EQ(bar->position(), page);
    ASSERT_TRUE(clock->running);
    EXPECT_EQ(clock->interval, 100);
    clock->tick();
    clock->tick();
    EXPECT_EQ(bar->position(), 3 * page);
    // Leaving the window ends the paging just as releasing the button does.
    mouse(wxEVT_LEAVE_WINDOW, track);
    EXPECT_FALSE(clock->running);
    EXPECT_FALSE(bar->isPaging());

    // At position 30 the thumb starts at pixel 12, so pixel 0 is on the track before it and the
    // bar goes back from 30 to 20.
    mouse(wxEVT_LEFT_DOWN, wxPoint(0, 8));
    EXPECT_EQ(bar->position(), 2 * page) << "a press before the thumb pages back";
    mouse(wxEVT_LEFT_UP, wxPoint(0, 8));
    EXPECT_FALSE(clock->running);
    EXPECT_EQ(clock->made, 2) << "each paging makes its timer anew";
}

TEST_F(ZoomScrollBar2Test, DoubleClicksReportThePointAndTheThumb)
{
    bar->setValues(400, 200, 1000);
    std::vector<std::string> seen;
    bar->doubleClicked.connect([&](wxPoint) { seen.push_back("bar"); });
    bar->thumbDoubleClicked.connect([&](wxPoint) { seen.push_back("thumb"); });
    // On the body both signals come, the general one first.
    mouse(wxEVT_LEFT_DCLICK, wxPoint(thumbMiddle(), 8));
    EXPECT_EQ(seen, (std::vector<std::string>{"bar", "thumb"}));
    seen.clear();
    mouse(wxEVT_LEFT_DCLICK, wxPoint(bar->thumbRect().x + 1, 8));
    EXPECT_EQ(seen, (std::vector<std::string>{"bar"})) << "an end is not the thumb's body";
    // With the ends switched off, the point that just counted as an end belongs to the body.
    bar->setEndsActive(false);
    EXPECT_EQ(bar->hitTest(wxPoint(bar->thumbRect().x + 1, 8)), uw::ZoomScrollBar2::Body);
}

TEST_F(ZoomScrollBar2Test, PaintsTrackThumbAndEndSeparators)
{
    bar->setValues(400, 200, 1000);
    const uw::ScrollBarColours colours;
    wxBitmap bitmap(417, 16, 24);
    {
        // The inner block ends the DC before the bitmap is converted, since a bitmap should not be
        // read while still selected into one.
        wxMemoryDC dc(bitmap);
        bar->paintTo(dc, wxSize(417, 16));
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxRect thumb = bar->thumbRect();
    // 400 of 1000 units put the thumb at pixel 160, and 200 units make it 17 + 80 = 97 long; one
    // pixel is left free on either side across the bar.
    EXPECT_EQ(thumb, wxRect(160, 1, 97, 14));
    EXPECT_EQ(pixel(image, 50, 8), colours[0]);
    EXPECT_EQ(pixel(image, thumb.x + thumb.width / 2, 8), colours[1]);
    // Row 3 is inside the thumb's rectangle, which begins at row 1, yet still shows the track
    // colour because the painted thumb is slimmer than the area that can be grabbed.
    EXPECT_EQ(pixel(image, thumb.x + thumb.width / 2, 3), colours[0]) << "narrowed by 3 pixels across";
    EXPECT_EQ(pixel(image, thumb.x + 6, 8), colours[0]) << "separator after the start end";
    EXPECT_EQ(pixel(image, thumb.GetRight() - 6, 8), colours[0]) << "separator before the far end";
    EXPECT_EQ(pixel(image, thumb.x + 2, 8), colours[1]);
}

TEST_F(ZoomScrollBar2Test, MinimumThumbAndEndZonesFollowTheResolution)
{
    // Twice the usual 96 dpi. Declared before `scope`, so it is destroyed after the object built
    // from it.
    const uw::FixedDpiSource dpi(192);
    const uw::ScopedDpiSource scope(dpi);
    bar->SetSize(0, 0, 434, 16);
    bar->setValues(0, 0, 1000);
    // With nothing visible the thumb has its minimum length, 2 * 17 pixels. The end zone takes
    // pixels 0 to 11, so 12 is the first one of the body.
    EXPECT_EQ(bar->thumbRect().width, 34);
    EXPECT_EQ(bar->hitTest(wxPoint(11, 8)), uw::ZoomScrollBar2::StartEnd);
    EXPECT_EQ(bar->hitTest(wxPoint(12, 8)), uw::ZoomScrollBar2::Body);
}

class ZoomScrollBarTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        clock = std::make_shared<ManualClockState>();
        // Set on the timer class rather than on a bar, because paging bars share the timer; done
        // before the bar exists.
        uw::ZoomScrollBarTimer::setClockFactory([state = clock]
                                                { return std::make_unique<ManualClock>(state); });
        bar = makeBar();
        bar->rangeChanged.connect(
            [this](double size, double position) {
                emitted.push_back({size, position});
            });
    }
    void TearDown() override
    {
        if (uw::DragEventHandler::instance().isDragging() || uw::DragEventHandler::instance().handler())
            uw::DragEventHandler::instance().endDrag(false);
        // The factory outlives the fixture, so it is cleared here to keep later tests from getting
        // the manual clock.
        uw::ZoomScrollBarTimer::setClockFactory({});
        ShownFrameFixture::TearDown();
    }

    // Vertical, with 400 pixels of travel beyond the 17-pixel minimum thumb.
    uw::ZoomScrollBar* makeBar()
    {
        auto* made = new uw::ZoomScrollBar(frame);
        made->SetSize(0, 0, 16, 417);
        return made;
    }
    // Takes the target bar because one test presses two of them. The x of 8 is the middle of the
    // 16-pixel width.
    static void mouse(uw::ZoomScrollBar* target, wxEventType type, int y)
    {
        wxMouseEvent event(type);
        event.SetEventObject(target);
        event.SetPosition(wxPoint(8, y));
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        target->ProcessWindowEvent(event);
    }
    // Presses on the thumb at `y` and moves the pointer `dy` pixels along the bar.
    void drag(int y, int dy)
    {
        mouse(bar, wxEVT_LEFT_DOWN, y);
        // Ensures that the press hit the thumb; on the track the bar would page and no drag would
        // follow.
        ASSERT_TRUE(uw::DragEventHandler::instance().isActiveHandler(bar));
        uw::DragInfo info;
        info.start = bar->ClientToScreen(wxPoint(8, y));
        info.current = info.start + wxPoint(0, dy);
        info.button = 1;
        bar->dragMoved(info);
    }

    uw::ZoomScrollBar* bar = nullptr;
    std::shared_ptr<ManualClockState> clock;
    std::vector<std::pair<double, double>> emitted;
};

TEST_F(ZoomScrollBarTest, RangeIsClampedAndOnlyChangesAreAnnounced)
{
    EXPECT_EQ(bar->thumbRect(), wxRect(0, 0, 16, 417)) << "a new bar shows everything";
    EXPECT_EQ(bar->freeLength(), 0);
    // With no free length there is nothing to scroll through. The size of 2 is cut to 1, which is
    // the size already set, so neither call sends a signal.
    bar->scrollByPixels(50);
    bar->setSize(2);
    EXPECT_EQ(bar->size(), 1.0);
    EXPECT_TRUE(emitted.empty());

    // The position is cut from 2 to 1.0, so the later request for 1 finds the range unchanged and
    // stays silent.
    bar->setRange(0.5, 2);
    EXPECT_EQ((std::pair{bar->size(), bar->position()}), (std::pair{0.5, 1.0}));
    EXPECT_EQ(emitted.size(), 1u);
    bar->setRange(0.5, 1);
    EXPECT_EQ(emitted.size(), 1u) << "the same range again";
    bar->setSize(0);
    // A size of 0 is raised to the minimum, which matches the shortest thumb of 17 pixels.
    EXPECT_EQ(bar->size(), uw::ZoomScrollBar::kMinimumSize);
    EXPECT_EQ(bar->thumbRect().height, 17);

    bar->setRange(0.5, 0.5);
    const int free = bar->freeLength();
    EXPECT_EQ(free, 417 - bar->thumbRect().height);
    bar->scrollByPixels(-free / 2);
    // Integer division cuts towards zero, so -free / 2 equals -(free / 2) for odd lengths too, and
    // the expected value divides the same way.
    EXPECT_NEAR(bar->position(), 0.5 - double(free / 2) / free, 1e-12);
    bar->scrollByPixels(-free);
    EXPECT_EQ(bar->position(), 0.0);
}

TEST_F(ZoomScrollBarTest, DraggingScrollsOrStretchesTheThumb)
{
    drag(200, 30);
    EXPECT_EQ(bar->position(), 0.0) << "a full thumb has nowhere to go";
    // Unlike the setters, a drag move sends the signal even when the range stays as it was.
    ASSERT_EQ(emitted.size(), 1u) << "the range is announced all the same";
    EXPECT_EQ(emitted[0], (std::pair{1.0, 0.0}));
    uw::DragEventHandler::instance().endDrag();

    bar->setRange(0.5, 0);
    // GetBottom() is the last row inside the thumb, so one more gives the edge that must not move.
    const int farEnd = bar->thumbRect().GetBottom() + 1;
    drag(1, 1000);
    EXPECT_EQ(bar->thumbRect().height, 17) << "the start end stops at the minimum thumb";
    EXPECT_EQ(bar->thumbRect().GetBottom() + 1, farEnd) << "the far end stays";
    uw::DragEventHandler::instance().endDrag();

    bar->setRange(0.5, 0);
    const int thumb = bar->thumbRect().height;
    drag(thumb - 2, 100);
    // The inverse of the thumb length: the pixels beyond 17, out of 400, are spread over sizes
    // 0.0001 to 1. A length of 17 gives 0.0001, 217 gives 0.50005 and 417 gives 1.
    EXPECT_NEAR(bar->size(), (thumb + 100 - 17) * (1 - 0.0001) / 400 + 0.0001, 1e-12);
    EXPECT_EQ(bar->position(), 0.0);
    uw::DragEventHandler::instance().endDrag();

    bar->setRange(0.25, 0);
    const int quarter = bar->thumbRect().height;
    drag(quarter / 2, 50);
    // Scrolling divides by the free length, which is the bar without the thumb, and not by the 400
    // pixels used for zooming.
    EXPECT_NEAR(bar->position(), 50.0 / (417 - quarter), 1e-12);
    EXPECT_EQ(bar->size(), 0.25) << "scrolling keeps the size";
}

TEST_F(ZoomScrollBarTest, PagingBarsShareOneTimer)
{
    bar->setRange(0.25, 0);
    // Both bars lie on the same spot of the frame, which does no harm because events are handed to
    // their target directly.
    uw::ZoomScrollBar* other = makeBar();
    // Position 1 puts the thumb at the very end, so a press at row 1 lies before it.
    other->setRange(0.25, 1);
    const int free = bar->freeLength();

    mouse(bar, wxEVT_LEFT_DOWN, 400);
    EXPECT_NEAR(bar->position(), 5.0 / free, 1e-12) << "a page at once";
    ASSERT_TRUE(clock->running);
    EXPECT_EQ(clock->interval, 100);
    // The second bar pages once on the press and once on the tick, and the tick moves the first
    // bar as well; both are then 10 pixels' worth from where they began.
    mouse(other, wxEVT_LEFT_DOWN, 1);
    clock->tick();
    EXPECT_NEAR(bar->position(), 10.0 / free, 1e-12);
    EXPECT_NEAR(other->position(), 1 - 10.0 / free, 1e-12) << "a press before the thumb pages back";
    EXPECT_EQ(clock->made, 1);

    mouse(bar, wxEVT_LEAVE_WINDOW, 400);
    clock->tick();
    EXPECT_NEAR(bar->position(), 10.0 / free, 1e-12) << "leaving stops that bar only";
    EXPECT_TRUE(clock->running);
    // A child window is deleted at once, so the next tick comes after a bar has gone in the middle
    // of its paging.
    other->Destroy();
    clock->tick();
    EXPECT_FALSE(uw::ZoomScrollBarTimer::instance()->isPaging(other));
    mouse(bar, wxEVT_LEFT_DOWN, 400);
    // No other bar is paging any more, so this release must also stop the shared clock.
    mouse(bar, wxEVT_LEFT_UP, 400);
    EXPECT_FALSE(clock->running) << "the last bar to stop stops the timer";
}

} // namespace
