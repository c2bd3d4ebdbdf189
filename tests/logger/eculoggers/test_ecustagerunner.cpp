/*
 * Tests the hand-over in which a worker thread blocks in runStage() until the GUI thread supplies
 * a result or a stop ends the wait. The test's own thread acts as the GUI thread: while it serves
 * the queue, the start signal reaches StagedWorker's slot, and the onBegin hook decides how that
 * stage ends. The worker stores what runStage() returns in a plain vector, which the tests read
 * after joinAndRelease(), so it needs no lock. The atomics begun and finished are what the tests
 * poll while the worker is still running.
 */
#include "eculoggers_ecustagerunner.h"

#include "ulvo_guiqueue.h"
#include "ulvo_thread.h"

#include "console_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using ryn::LoggerResult;
using ulvo::gui::wx::GuiThreadQueue;

// A worker shaped like the ECU links: `stages` hand-overs in a row, each result recorded.
class StagedWorker : public ulvo::Thread
{
public:
    explicit StagedWorker(int stages = 1) : stages_(stages)
    {
        runner.startSignal.connect(&runner,
                                   [this]
                                   {
                                       // Counted before the hook runs, so onBegin already sees 1
                                       // during the first stage and 2 during the second.
                                       ++begun;
                                       if (onBegin)
                                           onBegin(*this);
                                   });
    }
    // Stopped here and not left to the base destructor: by then the run() and onStopRequest()
    // overrides and the members they use would be gone.
    ~StagedWorker() override { stop(); }

    std::mutex mutex;
    std::condition_variable wake;
    // Declared after mutex and wake because it is built from them and must be destroyed before
    // them.
    ryn::EcuStageRunner runner{mutex, wake, runningFlag()};
    std::function<void(StagedWorker&)> onBegin;
    std::atomic<int> begun{0};
    std::atomic<bool> finished{false};
    std::vector<LoggerResult::Code> results;

protected:
    void run() override
    {
        for (int i = 0; i < stages_; ++i)
            results.push_back(runner.runStage());
        // Set after the last stage has returned, so finished stays false for as long as any stage
        // is still waiting.
        finished.store(true);
    }
    // Passes the stop on to the runner, since a worker blocked inside runStage() has to be woken
    // to see it.
    void onStopRequest() override { runner.stop(); }

private:
    int stages_;
};

class EcuStageRunnerTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // The test's thread plays the GUI thread: it serves the queue until `done`.
    static bool serveUntil(const std::function<bool()>& done)
    {
        // The limit turns a hang into a false return, which the callers assert on.
        return ulvo::testing::runEventLoopUntil(done, std::chrono::seconds(60));
    }
};

TEST_F(EcuStageRunnerTest, TheStageResultReachesTheWorkerWhetherWokenAtOnceOrLater)
{
    struct Case
    {
        const char* name;
        std::function<void(StagedWorker&)> onBegin;
        LoggerResult::Code expected;
    };
    const std::vector<Case> cases{
        {"inside the start slot",
         [](StagedWorker& w) { w.runner.wakeWorker(LoggerResult::NothingToDownload); },
         LoggerResult::NothingToDownload},
        {"queued after the slot", [](StagedWorker& w) { w.runner.wakeWorkerLater(LoggerResult::Success); },
         LoggerResult::Success},
        {"first wake wins",
         [](StagedWorker& w)
         {
             w.runner.wakeWorker(LoggerResult::Failed);
             w.runner.wakeWorker(LoggerResult::Success);
         },
         LoggerResult::Failed},
    };
    for (const Case& test : cases)
    {
        StagedWorker worker;
        worker.onBegin = test.onBegin;
        worker.start();
        ASSERT_TRUE(serveUntil([&] { return worker.finished.load(); })) << test.name;
        worker.joinAndRelease();
        EXPECT_EQ(std::vector<LoggerResult::Code>{test.expected}, worker.results) << test.name;
    }
}

TEST_F(EcuStageRunnerTest, SpuriousNotifiesDoNotResumeTheWorkerBeforeTheStageEnds)
{
    StagedWorker worker;
    worker.start();
    ASSERT_TRUE(serveUntil([&] { return worker.begun.load() == 1; }));
    for (int i = 0; i < 200; ++i)
    {
        // Even rounds notify with the mutex held and odd rounds without it, 100 of each, to cover
        // both timings against the worker's wait.
        if (i % 2 == 0)
        {
            std::lock_guard lock(worker.mutex);
            worker.wake.notify_all();
        }
        else
            worker.wake.notify_all();
        std::this_thread::yield();
    }
    // Gives a wrongly resumed worker time to reach finished before the check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(worker.finished.load());
    worker.runner.wakeWorker(LoggerResult::Success);
    ASSERT_TRUE(serveUntil([&] { return worker.finished.load(); }));
    worker.joinAndRelease();
    EXPECT_EQ(std::vector<LoggerResult::Code>{LoggerResult::Success}, worker.results);
}

TEST_F(EcuStageRunnerTest, ALateWakeOfOneStageDoesNotEndTheNext)
{
    StagedWorker worker(2);
    worker.onBegin = [](StagedWorker& w)
    {
        // The second stage is left open here, so that the test body decides when it ends.
        if (w.begun.load() != 1)
            return;
        w.runner.wakeWorker(LoggerResult::Success);
        // Stage one already has Success, so this Failed arrives from the queue when the second
        // stage may be waiting.
        w.runner.wakeWorkerLater(LoggerResult::Failed);
    };
    worker.start();
    ASSERT_TRUE(serveUntil([&] { return worker.begun.load() == 2; }));
    // Serves the queue a little longer so that the late Failed is delivered while stage two is
    // open.
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(worker.finished.load());
    worker.runner.wakeWorker(LoggerResult::NothingToDownload);
    ASSERT_TRUE(serveUntil([&] { return worker.finished.load(); }));
    worker.joinAndRelease();
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ((std::vector<LoggerResult::Code>{LoggerResult::Success, LoggerResult::NothingToDownload}),
              worker.results);
}

// A stop on the GUI thread joins the worker: it must not wait for a stage that only the GUI
// thread could end, whether that stage has begun or is still queued.
TEST_F(EcuStageRunnerTest, AStopDuringTheGuiStageEndsItAbortedWithoutDeadlock)
{
    for (int run = 0; run < 1000; ++run)
    {
        auto worker = std::make_unique<StagedWorker>();
        worker->start();
        // Even runs serve the queue until the stage has begun; odd runs stop at once, when the
        // start signal may still be queued or not yet sent.
        const bool begin = run % 2 == 0;
        if (begin)
            while (worker->begun.load() == 0)
                GuiThreadQueue::runPosted();
        worker->requestStop();
        // A wake after the stop keeps the stop's result.
        worker->runner.wakeWorker(LoggerResult::Success);
        // The queue is not served during this join, so a worker that still needed the GUI thread
        // would hang here.
        worker->joinAndRelease();
        ASSERT_TRUE(worker->finished.load()) << run;
        ASSERT_EQ(std::vector<LoggerResult::Code>{LoggerResult::Aborted}, worker->results) << run;
        worker.reset();
        // The start signal still queued for the destroyed worker finds nobody.
        GuiThreadQueue::runPosted();
    }
}

TEST_F(EcuStageRunnerTest, AStopBeforeAStartDoesNotCarryIntoTheRun)
{
    StagedWorker worker;
    worker.requestStop();
    // The worker starts afresh: a stop from an earlier run does not carry over.
    worker.start();
    // Reaching the start slot shows that the stage was really handed over; a stop carried over
    // would have given Aborted instead of Success.
    ASSERT_TRUE(serveUntil([&] { return worker.begun.load() == 1; }));
    worker.runner.wakeWorker(LoggerResult::Success);
    ASSERT_TRUE(serveUntil([&] { return worker.finished.load(); }));
    worker.joinAndRelease();
    EXPECT_EQ(std::vector<LoggerResult::Code>{LoggerResult::Success}, worker.results);
}

} // namespace
