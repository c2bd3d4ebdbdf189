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
        self->m_onGuiThread = self->m_onGuiThread && std::this_thread::get_id() == self->m_guiThread;
        ++self->m_ticks;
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
};

} // namespace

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
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 1; }));
    EXPECT_EQ(1, m_ticks);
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
    timer.tick.connect(
        [this]
        {
            m_onGuiThread = m_onGuiThread && std::this_thread::get_id() == m_guiThread;
            ++m_ticks;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(0, m_ticks);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 1; }));
    EXPECT_EQ(1, m_ticks);
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 10; }));
    EXPECT_TRUE(m_onGuiThread);
}
