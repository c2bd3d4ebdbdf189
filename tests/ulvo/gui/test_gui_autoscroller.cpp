#include "gui_pump.h"
#include "ulvo_animtimer.h"
#include "ulvo_clock.h"
#include "ulvo_gui_wx_autoscroller.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

namespace
{

using ulvo::gui::wx::AutoScroller;

std::uint32_t g_fakeMilliseconds = 0;

// Time stands still unless the test moves it.
class FakeClock
{
public:
    FakeClock()
    {
        ulvo::ClockSource fake = ulvo::clockSource();
        fake.milliseconds = [] { return g_fakeMilliseconds; };
        fake.timeOfDayMs = [] { return std::uint32_t{1000}; };
        m_real = ulvo::setClockSource(fake);
    }
    ~FakeClock() { ulvo::setClockSource(m_real); }
    void advance(std::uint32_t milliseconds) { g_fakeMilliseconds += milliseconds; }

private:
    ulvo::ClockSource m_real;
};

struct Step
{
    int orientation;
    int direction;
    bool operator==(const Step&) const = default;
};

class AutoScrollerTest : public ::testing::Test
{
protected:
    AutoScrollerTest()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "scroll", wxPoint(40, 40), wxSize(300, 300));
        m_window = new wxPanel(m_frame);
        m_frame->Show();
        m_scroller.setScrollFunction(this, &AutoScrollerTest::record);
    }
    ~AutoScrollerTest() override
    {
        m_scroller.stop();
        m_frame->Destroy();
    }

    static void record(void* context, const wxPoint&, int orientation, int direction)
    {
        static_cast<AutoScrollerTest*>(context)->m_steps.push_back({orientation, direction});
    }

    // A window of the given client size; the pointer is given in its client coordinates.
    void sizeWindow(int width, int height) { m_window->SetSize(0, 0, width, height); }
    void point(int x, int y) { m_scroller.update(m_window, m_window->ClientToScreen(wxPoint(x, y))); }

    FakeClock m_clock;
    wxFrame* m_frame = nullptr;
    wxPanel* m_window = nullptr;
    AutoScroller m_scroller;
    std::vector<Step> m_steps;
};

TEST_F(AutoScrollerTest, DirectionFollowsTheEdgeZones)
{
    sizeWindow(200, 100);
    struct Case
    {
        int x, y, horizontal, vertical;
    };
    // Zone 20: limits at 20 and 179 across, 20 and 79 down.
    const Case cases[] = {
        {100, 50, 0, 0},  {20, 50, -1, 0},  {21, 50, 0, 0},   {179, 50, +1, 0}, {178, 50, 0, 0},
        {-30, 50, -1, 0}, {100, 20, 0, -1}, {100, 79, 0, +1}, {100, 78, 0, 0},  {300, 200, +1, +1},
    };
    for (const Case& c : cases)
    {
        point(c.x, c.y);
        EXPECT_EQ(m_scroller.horizontalDirection(), c.horizontal) << c.x << "," << c.y;
        EXPECT_EQ(m_scroller.verticalDirection(), c.vertical) << c.x << "," << c.y;
    }
}

TEST_F(AutoScrollerTest, WindowNarrowerThanTwoZonesSplitsAtItsCentreLine)
{
    sizeWindow(31, 100);
    // Centre line at (31 - 1) / 2 = 15.
    point(15, 50);
    EXPECT_EQ(m_scroller.horizontalDirection(), -1);
    point(14, 50);
    EXPECT_EQ(m_scroller.horizontalDirection(), -1);
    point(16, 50);
    EXPECT_EQ(m_scroller.horizontalDirection(), +1);
}

TEST_F(AutoScrollerTest, IntervalShrinksWithDepth)
{
    sizeWindow(200, 100);
    point(100, 20);
    EXPECT_DOUBLE_EQ(m_scroller.verticalInterval(), 0.5);
    point(100, 18);
    EXPECT_NEAR(m_scroller.verticalInterval(), 0.05 + 0.45 * std::exp(-1.0), 1e-12);
    point(100, -500);
    EXPECT_NEAR(m_scroller.verticalInterval(), 0.05, 1e-9);
}

TEST_F(AutoScrollerTest, FirstUpdateStepsAtOnceThenTicksWaitForTheInterval)
{
    sizeWindow(200, 100);
    point(-100, -100);
    EXPECT_TRUE(m_scroller.isRunning());
    const std::vector<Step> first{{wxVERTICAL, -1}, {wxHORIZONTAL, -1}};
    EXPECT_EQ(m_steps, first);
    m_steps.clear();

    // Deep outside: 50 ms between steps.
    m_clock.advance(40);
    m_scroller.onTick();
    EXPECT_TRUE(m_steps.empty());
    m_clock.advance(20);
    m_scroller.onTick();
    EXPECT_EQ(m_steps, first);

    // Moving inside changes only the parameters: no step without time passing.
    m_steps.clear();
    point(100, 50);
    m_clock.advance(1000);
    m_scroller.onTick();
    EXPECT_TRUE(m_steps.empty());

    m_scroller.stop();
    EXPECT_FALSE(m_scroller.isRunning());
}

TEST_F(AutoScrollerTest, StepsComeOnTheTicksOfTheSharedAnimationTimer)
{
    sizeWindow(200, 100);
    point(100, -100);
    m_steps.clear();
    EXPECT_TRUE(ulvo::gui::wx::AnimTimer::instance().tick.hasConnections());
    m_clock.advance(60);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !m_steps.empty(); }));
    EXPECT_EQ(m_steps.front(), (Step{wxVERTICAL, -1}));

    {
        AutoScroller dying;
        dying.update(m_window, m_window->ClientToScreen(wxPoint(100, -100)));
    }
    m_scroller.stop();
    EXPECT_FALSE(ulvo::gui::wx::AnimTimer::instance().tick.hasConnections());
}

TEST_F(AutoScrollerTest, WithoutAFunctionOnlyLinesScrollVertically)
{
    class LineCounter : public wxPanel
    {
    public:
        using wxPanel::wxPanel;
        bool ScrollLines(int lines) override
        {
            this->lines.push_back(lines);
            return true;
        }
        std::vector<int> lines;
    };
    auto* window = new LineCounter(m_frame);
    window->SetSize(0, 0, 200, 100);
    AutoScroller scroller;
    scroller.update(window, window->ClientToScreen(wxPoint(-50, 200)));
    m_clock.advance(600);
    scroller.onTick();
    EXPECT_EQ(window->lines, (std::vector<int>{1}));
    scroller.stop();
}

} // namespace
