/*
 * Tests the worker class ulvo::Thread, the hooks that run around a worker's body, thread names and
 * the RunnableThread queue. Two small workers serve the thread tests: Sleeper stays in run() until
 * stop() wakes it, while OneShot runs a given function and returns. Both end the thread in their
 * own destructor, because run() uses members that go before the base class does. Results that a
 * worker writes without a lock are read after a join or stop, which orders the two threads.
 */
#include "ulvo_string.h"
#include "ulvo_thread.h"
#include "ulvo_threadexit.h"

#include "last_static_object.h"
#include "memory_log.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// Loops until asked to stop; the stop hook wakes it from its wait.
class Sleeper : public ulvo::Thread
{
public:
    // onStopRequest() is virtual as well: called from the base destructor, it would no longer
    // reach this class.
    ~Sleeper() override { stop(); }

    std::atomic<int> runs{0};
    std::atomic<int> stopRequests{0};
    std::atomic<bool> inRun{false};

protected:
    void run() override
    {
        ++runs;
        inRun = true;
        std::unique_lock lock(mutex_);
        // The flag is read under the mutex, and the hook takes the same mutex before it notifies,
        // so the wake-up cannot fall between the check and the wait. stop() has to clear the flag
        // before it calls the hook, or the woken worker would go back to sleep.
        wake_.wait(lock, [this] { return !isRunning(); });
        inRun = false;
    }
    void onStopRequest() override
    {
        ++stopRequests;
        std::lock_guard lock(mutex_);
        wake_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
};

// Runs its body once and returns.
class OneShot : public ulvo::Thread
{
public:
    explicit OneShot(std::function<void(OneShot&)> body) : body_(std::move(body)) {}
    // No stop request here: the body is expected to return by itself, and one that does not would
    // block the destructor.
    ~OneShot() override { joinAndRelease(); }

    using ulvo::Thread::stop;

protected:
    void run() override { body_(*this); }

private:
    std::function<void(OneShot&)> body_;
};

void waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 5000 && !done(); ++i)
        std::this_thread::sleep_for(1ms);
}

TEST(ThreadTest, StopWakesTheWorkerAndWaitsForItsEnd)
{
    Sleeper worker;
    worker.start();
    EXPECT_TRUE(worker.isRunning());
    // Without this the stop could come before run() was entered, and inRun would be false for the
    // wrong reason.
    waitUntil([&] { return worker.inRun.load(); });
    worker.stop();
    EXPECT_FALSE(worker.inRun);
    EXPECT_FALSE(worker.isRunning());
    EXPECT_EQ(worker.stopRequests, 1);
}

TEST(ThreadTest, StartWhileRunningStopsThePreviousRunFirst)
{
    Sleeper worker;
    worker.start();
    waitUntil([&] { return worker.inRun.load(); });
    worker.start();
    EXPECT_EQ(worker.stopRequests, 1);
    EXPECT_TRUE(worker.isRunning());
    waitUntil([&] { return worker.runs == 2; });
    EXPECT_EQ(worker.runs, 2);
}

TEST(ThreadTest, StopOfANeverStartedWorkerCallsTheHookAndReturns)
{
    Sleeper worker;
    worker.stop();
    EXPECT_EQ(worker.stopRequests, 1);
    EXPECT_EQ(worker.runs, 0);
}

TEST(ThreadTest, RunThatReturnsClearsTheFlagAndTheWorkerCanStartAgain)
{
    std::atomic<int> runs{0};
    OneShot worker([&](OneShot&) { ++runs; });
    worker.start();
    // The body raises the count before it returns, and the flag is cleared after that, so the
    // count alone would be too early a sign.
    waitUntil([&] { return runs == 1 && !worker.isRunning(); });
    EXPECT_FALSE(worker.isRunning());
    worker.start();
    worker.joinAndRelease();
    EXPECT_EQ(runs, 2);
}

TEST(ThreadTest, ThrowingBodyIsLoggedAndEndsOnlyItsRun)
{
    ulvo::testing::InstalledMemoryLog log;
    std::atomic<int> runs{0};
    OneShot worker(
        [&](OneShot&)
        {
            // The old value is compared: the first run sees 0 and throws, the second sees 1 and
            // returns.
            if (runs++ == 0)
                throw std::runtime_error("sensor table missing");
        });
    worker.start();
    worker.joinAndRelease();
    EXPECT_FALSE(worker.isRunning());
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("sensor table missing"), std::string::npos) << log.texts()[0];
    EXPECT_EQ(log.texts()[0].rfind("<Error>", 0), 0u) << log.texts()[0];

    worker.start();
    worker.joinAndRelease();
    EXPECT_EQ(runs, 2);
}

TEST(ThreadTest, StoppingFromInsideRunIsADeadlockError)
{
    std::errc code{};
    OneShot worker(
        [&](OneShot& self)
        {
            try
            {
                // The caller is the thread that stop() would wait for; the wait could not end, so
                // an exception has to come instead.
                self.stop();
            }
            catch (const std::system_error& e)
            {
                code = static_cast<std::errc>(e.code().value());
            }
        });
    worker.start();
    worker.joinAndRelease();
    EXPECT_EQ(code, std::errc::resource_deadlock_would_occur);
}

TEST(ThreadHooksTest, HooksRunOnTheWorkerAroundRunInNestedOrderAlsoWhenRunThrows)
{
    ulvo::testing::InstalledMemoryLog quiet;
    std::mutex mutex;
    std::vector<std::string> events;
    const auto record = [&](std::string event)
    {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    };
    std::thread::id workerId;
    const auto crash = ulvo::thread::addHooks(
        [&] { record("install"); },
        [&] { record(std::this_thread::get_id() == workerId ? "uninstall" : "elsewhere"); });
    const auto maths = ulvo::thread::addHooks(nullptr, [&] { record("release buffers"); });

    OneShot worker(
        [&](OneShot&)
        {
            workerId = std::this_thread::get_id();
            record("run");
            throw std::runtime_error("failed");
        });
    worker.start();
    worker.joinAndRelease();
    // Exit hooks run in reverse order of registration: the second pair's "release buffers" comes
    // before the first pair's "uninstall". The null entry hook adds nothing, and the exception
    // from the body does not keep the exit hooks from running.
    EXPECT_EQ(events, (std::vector<std::string>{"install", "run", "release buffers", "uninstall"}));

    // The registry serves later workers too, and these hooks refer to locals of this test, so they
    // have to go before it ends.
    ulvo::thread::removeHooks(crash);
    ulvo::thread::removeHooks(maths);
    events.clear();
    worker.start();
    worker.joinAndRelease();
    EXPECT_EQ(events, std::vector<std::string>{"run"});
}

TEST(ThreadHooksTest, AThrowingHookIsLoggedAndTheOthersStillRun)
{
    ulvo::testing::InstalledMemoryLog log;
    std::atomic<int> exits{0};
    // The failure comes on entry, before the body, so both the body and the other pair's exit hook
    // are at stake.
    const auto failing =
        ulvo::thread::addHooks([] { throw std::runtime_error("no alternate stack"); }, nullptr);
    const auto counting = ulvo::thread::addHooks(nullptr, [&] { ++exits; });
    std::atomic<bool> ran{false};
    OneShot worker([&](OneShot&) { ran = true; });
    worker.start();
    worker.joinAndRelease();
    ulvo::thread::removeHooks(failing);
    ulvo::thread::removeHooks(counting);
    EXPECT_TRUE(ran);
    EXPECT_EQ(exits, 1);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("no alternate stack"), std::string::npos);
}

// Exits with 0 when the late worker ran both hooks and its exception reached the program log.
void exitStartingALateWorker()
{
    // Held by shared pointers that the lambdas copy, so the log and the counter stay alive while
    // static objects are being destroyed.
    auto captured = std::make_shared<ulvo::testing::CapturedLog>();
    ulvo::logging::installLogger(
        std::make_unique<ulvo::logging::Logger>(std::make_unique<ulvo::testing::MemoryLogPolicy>(captured)));
    auto hooks = std::make_shared<std::atomic<int>>(0);
    ulvo::thread::addHooks([hooks] { ++*hooks; }, [hooks] { ++*hooks; });
    // Runs once every other static object, the hook registry among them, went.
    ulvo::testing::lastStaticObject.work = [captured, hooks]
    {
        OneShot worker([](OneShot&) { throw std::runtime_error("stopped late"); });
        worker.start();
        worker.joinAndRelease();
        const std::vector<std::string> texts = captured->texts();
        const bool logged = texts.size() == 1 && texts[0].find("stopped late") != std::string::npos;
        // Ends the process at once with the verdict; calling exit() again while an exit is under
        // way is undefined. Both hooks raise the counter, hence 2.
        std::_Exit(*hooks == 2 && logged ? 0 : 1);
    };
    std::exit(0);
}

TEST(ThreadHooksTest, AWorkerStartedWhileTheProcessExitsRunsItsHooksAndIsLogged)
{
    // A process of its own, which ends by exiting.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child starts the test program afresh and goes to this test, instead of
    // going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitStartingALateWorker(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

std::string currentThreadName()
{
    // Linux keeps 15 bytes of a name and a closing zero.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(ThreadNameTest, NameIsCutToFifteenBytesAtACharacterBoundary)
{
    // "Global Layer Thread" is cut after 15 bytes. "Comms " takes 6 bytes and each emoji 4, so two
    // of them reach 14; a third would need 18, and cutting it at 15 would leave a broken
    // character.
    const std::vector<std::pair<std::wstring, std::string>> cases = {
        {L"LogFile Thread", "LogFile Thread"},
        {L"Global Layer Thread", "Global Layer Th"},
        {L"Comms \U0001F697\U0001F697\U0001F697", "Comms \xF0\x9F\x9A\x97\xF0\x9F\x9A\x97"},
        {L"", ""},
    };
    std::vector<std::string> names;
    std::thread named(
        [&]
        {
            for (const auto& [name, expected] : cases)
            {
                ulvo::setCurrentThreadName(ulvo::String(name));
                names.push_back(currentThreadName());
            }
        });
    named.join();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(names[i], cases[i].second);
}

class Job : public ulvo::Runnable
{
public:
    Job(std::vector<int>& done, int id, std::atomic<int>* deleted, bool owned = true,
        ulvo::RunnableDelegate* delegate = nullptr)
        : Runnable(owned, delegate), done_(done), id_(id), deleted_(deleted)
    {
    }
    ~Job() override { ++*deleted_; }
    void run() override { done_.push_back(id_); }
    int id() const { return id_; }

private:
    std::vector<int>& done_;
    int id_;
    std::atomic<int>* deleted_;
};

TEST(RunnableThreadTest, RunsQueuedRunnablesInOrderAndDeletesThoseItOwns)
{
    std::vector<int> done;
    std::atomic<int> deleted{0};
    // Not owned and on the stack, so the queue must run it without deleting it. The six deletions
    // are jobs 0 to 4 and job 100.
    Job kept(done, 99, &deleted, false);
    {
        ulvo::RunnableThread queue;
        queue.start();
        for (int i = 0; i < 5; ++i)
            queue.enqueue(new Job(done, i, &deleted));
        queue.enqueue(&kept);
        queue.enqueue(new Job(done, 100, &deleted));
        waitUntil([&] { return deleted == 6; });
        queue.stop();
        queue.waitIdle();
    }
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4, 99, 100}));
    EXPECT_EQ(deleted, 6);
}

TEST(RunnableThreadTest, ActiveDelegateExecutesTheRunnableInsteadOfIt)
{
    struct Delegate : ulvo::RunnableDelegate
    {
        bool active = true;
        std::vector<int> executed;
        bool isActive() const override { return active; }
        void execute(ulvo::Runnable& runnable) override
        {
            executed.push_back(static_cast<Job&>(runnable).id());
        }
    } delegate;
    std::vector<int> done;
    std::atomic<int> deleted{0};
    ulvo::RunnableThread queue;
    queue.enqueue(new Job(done, 1, &deleted, true, &delegate));
    queue.start();
    waitUntil([&] { return deleted == 1; });
    // Switched after the first job was deleted, so that job cannot be affected.
    delegate.active = false;
    queue.enqueue(new Job(done, 2, &deleted, true, &delegate));
    waitUntil([&] { return deleted == 2; });
    queue.stop();
    EXPECT_EQ(delegate.executed, std::vector<int>{1});
    EXPECT_EQ(done, std::vector<int>{2});
}

TEST(RunnableThreadTest, DestructionWaitsForTheRunningRunnableAndDeletesTheRestUnrun)
{
    class Slow : public ulvo::Runnable
    {
    public:
        Slow(std::atomic<bool>& started, std::atomic<bool>& finished, const std::atomic<int>& deleted)
            : started_(started), finished_(finished), deleted_(deleted)
        {
        }
        // Runs on until the destruction has dropped the queued jobs, so that a slow machine
        // cannot let the worker reach them first.
        void run() override
        {
            started_ = true;
            // Two deletions can come while this job still runs if the destructor drops the queued
            // jobs before it waits for the worker. In the other order this wait would time out and
            // the queued jobs would run.
            waitUntil([this] { return deleted_.load() == 2; });
            std::this_thread::sleep_for(20ms);
            finished_ = true;
        }

    private:
        std::atomic<bool>& started_;
        std::atomic<bool>& finished_;
        const std::atomic<int>& deleted_;
    };
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::vector<int> done;
    std::atomic<int> deleted{0};
    {
        ulvo::RunnableThread queue;
        queue.start();
        queue.enqueue(new Slow(started, finished, deleted));
        queue.enqueue(new Job(done, 1, &deleted));
        queue.enqueue(new Job(done, 2, &deleted));
        // Slow must have left the queue before the destruction starts, or it would be dropped
        // unrun with the others.
        waitUntil([&] { return started.load(); });
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(deleted, 2);
}

} // namespace
