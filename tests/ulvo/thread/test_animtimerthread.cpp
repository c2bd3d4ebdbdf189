#include "ulvo_animtimer.h"
#include "ulvo_animtimerthread.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{

class AnimTimerThreadTest : public ulvo::testing::ConsoleAppTest
{
protected:
    static void countTick(void* context)
    {
        auto* self = static_cast<AnimTimerThreadTest*>(context);
        self->counted();
    }
    void counted()
    {
        m_onGuiThread = m_onGuiThread && std::this_thread::get_id() == m_guiThread;
        if (m_ticks < 2)
            m_tickTimes[m_ticks] = std::chrono::steady_clock::now();
        ++m_ticks;
    }
    // A loaded machine may run the event loop past the next period, so the first two ticks are
    // told apart by their spacing: a tick queued per busy period would follow at once.
    std::chrono::milliseconds spacingOfFirstTwo() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_tickTimes[1] - m_tickTimes[0]);
    }

    std::unique_ptr<ulvo::gui::wx::AnimTimerThread> started(std::int64_t periodMillis)
    {
        auto timer = std::make_unique<ulvo::gui::wx::AnimTimerThread>();
        timer->setPeriodMillis(periodMillis);
        timer->setTickCallback(this, &countTick);
        timer->start();
        return timer;
    }

    std::thread::id m_guiThread = std::this_thread::get_id();
    bool m_onGuiThread = true;
    std::atomic<int> m_ticks{0};
    std::chrono::steady_clock::time_point m_tickTimes[2];
};

TEST_F(AnimTimerThreadTest, AZeroPeriodStillTicksOnTheGuiThread)
{
    auto timer = started(0);
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 20; }));
    EXPECT_TRUE(m_onGuiThread);
}

TEST_F(AnimTimerThreadTest, ABusyGuiThreadFindsOneTickWaiting)
{
    auto timer = started(100);
    // The GUI thread is busy for several periods; the worker queues one tick and waits for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(0, m_ticks);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 2; }));
    EXPECT_GE(spacingOfFirstTwo(), std::chrono::milliseconds(80));
}

TEST_F(AnimTimerThreadTest, DestroyingDropsTheQueuedTickAndDoesNotWaitForThePause)
{
    auto timer = started(10000);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 1; }));
    timer->setPeriodMillis(0);
    const auto before = std::chrono::steady_clock::now();
    timer.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(1, m_ticks);

    timer = started(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    timer.reset();
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(1, m_ticks);
}

// The timer's ticks come from its clock thread, which hands one tick at a time to the GUI thread:
// a GUI thread that was busy for many periods finds one tick, not one per period.
TEST_F(AnimTimerThreadTest, TheAnimationTimerTicksFromItsClockThreadOneAtATime)
{
    ulvo::gui::wx::AnimTimer timer(200);
    EXPECT_TRUE(timer.clockThread().isRunning());
    timer.tick.connect([this] { counted(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(0, m_ticks);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 2; }));
    EXPECT_GE(spacingOfFirstTwo(), std::chrono::milliseconds(4)) << "one pause of 5 ms at 200 ticks a second";
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 10; }));
    EXPECT_TRUE(m_onGuiThread);
}

} // namespace
