#include "fake_log_source.h"
#include "limits_alone_check.h"
#include "log_channelinfo.h"
#include "log_channellimits.h"
#include "log_channelsamplereader.h"
#include "log_fileaccessexception.h"
#include "log_limitscache.h"
#include "log_limitsqueue.h"
#include "memory_log.h"
#include "scratch_folder.h"

#include "ulvo_fs_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{

using namespace std::chrono_literals;
using ryn::testing::fakeFixedRateChannel;

constexpr std::int64_t kLimitsMillisecond = 1000000;

bool waitForChannelLimits(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::vector<double> rampWithNaNs(std::size_t count)
{
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = i % 97 == 0 ? NAN : static_cast<double>(i % 1000) * 0.25;
    return values;
}

// Each read takes a while, so that a job over a few hundred blocks is still running when the
// test stops or cancels it.
class SlowFakeLogSource : public ryn::testing::FakeLogSource
{
public:
    using FakeLogSource::FakeLogSource;
    std::uint64_t readSamples(std::uint64_t channelIndex, ryn::SampleBlock& block,
                              std::uint64_t* nextIndex) override
    {
        // A paused source holds the job in its third read.
        const int read = ++reads;
        while (paused.load() && read > 2)
            std::this_thread::sleep_for(1ms);
        if (slow.load())
            std::this_thread::sleep_for(1ms);
        if (static_cast<int>(channelIndex) == refused.load())
            throw ryn::LogFileAccessException();
        if (onRead)
            onRead(read);
        if (onChannelRead)
            onChannelRead(channelIndex, block.firstIndex);
        return FakeLogSource::readSamples(channelIndex, block, nextIndex);
    }
    std::uint64_t readRealColumns(std::span<const ryn::RealColumn> columns, std::uint64_t first,
                                  std::uint64_t count, ryn::ColumnReadHelpers helpers) override
    {
        if (slow.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(columnReadMs.load()));
        return FakeLogSource::readRealColumns(columns, first, count, helpers);
    }
    // The channel whose reads are refused, as those of a protected log.
    std::atomic<int> refused{-1};
    std::atomic<bool> slow{false};
    std::atomic<bool> paused{false};
    std::atomic<int> reads{0};
    // How long a slow column read takes.
    std::atomic<int> columnReadMs{1};
    // Called on the reading thread with the number of the read.
    std::function<void(int)> onRead;
    // Called on the reading thread with the channel and the first sample asked for.
    std::function<void(std::uint64_t, std::uint64_t)> onChannelRead;
};

using ryn::testing::expectLimitsAsComputedAlone;

class ChannelLimitsTest : public testing::Test
{
protected:
    ChannelLimitsTest()
    {
        const char* old = std::getenv("XDG_CACHE_HOME");
        m_hadCacheHome = old != nullptr;
        m_oldCacheHome = old ? old : "";
        ::setenv("XDG_CACHE_HOME", (m_scratch.path() / "cache").c_str(), 1);
        m_logPath = m_scratch.write("run.vmf", "log");
    }
    ~ChannelLimitsTest() override
    {
        m_queue.shutdown();
        if (m_hadCacheHome)
            ::setenv("XDG_CACHE_HOME", m_oldCacheHome.c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

    // Opened before the queue starts, so that the test decides when jobs run.
    ryn::LogChannelPtr openChannel(ryn::testing::FakeChannelData data)
    {
        const ulvo::String name = data.name;
        openChannels({std::move(data)});
        return m_source->findChannel(name);
    }
    void openChannels(std::vector<ryn::testing::FakeChannelData> channels)
    {
        m_source = new SlowFakeLogSource(&m_host);
        for (ryn::testing::FakeChannelData& data : channels)
            m_source->addChannelData(std::move(data));
        ulvo::String error;
        EXPECT_TRUE(m_source->open(ulvo::fromUtf8(m_logPath.c_str()), &error));
    }
    std::string cachePath(const ulvo::String& channel) const
    {
        return ulvo::toUtf8(ryn::LimitsCacheFile::pathFor(ulvo::fromUtf8(m_logPath.c_str()), channel));
    }
    // A short channel whose pass also steps two longer companions, "Long" and "Other".
    ryn::LogChannelPtr openShortWithCompanions()
    {
        openChannels({fakeFixedRateChannel(L"Short", kLimitsMillisecond, rampWithNaNs(9'000)),
                      fakeFixedRateChannel(L"Long", kLimitsMillisecond / 4, rampWithNaNs(50'000)),
                      fakeFixedRateChannel(L"Other", kLimitsMillisecond / 2, rampWithNaNs(30'000))});
        return m_source->findChannel(L"Short");
    }
    bool waitForCacheFiles(const std::vector<ryn::LogChannelPtr>& channels) const
    {
        return waitForChannelLimits(
            [&]
            {
                return std::all_of(channels.begin(), channels.end(),
                                   [&](const ryn::LogChannelPtr& channel)
                                   { return std::filesystem::exists(cachePath(channel->getName())); });
            });
    }

    template<class Edit>
    void editDefinition(const ryn::LogChannelPtr& channel, Edit edit)
    {
        ryn::LogChannelInfoPtr copy = ryn::LogChannelInfo::clone(*channel->getInfo());
        edit(*copy);
        channel->setInfo(copy);
    }

    // Until the job wrote the channel's cache file, its last step.
    void computeInBackground(const ryn::LogChannelPtr& channel)
    {
        m_queue.start();
        const std::string cache = ulvo::toUtf8(
            ryn::LimitsCacheFile::pathFor(ulvo::fromUtf8(m_logPath.c_str()), channel->getName()));
        std::filesystem::remove(cache);
        channel->queueLimits();
        ASSERT_TRUE(waitForChannelLimits([&] { return std::filesystem::exists(cache); }));
    }

    ulvo::testing::ScratchFolder m_scratch;
    std::string m_logPath;
    std::string m_oldCacheHome;
    bool m_hadCacheHome = false;
    ryn::testing::RecordingSourceHost m_host;
    ulvo::RCPtr<SlowFakeLogSource> m_source;
    ryn::LimitsQueue m_queue{2};
};

TEST_F(ChannelLimitsTest, BackgroundJobPublishesFinalLimitsEnvelopeAndCache)
{
    const std::vector<double> values = rampWithNaNs(8184);
    ryn::LogChannelPtr channel = openChannel(fakeFixedRateChannel(L"Ramp", kLimitsMillisecond, values));
    computeInBackground(channel);

    const ryn::LogChannelInfoPtr info = channel->getInfo();
    double sum = 0;
    int count = 0;
    for (double x : values)
    {
        if (!std::isnan(x))
        {
            sum += x;
            ++count;
        }
    }
    EXPECT_TRUE(ryn::hasDataLimits(*info));
    EXPECT_EQ(std::make_pair(info->dataLimitsMin, info->dataLimitsMax), std::make_pair(0.0, 249.75));
    EXPECT_EQ(std::make_pair(info->autoLimitsMin, info->autoLimitsMax), std::make_pair(0.0, 249.75));
    EXPECT_EQ(info->decimalPlacesSetting, 2);
    EXPECT_NEAR(info->limitsExtra, sum / count, 1e-9);
    EXPECT_GT(m_host.limitsChangedCount.load(), 0);
    EXPECT_EQ(channel->envelopeBucketSize(), 8u);
    ryn::EnvelopeEntry first[2];
    ASSERT_EQ(channel->readEnvelope(0, first, 2), 2u);
    // Bucket 0 holds a NaN, then 0.25 to 1.75.
    EXPECT_EQ(first[0].centre, 1.0f);
    EXPECT_EQ(first[0].half, 0.75f);

    // A second log object over the same file takes limits and envelope from the cache. No job of
    // its own runs before the checks: it would make them final.
    m_queue.shutdown();
    ryn::LogChannelPtr again = openChannel(fakeFixedRateChannel(L"Ramp", kLimitsMillisecond, values));
    ASSERT_TRUE(again->onLogLoaded());
    const ryn::LogChannelInfoPtr cached = again->getInfo();
    EXPECT_EQ(cached->dataLimitsMin, 0.0);
    EXPECT_EQ(cached->dataLimitsMax, 249.75);
    EXPECT_FALSE(ryn::hasDataLimits(*cached));
    EXPECT_EQ(again->envelopeBucketSize(), 8u);
}

// A long channel's envelope, megabytes in its cache file, is served from that file at the
// next open entry for entry as the job made it.
TEST_F(ChannelLimitsTest, ALongChannelsCachedEnvelopeReadsAsTheJobMadeIt)
{
    const std::vector<double> values = rampWithNaNs(5'000'000);
    ryn::LogChannelPtr channel = openChannel(fakeFixedRateChannel(L"Long", kLimitsMillisecond, values));
    computeInBackground(channel);
    const std::uint64_t bucket = channel->envelopeBucketSize();
    std::vector<ryn::EnvelopeEntry> made(ryn::envelopeEntryCount(values.size(), 256));
    ASSERT_EQ(channel->readEnvelope(0, made.data(), made.size()), made.size());
    ASSERT_GE(made.size() * sizeof(ryn::EnvelopeEntry), std::size_t(128) << 10);

    m_queue.shutdown();
    ryn::LogChannelPtr again = openChannel(fakeFixedRateChannel(L"Long", kLimitsMillisecond, values));
    ASSERT_TRUE(again->onLogLoaded());
    EXPECT_EQ(again->envelopeBucketSize(), bucket);
    std::vector<ryn::EnvelopeEntry> cached(made.size() + 1);
    ASSERT_EQ(again->readEnvelope(0, cached.data(), cached.size()), made.size());
    EXPECT_EQ(std::memcmp(cached.data(), made.data(), made.size() * sizeof(ryn::EnvelopeEntry)), 0);
    ryn::EnvelopeEntry tail[2];
    ASSERT_EQ(again->readEnvelope(made.size() - 1, tail, 2), 1u);
    EXPECT_EQ(std::memcmp(&tail[0], &made.back(), sizeof tail[0]), 0);
}

TEST_F(ChannelLimitsTest, ATouchedLogDropsItsCacheFile)
{
    ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Flat", kLimitsMillisecond, std::vector<double>(100, 5.0)));
    computeInBackground(channel);
    const ryn::LogChannelInfoPtr info = channel->getInfo();
    EXPECT_EQ(std::make_pair(info->dataLimitsMin, info->dataLimitsMax), std::make_pair(4.0, 6.0));
    EXPECT_EQ(info->limitsExtra, 5.0);
    EXPECT_EQ(info->resolution, 0.0);

    const ulvo::String cache = ryn::LimitsCacheFile::pathFor(ulvo::fromUtf8(m_logPath.c_str()), L"Flat");
    ASSERT_TRUE(std::filesystem::exists(ulvo::toUtf8(cache)));
    std::filesystem::last_write_time(m_logPath, std::filesystem::last_write_time(m_logPath) + 1h);
    EXPECT_FALSE(channel->onLogLoaded());
    EXPECT_FALSE(std::filesystem::exists(ulvo::toUtf8(cache)));
}

// A log opened again: its job takes the cached statistics as the final limits and reads nothing;
// settings edited after the load make it read the log as before.
TEST_F(ChannelLimitsTest, AReopenedLogsJobFinishesFromTheCacheUnlessTheSettingsChanged)
{
    const std::vector<double> values = rampWithNaNs(8184);
    ryn::LogChannelPtr first = openChannel(fakeFixedRateChannel(L"Ramp", kLimitsMillisecond, values));
    computeInBackground(first);
    const ryn::LogChannelInfoPtr computed = first->getInfo();
    for (const bool edited : {false, true})
    {
        SCOPED_TRACE(edited ? "settings edited after the load" : "settings as cached");
        // The load comes before any job, as when the job starts late.
        m_queue.shutdown();
        ryn::LogChannelPtr again = openChannel(fakeFixedRateChannel(L"Ramp", kLimitsMillisecond, values));
        ASSERT_TRUE(again->onLogLoaded());
        if (edited)
            editDefinition(again, [](ryn::LogChannelInfo& info) { info.comment = L"edited"; });
        const int readsBefore = m_source->reads.load();
        m_queue.start();
        again->queueLimits();
        ASSERT_TRUE(waitForChannelLimits([&] { return ryn::hasDataLimits(*again->getInfo()); }));
        const ryn::LogChannelInfoPtr info = again->getInfo();
        EXPECT_EQ(m_source->reads.load() > readsBefore, edited);
        EXPECT_EQ(std::make_pair(info->autoLimitsMin, info->autoLimitsMax),
                  std::make_pair(computed->autoLimitsMin, computed->autoLimitsMax));
        EXPECT_EQ(std::make_pair(info->dataLimitsMin, info->dataLimitsMax),
                  std::make_pair(computed->dataLimitsMin, computed->dataLimitsMax));
        EXPECT_NEAR(info->limitsExtra, computed->limitsExtra, 1e-9);
        EXPECT_NEAR(info->resolution, computed->resolution, 1e-9);
        EXPECT_EQ(info->decimalPlacesSetting, computed->decimalPlacesSetting);
        EXPECT_EQ(again->envelopeBucketSize(), 8u);
    }
}

// The cache loaded while a pass reads: the pass's limits so far do not replace the cached ones, so
// that it ends at its next step instead of reading the rest of the log.
TEST_F(ChannelLimitsTest, ACacheLoadedDuringAPassKeepsItsLimitsAndEndsThePass)
{
    const std::vector<double> values = rampWithNaNs(8184);
    ryn::LogChannelPtr first = openChannel(fakeFixedRateChannel(L"Ramp", kLimitsMillisecond, values));
    computeInBackground(first);
    const ryn::LogChannelInfoPtr computed = first->getInfo();
    m_queue.shutdown();
    ryn::LogChannelPtr again = openChannel(fakeFixedRateChannel(L"Ramp", kLimitsMillisecond, values));
    // Held in the read after the pass's first block, before it publishes what that block gave.
    std::atomic<bool> loaded{false};
    m_source->onRead = [&](int read)
    {
        while (read == 2 && !loaded.load())
            std::this_thread::sleep_for(1ms);
    };
    std::jthread pass(
        [&]
        {
            const std::atomic<bool> running{true};
            const std::atomic<std::int32_t> cancelled{0};
            ryn::ChannelLimitsJob(again).compute(ryn::LimitsJobControl(running, cancelled));
        });
    EXPECT_TRUE(waitForChannelLimits([&] { return m_source->reads.load() >= 2; }));
    EXPECT_TRUE(again->onLogLoaded());
    loaded = true;
    pass.join();

    EXPECT_EQ(m_source->reads.load(), 2);
    const ryn::LogChannelInfoPtr info = again->getInfo();
    EXPECT_TRUE(ryn::hasDataLimits(*info));
    EXPECT_EQ(std::make_pair(info->dataLimitsMin, info->dataLimitsMax),
              std::make_pair(computed->dataLimitsMin, computed->dataLimitsMax));
}

// A log file's source reads the cache at open, before any job is queued: the job reads no sample
// and the load after "loaded" reads no file again. Without that the load after "loaded" reads it.
TEST_F(ChannelLimitsTest, ACacheReadAtOpenServesTheJobAndIsNotReadAgain)
{
    const std::vector<double> values = rampWithNaNs(8184);
    ryn::LogChannelPtr first = openChannel(fakeFixedRateChannel(L"Ramp", kLimitsMillisecond, values));
    computeInBackground(first);
    const ryn::LogChannelInfoPtr computed = first->getInfo();
    const std::filesystem::path cache = cachePath(L"Ramp");
    // Reading a cache file touches it.
    const auto untouched = std::filesystem::file_time_type::clock::now() - 24h;
    const auto touched = [&] { return std::filesystem::last_write_time(cache) != untouched; };
    for (const bool atOpen : {false, true})
    {
        SCOPED_TRACE(atOpen ? "read at open" : "read after the load only");
        m_queue.shutdown();
        m_source = new SlowFakeLogSource(&m_host);
        m_source->addChannelData(fakeFixedRateChannel(L"Ramp", kLimitsMillisecond, values));
        // Channels without a cache file beside it: the reads at open share out the channels.
        for (const wchar_t* name : {L"Other", L"Third"})
            m_source->addChannelData(fakeFixedRateChannel(name, kLimitsMillisecond, {1.0, 2.0}));
        m_source->setLimitsCacheAtOpen(atOpen);
        std::filesystem::last_write_time(cache, untouched);
        ulvo::String error;
        ASSERT_TRUE(m_source->open(ulvo::fromUtf8(m_logPath.c_str()), &error));
        const ryn::LogChannelPtr again = m_source->findChannel(L"Ramp");
        EXPECT_EQ(touched(), atOpen);
        EXPECT_EQ(again->envelopeBucketSize(), atOpen ? 8u : 0u);

        std::filesystem::last_write_time(cache, untouched);
        ASSERT_TRUE(again->onLogLoaded());
        ASSERT_TRUE(again->onLogLoaded());
        EXPECT_EQ(touched(), !atOpen);
        EXPECT_EQ(again->envelopeBucketSize(), 8u);

        const int readsBefore = m_source->reads.load();
        m_queue.start();
        again->queueLimits();
        ASSERT_TRUE(waitForChannelLimits([&] { return ryn::hasDataLimits(*again->getInfo()); }));
        EXPECT_EQ(m_source->reads.load(), readsBefore);
        const ryn::LogChannelInfoPtr info = again->getInfo();
        EXPECT_EQ(std::make_pair(info->autoLimitsMin, info->autoLimitsMax),
                  std::make_pair(computed->autoLimitsMin, computed->autoLimitsMax));
        EXPECT_EQ(info->decimalPlacesSetting, computed->decimalPlacesSetting);
    }
}

TEST_F(ChannelLimitsTest, WithoutAutoRangeTheFixedRangeIsFinalAndOnlyTheEnvelopeIsBuilt)
{
    ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Fixed", kLimitsMillisecond, rampWithNaNs(9000)));
    editDefinition(channel,
                   [](ryn::LogChannelInfo& info)
                   {
                       info.flags.autoRange = 0;
                       info.rangeMin = 3;
                       info.rangeMax = 3;
                   });
    computeInBackground(channel);
    const ryn::LogChannelInfoPtr info = channel->getInfo();
    EXPECT_EQ(std::make_pair(info->autoLimitsMin, info->autoLimitsMax), std::make_pair(2.0, 4.0));
    EXPECT_EQ(info->limitsExtra, 0.0);
    EXPECT_EQ(channel->envelopeBucketSize(), 8u);
}

TEST_F(ChannelLimitsTest, NoFiniteValueGivesNoDataLimits)
{
    ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Broken", kLimitsMillisecond, std::vector<double>(50, INFINITY)));
    m_queue.start();
    channel->queueLimits();
    ASSERT_TRUE(waitForChannelLimits(
        [&] {
            return channel->getInfo()->decimalPlacesSetting == -1 &&
                   std::isnan(channel->getInfo()->limitsExtra);
        }));
    const ryn::LogChannelInfoPtr info = channel->getInfo();
    EXPECT_FALSE(ryn::hasDataLimits(*info));
    EXPECT_GE(info->dataLimitsMin, info->dataLimitsMax);
}

TEST_F(ChannelLimitsTest, SetLimitsReportsAChangeWhenAnyFieldDiffers)
{
    ryn::LogChannelPtr channel = openChannel(fakeFixedRateChannel(L"S", kLimitsMillisecond, {1.0}));
    EXPECT_TRUE(channel->setLimits({0, 10}, 5, 1, 2, false));
    EXPECT_FALSE(channel->setLimits({0, 10}, 5, 1, 2, false));
    EXPECT_TRUE(channel->setLimits({0, 10}, 5, 1, 2, true));
    EXPECT_FALSE(channel->setLimits({0, 10}, 5, 1, 2, true));
    EXPECT_TRUE(channel->setLimits({0, 10}, 5, 1, 3, true));
    EXPECT_TRUE(channel->setLimits({0, 10}, NAN, 1, 3, true));
    EXPECT_TRUE(channel->setLimits({0, 10}, NAN, 1, 3, true));
}

TEST_F(ChannelLimitsTest, ComputeLimitsRunsOnlyForAutoRangeChannelsWithoutDataLimits)
{
    ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Sync", kLimitsMillisecond, {2, 4, 4, 4, 5, 5, 7, 9}));
    editDefinition(channel, [](ryn::LogChannelInfo& info) { info.flags.autoRange = 0; });
    channel->computeLimits();
    EXPECT_EQ(channel->getInfo()->limitsExtra, 0.0);

    editDefinition(channel, [](ryn::LogChannelInfo& info) { info.flags.autoRange = 1; });
    channel->computeLimits();
    ryn::LogChannelInfoPtr info = channel->getInfo();
    EXPECT_EQ(std::make_pair(info->autoLimitsMin, info->autoLimitsMax), std::make_pair(2.0, 9.0));
    EXPECT_DOUBLE_EQ(info->limitsExtra, 5.0);
    EXPECT_DOUBLE_EQ(info->resolution, 2.0);

    editDefinition(channel, [](ryn::LogChannelInfo& info) { info.autoLimitsMax = 100; });
    channel->computeLimits();
    EXPECT_EQ(channel->getInfo()->autoLimitsMax, 100.0);
}

TEST_F(ChannelLimitsTest, StoppedMidJobPublishesNothingFinal)
{
    ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Long", kLimitsMillisecond, rampWithNaNs(300'000)));
    m_source->slow = true;
    m_source->paused = true;
    m_queue.start();
    channel->queueLimits();
    const bool reading = waitForChannelLimits([&] { return m_source->reads.load() >= 3; });
    std::thread release(
        [&]
        {
            std::this_thread::sleep_for(20ms);
            m_source->paused = false;
        });
    m_queue.shutdown();
    release.join();
    ASSERT_TRUE(reading);
    EXPECT_FALSE(ryn::hasDataLimits(*channel->getInfo()));
    EXPECT_EQ(channel->envelopeBucketSize(), 0u);
    EXPECT_FALSE(std::filesystem::exists(
        ulvo::toUtf8(ryn::LimitsCacheFile::pathFor(ulvo::fromUtf8(m_logPath.c_str()), L"Long"))));
}

// Queued again while its pass reads, the channel's new job finds the channel held by the pass,
// which is cancelled: the pass queues the channel again as it lets it go.
TEST_F(ChannelLimitsTest, JobQueuedAgainWhileItsPassHoldsTheChannelIsNotLost)
{
    ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Again", kLimitsMillisecond, rampWithNaNs(300'000)));
    m_source->paused = true;
    m_queue.start();
    channel->queueLimits();
    ASSERT_TRUE(waitForChannelLimits([&] { return m_source->reads.load() >= 3; }));
    // Straight to the queue: the source's write lock would wait for the paused read.
    m_queue.enqueue(channel.get());
    ASSERT_TRUE(waitForChannelLimits([&] { return !m_queue.hasJobFor({channel.get()}); }));
    m_source->paused = false;
    EXPECT_TRUE(waitForChannelLimits([&] { return ryn::hasDataLimits(*channel->getInfo()); }));
    expectLimitsAsComputedAlone(channel);
}

// A pass cancelled while it ends one of the other channels it took over publishes nothing final
// for it: that channel is queued again, not left without limits and without a job.
TEST_F(ChannelLimitsTest, APassCancelledAsAnAdoptedChannelEndsQueuesThatChannelAgain)
{
    openChannels({fakeFixedRateChannel(L"Own", kLimitsMillisecond, rampWithNaNs(300'000)),
                  fakeFixedRateChannel(L"Taken", kLimitsMillisecond, rampWithNaNs(1'024))});
    const ryn::LogChannelPtr own = m_source->findChannel(L"Own");
    const ryn::LogChannelPtr taken = m_source->findChannel(L"Taken");
    // Held in the read past the taken channel's last sample, the one before its pass ends it.
    std::atomic<bool> atEnd{false};
    std::atomic<bool> resume{false};
    m_source->onChannelRead = [&](std::uint64_t channelIndex, std::uint64_t first)
    {
        if (channelIndex != 1 || first != 1'024 || atEnd.exchange(true))
            return;
        atEnd.notify_all();
        resume.wait(false);
    };
    m_queue.start();
    {
        ryn::LimitsBatch batch;
        own->queueLimits();
        taken->queueLimits();
    }
    atEnd.wait(false);
    // Straight to the queue: the source's write lock would wait for the held read.
    m_queue.enqueue(own.get());
    resume = true;
    resume.notify_all();
    ASSERT_TRUE(waitForChannelLimits(
        [&] { return ryn::hasDataLimits(*taken->getInfo()) || !taken->limitsPending(); }));
    EXPECT_TRUE(ryn::hasDataLimits(*taken->getInfo()));
    ASSERT_TRUE(waitForChannelLimits([&] { return !own->limitsPending() && !taken->limitsPending(); }));
    for (const ryn::LogChannelPtr& channel : {own, taken})
    {
        SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
        expectLimitsAsComputedAlone(channel);
    }
}

// A read of the job's own channel refused in the middle of its pass ends the job as that channel's
// alone would; the other channels the pass took over are queued again.
TEST_F(ChannelLimitsTest, AnOwnReadRefusedMidPassQueuesTheOtherChannelsAgain)
{
    ulvo::testing::InstalledMemoryLog quiet;
    openChannels({fakeFixedRateChannel(L"Own", kLimitsMillisecond, rampWithNaNs(300'000)),
                  fakeFixedRateChannel(L"Taken", kLimitsMillisecond, rampWithNaNs(300'000))});
    const ryn::LogChannelPtr own = m_source->findChannel(L"Own");
    const ryn::LogChannelPtr taken = m_source->findChannel(L"Taken");
    m_source->onChannelRead = [](std::uint64_t channelIndex, std::uint64_t first)
    {
        if (channelIndex == 0 && first >= 1'024)
            throw ryn::LogFileAccessException();
    };
    m_queue.start();
    {
        ryn::LimitsBatch batch;
        own->queueLimits();
        taken->queueLimits();
    }
    ASSERT_TRUE(waitForChannelLimits(
        [&] { return ryn::hasDataLimits(*taken->getInfo()) || !taken->limitsPending(); }));
    EXPECT_TRUE(ryn::hasDataLimits(*taken->getInfo()));
    expectLimitsAsComputedAlone(taken);
    ASSERT_TRUE(waitForChannelLimits([&] { return !own->limitsPending(); }));
    EXPECT_FALSE(ryn::hasDataLimits(*own->getInfo()));
}

TEST_F(ChannelLimitsTest, ARemovedChannelsJobIsAbandoned)
{
    ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Gone", kLimitsMillisecond, rampWithNaNs(300'000)));
    m_source->slow = true;
    m_source->paused = true;
    m_queue.start();
    channel->queueLimits();
    // The job waits in its third read, so the cancel meets it running.
    const bool reading = waitForChannelLimits([&] { return m_source->reads.load() >= 3; });
    // The cancel takes the source's write lock, which waits for the paused read to end.
    std::thread release(
        [&]
        {
            std::this_thread::sleep_for(20ms);
            m_source->paused = false;
        });
    channel->cancelLimits();
    const int readsAtCancel = m_source->reads.load();
    release.join();
    std::this_thread::sleep_for(100ms);
    // The job sees the cancel before its next read: a job that went on reads a block each few ms.
    ASSERT_TRUE(reading);
    EXPECT_LE(m_source->reads.load() - readsAtCancel, 1);
    EXPECT_FALSE(ryn::hasDataLimits(*channel->getInfo()));
    EXPECT_EQ(channel->envelopeBucketSize(), 0u);
}

// One job's pass over the source gives each of its channels, of different lengths, rates and
// values, what a pass over that channel alone gives: the same bits of every statistic and bucket.
// Channels a view starts drawing while the pass reads them with others go on alone from the
// start and come out as each alone would; the others are left to jobs of their own.
TEST_F(ChannelLimitsTest, ShownChannelsLeaveTheirPassAndComeOutAsAlone)
{
    openChannels({fakeFixedRateChannel(L"Short", kLimitsMillisecond, rampWithNaNs(9'000)),
                  fakeFixedRateChannel(L"Long", kLimitsMillisecond / 4, rampWithNaNs(50'000)),
                  fakeFixedRateChannel(L"Other", kLimitsMillisecond / 2, rampWithNaNs(30'000))});
    const ryn::LogChannelPtr shortChannel = m_source->findChannel(L"Short");
    const ryn::LogChannelPtr longChannel = m_source->findChannel(L"Long");
    const ryn::LogChannelPtr other = m_source->findChannel(L"Other");
    m_source->onRead = [&](int read)
    {
        if (read == 12)
        {
            longChannel->markShown();
            shortChannel->markShown();
        }
    };
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    ryn::ChannelLimitsJob(longChannel).compute(ryn::LimitsJobControl(running, cancelled));
    m_source->onRead = nullptr;

    EXPECT_FALSE(ryn::hasDataLimits(*other->getInfo()));
    EXPECT_FALSE(other->isShown());
    for (const ryn::LogChannelPtr& channel : {shortChannel, longChannel})
    {
        SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
        expectLimitsAsComputedAlone(channel);
    }
    // Computed again, the channel left behind comes out too.
    ryn::ChannelLimitsJob(other).compute(ryn::LimitsJobControl(running, cancelled));
    EXPECT_TRUE(ryn::hasDataLimits(*other->getInfo()));
}

// A view drawing the other channels of a pass whose own channel it does not draw: they leave
// while the pass is mostly stepping them, the pass goes on with its own channel alone, and the
// drawn ones, computed again, come out as alone.
TEST_F(ChannelLimitsTest, DrawnCompanionsLeaveAPassOverAnUndrawnChannel)
{
    const ryn::LogChannelPtr shortChannel = openShortWithCompanions();
    const std::vector<ryn::LogChannelPtr> drawn{m_source->findChannel(L"Long"),
                                                m_source->findChannel(L"Other")};
    m_source->onRead = [&](int read)
    {
        if (read == 12)
            for (const ryn::LogChannelPtr& channel : drawn)
                channel->markShown();
    };
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    ryn::ChannelLimitsJob(shortChannel).compute(ryn::LimitsJobControl(running, cancelled));
    m_source->onRead = nullptr;

    expectLimitsAsComputedAlone(shortChannel);
    for (const ryn::LogChannelPtr& channel : drawn)
        EXPECT_FALSE(ryn::hasDataLimits(*channel->getInfo()));
    ryn::ChannelLimitsJob(drawn.front()).compute(ryn::LimitsJobControl(running, cancelled));
    for (const ryn::LogChannelPtr& channel : drawn)
    {
        SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
        expectLimitsAsComputedAlone(channel);
    }
}

// A view marks its traces one after another: companions drawn a read apart leave a pass over an
// undrawn channel together, queued in one batch for one pass of their own, not the first alone
// before the second is marked; both then come out as alone.
TEST_F(ChannelLimitsTest, CompanionsDrawnAReadApartLeaveTheirPassTogether)
{
    const ryn::LogChannelPtr shortChannel = openShortWithCompanions();
    const std::vector<ryn::LogChannelPtr> drawn{m_source->findChannel(L"Long"),
                                                m_source->findChannel(L"Other")};
    for (const ryn::LogChannelPtr& channel : drawn)
        std::filesystem::remove(cachePath(channel->getName()));
    m_queue.start();
    // Queued, so that the pass takes them over, and held there until the test lets them go.
    m_queue.holdStarts(true);
    {
        ryn::LimitsBatch batch;
        for (const ryn::LogChannelPtr& channel : drawn)
            channel->queueLimits();
    }
    std::vector<std::size_t> queuedAtMarks;
    m_source->onRead = [&](int read)
    {
        if (read != 12 && read != 13)
            return;
        queuedAtMarks.push_back(m_queue.queuedSubjects().size());
        drawn[static_cast<std::size_t>(read - 12)]->markShown();
    };
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    ryn::ChannelLimitsJob(shortChannel).compute(ryn::LimitsJobControl(running, cancelled));
    m_source->onRead = nullptr;

    EXPECT_EQ(queuedAtMarks, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(m_queue.queuedSubjects().size(), drawn.size());
    expectLimitsAsComputedAlone(shortChannel);
    m_queue.holdStarts(false);
    ASSERT_TRUE(waitForCacheFiles(drawn));
    m_queue.shutdown();
    for (const ryn::LogChannelPtr& channel : drawn)
    {
        SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
        expectLimitsAsComputedAlone(channel);
    }
}

// Channels worked out from others that no view draws wait while a pass reads the file, so that a
// log's drawn traces have the processors, and finish once it ends; a drawn one goes at once.
TEST_F(ChannelLimitsTest, UndrawnInternalChannelsWaitForPassesOverTheFile)
{
    m_source = new SlowFakeLogSource(&m_host);
    m_source->addChannelData(fakeFixedRateChannel(L"Logged", kLimitsMillisecond, rampWithNaNs(30'000)));
    m_source->setDuration(30'000 * kLimitsMillisecond);
    ulvo::String error;
    ASSERT_TRUE(m_source->open(ulvo::fromUtf8(m_logPath.c_str()), &error));
    const ryn::LogChannelPtr logged = m_source->findChannel(L"Logged");
    const ryn::LogChannelPtr time = m_source->findChannel(L":Time");
    const ryn::LogChannelPtr lap = m_source->findChannel(L":Lap");
    ASSERT_TRUE(logged && time && lap);
    time->markShown();
    m_source->paused = true;
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    const ryn::LimitsJobControl control(running, cancelled);
    std::thread pass([&] { ryn::ChannelLimitsJob(logged).compute(control); });
    ASSERT_TRUE(waitForChannelLimits([&] { return m_source->reads.load() >= 3; }));
    std::thread undrawn([&] { ryn::ChannelLimitsJob(lap).compute(control); });
    ryn::ChannelLimitsJob(time).compute(control);
    // Their ranges are fixed: the envelope is what the pass makes.
    EXPECT_GT(time->envelopeBucketSize(), 0u);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(lap->envelopeBucketSize(), 0u);
    m_source->paused = false;
    pass.join();
    undrawn.join();
    EXPECT_TRUE(ryn::hasDataLimits(*logged->getInfo()));
    EXPECT_GT(lap->envelopeBucketSize(), 0u);
}

// What a pass over the channel's own values finds: its statistics and its envelope.
struct ScannedLimits
{
    ryn::LimitsResult result;
    std::vector<ryn::EnvelopeEntry> envelope;
    std::uint32_t bucketSize = 0;
};

ScannedLimits scanChannelValues(const ryn::LogChannelPtr& channel)
{
    ryn::ChannelSampleReader reader(channel, 512);
    reader.rewind();
    const std::uint64_t total = reader.sampleCount();
    ryn::LimitsPass pass(true, ryn::envelopeBucketSize(total), total);
    std::vector<double> block;
    for (bool more = reader.isValid(); more; more = reader.nextBlock())
    {
        ryn::readBlockAsDoubles(reader, block);
        pass.add(block);
    }
    pass.finish();
    return {pass.result(1.0, 0.0), pass.envelope(), pass.bucketSize()};
}

// The limits and envelopes of ":Time", ":LapTime" and ":Lap", worked out from the period and the
// laps, are those a pass over their values finds: the envelope and the range to the bit, with
// auto range also the decimals, and the mean and deviation to rounding. Sample counts on a
// bucket's end and off it and too few for an envelope; laps not handed out, none, on the samples'
// times and off them by places that need 7 and more than 7 decimals, two in one bucket.
TEST_F(ChannelLimitsTest, InternalChannelsDeriveTheLimitsAndEnvelopeAPassFinds)
{
    struct Case
    {
        const char* name;
        std::uint64_t samples;
        // Lap beacon markers (ns); none handed out with `noLaps`.
        std::vector<std::int64_t> markers;
        bool noLaps = false;
    };
    const std::vector<Case> cases = {
        {"laps off the samples' times", 100'003, {10'000'000'500, 70'123'456'789}},
        {"a bucket's end, laps on samples", 256 * 1000, {5'000'000'000, 12'800'000'000}},
        {"two laps in one bucket", 50'001, {40'000'000'000, 40'000'030'000, 49'001'000'000}},
        {"no laps", 40'000, {}},
        {"laps not handed out", 30'000, {10'000'000'000}, true},
        {"too short for an envelope", 5'000, {2'000'000'000}},
    };
    for (const Case& c : cases)
    {
        for (const bool autoRange : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (autoRange ? ", auto range" : ", fixed range"));
            m_host.laps = nullptr;
            m_source = new SlowFakeLogSource(&m_host);
            m_source->addChannelData(fakeFixedRateChannel(L"Logged", kLimitsMillisecond, rampWithNaNs(10)));
            std::deque<ryn::Marker> markers;
            for (const std::int64_t at : c.markers)
            {
                ryn::Marker marker(ryn::MarkerType::Beacon, at);
                marker.beacon = 1;
                markers.push_back(marker);
            }
            m_source->setFileMarkers(markers);
            m_source->setFileLapBeacon(1);
            m_source->setDuration(static_cast<std::int64_t>(c.samples) * kLimitsMillisecond);
            ulvo::String error;
            ASSERT_TRUE(m_source->open(ulvo::fromUtf8(m_logPath.c_str()), &error));
            if (!c.noLaps)
                m_host.laps = m_source->ownLapInfo();
            for (const wchar_t* name : {L":Time", L":LapTime", L":Lap"})
            {
                SCOPED_TRACE(ulvo::toUtf8(name));
                const ryn::LogChannelPtr channel = m_source->findChannel(name);
                ASSERT_TRUE(channel);
                ASSERT_EQ(channel->sampleCount(), c.samples);
                editDefinition(channel, [&](ryn::LogChannelInfo& info) { info.flags.autoRange = autoRange; });
                const int readsBefore = m_source->reads.load();
                const std::atomic<bool> running{true};
                const std::atomic<std::int32_t> cancelled{0};
                ryn::ChannelLimitsJob(channel).compute(ryn::LimitsJobControl(running, cancelled));
                EXPECT_EQ(m_source->reads.load(), readsBefore) << "no read of the log";
                const ScannedLimits scanned = scanChannelValues(channel);
                const ryn::LogChannelInfoPtr info = channel->getInfo();
                ASSERT_TRUE(ryn::hasDataLimits(*info));
                if (autoRange)
                {
                    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
                    EXPECT_EQ(bits(info->dataLimitsMin), bits(scanned.result.range.first));
                    EXPECT_EQ(bits(info->dataLimitsMax), bits(scanned.result.range.second));
                    EXPECT_EQ(info->decimalPlacesSetting, scanned.result.decimals);
                    const double scale = std::max(1.0, std::fabs(scanned.result.mean));
                    EXPECT_NEAR(info->limitsExtra, scanned.result.mean, 1e-12 * scale);
                    EXPECT_NEAR(info->resolution, scanned.result.deviation,
                                1e-12 * std::max(1.0, scanned.result.deviation));
                }
                else
                {
                    EXPECT_EQ(info->dataLimitsMin, ryn::widenDegenerateRange({info->rangeMin, info->rangeMax}).first);
                    EXPECT_EQ(info->dataLimitsMax, ryn::widenDegenerateRange({info->rangeMin, info->rangeMax}).second);
                }
                ASSERT_EQ(channel->envelopeBucketSize(), scanned.bucketSize);
                std::vector<ryn::EnvelopeEntry> envelope(scanned.envelope.size());
                ASSERT_EQ(channel->readEnvelope(0, envelope.data(), envelope.size()), envelope.size());
                if (!envelope.empty())
                {
                    EXPECT_EQ(std::memcmp(envelope.data(), scanned.envelope.data(),
                                          envelope.size() * sizeof(ryn::EnvelopeEntry)),
                              0);
                }
            }
            m_source->close();
        }
    }
}

// A log file hands its source's laps to the channels only once loaded: the envelopes of ":Lap"
// and ":LapTime" made before then, with no laps, are made again from the laps. Derived at every
// open, none of them goes into a cache.
TEST_F(ChannelLimitsTest, LapEnvelopeReadBeforeTheHostHadLapsIsMadeAgainFromThem)
{
    m_source = new SlowFakeLogSource(&m_host);
    std::deque<ryn::Marker> markers;
    for (std::int64_t seconds : {10, 70})
    {
        ryn::Marker marker(ryn::MarkerType::Beacon, seconds * 1000 * kLimitsMillisecond);
        marker.beacon = 1;
        markers.push_back(marker);
    }
    m_source->setFileMarkers(markers);
    m_source->setFileLapBeacon(1);
    m_source->setDuration(100'000 * kLimitsMillisecond);
    ulvo::String error;
    ASSERT_TRUE(m_source->open(ulvo::fromUtf8(m_logPath.c_str()), &error));
    const ryn::LogChannelPtr lap = m_source->findChannel(L":Lap");
    const ryn::LogChannelPtr lapTime = m_source->findChannel(L":LapTime");
    const ryn::LogChannelPtr time = m_source->findChannel(L":Time");
    m_queue.start();
    // Read with no laps: shown until the laps come.
    for (const ryn::LogChannelPtr& channel : {time, lap, lapTime})
    {
        channel->queueLimits();
        ASSERT_TRUE(waitForChannelLimits(
            [&] { return channel->envelopeBucketSize() != 0 && !channel->limitsPending(); }));
    }
    const auto lastCentre = [](const ryn::LogChannelPtr& channel)
    {
        std::vector<ryn::EnvelopeEntry> entries(channel->envelopeBucketSize() ? 100'000 : 0);
        entries.resize(channel->readEnvelope(0, entries.data(), entries.size()));
        return entries.empty() ? NAN : entries.back().centre;
    };
    EXPECT_EQ(lastCentre(lap), -1.0f);
    EXPECT_GT(lastCentre(lapTime), 90.0f);
    const std::int32_t timeRevision = time->envelopeRevision();

    m_host.laps = m_source->ownLapInfo();
    m_source->notifyLapsChanged();
    // The last lap starts at 70 s.
    ASSERT_TRUE(waitForChannelLimits(
        [&] { return lastCentre(lap) == 2.0f && lastCentre(lapTime) < 30.0f && !lapTime->limitsPending(); }));
    for (const ryn::LogChannelPtr& channel : {time, lap, lapTime})
        EXPECT_FALSE(std::filesystem::exists(cachePath(channel->getName())));
    // Time does not follow the laps; laps that stay leave the limits final.
    m_source->notifyLapsChanged();
    EXPECT_EQ(time->envelopeRevision(), timeRevision);
    EXPECT_TRUE(ryn::hasDataLimits(*lap->getInfo()));
}

// Jobs queued together start as one pass over their source, and a pass or a job holds each
// channel all the while, so that a plot waiting for its envelope keeps waiting.
TEST_F(ChannelLimitsTest, ChannelsQueuedTogetherGoInOnePassAndComeOutAsAlone)
{
    openChannels({fakeFixedRateChannel(L"Short", kLimitsMillisecond, rampWithNaNs(9'000)),
                  fakeFixedRateChannel(L"Long", kLimitsMillisecond / 4, rampWithNaNs(50'000)),
                  fakeFixedRateChannel(L"Other", kLimitsMillisecond / 2, rampWithNaNs(30'000))});
    const std::vector<ryn::LogChannelPtr> channels = {
        m_source->findChannel(L"Short"), m_source->findChannel(L"Long"), m_source->findChannel(L"Other")};
    for (const ryn::LogChannelPtr& channel : channels)
        std::filesystem::remove(cachePath(channel->getName()));
    m_source->paused = true;
    m_queue.start();
    {
        ryn::LimitsBatch batch;
        for (const ryn::LogChannelPtr& channel : channels)
            channel->queueLimits();
        EXPECT_EQ(m_queue.queuedSubjects().size(), channels.size());
    }
    // The first job took the others over: none is left for the second worker.
    EXPECT_TRUE(m_queue.queuedSubjects().empty());
    EXPECT_TRUE(m_queue.hasJobFor({channels[0].get()}));
    for (const ryn::LogChannelPtr& channel : channels)
        EXPECT_TRUE(channel->limitsPending());
    m_source->paused = false;
    ASSERT_TRUE(waitForCacheFiles(channels));
    m_queue.shutdown();
    for (const ryn::LogChannelPtr& channel : channels)
    {
        SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
        EXPECT_FALSE(channel->limitsPending());
        expectLimitsAsComputedAlone(channel);
    }
}

TEST_F(ChannelLimitsTest, AJobTakenOverLeavesItsChannelHeldAndOneAnotherPassHoldsStaysQueued)
{
    openChannels({fakeFixedRateChannel(L"Taken", kLimitsMillisecond, rampWithNaNs(9'000)),
                  fakeFixedRateChannel(L"Held", kLimitsMillisecond, rampWithNaNs(9'000))});
    const ryn::LogChannelPtr taken = m_source->findChannel(L"Taken");
    const ryn::LogChannelPtr held = m_source->findChannel(L"Held");
    m_queue.start();
    ryn::LimitsBatch batch;
    taken->queueLimits();
    held->queueLimits();
    // Held as by the pass of an older job.
    ASSERT_TRUE(held->claimLimits());
    EXPECT_TRUE(m_queue.takeQueued(taken.get()));
    // Claimed with its job leaving the queue: at no moment without a pass or a job.
    EXPECT_FALSE(taken->claimLimits());
    EXPECT_TRUE(taken->limitsPending());
    EXPECT_FALSE(m_queue.takeQueued(held.get()));
    EXPECT_EQ(m_queue.queuedSubjects(), std::vector<const void*>{held.get()});
    taken->releaseLimits();
    held->releaseLimits();
}

TEST_F(ChannelLimitsTest, OneJobComputesEveryChannelOfItsSourceAsEachAloneWould)
{
    std::vector<double> signedValues(20'000);
    for (std::size_t i = 0; i < signedValues.size(); ++i)
        signedValues[i] = i % 501 == 0 ? -0.0 : std::sin(double(i) * 0.01) * 1e6 + 1e-3;
    openChannels({fakeFixedRateChannel(L"Short", kLimitsMillisecond, rampWithNaNs(9'000)),
                  fakeFixedRateChannel(L"Long", kLimitsMillisecond / 4, rampWithNaNs(50'000)),
                  fakeFixedRateChannel(L"Signed", kLimitsMillisecond * 2, signedValues)});
    const std::vector<ryn::LogChannelPtr> channels = {
        m_source->findChannel(L"Short"), m_source->findChannel(L"Long"), m_source->findChannel(L"Signed")};
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    ryn::ChannelLimitsJob(channels[1]).compute(ryn::LimitsJobControl(running, cancelled));

    for (const ryn::LogChannelPtr& channel : channels)
    {
        SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
        expectLimitsAsComputedAlone(channel);
    }
}

TEST_F(ChannelLimitsTest, ARefusedReadEndsTheJobEmptyWithOneWarningAndTheQueueGoesOn)
{
    ulvo::testing::InstalledMemoryLog log;
    openChannels({fakeFixedRateChannel(L"Locked", kLimitsMillisecond, rampWithNaNs(10'000)),
                  fakeFixedRateChannel(L"Open", kLimitsMillisecond, rampWithNaNs(10'000))});
    m_source->refused = 0;
    const ryn::LogChannelPtr locked = m_source->findChannel(L"Locked");
    const ryn::LogChannelPtr open = m_source->findChannel(L"Open");
    std::filesystem::remove(cachePath(L"Open"));
    m_queue.start();
    locked->queueLimits();
    open->queueLimits();
    // Both jobs run at once: the refused one may end after the other on a busy machine.
    ASSERT_TRUE(waitForChannelLimits(
        [&] { return std::filesystem::exists(cachePath(L"Open")) && !m_queue.hasJobFor({locked.get()}); }));
    m_queue.shutdown();
    EXPECT_TRUE(ryn::hasDataLimits(*open->getInfo()));
    EXPECT_FALSE(ryn::hasDataLimits(*locked->getInfo()));
    EXPECT_EQ(locked->envelopeBucketSize(), 0u);
    EXPECT_FALSE(std::filesystem::exists(cachePath(L"Locked")));
    int warnings = 0;
    for (const std::string& text : log.texts())
    {
        EXPECT_EQ(text.find("<Error>"), std::string::npos) << text;
        if (text.find("<Warning>") != std::string::npos)
        {
            ++warnings;
            EXPECT_NE(text.find("Limits calculation stopped: Access denied"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(warnings, 1);
}

// A dense channel read in its source's one pass goes in slices on the pass's threads: at a fixed
// rate, at a variable one whose times jump across where a slice ends, with an invalid value in
// every block, and with places that appear late in a long round, every statistic and bucket is
// what a pass over the channel alone gives.
TEST_F(ChannelLimitsTest, ADenseChannelReadInSlicesEndsAsAlone)
{
    constexpr std::size_t kSamples = 1'500'000;
    std::vector<double> values(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        values[i] =
            i % 65'536 == 65'535 ? 1e7 : std::sin(double(i) * 1e-3) * 100.0 + (i % 7 == 0 ? 0.5 : 0.0);
    values[1'000'000] = NAN;
    values[1'048'575] = INFINITY;
    std::vector<std::int64_t> times(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        times[i] = std::int64_t(i) * 100'000 + (i >= 1'048'576 ? std::int64_t(3600) * 1'000'000'000 : 0);
    std::vector<double> latePlaces(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        latePlaces[i] = double(i % 1000) + (i >= 1'200'000 ? 0.25 : 0.0);
    openChannels({fakeFixedRateChannel(L"Fixed", kLimitsMillisecond / 10, values),
                  ryn::testing::fakeVariableRateChannel(L"Variable", std::move(times), values),
                  fakeFixedRateChannel(L"Invalid", kLimitsMillisecond / 10, rampWithNaNs(kSamples)),
                  fakeFixedRateChannel(L"LatePlaces", kLimitsMillisecond / 10, latePlaces)});
    m_source->offerRealColumns(true);
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    for (const wchar_t* name : {L"Fixed", L"Variable", L"Invalid", L"LatePlaces"})
    {
        SCOPED_TRACE(ulvo::toUtf8(name));
        const ryn::LogChannelPtr channel = m_source->findChannel(name);
        channel->markShown();
        ryn::ChannelLimitsJob(channel).compute(ryn::LimitsJobControl(running, cancelled));
        expectLimitsAsComputedAlone(channel);
    }
    EXPECT_GT(m_source->columnReads.load(), 2);
}

// The log closed while the slices of a dense channel's pass are read: no slice reads on, and
// the channel is left without limits, envelope or cache file.
TEST_F(ChannelLimitsTest, ALogClosedMidPassStopsEverySliceAndCachesNothing)
{
    const ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Dense", kLimitsMillisecond / 10, rampWithNaNs(4'000'000)));
    m_source->offerRealColumns(true);
    m_source->slow = true;
    m_queue.start();
    channel->markShown();
    channel->queueLimits();
    // Into the long round that follows the first few pieces of each thread.
    const int firstRound = int(std::clamp(std::thread::hardware_concurrency(), 2u, 8u)) * 4;
    ASSERT_TRUE(waitForChannelLimits([&] { return m_source->columnReads.load() >= firstRound + 4; }));
    m_source->close();
    const int readsAtClose = m_source->columnReads.load();
    m_queue.shutdown();
    // At most the pieces that had begun, one a thread.
    EXPECT_LE(m_source->columnReads.load() - readsAtClose, int(std::thread::hardware_concurrency()));
    EXPECT_FALSE(ryn::hasDataLimits(*channel->getInfo()));
    EXPECT_EQ(channel->envelopeBucketSize(), 0u);
    EXPECT_FALSE(std::filesystem::exists(cachePath(L"Dense")));
}

// A pass no view draws, deep in a long round of slices, leaves the processors to a drawn pass
// that begins meanwhile: its pieces wait, and go on once the drawn pass is over.
TEST_F(ChannelLimitsTest, AnUndrawnPassMidRoundWaitsForADrawnPass)
{
    const ryn::LogChannelPtr channel =
        openChannel(fakeFixedRateChannel(L"Undrawn", kLimitsMillisecond / 10, rampWithNaNs(4'000'000)));
    m_source->offerRealColumns(true);
    m_source->slow = true;
    m_source->columnReadMs = 5;
    m_queue.start();
    channel->queueLimits();
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    const int firstRound = threads * 4;
    ASSERT_TRUE(waitForChannelLimits([&] { return m_source->columnReads.load() >= firstRound + 4; }));
    int readsWhileDrawn = 0;
    {
        const ryn::ShownLimitsWork drawn;
        // The pieces begun before it end.
        std::this_thread::sleep_for(15ms);
        const int before = m_source->columnReads.load();
        std::this_thread::sleep_for(60ms);
        readsWhileDrawn = m_source->columnReads.load() - before;
    }
    // A piece begun before the drawn pass may still count when a busy machine kept its thread off
    // a processor, one a thread at most; pieces that went on would be a dozen a thread.
    EXPECT_LE(readsWhileDrawn, threads);
    EXPECT_TRUE(waitForChannelLimits([&] { return ryn::hasDataLimits(*channel->getInfo()); }));
}

} // namespace
