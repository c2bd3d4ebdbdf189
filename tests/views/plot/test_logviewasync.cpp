// The view's plotting job over real log files: many requests with cancellation, stopping in the
// middle of a plot, a log that refuses access, and partial results on an injected clock. The
// concurrency cases are meant for the tsan preset as well.
#include "plot_logviewasync.h"
#include "plot_test_support.h"

#include "test_log_context.h"

#include <gtest/gtest.h>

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
            for (std::size_t i = 0; i < samples; ++i)
                values[i] = double((i * (c + 3)) % 97);
            data.push_back(fakeFixedRateChannel(ulvo::String::Format(L"C%d", c), kPlotMs, values));
        }
        const std::string path = context.folder.write("run.fake", "fake log");
        ryn::LogFilePtr file = context.model().createLogFile(ulvo::String::FromUTF8(path));
        file->impl().setSourceFactory(
            [data, refusedIndex, samples](const ulvo::String&, ryn::LogDataSourceHost* host, ulvo::String&)
            {
                auto* source = new RefusingFakeSource(host);
                source->refusedIndex = refusedIndex;
                for (const FakeChannelData& channel : data)
                    source->addChannelData(channel);
                source->setDuration(std::int64_t(samples) * kPlotMs);
                return ryn::LogDataSourcePtr(source);
            });
        file->open();
        EXPECT_TRUE(context.awaitLoaded(file.get()));
        return file.get();
    }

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
};

TEST_F(LogViewAsyncTest, PanAndZoomRequestsWithCancellationCompleteOnceAndArePruned)
{
    ryn::LogFile* file = openLog(8, 200000);
    LogViewAsync job;
    job.start();
    std::mt19937 random(3);
    std::vector<std::vector<LogTraceFuturePtr>> futures(8);
    for (int r = 0; r < 1000; ++r)
    {
        const int trace = r % 8;
        const std::int64_t span = std::int64_t(1 + random() % 200) * kPlotSecond / 2;
        const std::int64_t start = std::int64_t(random() % 100) * kPlotSecond;
        if (!futures[trace].empty())
            futures[trace].back()->cancel();
        futures[trace].push_back(
            job.requestPlot(request(file, trace, start, start + span, 200 + random() % 1800)));
    }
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
        list.resize(list.size() - 1);
    }
    for (auto& list : futures)
        list.clear();
    TracePlotResult none;
    job.takeResult(nullptr, none);
    EXPECT_EQ(job.doneCount(), 0u) << "results nobody holds are dropped";
    EXPECT_LE(job.startedWorkerCount(), job.poolSize());
}

TEST_F(LogViewAsyncTest, StoppingInTheMiddleOfPlotsEndsEveryThread)
{
    ryn::LogFile* file = openLog(2, 3000000);
    auto job = std::make_unique<LogViewAsync>();
    job->start();
    std::vector<LogTraceFuturePtr> futures;
    for (int i = 0; i < 6; ++i)
        futures.push_back(job->requestPlot(request(file, i % 2, 0, 3000 * kPlotSecond, 1000)));
    ASSERT_TRUE(waitFor([&] { return job->runningCount() > 0; }));
    job.reset();
    SUCCEED();
}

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
    std::atomic<std::int64_t> ticks{0};
    // Every reading is 100 ms later: a partial result every eleventh column.
    job.setClock([&] { return LogViewAsync::Clock::time_point(std::chrono::milliseconds(100 * ++ticks)); });
    int partials = 0;
    job.partialResultReady.connect([&](const LogTraceFuturePtr&) { ++partials; });
    job.start();
    const LogTraceFuturePtr future = job.requestPlot(request(file, 0, 0, 400 * kPlotSecond, 100));
    ASSERT_TRUE(context.pumpUntil([&] { return future->isComplete() && partials > 0; }));
    EXPECT_GE(partials, 1);
    TracePlotResult result;
    ASSERT_TRUE(job.takeResult(future.get(), result));
    EXPECT_FALSE(result.points.empty());
}

} // namespace
