#include "ulvo_guiqueue.h"
#include "ulvo_messagedelegate.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using ulvo::gui::wx::App;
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

TEST_F(GuiQueueTest, SignalsPostedFromAWorkerAreEmittedOnTheGuiThreadOldestFirst)
{
    auto a = named("a");
    auto b = named("b");
    std::thread worker(
        [&]
        {
            EXPECT_TRUE(App::postToGuiThread(*a));
            App::postToGuiThread(*b);
            App::postToGuiThread(*a);
        });
    worker.join();
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_TRUE(onGuiThread);
}

TEST_F(GuiQueueTest, SignalWhoseOwnerDiedBeforeItsTurnIsSkipped)
{
    auto gone = named("gone");
    auto kept = named("kept");
    App::postToGuiThread(*gone);
    App::postToGuiThread(*kept);
    gone.reset();
    ASSERT_TRUE(runEventLoopUntil([&] { return !log.empty(); }));
    runEventLoopFor(20ms);
    EXPECT_EQ(log, std::vector<std::string>{"kept"});
}

TEST_F(GuiQueueTest, PostOnceCoalescesWhilePendingAndQueuesAgainAfterTheRun)
{
    auto refresh = named("refresh");
    auto other = named("other");
    App::postToGuiThreadOnce(*refresh);
    App::postToGuiThread(*other);
    App::postToGuiThreadOnce(*refresh);
    App::postToGuiThreadOnce(*refresh);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 2; }));
    runEventLoopFor(20ms);
    EXPECT_EQ(log, (std::vector<std::string>{"refresh", "other"}));

    App::postToGuiThreadOnce(*refresh);
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 3; }));
}

TEST_F(GuiQueueTest, EmissionsAfterAThrowingSlotAreKeptForTheNextRun)
{
    ulvo::Signal0 throwing;
    throwing.connect([] { throw std::runtime_error("slot failed"); });
    auto after = named("after");
    App::postToGuiThread(throwing);
    App::postToGuiThread(*after);
    EXPECT_THROW(runEventLoopFor(200ms), std::runtime_error);
    ASSERT_TRUE(runEventLoopUntil([&] { return !log.empty(); }));
    EXPECT_EQ(log, std::vector<std::string>{"after"});
}

TEST_F(GuiQueueTest, PostWithoutAnApplicationIsReportedAndEmittedAfterTheNextPost)
{
    auto early = named("early");
    auto later = named("later");
    {
        ulvo::testing::WithoutApplication hidden;
        EXPECT_FALSE(App::postToGuiThread(*early));
    }

    EXPECT_TRUE(App::postToGuiThread(*later));
    ASSERT_TRUE(runEventLoopUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"early", "later"}));
}

} // namespace
