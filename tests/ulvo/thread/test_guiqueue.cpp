#include "ulvo_guiqueue.h"
#include "ulvo_messagedelegate.h"

#include "console_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using ulvo::gui::wx::GuiThreadQueue;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;

namespace
{

class GuiQueueTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // A signal that logs `name` when emitted.
    std::unique_ptr<ulvo::Signal0> named(const std::string& name)
    {
        auto signal = std::make_unique<ulvo::Signal0>();
        signal->connect(
            [this, name]
            {
                onGuiThread = onGuiThread && ulvo::detail::isGuiThread();
                log.push_back(name);
            });
        return signal;
    }

    std::vector<std::string> log;
    bool onGuiThread = true;
};

TEST_F(GuiQueueTest, SignalsPostedFromAWorkerAreEmittedOnTheGuiThreadNewestFirstWithinARun)
{
    auto a = named("a");
    auto b = named("b");
    auto c = named("c");
    std::thread worker(
        [&]
        {
            EXPECT_TRUE(GuiThreadQueue::post(*a));
            GuiThreadQueue::post(*b);
            GuiThreadQueue::post(*c);
        });
    worker.join();
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(onGuiThread);

    // Separate runs keep their order.
    GuiThreadQueue::post(*a);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 4; }));
    GuiThreadQueue::post(*b);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 5; }));
    EXPECT_EQ("a", log[3]);
    EXPECT_EQ("b", log[4]);
}

TEST_F(GuiQueueTest, PostsFromEightThreadsWhileTheGuiThreadDrainsAllArrive)
{
    constexpr int kThreads = 8;
    constexpr int kPostsEach = 20000;
    std::atomic<int> emitted{0};
    std::vector<std::unique_ptr<ulvo::Signal0>> signals;
    for (int i = 0; i < kThreads; ++i)
    {
        signals.push_back(std::make_unique<ulvo::Signal0>());
        signals.back()->connect([&emitted] { ++emitted; });
    }
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int i = 0; i < kThreads; ++i)
        posters.emplace_back(
            [&, i]
            {
                for (int n = 0; n < kPostsEach; ++n)
                    GuiThreadQueue::post(*signals[i]);
                ++finished;
            });
    while (finished < kThreads)
        GuiThreadQueue::runPosted();
    for (auto& poster : posters)
        poster.join();
    ASSERT_TRUE(runEventLoopUntil([&] { return emitted == kThreads * kPostsEach; }));
    runEventLoopFor(20ms);
    EXPECT_EQ(kThreads * kPostsEach, emitted.load());
}

TEST_F(GuiQueueTest, SignalWhoseOwnerDiedBeforeItsTurnIsSkipped)
{
    auto gone = named("gone");
    auto kept = named("kept");
    GuiThreadQueue::post(*gone);
    GuiThreadQueue::post(*kept);
    gone.reset();
    ASSERT_TRUE(runEventLoopUntil([&] { return !log.empty(); }));
    runEventLoopFor(20ms);
    EXPECT_EQ(log, std::vector<std::string>{"kept"});
}

TEST_F(GuiQueueTest, PostOnceCoalescesWhilePendingAndQueuesAgainAfterTheRun)
{
    auto refresh = named("refresh");
    auto other = named("other");
    GuiThreadQueue::postOnce(*refresh);
    GuiThreadQueue::post(*other);
    GuiThreadQueue::postOnce(*refresh);
    GuiThreadQueue::postOnce(*refresh);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 2; }));
    runEventLoopFor(20ms);
    EXPECT_EQ(log, (std::vector<std::string>{"other", "refresh"}));

    GuiThreadQueue::postOnce(*refresh);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 3; }));
}

TEST_F(GuiQueueTest, EmissionsAfterAThrowingSlotAreKeptForTheNextRun)
{
    ulvo::Signal0 throwing;
    throwing.connect([] { throw std::runtime_error("slot failed"); });
    auto after = named("after");
    GuiThreadQueue::post(*after);
    GuiThreadQueue::post(throwing);
    EXPECT_THROW(runEventLoopFor(200ms), std::runtime_error);
    ASSERT_TRUE(runEventLoopUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"after"});
}

TEST_F(GuiQueueTest, AfterRunSignalsFollowTheRunOnceAndOutsideARunAreEmittedAtOnce)
{
    auto settle = named("settle");
    GuiThreadQueue::emitAfterRun(*settle);
    EXPECT_EQ(log, std::vector<std::string>{"settle"});
    log.clear();

    // Three posted signals ask for it; a fourth asks only while it is being emitted.
    auto a = named("a");
    auto b = named("b");
    auto again = named("again");
    for (ulvo::Signal0* asking : {a.get(), b.get()})
        asking->connect([&] { GuiThreadQueue::emitAfterRun(*settle); });
    bool askedAgain = false;
    settle->connect(
        [&]
        {
            if (!std::exchange(askedAgain, true))
                GuiThreadQueue::emitAfterRun(*again);
        });
    GuiThreadQueue::post(*a);
    GuiThreadQueue::post(*b);
    GuiThreadQueue::post(*a);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 5; }));
    runEventLoopFor(20ms);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "settle", "again"}));
}

TEST_F(GuiQueueTest, AnAfterRunSignalAskedForBeforeAThrowEndsTheNextRun)
{
    auto settle = named("settle");
    ulvo::Signal0 throwing;
    throwing.connect(
        [&]
        {
            GuiThreadQueue::emitAfterRun(*settle);
            throw std::runtime_error("slot failed");
        });
    GuiThreadQueue::post(throwing);
    EXPECT_THROW(GuiThreadQueue::runPosted(), std::runtime_error);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(runEventLoopUntil([&] { return !log.empty(); }));
    runEventLoopFor(20ms);
    EXPECT_EQ(log, std::vector<std::string>{"settle"});
}

TEST_F(GuiQueueTest, PostWithoutAnApplicationIsReportedAndEmittedAfterTheNextPost)
{
    auto early = named("early");
    auto later = named("later");
    {
        ulvo::testing::WithoutApplication hidden;
        EXPECT_FALSE(GuiThreadQueue::post(*early));
    }

    EXPECT_TRUE(GuiThreadQueue::post(*later));
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"later", "early"}));
}

// The application object is destroyed after the close; a worker that still posts must not reach
// it. The close is for good, so it runs in a child process of its own.
TEST_F(GuiQueueTest, AfterTheCloseForExitPostsNoLongerWakeTheApplication)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ulvo::testing::ensureConsoleApp();
            auto signal = named("late");
            GuiThreadQueue::closeForExit();
            bool posted = true;
            std::thread worker([&] { posted = GuiThreadQueue::post(*signal); });
            worker.join();
            const bool quiet = !posted && !wxAppConsole::GetInstance()->HasPendingEvents();
            GuiThreadQueue::runPosted();
            std::exit(quiet && log == std::vector<std::string>{"late"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
