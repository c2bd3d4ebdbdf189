/*
 * Drives the single-shot timer service, its clock and the waitable timer against real time. The
 * service is one process-wide instance, so the fixture ties its slots to an owner object and
 * collects the fired names in a log that the tests compare for content and order. Nothing fires
 * until a test runs the event loop, which is why each service test creates its timers first and
 * then waits for the log to fill. The waitable timer needs no event loop and blocks its caller
 * instead.
 */
#include "ulvo_clock.h"
#include "ulvo_timer.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;

namespace
{

class TimerServiceTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // A timer that logs `name` when it fires; the caller's pointer is dropped at once.
    void timer(std::uint32_t milliseconds, const std::string& name)
    {
        record(service.singleShot(milliseconds), name);
    }
    void record(const ulvo::RefCountedGuardedPtr<ulvo::TimerSingleShot>& timer, const std::string& name)
    {
        // Naming the owner as receiver ends the connection with it, so the captured pointer to the
        // fixture is not used after the test.
        timer->fired.connect(&owner, [this, name] { log.push_back(name); });
    }

    ulvo::TimerService& service = ulvo::TimerService::instance();
    // Declared before the owner and so destroyed after it: the slots are cut off while the vector
    // they write to still exists.
    std::vector<std::string> log;
    // Timers left pending by one test must not reach the next one's fixture.
    struct Owner : ulvo::GuardedObject
    {
    } owner;
};

TEST_F(TimerServiceTest, ZeroDelayFiresFromTheEventLoopNotInsideTheCall)
{
    timer(0, "now");
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(runEventLoopUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"now"});
}

TEST_F(TimerServiceTest, TimersDueTogetherFireInCreationOrderAndEachOnlyOnce)
{
    // One absolute due time for all three; separate relative delays could fall on different
    // milliseconds and would not test the tie.
    const std::int64_t due = service.now() + 20;
    for (const char* name : {"first", "second", "third"})
        record(service.schedule(due), name);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 3; }));
    // The wait above stops at the third entry, so a timer firing twice needs this extra time to
    // show up.
    runEventLoopFor(50ms);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(TimerServiceTest, EarlierTimerReprogramsTheToolkitTimerAndALaterOneDoesNotDelayIt)
{
    // Left at 300 ms, the toolkit timer would fire all three at once, in creation order.
    timer(300, "late");
    timer(20, "soon");
    timer(150, "later");
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"soon", "later", "late"}));
}

TEST_F(TimerServiceTest, TimerScheduledByAFiringSlotIsServedToo)
{
    // The inner timer is created while the service is still firing the outer one, so it has to be
    // picked up without another call from outside.
    service.singleShot(10)->fired.connect(&owner,
                                          [this]
                                          {
                                              log.push_back("outer");
                                              timer(10, "inner");
                                          });
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerServiceTest, SlotOfADeadReceiverOrADisconnectedSlotIsNotCalled)
{
    struct Receiver : ulvo::GuardedObject
    {
    };
    auto receiver = std::make_unique<Receiver>();
    auto kept = service.singleShot(10);
    kept->fired.connect(receiver.get(), [this] { log.push_back("dead receiver"); });
    const auto slot = kept->fired.connect([this] { log.push_back("disconnected"); });
    kept->fired.disconnect(slot.slot);
    // The receiver dies after connecting but before the event loop first runs, so its slot is
    // still pending at that point.
    receiver.reset();
    // Due 20 ms after the timer under test: once the marker is logged, the other has had its turn,
    // and a log with nothing else proves both slots stayed silent.
    timer(30, "marker");
    ASSERT_TRUE(runEventLoopUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"marker"});
}

TEST_F(TimerServiceTest, ThrowingSlotLeavesTheOtherTimersPending)
{
    // Both timers share this time and the throwing one is created first, so the exception arrives
    // while the second is due in the same step.
    const std::int64_t due = service.now() + 10;
    service.schedule(due)->fired.connect([] { throw std::runtime_error("slot failed"); });
    record(service.schedule(due), "same step");
    timer(40, "later");
    // Waits for the throw itself, so a stalled machine cannot end the wait first.
    bool thrown = false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!thrown && std::chrono::steady_clock::now() < deadline)
    {
        try
        {
            runEventLoopFor(10ms);
        }
        catch (const std::runtime_error&)
        {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"same step", "later"}));
}

// Every test here waits for its own timers, so none is pending when this one makes the clock jump.
TEST_F(TimerServiceTest, ServiceClockKeepsIncreasingAcrossTheWrapOfTheTick)
{
    // Static, so that the lambda can read it without a capture.
    static std::uint32_t tick = 0;
    ulvo::ClockSource fake = ulvo::clockSource();
    fake.milliseconds = [] { return tick; };
    const ulvo::ClockSource real = ulvo::setClockSource(fake);

    tick = 0xFFFFFF00u;
    const std::int64_t before = service.now();
    tick = 0x00000100u;
    const std::int64_t after = service.now();
    // Restored at once, because the clock source is global and later tests need real time.
    ulvo::setClockSource(real);
    // 0x100 ticks up to the wrap and 0x100 after it make 0x200, that is 512 ms.
    EXPECT_EQ(after - before, 0x200);
}

TEST(WaitableTimerTest, ArmedTimerReleasesTheWaitAfterItsDuration)
{
    ulvo::WaitableTimer timer;
    // Without a created timer, setting and waiting both report failure; in particular the wait
    // returns instead of blocking.
    EXPECT_FALSE(timer.set(10000));
    EXPECT_FALSE(timer.wait());
    ASSERT_TRUE(timer.create());

    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(timer.set(20 * 10000)); // 20 ms in units of 100 ns
    EXPECT_TRUE(timer.wait());
    // Only a lower bound, as a busy machine may wake the thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 20ms);

    ASSERT_TRUE(timer.set(0)); // due at once, not disarmed
    EXPECT_TRUE(timer.wait());

    timer.close();
    EXPECT_FALSE(timer.valid());
    EXPECT_FALSE(timer.wait());
}

} // namespace
