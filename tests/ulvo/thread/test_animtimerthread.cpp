#include "ulvo_animtimer.h"
#include "ulvo_animtimerthread.h"
#include "ulvo_guiqueue.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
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
    // A pause longer than the test's time limit: a destruction that waited for it never ends.
    auto timer = started(std::int64_t{24} * 60 * 60 * 1000);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 1; }));
    timer->setPeriodMillis(0);
    timer.reset();
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(1, m_ticks);

    timer = started(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    timer.reset();
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_EQ(1, m_ticks);
}

TEST_F(AnimTimerThreadTest, AHeldClockPostsNothingUntilLetGo)
{
    auto timer = started(1);
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= 2; }));
    timer->setHeld(true);
    // One tick may have been on its way.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(20));
    const int held = m_ticks;
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(150));
    EXPECT_EQ(held, m_ticks);
    timer->setHeld(false);
    EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= held + 2; }));
}

// Nothing to animate, nothing to wake the program: the clock runs only while a slot is connected.
TEST_F(AnimTimerThreadTest, TheAnimationTimerIsHeldWhileNothingIsConnected)
{
    ulvo::gui::wx::AnimTimer timer(1000);
    EXPECT_TRUE(timer.clockThread().isHeld());
    struct Receiver : ulvo::GuardedObject
    {
    };
    const struct
    {
        const char* leaves;
        std::function<void(std::unique_ptr<Receiver>&)> leave;
    } cases[] = {
        {"disconnected", [&](std::unique_ptr<Receiver>& r) { timer.tick.disconnectReceiver(r.get()); }},
        {"destroyed", [](std::unique_ptr<Receiver>& r) { r.reset(); }},
    };
    for (const auto& c : cases)
    {
        auto receiver = std::make_unique<Receiver>();
        const int before = m_ticks;
        timer.tick.connect(receiver.get(), [this] { counted(); });
        EXPECT_FALSE(timer.clockThread().isHeld()) << c.leaves;
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return m_ticks >= before + 2; })) << c.leaves;
        c.leave(receiver);
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return timer.clockThread().isHeld(); }))
            << c.leaves;
    }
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

// Made before the shared timer and the GUI queue, so destroyed after them: it takes the ticks the
// clock, which nobody stops, still posts while the process exits.
struct TicksTakenDuringExit
{
    ~TicksTakenDuringExit()
    {
        const int before = ticks;
        // Only ends a child whose clock stopped, however loaded the machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (ticks < before + 2 && std::chrono::steady_clock::now() < deadline)
        {
            ulvo::gui::wx::GuiThreadQueue::runPosted();
            std::this_thread::yield();
        }
        if (ticks < before + 2)
            std::_Exit(1);
    }
    int ticks = 0;
};

TEST_F(AnimTimerThreadTest, TheSharedTimerTicksUntilTheProcessEnds)
{
    // A process of its own, so that nothing made the queue before the object that outlives it.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static TicksTakenDuringExit taker;
            ulvo::gui::wx::AnimTimer::setRate(ulvo::gui::wx::AnimTimer::kMaximumRate);
            ulvo::gui::wx::AnimTimer::instance().tick.connect([] { ++taker.ticks; });
            const bool ticked = ulvo::testing::runEventLoopUntil([] { return taker.ticks >= 2; });
            std::exit(ticked ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
