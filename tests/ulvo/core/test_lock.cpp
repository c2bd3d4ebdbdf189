#include "ulvo_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>

namespace
{

using ulvo::RecursiveLock;
using namespace std::chrono_literals;

// Time for a wrongly admitted thread to show itself; a slow machine can only hide a fault, never fake one.
constexpr auto settle = 50ms;

TEST(RecursiveLockTest, OwnerReentersWhileAnotherThreadWaitsForTheLastLeave)
{
    RecursiveLock lock;
    std::atomic<bool> entered{false};
    std::thread other;
    {
        RecursiveLock::ScopedLock outer(lock);
        {
            RecursiveLock::ScopedLock inner(lock);
            EXPECT_EQ(lock.depth(), 2);
            EXPECT_EQ(lock.owner(), std::this_thread::get_id());
            other = std::thread(
                [&]
                {
                    RecursiveLock::ScopedLock held(lock);
                    entered = true;
                });
            std::this_thread::sleep_for(settle);
        }
        EXPECT_EQ(lock.depth(), 1);
        EXPECT_EQ(lock.owner(), std::this_thread::get_id());
        std::this_thread::sleep_for(settle);
        EXPECT_FALSE(entered);
    }
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(lock.owner(), std::thread::id());
    EXPECT_EQ(lock.depth(), 0);
}

TEST(RecursiveLockTest, GuardLeavesWhenTheProtectedCodeThrows)
{
    RecursiveLock lock;
    EXPECT_THROW(
        {
            RecursiveLock::ScopedLock held(lock);
            throw std::runtime_error("failed");
        },
        std::runtime_error);
    EXPECT_EQ(lock.depth(), 0);
    auto elsewhere = std::async(std::launch::async,
                                [&]
                                {
                                    RecursiveLock::ScopedLock held(lock);
                                    return lock.depth();
                                });
    EXPECT_EQ(elsewhere.get(), 1);
}

TEST(RecursiveLockTest, WaitFreesTheLockAndRestoresTheBookkeeping)
{
    RecursiveLock lock;
    RecursiveLock::Condition condition;
    bool ready = false;
    std::thread::id seenOwner;
    std::int32_t seenDepth = 0;
    std::thread other;
    {
        RecursiveLock::ScopedLock held(lock);
        other = std::thread(
            [&]
            {
                RecursiveLock::ScopedLock mine(lock);
                seenOwner = lock.owner();
                seenDepth = lock.depth();
                ready = true;
                condition.notifyAll();
            });
        condition.wait(held, [&] { return ready; });
        EXPECT_EQ(lock.owner(), std::this_thread::get_id());
        EXPECT_EQ(lock.depth(), 1);
    }
    const std::thread::id otherId = other.get_id();
    other.join();
    EXPECT_EQ(seenOwner, otherId);
    EXPECT_EQ(seenDepth, 1);
}

TEST(RecursiveLockTest, TimedWaitReportsTheTimeout)
{
    RecursiveLock lock;
    RecursiveLock::Condition condition;
    RecursiveLock::ScopedLock held(lock);
    EXPECT_FALSE(condition.waitFor(held, 1ms));
    EXPECT_EQ(lock.owner(), std::this_thread::get_id());
    EXPECT_EQ(lock.depth(), 1);
}

TEST(RecursiveLockTest, WaitRefusesAnOwnerThatEnteredTwice)
{
    RecursiveLock lock;
    RecursiveLock::Condition condition;
    RecursiveLock::ScopedLock outer(lock);
    RecursiveLock::ScopedLock inner(lock);
    EXPECT_THROW(condition.wait(inner), std::logic_error);
    EXPECT_EQ(lock.depth(), 2);
}

TEST(AtomicTest, ConcurrentDecrementFromOneIsSeenByExactlyOneThread)
{
    for (int round = 0; round < 1000; ++round)
    {
        ulvo::thread::Atomic<int> count(1);
        int previous[2] = {};
        std::latch start(2);
        std::thread other(
            [&]
            {
                start.arrive_and_wait();
                previous[1] = count.decrement();
            });
        start.arrive_and_wait();
        previous[0] = count.decrement();
        other.join();
        ASSERT_EQ((previous[0] == 1) + (previous[1] == 1), 1);
        EXPECT_EQ(count.read(), -1);
    }
}

} // namespace
