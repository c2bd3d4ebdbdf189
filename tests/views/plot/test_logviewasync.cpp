// The view's plotting job over real log files: many requests with cancellation, stopping in the
// middle of a plot, a log that refuses access, and partial results on an injected clock. The
// concurrency cases are meant for the tsan preset as well.
#include "plot_logviewasync.h"
#include "plot_test_support.h"

#include "test_log_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace
{

using namespace ryn::testing;
using ryn::LogTraceFuturePtr;
using ryn::LogViewAsync;
using ryn::TracePlotRequest;
using ryn::TracePlotResult;

// Polls every millisecond and returns false once the limit has passed. The condition is tested
// before the clock, so one that came true during the last sleep still counts. No events are pumped
// here, so it suits only conditions that the worker threads fulfil by themselves.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Reads wait while the gate is shut, and are counted.
struct ReadGate
{
    // Both members are atomic because the test thread sets and reads them while the workers are
    // inside readSamples.
    std::atomic<bool> open{true};
    std::atomic<int> reads{0};
};

// Lets a test hold the workers inside a read, so that it can line up requests or cancel them while
// a plot is certainly under way.
class GatedFakeSource : public RefusingFakeSource
{
public:
    GatedFakeSource(ryn::LogDataSourceHost* host, std::shared_ptr<ReadGate> gate)
        : RefusingFakeSource(host), m_gate(std::move(gate))
    {
    }
    std::uint64_t readSamples(std::uint64_t channelIndex, ryn::SampleBlock& block,
                              std::uint64_t* nextIndex) override
    {
        // Counted before the wait, so reads > 0 tells a test that a worker has arrived at the
        // gate, even while it is shut.
        ++m_gate->reads;
        // Only opening the gate ends this loop. Cancelling a request does not release a worker
        // that waits here.
        while (!m_gate->open.load())
            std::this_thread::yield();
        return RefusingFakeSource::readSamples(channelIndex, block, nextIndex);
    }

private:
    std::shared_ptr<ReadGate> m_gate;
};

// Logs for the job, all of whose sources share one gate. The gate starts open, so loading is not
// held up, and a test shuts it only after openLog has returned.
class LogViewAsyncTest : public ::testing::Test
{
protected:
    // A loaded log whose channels "C0" ... hold `samples` values 1 ms apart.
    ryn::LogFile* openLog(int channels, std::size_t samples, std::uint64_t refusedIndex = ~std::uint64_t(0))
    {
        std::vector<FakeChannelData> data;
        for (int c = 0; c < channels; ++c)
        {
            std::vector<double> values(samples);
            // A sawtooth below 97 whose step depends on the channel: C0 goes 0, 3, 6 up to 96 and
            // then 2, C1 goes up by 4. Points of different channels can thus be told apart.
            for (std::size_t i = 0; i < samples; ++i)
                values[i] = double((i * (c + 3)) % 97);
            data.push_back(fakeFixedRateChannel(ulvo::String::Format(L"C%d", c), kPlotMs, values));
        }
        const std::string path = context.folder.write("run.fake", "fake log");
        ryn::LogFilePtr file = context.model().createLogFile(ulvo::String::FromUTF8(path));
        // Set before open(), which needs the factory to make its source. The lambda copies the
        // samples and its share of the gate, because it can be called after openLog has returned
        // and its locals are gone.
        file->impl().setSourceFactory(
            [data, refusedIndex, samples, gate = gate](const ulvo::String&, ryn::LogDataSourceHost* host,
                                                       ulvo::String&)
            {
                auto* source = new GatedFakeSource(host, gate);
                source->refusedIndex = refusedIndex;
                for (const FakeChannelData& channel : data)
                    source->addChannelData(channel);
                // Samples lie 1 ms apart, so 200000 of them last 200 s.
                source->setDuration(std::int64_t(samples) * kPlotMs);
                return ryn::LogDataSourcePtr(source);
            });
        file->open();
        EXPECT_TRUE(context.awaitLoaded(file.get()));
        // The local LogFilePtr ends here, so callers rely on the model to keep the file alive for
        // as long as they use this pointer.
        return file.get();
    }

    // Start and end are in nanoseconds. Column boundaries are left unset: the job gets a range and
    // a number of columns instead.
    TracePlotRequest request(ryn::LogFile* file, int channel, std::int64_t start, std::int64_t end,
                             std::uint64_t columns)
    {
        TracePlotRequest plot;
        plot.columns = columns;
        plot.range =
            ryn::RangeVariant(ryn::TRange<ryn::TimeValue>{ryn::TimeValue(start), ryn::TimeValue(end)});
        plot.channel = file->findChannel(ulvo::String::Format(L"C%d", channel));
        plot.logFile = ryn::LogFilePtr(file);
        plot.peakData = false;
        return plot;
    }

    TestLogContext context;
    // Shared with the sources, which may still be read by a worker or held by a log after the
    // fixture has let go of its own pointer.
    std::shared_ptr<ReadGate> gate = std::make_shared<ReadGate>();
};

// Imitates eight traces being panned and zoomed quickly: each of the 1000 requests cancels the one
// before it on the same trace, so only the last of 125 per trace is still wanted.
TEST_F(LogViewAsyncTest, PanAndZoomRequestsWithCancellationCompleteOnceAndArePruned)
{
    ryn::LogFile* file = openLog(8, 200000);
    LogViewAsync job;
    job.start();
    // A fixed seed gives the same ranges and widths on each run; only the timing of the threads
    // varies.
    std::mt19937 random(3);
    std::vector<std::vector<LogTraceFuturePtr>> futures(8);
    for (int r = 0; r < 1000; ++r)
    {
        const int trace = r % 8;
        // Spans run from 0.5 to 100 s and starts from 0 to 99 s. The latest end is 199 s, inside
        // the 200 s log, so no request can be empty for lack of samples.
        const std::int64_t span = std::int64_t(1 + random() % 200) * kPlotSecond / 2;
        const std::int64_t start = std::int64_t(random() % 100) * kPlotSecond;
        if (!futures[trace].empty())
            futures[trace].back()->cancel();
        futures[trace].push_back(
            job.requestPlot(request(file, trace, start, start + span, 200 + random() % 1800)));
    }
    // Cancelled requests have to complete too, or anyone waiting for one would wait for good.
    ASSERT_TRUE(waitFor(
        [&]
        {
            for (const auto& list : futures)
                for (const LogTraceFuturePtr& future : list)
                    if (!future->isComplete())
                        return false;
            return true;
        }));
    for (auto& list : futures)
    {
        TracePlotResult result;
        ASSERT_TRUE(job.takeResult(list.back().get(), result));
        EXPECT_FALSE(result.points.empty());
        EXPECT_FALSE(result.failed);
        EXPECT_FALSE(job.takeResult(list.back().get(), result)) << "a result is taken once";
        // Releases the future whose result has just been taken; the cancelled ones before it go in
        // the next loop.
        list.resize(list.size() - 1);
    }
    for (auto& list : futures)
        list.clear();
    TracePlotResult none;
    // Takes nothing. It gives the job a call in which to drop its finished results, now that the
    // last futures are released, before the count is read.
    job.takeResult(nullptr, none);
    EXPECT_EQ(job.doneCount(), 0u) << "results nobody holds are dropped";
    EXPECT_LE(job.startedWorkerCount(), job.poolSize());
}

// Requests equal to a running plot take its points, once each; when the running one is
// cancelled, the others are plotted after all, and a different request is plotted apart.
TEST_F(LogViewAsyncTest, EqualRequestsShareOneRunningPlot)
{
    ryn::LogFile* file = openLog(2, 200000);
    for (const bool cancelFirst : {false, true})
    {
        SCOPED_TRACE(cancelFirst ? "first cancelled" : "all wanted");
        // A new job for each round, so that the count of started workers begins at zero and can be
        // compared with a limit.
        LogViewAsync job;
        job.start();
        gate->open = false;
        // Loading the log and the previous round have left reads behind. Without the reset the
        // wait below could pass before this round's worker has reached the gate.
        gate->reads = 0;
        std::vector<LogTraceFuturePtr> equal;
        equal.push_back(job.requestPlot(request(file, 0, 0, 200 * kPlotSecond, 700)));
        // The first plot must really be running before its equals arrive; otherwise they might
        // share a place in the queue and not a plot in progress.
        ASSERT_TRUE(waitFor([&] { return gate->reads > 0; }));
        for (int i = 0; i < 3; ++i)
            equal.push_back(job.requestPlot(request(file, 0, 0, 200 * kPlotSecond, 700)));
        const LogTraceFuturePtr other = job.requestPlot(request(file, 1, 0, 200 * kPlotSecond, 700));
        // One first request, three equal ones and a different one make five. Requests that wait
        // for a shared plot count as running, although they have no worker of their own.
        ASSERT_TRUE(waitFor([&] { return job.runningCount() == 5 && job.queuedCount() == 0; }));
        // Cancelled while its read is held, so the three others have certainly joined by then and
        // must not be lost with it.
        if (cancelFirst)
            equal.front()->cancel();
        gate->open = true;
        ASSERT_TRUE(waitFor([&] { return equal.back()->isComplete() && other->isComplete(); }));
        std::vector<TracePlotResult> results(equal.size());
        // The cancelled request owes no result, so checking starts at the second one in that
        // round.
        for (std::size_t i = cancelFirst ? 1 : 0; i < equal.size(); ++i)
        {
            ASSERT_TRUE(waitFor([&] { return equal[i]->isComplete(); }));
            ASSERT_TRUE(job.takeResult(equal[i].get(), results[i]));
            EXPECT_FALSE(results[i].failed);
            EXPECT_FALSE(results[i].points.empty()) << "request " << i;
            EXPECT_FALSE(job.takeResult(equal[i].get(), results[i])) << "a result is taken once";
        }
        TracePlotResult apart;
        ASSERT_TRUE(job.takeResult(other.get(), apart));
        const std::size_t first = cancelFirst ? 1 : 0;
        for (std::size_t i = first + 1; i < equal.size(); ++i)
        {
            ASSERT_EQ(results[i].points.size(), results[first].points.size());
            for (std::size_t k = 0; k < results[i].points.size(); ++k)
                ASSERT_EQ(results[i].points[k].value, results[first].points[k].value) << "point " << k;
            EXPECT_EQ(results[i].sampleCount, results[first].sampleCount);
        }
        EXPECT_FALSE(apart.points.empty());
        // The different request had a worker of its own, the equal ones one between them.
        EXPECT_LE(job.startedWorkerCount(), cancelFirst ? 3u : 2u);
    }
}

// Lanes ask one after another: a request equal to a finished plot its trace has not collected
// takes a copy of its points without reading the log; a collected or cancelled one is plotted again.
TEST_F(LogViewAsyncTest, EqualRequestsShareAFinishedPlotUntilItIsCollected)
{
    ryn::LogFile* file = openLog(1, 200000);
    LogViewAsync job;
    job.start();
    // Only waits and does not take the result, because whether a plot has been collected is
    // exactly what this test varies.
    const auto plotted = [&](const LogTraceFuturePtr& future)
    { return waitFor([&] { return future->isComplete(); }); };
    const LogTraceFuturePtr first = job.requestPlot(request(file, 0, 0, 200 * kPlotSecond, 700));
    ASSERT_TRUE(plotted(first));
    const int reads = gate->reads;
    const LogTraceFuturePtr late = job.requestPlot(request(file, 0, 0, 200 * kPlotSecond, 700));
    ASSERT_TRUE(plotted(late));
    // An unchanged count shows that the points were copied, whereas equal points alone would also
    // come from plotting again.
    EXPECT_EQ(gate->reads, reads);
    TracePlotResult want;
    TracePlotResult got;
    ASSERT_TRUE(job.takeResult(first.get(), want));
    // Taken after the first result has gone, so the late request must own its points and not refer
    // to those of the first.
    ASSERT_TRUE(job.takeResult(late.get(), got));
    ASSERT_FALSE(want.points.empty());
    ASSERT_EQ(got.points.size(), want.points.size());
    for (std::size_t k = 0; k < got.points.size(); ++k)
    {
        ASSERT_EQ(got.points[k].column, want.points[k].column) << "point " << k;
        ASSERT_EQ(got.points[k].value, want.points[k].value) << "point " << k;
    }
    EXPECT_EQ(got.sampleCount, want.sampleCount);

    // Both earlier results are collected by now, so the same request finds nothing to copy and has
    // to read the log.
    const LogTraceFuturePtr again = job.requestPlot(request(file, 0, 0, 200 * kPlotSecond, 700));
    ASSERT_TRUE(plotted(again));
    EXPECT_GT(gate->reads, reads) << "a collected plot is not kept";
    const int readsBeforeCancel = gate->reads;
    // The plot is already complete but not collected. Cancelling has to withdraw it from sharing
    // all the same.
    again->cancel();
    const LogTraceFuturePtr afterCancel = job.requestPlot(request(file, 0, 0, 200 * kPlotSecond, 700));
    ASSERT_TRUE(plotted(afterCancel));
    EXPECT_GT(gate->reads, readsBeforeCancel) << "a cancelled plot is not shared";
    TracePlotResult replot;
    ASSERT_TRUE(job.takeResult(afterCancel.get(), replot));
    EXPECT_EQ(replot.points.size(), want.points.size());
}

// The six requests describe only two distinct plots, each over 3000000 samples, long enough to be
// in progress when the job is destroyed.
TEST_F(LogViewAsyncTest, StoppingInTheMiddleOfPlotsEndsEveryThread)
{
    ryn::LogFile* file = openLog(2, 3000000);
    auto job = std::make_unique<LogViewAsync>();
    job->start();
    // Held at their first read, so a loaded machine cannot finish every plot before the stop.
    gate->open = false;
    std::vector<LogTraceFuturePtr> futures;
    for (int i = 0; i < 6; ++i)
        futures.push_back(job->requestPlot(request(file, i % 2, 0, 3000 * kPlotSecond, 1000)));
    const bool running = waitFor([&] { return job->runningCount() > 0 && gate->reads > 0; });
    // Opened before the assertion, not after it: a failed ASSERT leaves the test at once, and
    // workers behind a shut gate could never finish.
    gate->open = true;
    ASSERT_TRUE(running);
    // Destroys the job while the test still holds its futures. The check is that this call
    // returns; a thread that does not end would show as a hang.
    job.reset();
    SUCCEED();
}

// Sample 50000 lies at 50 s. The first request covers 0 to 100 s and meets it; the second ends at
// 10 s, far short of it, and shows that the job survived the exception.
TEST_F(LogViewAsyncTest, RefusedAccessCompletesEmptyAndMarkedAndTheJobGoesOn)
{
    ryn::LogFile* file = openLog(1, 100000, 50000);
    LogViewAsync job;
    job.start();
    const LogTraceFuturePtr refused = job.requestPlot(request(file, 0, 0, 100 * kPlotSecond, 500));
    ASSERT_TRUE(waitFor([&] { return refused->isComplete(); }));
    TracePlotResult result;
    ASSERT_TRUE(job.takeResult(refused.get(), result));
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.points.empty());

    const LogTraceFuturePtr fine = job.requestPlot(request(file, 0, 0, 10 * kPlotSecond, 500));
    ASSERT_TRUE(waitFor([&] { return fine->isComplete(); }));
    // The same result object is used again, so a successful take must also clear the failed mark
    // left by the refused plot.
    ASSERT_TRUE(job.takeResult(fine.get(), result));
    EXPECT_FALSE(result.failed);
    EXPECT_FALSE(result.points.empty());
    // A worker marks itself idle just after it hands over its result.
    EXPECT_TRUE(waitFor([&] { return job.runningCount() == 0 && job.queuedCount() == 0; }));
}

TEST_F(LogViewAsyncTest, PartialResultsFollowTheInjectedClock)
{
    ryn::LogFile* file = openLog(1, 400000);
    LogViewAsync job;
    // Atomic because the clock is read on a worker thread. Each reading moves it, so the outcome
    // does not depend on how fast the machine is.
    std::atomic<std::int64_t> ticks{0};
    // Every reading is 100 ms later: a partial result every eleventh column.
    job.setClock([&] { return LogViewAsync::Clock::time_point(std::chrono::milliseconds(100 * ++ticks)); });
    int partials = 0;
    // Connected, like the clock above, before start(), so that no worker can run without them.
    job.partialResultReady.connect([&](const LogTraceFuturePtr&) { ++partials; });
    job.start();
    const LogTraceFuturePtr future = job.requestPlot(request(file, 0, 0, 400 * kPlotSecond, 100));
    // Pumps events rather than calling waitFor, since the signal reaches this thread through them;
    // that is also why partials can be a plain int. Both conditions are needed, as the plot may
    // complete before a notice has been delivered.
    ASSERT_TRUE(context.pumpUntil([&] { return future->isComplete() && partials > 0; }));
    EXPECT_GE(partials, 1);
    TracePlotResult result;
    ASSERT_TRUE(job.takeResult(future.get(), result));
    EXPECT_FALSE(result.points.empty());
}

// Awaiting plots ends at the deadline while they are held, and as soon as they complete once they
// may go on, whatever is left of a long deadline.
TEST_F(LogViewAsyncTest, AwaitingPlotsEndsWhenTheyCompleteOrAtTheDeadline)
{
    ryn::LogFile* file = openLog(1, 200000);
    LogViewAsync job;
    job.start();
    gate->open = false;
    const LogTraceFuturePtr held = job.requestPlot(request(file, 0, 0, 200 * kPlotSecond, 700));
    const auto complete = [&] { return held->isComplete(); };
    const auto start = std::chrono::steady_clock::now();
    // With the gate shut the plot cannot complete, so only the deadline can end this call. The
    // start was read beforehand, so returning early would show as less than 30 ms.
    EXPECT_FALSE(job.awaitTraces(complete, start + std::chrono::milliseconds(30)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_FALSE(held->isComplete());

    // awaitTraces blocks this thread, so another one has to open the gate while the call is
    // waiting.
    std::thread opener(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate->open = true;
        });
    const auto longDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // EXPECT and not ASSERT, so that join() is reached even on failure; destroying a std::thread
    // that is still joinable ends the program.
    EXPECT_TRUE(job.awaitTraces(complete, longDeadline));
    opener.join();
    EXPECT_TRUE(held->isComplete());
    // Tells waking on completion from sitting out the wait: a call that returned only at the
    // deadline would be past it here.
    EXPECT_LT(std::chrono::steady_clock::now(), longDeadline);
}

} // namespace
