#include "ulvo_guiqueue.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;

namespace
{

// Counts the copies of a callable that are still alive, to see that the server frees delegates.
struct Tracked
{
    explicit Tracked(std::shared_ptr<int> live) : live(std::move(live)) { ++*this->live; }
    Tracked(const Tracked& other) : live(other.live) { ++*live; }
    ~Tracked() { --*live; }
    std::shared_ptr<int> live;
};

class MessageDelegateTest : public ulvo::testing::ConsoleAppTest
{
protected:
    ulvo::MessageDelegateServer& server = ulvo::MessageDelegateServer::instance();
};

TEST_F(MessageDelegateTest, DelegatesPostedFromEightThreadsAllRunOnTheGuiThreadInOrderPerThread)
{
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::vector<int>> seen(threads);
    std::atomic<int> offGuiThread{0};
    std::atomic<int> total{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < perThread; ++i)
                    server.post(new ulvo::MessageDelegate0(
                        [&, t, i]
                        {
                            if (!ulvo::detail::isGuiThread())
                                ++offGuiThread;
                            seen[t].push_back(i);
                            ++total;
                        }));
            });
    // The loop runs while the workers post.
    ASSERT_TRUE(runEventLoopUntil([&] { return total == threads * perThread; }));
    for (auto& worker : workers)
        worker.join();

    EXPECT_EQ(offGuiThread, 0);
    for (const auto& values : seen)
    {
        ASSERT_EQ(values.size(), perThread);
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(values[i], i);
    }
}

TEST_F(MessageDelegateTest, PostOnTheGuiThreadRunsOnlyFromTheEventLoopAndFreesTheDelegate)
{
    auto live = std::make_shared<int>(0);
    int runs = 0;
    server.post(new ulvo::MessageDelegate0([tracked = Tracked(live), &runs] { ++runs; }));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(*live, 1);

    ASSERT_TRUE(runEventLoopUntil([&] { return runs == 1; }));
    EXPECT_EQ(*live, 0);
    runEventLoopFor(20ms);
    EXPECT_EQ(runs, 1);
}

TEST_F(MessageDelegateTest, PostingADelegateThatIsAlreadyQueuedIsRefused)
{
    int runs = 0;
    auto* delegate = new ulvo::MessageDelegate0([&runs] { ++runs; });
    server.post(delegate);
    EXPECT_THROW(server.post(delegate), ulvo::MessageDelegateServerCorruptedException);
    ASSERT_TRUE(runEventLoopUntil([&] { return runs > 0; }));
    runEventLoopFor(20ms);
    EXPECT_EQ(runs, 1);
}

TEST_F(MessageDelegateTest, DelegateWhoseTargetDiedDoesNothing)
{
    struct Target : ulvo::GuardedObject
    {
        Target(std::vector<std::string>& log, std::string name) : log(&log), name(std::move(name)) {}
        std::vector<std::string>* log;
        std::string name;
    };
    std::vector<std::string> log;
    auto living = std::make_unique<Target>(log, "living");
    auto dying = std::make_unique<Target>(log, "dying");
    for (Target* target : {living.get(), dying.get()})
        server.post(new ulvo::MessageDelegate0(
            [weak = ulvo::GuardedPtr<Target>(target)]
            {
                if (Target* alive = weak.get())
                    alive->log->push_back(alive->name);
            }));
    dying.reset();
    bool done = false;
    server.post(new ulvo::MessageDelegate0([&done] { done = true; }));
    ASSERT_TRUE(runEventLoopUntil([&] { return done; }));
    EXPECT_EQ(log, std::vector<std::string>{"living"});
}

TEST_F(MessageDelegateTest, ExceptionOfAPostedDelegateLeavesTheEventProcessingAndTheDelegateIsFreed)
{
    auto live = std::make_shared<int>(0);
    server.post(
        new ulvo::MessageDelegate0([tracked = Tracked(live)] { throw std::runtime_error("posted"); }));
    EXPECT_THROW(runEventLoopFor(200ms), std::runtime_error);
    EXPECT_EQ(*live, 0);
}

TEST_F(MessageDelegateTest, CloneCopiesTheCallableAndTheArguments)
{
    std::vector<std::string> log;
    ulvo::MessageDelegate2 original(
        [&log](const std::string& a, int b) { log.push_back(a + std::to_string(b)); }, std::string("x"), 7);
    std::unique_ptr<ulvo::MessageDelegate> copy(original.clone());
    copy->invoke();
    original.invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x7", "x7"}));
}

class EmitLaterTest : public MessageDelegateTest
{
protected:
    std::vector<std::string> log;
};

TEST_F(EmitLaterTest, EmissionsAreDeferredKeptInOrderAndCarryTheirOwnArgumentCopies)
{
    ulvo::Signal2<const std::string&, int> signal;
    signal.connect([this](const std::string& text, int n) { log.push_back(text + std::to_string(n)); });
    std::string text = "a";
    EXPECT_TRUE(ulvo::emitLater(signal, text, 1));
    text = "b";
    ulvo::emitLater(signal, text, 2);
    ulvo::Signal3<int, int, int> three;
    three.connect([this](int a, int b, int c) { log.push_back(std::to_string(a + b + c)); });
    ulvo::emitLater(three, 1, 2, 3);
    EXPECT_TRUE(log.empty());

    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2", "6"}));
}

TEST_F(EmitLaterTest, SignalDestroyedBeforeItsTurnEmitsNothing)
{
    auto signal = std::make_unique<ulvo::Signal1<int>>();
    signal->connect([this](int) { log.push_back("emitted"); });
    ulvo::emitLater(*signal, 1);
    signal.reset();
    bool after = false;
    server.post(new ulvo::MessageDelegate0([&after] { after = true; }));
    ASSERT_TRUE(runEventLoopUntil([&] { return after; }));
    EXPECT_TRUE(log.empty());
}

TEST_F(EmitLaterTest, BlockingCountsWhenTheDelegateRunsNotWhenItWasPosted)
{
    ulvo::Signal1<int> signal;
    signal.connect([this](int n) { log.push_back(std::to_string(n)); });
    {
        ulvo::SignalBlocker blocked(signal);
        ulvo::emitLater(signal, 1); // runs after the blocker is gone
    }
    ulvo::emitLater(signal, 2);
    auto blocker = std::make_shared<std::unique_ptr<ulvo::SignalBlocker>>();
    server.post(new ulvo::MessageDelegate0([&signal, blocker]
                                           { *blocker = std::make_unique<ulvo::SignalBlocker>(signal); }));
    ulvo::emitLater(signal, 3); // blocked when it runs
    bool done = false;
    server.post(new ulvo::MessageDelegate0([&done] { done = true; }));
    ASSERT_TRUE(runEventLoopUntil([&] { return done; }));
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
}

TEST_F(EmitLaterTest, EmissionFromAWorkerRunsTheSlotsOnTheGuiThread)
{
    ulvo::Signal1<std::string> signal;
    std::atomic<bool> onGuiThread{false};
    signal.connect(
        [&](const std::string& text)
        {
            onGuiThread = ulvo::detail::isGuiThread();
            log.push_back(text);
        });
    std::thread worker([&signal] { ulvo::emitLater(signal, std::string("from worker")); });
    worker.join();
    ASSERT_TRUE(runEventLoopUntil([&] { return !log.empty(); }));
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(log.front(), "from worker");
}

class SendTest : public MessageDelegateTest
{
};

TEST_F(SendTest, OnTheGuiThreadTheDelegateRunsBeforeSendReturns)
{
    int runs = 0;
    EXPECT_TRUE(server.send(new ulvo::MessageDelegate0([&runs] { ++runs; })));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ulvo::runOnGuiThreadAndWait([] { return 42; }), 42);
}

TEST_F(SendTest, WorkerGetsTheResultComputedOnTheGuiThread)
{
    std::atomic<bool> finished{false};
    int result = 0;
    bool ranOnGuiThread = false;
    std::thread worker(
        [&]
        {
            result = ulvo::runOnGuiThreadAndWait(
                [&]
                {
                    ranOnGuiThread = ulvo::detail::isGuiThread();
                    return 6 * 7;
                });
            finished = true;
        });
    ASSERT_TRUE(runEventLoopUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(ranOnGuiThread);
}

TEST_F(SendTest, TimedOutSendIsWithdrawnAndNeverRunsLater)
{
    auto live = std::make_shared<int>(0);
    std::atomic<bool> ran{false};
    std::string failure;
    // The GUI thread is busy joining the worker, so nobody serves the send.
    std::thread worker(
        [&]
        {
            try
            {
                ulvo::runOnGuiThreadAndWait([&ran, tracked = Tracked(live)] { ran = true; }, 50ms);
            }
            catch (const ulvo::SendDelegateFailure& e)
            {
                failure = ulvo::toUtf8(e.message());
            }
        });
    worker.join();
    EXPECT_EQ(failure.rfind("SendDelegateFailure: ", 0), 0u) << failure;
    EXPECT_NE(failure.find("TestBody"), std::string::npos) << failure;

    runEventLoopFor(100ms);
    EXPECT_FALSE(ran);
    EXPECT_EQ(*live, 0);
}

TEST_F(SendTest, AStaleEventOfATimedOutSendNeitherRunsNorWakesALaterSender)
{
    std::atomic<int> firstRuns{0};
    std::thread first(
        [&] { EXPECT_FALSE(server.send(new ulvo::MessageDelegate0([&firstRuns] { ++firstRuns; }), 20ms)); });
    first.join();

    // Same thread pattern, likely the same addresses for delegate and waiter.
    std::atomic<bool> secondRan{false};
    std::atomic<bool> ranBeforeReturn{false};
    std::atomic<bool> finished{false};
    std::thread second(
        [&]
        {
            const bool ok = server.send(new ulvo::MessageDelegate0(
                [&secondRan]
                {
                    std::this_thread::sleep_for(20ms);
                    secondRan = true;
                }));
            ranBeforeReturn = ok && secondRan;
            finished = true;
        });
    ASSERT_TRUE(runEventLoopUntil([&] { return finished.load(); }));
    second.join();
    EXPECT_EQ(firstRuns, 0);
    EXPECT_TRUE(ranBeforeReturn);
}

TEST_F(SendTest, ExceptionThrownByTheDelegateReachesTheSender)
{
    std::atomic<bool> finished{false};
    std::string caught;
    std::thread worker(
        [&]
        {
            try
            {
                ulvo::runOnGuiThreadAndWait([]() -> int { throw std::invalid_argument("no definition"); });
            }
            catch (const std::invalid_argument& e)
            {
                caught = e.what();
            }
            finished = true;
        });
    ASSERT_TRUE(runEventLoopUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(caught, "no definition");
    // The event loop carries on.
    int runs = 0;
    server.post(new ulvo::MessageDelegate0([&runs] { ++runs; }));
    EXPECT_TRUE(runEventLoopUntil([&] { return runs == 1; }));
}

TEST_F(SendTest, SendThatTheGuiThreadStartedInTimeWaitsForTheEndEvenPastTheDeadline)
{
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    bool result = false;
    std::thread worker(
        [&]
        {
            result = server.send(new ulvo::MessageDelegate0(
                                     [&started]
                                     {
                                         started = true;
                                         std::this_thread::sleep_for(400ms);
                                     }),
                                 300ms);
            finished = true;
        });
    ASSERT_TRUE(runEventLoopUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(result);
}

TEST_F(MessageDelegateTest, WithoutAnApplicationNothingCanBeDeliveredAndThatIsReported)
{
    auto live = std::make_shared<int>(0);
    bool posted = true;
    bool sent = true;
    {
        ulvo::testing::WithoutApplication hidden;
        posted = server.post(new ulvo::MessageDelegate0([tracked = Tracked(live)] {}));
        std::thread worker([&]
                           { sent = server.send(new ulvo::MessageDelegate0([tracked = Tracked(live)] {})); });
        worker.join();
    }
    EXPECT_FALSE(posted);
    EXPECT_FALSE(sent);
    EXPECT_EQ(*live, 0);
}

// The application object is destroyed after the exit's close: a worker that still posts or sends
// must not reach it, and its delegates are freed unrun. The close is for good, so it runs in a
// child process of its own.
TEST_F(MessageDelegateTest, AfterTheCloseForExitDelegatesAreRefusedAndFreed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ulvo::testing::ensureConsoleApp();
            auto live = std::make_shared<int>(0);
            ulvo::gui::wx::GuiThreadQueue::closeForExit();
            bool posted = true;
            bool sent = true;
            std::thread worker(
                [&]
                {
                    posted = server.post(new ulvo::MessageDelegate0([tracked = Tracked(live)] {}));
                    sent = server.send(new ulvo::MessageDelegate0([tracked = Tracked(live)] {}));
                });
            worker.join();
            const bool quiet =
                !posted && !sent && *live == 0 && !wxAppConsole::GetInstance()->HasPendingEvents();
            std::exit(quiet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
