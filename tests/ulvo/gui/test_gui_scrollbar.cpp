/*
 * Drives ScrollBar and WindowScrollBar with made-up mouse events and checks the position, the
 * repeat timer and the exact order of the scroll events sent. The theme mode in force when a bar
 * is created decides its kind: mode 1 gives the skinned bar, mode 0 the native one without a skin.
 * Events reach the handlers synchronously, so results can be checked right after each call; only
 * painting and window destruction need the event loop to run.
 */
#include "ulvo_gui_wx_scrollbar.h"

#include "scoped_theme_mode.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using ulvo::gui::wx::ScrollBar;
using ulvo::gui::wx::WindowScrollBar;
using Events = std::vector<std::string>;

const std::pair<wxEventTypeTag<wxScrollEvent>, const char*> kScrollEventNames[] = {
    {wxEVT_SCROLL_TOP, "top"},          {wxEVT_SCROLL_BOTTOM, "bottom"},
    {wxEVT_SCROLL_LINEUP, "line up"},   {wxEVT_SCROLL_LINEDOWN, "line down"},
    {wxEVT_SCROLL_PAGEUP, "page up"},   {wxEVT_SCROLL_PAGEDOWN, "page down"},
    {wxEVT_SCROLL_THUMBTRACK, "track"}, {wxEVT_SCROLL_THUMBRELEASE, "release"},
    {wxEVT_SCROLL_CHANGED, "changed"},
};

// A skinned vertical bar 17 x 200 in a shown frame, range 100 and page 10: the end arrow covers
// y 183..199, the track y 17..182 and the 16-pixel thumb starts at the track's top.
class SkinnedScrollBarTest : public ::testing::Test
{
protected:
    SkinnedScrollBarTest() : m_theme(1)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "bar", wxPoint(30, 30), wxSize(200, 240));
        // Not the frame's only child, which the frame would stretch over its client area.
        m_bar = new ScrollBar(new wxPanel(m_frame), wxVERTICAL);
        m_bar->SetSize(0, 0, 17, 200);
        m_bar->SetScrollbar(0, 10, 100, 10);
        m_frame->Show();
        wxYield();
        // Bound after the setup above, so the initial SetScrollbar call leaves nothing in
        // m_events.
        for (const auto& [type, name] : kScrollEventNames)
            m_bar->Bind(type, [this, name = std::string(name)](wxScrollEvent&) { m_events.push_back(name); });
    }
    ~SkinnedScrollBarTest() override
    {
        // A test may stop between press and release, and wxWidgets does not allow a window to be
        // destroyed while it holds the mouse capture.
        if (m_bar->HasCapture())
            m_bar->ReleaseMouse();
        m_frame->Destroy();
        // Destroy only schedules a top-level window for deletion. Yielding lets that happen while
        // m_theme, destroyed after this body, is still in force.
        wxYield();
    }

    // Hands the event straight to the bar, without moving the real pointer, so a point may lie far
    // outside the bar.
    void mouse(wxEventType type, const wxPoint& point)
    {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(m_bar);
        m_bar->GetEventHandler()->ProcessEvent(event);
    }
    // Empties the list as it returns it, so each expectation covers just the events since the
    // previous call.
    Events takeEvents() { return std::exchange(m_events, {}); }

    ScopedThemeMode m_theme;
    wxFrame* m_frame;
    ScrollBar* m_bar;
    Events m_events;
};

TEST_F(SkinnedScrollBarTest, IsSkinnedNeverFocusedAndKeepsItsValues)
{
    ASSERT_TRUE(m_bar->isSkinned());
    EXPECT_FALSE(m_bar->AcceptsFocus());
    EXPECT_FALSE(m_bar->AcceptsFocusFromKeyboard());
    EXPECT_EQ(m_bar->GetRange(), 100);
    EXPECT_EQ(m_bar->GetThumbSize(), 10);
    EXPECT_EQ(m_bar->GetPageSize(), 10);
    // The largest position is range less page, 100 - 10 = 90. The calls below rely on it: 500 is
    // cut to 90, and setting 90 again sends no event.
    EXPECT_EQ(m_bar->maxPosition(), 90);

    m_bar->SetThumbPosition(500);
    EXPECT_EQ(m_bar->GetThumbPosition(), 90);
    EXPECT_EQ(takeEvents(), Events{"changed"});
    m_bar->SetThumbPosition(90);
    EXPECT_TRUE(takeEvents().empty());
    // The result tells whether the position moved: 90 to 85 does, a step up from 0 does not.
    EXPECT_TRUE(m_bar->ScrollLines(-5));
    EXPECT_EQ(m_bar->GetThumbPosition(), 85);
    m_bar->SetThumbPosition(-3);
    EXPECT_EQ(m_bar->GetThumbPosition(), 0);
    EXPECT_FALSE(m_bar->ScrollLines(-1));

    // A range below the page leaves the position at 0, never below.
    m_bar->SetScrollbar(0, 10, 5, 10);
    // Range less page is 5 - 10 = -5 here, so the upper limit itself must be kept from going below
    // 0.
    m_bar->SetThumbPosition(3);
    EXPECT_EQ(m_bar->GetThumbPosition(), 0);
}

TEST_F(SkinnedScrollBarTest, HeldArrowStepsAtOnceAndOnEveryTick)
{
    // y 190 lies in the end arrow. The first step comes with the press itself, and "changed"
    // precedes the line event.
    mouse(wxEVT_LEFT_DOWN, wxPoint(8, 190));
    EXPECT_EQ(m_bar->GetThumbPosition(), 1);
    EXPECT_EQ(takeEvents(), (Events{"changed", "line down"}));
    ulvo::gui::wx::ScrollTimer* timer = m_bar->repeatTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(timer->GetInterval(), 100);

    // Stands in for two timer ticks, so the test needn't wait 100 ms for each.
    timer->Notify();
    timer->Notify();
    EXPECT_EQ(m_bar->GetThumbPosition(), 3);
    EXPECT_EQ(takeEvents(), (Events{"changed", "line down", "changed", "line down"}));

    mouse(wxEVT_LEFT_UP, wxPoint(8, 190));
    // The timer exists only while a button press repeats, so callers must expect null at other
    // times.
    EXPECT_EQ(m_bar->repeatTimer(), nullptr);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_FALSE(m_bar->HasCapture());

    // At the end the line event still comes, without a change.
    m_bar->SetThumbPosition(90);
    // Drops the "changed" sent by SetThumbPosition, which would otherwise show up in the next
    // expectation.
    takeEvents();
    mouse(wxEVT_LEFT_DOWN, wxPoint(8, 190));
    mouse(wxEVT_LEFT_UP, wxPoint(8, 190));
    EXPECT_EQ(takeEvents(), Events{"line down"});
    mouse(wxEVT_LEFT_DOWN, wxPoint(8, 5));
    mouse(wxEVT_LEFT_UP, wxPoint(8, 5));
    EXPECT_EQ(m_bar->GetThumbPosition(), 89);
    EXPECT_EQ(takeEvents(), (Events{"changed", "line up"}));
}

TEST_F(SkinnedScrollBarTest, PageAreasStepByAPage)
{
    mouse(wxEVT_LEFT_DOWN, wxPoint(8, 150));
    mouse(wxEVT_LEFT_UP, wxPoint(8, 150));
    EXPECT_EQ(m_bar->GetThumbPosition(), 10);
    EXPECT_EQ(takeEvents(), (Events{"changed", "page down"}));

    // The thumb of position 50 lies at y 99..114; above it is the page before.
    m_bar->SetThumbPosition(50);
    takeEvents();
    mouse(wxEVT_LEFT_DOWN, wxPoint(3, 40));
    EXPECT_EQ(m_bar->GetThumbPosition(), 40);
    ASSERT_NE(m_bar->repeatTimer(), nullptr);
    // The thumb now spans less than y 99, yet the pointer at y 40 is still above it, so the tick
    // pages on from 40 to 30.
    m_bar->repeatTimer()->Notify();
    EXPECT_EQ(m_bar->GetThumbPosition(), 30);
    mouse(wxEVT_LEFT_UP, wxPoint(3, 40));
    EXPECT_EQ(takeEvents(), (Events{"changed", "page up", "changed", "page up"}));
}

TEST_F(SkinnedScrollBarTest, ThumbPressAndDrag)
{
    // y 20 is 3 pixels into the thumb. Pressing it moves nothing and sends nothing; even without a
    // drag the release sends both closing events.
    mouse(wxEVT_LEFT_DOWN, wxPoint(8, 20));
    EXPECT_TRUE(takeEvents().empty());
    mouse(wxEVT_LEFT_UP, wxPoint(8, 20));
    EXPECT_EQ(takeEvents(), (Events{"release", "changed"}));

    // Dragging past the track's end stops at the last offset, the position at its maximum.
    mouse(wxEVT_LEFT_DOWN, wxPoint(8, 20));
    mouse(wxEVT_MOTION, wxPoint(8, 1020));
    EXPECT_EQ(m_bar->GetThumbPosition(), 90);
    // The track has 166 pixels and the thumb 16, so the last offset is 150. The skin maps it to
    // position 91, one past the bar's maximum, which is why the position is limited to 90
    // separately.
    EXPECT_EQ(m_bar->skin()->dragOffset(), m_bar->skin()->offsetOfPosition(91));
    // Still at the end, so no "track" event is added: three motions give two. Leaving the bar
    // sideways doesn't end the drag either.
    mouse(wxEVT_MOTION, wxPoint(300, 1500));
    // The offset is counted from the point of the press, not from the last motion: y 95 less y 20
    // is 75, although the pointer was at 1500 before.
    mouse(wxEVT_MOTION, wxPoint(8, 20 + 75));
    EXPECT_EQ(m_bar->GetThumbPosition(), m_bar->skin()->positionAtOffset(75));
    mouse(wxEVT_LEFT_UP, wxPoint(8, 95));
    EXPECT_EQ(takeEvents(), (Events{"track", "track", "release", "changed"}));
    EXPECT_EQ(m_bar->skin()->dragOffset(), -1);

    // A lost capture ends the drag; the thumb no longer follows.
    mouse(wxEVT_LEFT_DOWN, wxPoint(8, 20 + 75));
    wxMouseCaptureLostEvent lost;
    m_bar->GetEventHandler()->ProcessEvent(lost);
    const int position = m_bar->GetThumbPosition();
    mouse(wxEVT_MOTION, wxPoint(8, 150));
    EXPECT_EQ(m_bar->GetThumbPosition(), position);
}

// Repaints are asked for only when a value changed.
TEST_F(SkinnedScrollBarTest, SetScrollbarRepaintsOnlyOnChange)
{
    int paints = 0;
    m_bar->Bind(wxEVT_PAINT,
                [&paints](wxPaintEvent& event)
                {
                    ++paints;
                    // Lets the bar's own paint handler run as well; counting must not replace the
                    // painting.
                    event.Skip();
                });
    const auto settle = []
    {
        // Paint events may arrive late from the window system, so one yield might miss some.
        for (int round = 0; round < 5; ++round)
        {
            wxYield();
            wxMilliSleep(10);
        }
    };
    settle();
    // Discards the paints caused by showing the frame.
    paints = 0;
    m_bar->SetScrollbar(0, 10, 100, 10, true);
    settle();
    EXPECT_EQ(paints, 0);
    m_bar->SetScrollbar(0, 10, 100, 10, false);
    // The values do change here, but the last argument is false, so no repaint is asked for.
    // Position 5 below then differs from 4 and asks for one.
    m_bar->SetScrollbar(4, 10, 100, 10, false);
    settle();
    EXPECT_EQ(paints, 0);
    m_bar->SetScrollbar(5, 10, 100, 10, true);
    settle();
    EXPECT_GT(paints, 0);
}

TEST(WindowScrollBar, SendsWindowScrollEventsToItsParent)
{
    ScopedThemeMode theme(1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "window bar", wxPoint(30, 30), wxSize(200, 240));
    auto* parent = new wxPanel(frame);
    auto* bar = new WindowScrollBar(parent, wxHORIZONTAL);
    bar->SetSize(0, 0, 200, 17);
    bar->SetScrollbar(0, 10, 100, 10);
    frame->Show();
    Events events;
    parent->Bind(wxEVT_SCROLLWIN_LINEDOWN,
                 [&events](wxScrollWinEvent& event)
                 {
                     events.push_back("window line down " + std::to_string(event.GetPosition()) +
                                      (event.GetOrientation() == wxHORIZONTAL ? " horizontal" : " vertical"));
                 });
    parent->Bind(wxEVT_SCROLL_CHANGED, [&events](wxScrollEvent&) { events.push_back("changed"); });
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    // The bar is 200 wide, so its end arrow covers x 183..199. The release further down has no
    // position of its own and still adds no step.
    press.SetPosition(wxPoint(195, 8));
    bar->GetEventHandler()->ProcessEvent(press);
    wxMouseEvent release(wxEVT_LEFT_UP);
    bar->GetEventHandler()->ProcessEvent(release);
    // The parent receives both kinds: the plain scroll event for the change, then the window
    // scroll event with the new position and the bar's orientation.
    EXPECT_EQ(events, (Events{"changed", "window line down 1 horizontal"}));

    bar->setFrozen(true);
    EXPECT_TRUE(bar->IsFrozen());
    bar->setFrozen(false);
    EXPECT_FALSE(bar->IsFrozen());
    frame->Destroy();
    wxYield();
}

TEST(ScrollBar, UnderTheSystemThemeIsTheToolkitsOwn)
{
    ScopedThemeMode theme(0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "native bar");
    auto* bar = new ScrollBar(frame, wxVERTICAL);
    EXPECT_FALSE(bar->isSkinned());
    // A native bar has no skin object, so code using skin() must allow for null.
    EXPECT_EQ(bar->skin(), nullptr);
    EXPECT_EQ(bar->GetName(), "scrollBar");
    EXPECT_TRUE(bar->IsVertical());
    bar->SetScrollbar(5, 10, 100, 10);
    EXPECT_EQ(bar->GetThumbPosition(), 5);
    EXPECT_EQ(bar->GetThumbSize(), 10);
    EXPECT_EQ(bar->GetRange(), 100);
    EXPECT_FALSE(bar->AcceptsFocus());
    frame->Destroy();
    wxYield();
}

} // namespace
