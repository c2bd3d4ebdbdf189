/*
 * Checks the channel kinds that compute or relay samples: fixed-rate index arithmetic, a channel
 * of unset values, a data channel that reads up to its source's end, and the internal time and lap
 * channels. Most tests set up a fake source with its duration, markers or visible sample count,
 * open it, look a channel up by name and read sample blocks from it. A read answers the number of
 * samples delivered and, through a second argument, the index where it stopped; many checks
 * compare both. The last test drops the final outside reference to a source during a read and
 * checks that the read still finishes.
 */
#include "fake_log_source.h"
#include "log_channelsamplereader.h"
#include "log_datachannel.h"
#include "log_internalchannel.h"
#include "memory_log.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace
{

// The period is in nanoseconds and becomes a rational in seconds: 10000000 gives 1/100 s, so
// sample 7 lies at 70000000 ns.
ryn::LogChannelInfoPtr fixedRateDefinitionOf(std::int64_t period, std::uint64_t count)
{
    auto info = ryn::LogChannelInfo::create();
    info->name = L"Fixed";
    info->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(period, 1000000000));
    info->setSampleCount(count);
    return info;
}

// Gives a block with room for capacity samples, the first wanted at index first. A read may
// deliver fewer, so callers go by the returned count and not by the size of the block.
ryn::SampleBlock blockFrom(std::uint64_t first, std::uint64_t capacity, bool withTimes)
{
    ryn::SampleBlock block;
    block.resize(capacity, withTimes);
    block.firstIndex = first;
    return block;
}

TEST(FixedRateChannelTest, IndexOfTimeTruncatesTowardZeroAndStopsAtTheCount)
{
    ryn::LogChannelPtr channel(
        new ryn::LogDataChannelFixedRate(nullptr, fixedRateDefinitionOf(10000000, 100), 0));
    // With a period of 10 ms and 100 samples, 9999999 ns divides to 0 and 990000000 ns to 99, the
    // last index. 1000000000 ns gives 100, which equals the count and is refused. Division
    // truncates toward zero, so -1 ns still finds sample 0, while a full period before the start
    // gives -1 and finds nothing.
    const struct
    {
        std::int64_t time;
        bool found;
        std::uint64_t index;
    } cases[] = {{0, true, 0},
                 {9999999, true, 0},
                 {990000000, true, 99},
                 {1000000000, false, 0},
                 {-1, true, 0},
                 {-10000000, false, 0},
                 {std::numeric_limits<std::int64_t>::min(), false, 0}};
    for (const auto& c : cases)
    {
        std::uint64_t index = 12345;
        EXPECT_EQ(channel->findSampleIndex(c.time, &index), c.found) << c.time;
        // The index is compared only after a hit; what a failed search leaves in it is not pinned
        // down here.
        if (c.found)
        {
            EXPECT_EQ(index, c.index) << c.time;
        }
    }
    EXPECT_EQ(channel->getSampleTime(7), 70000000);
    // The end is the time just past the last sample: 100 samples of 10 ms make 1 s, though sample
    // 99 starts at 0.99 s.
    EXPECT_EQ(channel->getEndTime(), 1000000000);
    // Products that leave 64 bits saturate instead of wrapping round.
    EXPECT_EQ(channel->getSampleTime(std::numeric_limits<std::uint64_t>::max() / 2),
              std::numeric_limits<std::int64_t>::max());
}

TEST(FixedRateChannelTest, VariableRateDefinitionsAreRefused)
{
    ulvo::testing::InstalledMemoryLog quiet;
    auto variable = fixedRateDefinitionOf(1000000, 5);
    variable->logRate = ryn::LogRate(ryn::LogRate::Kind::Variable, ulvo::Rational(1, 1));
    // EXPECT_THROW would not show the message, so the exception is caught by hand. ADD_FAILURE
    // does not throw, so if the constructor accepts the rate the test is marked failed and still
    // goes on to the NullChannel check.
    try
    {
        ryn::LogChannelPtr channel(new ryn::LogDataChannelFixedRate(nullptr, variable, 0));
        ADD_FAILURE() << "a variable rate was accepted";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), "LogDataChannelFixedRate: Variable rate channel.");
    }
    EXPECT_THROW(ryn::LogChannelPtr(new ryn::NullChannel(variable)), ulvo::Exception);
}

TEST(NullChannelTest, DeliversUnsetValuesWithTheirTimesUpToTheCount)
{
    ryn::LogChannelPtr channel(new ryn::NullChannel(fixedRateDefinitionOf(1000, 5)));
    ryn::SampleBlock block = blockFrom(3, 10, true);
    // Valid values are put in beforehand, so an entry the read leaves untouched shows up in the
    // loop below. That loop covers the whole vector and not just the two delivered samples.
    block.values.assign(10, ryn::PackedVar(ulvocom::Var::fromDouble(1.0)));
    std::uint64_t next = 0;
    // Indexes 3 and 4 are left of the five samples, so a request for ten gets two and stops at 5.
    // At 1000 ns per sample their times are 3000 and 4000.
    ASSERT_EQ(channel->readSamples(block, &next), 2u);
    EXPECT_EQ(next, 5u);
    EXPECT_EQ(block.times[0], 3000);
    EXPECT_EQ(block.times[1], 4000);
    for (const ryn::PackedVar& value : block.values)
        EXPECT_FALSE(value.isValid());

    // A read that starts exactly at the count delivers nothing and leaves the next index where it
    // began.
    ryn::SampleBlock beyond = blockFrom(5, 4, false);
    EXPECT_EQ(channel->readSamples(beyond, &next), 0u);
    EXPECT_EQ(next, 5u);

    // Both start at 1, so a call that returned true without writing them would fail the sum.
    std::uint64_t first = 1, second = 1;
    EXPECT_TRUE(channel->getStoredRange(&first, &second));
    EXPECT_EQ(first + second, 0u);

    // An index whose time leaves 64 bits delivers nothing.
    ryn::LogChannelPtr huge(new ryn::NullChannel(fixedRateDefinitionOf(1000000000, ~std::uint64_t(0))));
    // The count is the largest 64-bit value, so it does not stop this read. Index 2^62 times one
    // second in nanoseconds is what exceeds the signed 64-bit range.
    ryn::SampleBlock far = blockFrom(std::uint64_t(1) << 62, 4, true);
    EXPECT_EQ(huge->readSamples(far, &next), 0u);
}

// Shows its samples up to `shown`, which may grow, and tells that end as fixed when asked to.
class EndingSource : public ryn::testing::FakeLogSource
{
public:
    // Exclusive end of the visible samples: 4 shows indexes 0 to 3.
    std::atomic<std::uint64_t> shown = 0;
    bool endFixed = false;
    // Counts the calls that reach the source, including those that deliver nothing, so a test can
    // tell whether the channel answered by itself.
    std::atomic<int> reads = 0;

    // Shortens the request to the visible samples, lets the base class fill it, then restores the
    // caller's count. With shown at 4, a read of 8 from index 3 is passed on as a read of 1.
    std::uint64_t readSamples(std::uint64_t channelIndex, ryn::SampleBlock& block,
                              std::uint64_t* nextIndex) override
    {
        ++reads;
        const std::uint64_t first = block.firstIndex;
        if (nextIndex)
            *nextIndex = first;
        // This return keeps the subtraction below from wrapping, as both sides are unsigned. The
        // check and the subtraction load shown separately, so it may grow during a read but must
        // not fall below first.
        if (first >= shown)
            return 0;
        const std::uint64_t count = block.count;
        block.count = std::min(count, shown - first);
        const std::uint64_t delivered = FakeLogSource::readSamples(channelIndex, block, nextIndex);
        // The caller gets its block back with the size it asked for; the shortened count is a
        // matter between this class and its base.
        block.count = count;
        return delivered;
    }
    // An empty optional means that the end may still move; a value promises that no sample will
    // follow it.
    std::optional<std::uint64_t> fixedSampleEnd(std::uint64_t) override
    {
        return endFixed ? std::optional<std::uint64_t>(shown.load()) : std::nullopt;
    }
};

class DataChannelEndTest : public ::testing::Test
{
protected:
    // The source holds eight samples whose values equal their indexes, so the values read tell
    // which samples came. The expectation on open is not fatal, as a fatal one needs a function
    // returning void; callers therefore assert the returned channel.
    ryn::LogChannelPtr openWithShown(std::uint64_t shown, bool endFixed)
    {
        m_source->addChannelData(ryn::testing::fakeVariableRateChannel(
            L"Variable", {0, 10, 20, 30, 40, 50, 60, 70}, {0, 1, 2, 3, 4, 5, 6, 7}));
        m_source->shown = shown;
        m_source->endFixed = endFixed;
        ulvo::String error;
        EXPECT_TRUE(m_source->open(L"fake", &error));
        return m_source->findChannel(L"Variable");
    }

    // The samples delivered from `first` and where the read stopped.
    static std::pair<std::vector<double>, std::uint64_t> readFrom(const ryn::LogChannelPtr& channel,
                                                                  std::uint64_t first)
    {
        // Eight slots hold the whole fake channel, so a short result comes from the visible end
        // and not from the block size.
        ryn::SampleBlock block = blockFrom(first, 8, false);
        std::uint64_t next = 0;
        const std::uint64_t delivered = channel->readSamples(block, &next);
        std::vector<double> values;
        for (std::uint64_t i = 0; i < delivered; ++i)
            values.push_back(block.values[i].toVar().toDouble());
        return {values, next};
    }

    // GoogleTest builds a new fixture object for each test, so the visible end and the read
    // counter start afresh.
    ulvo::RCPtr<EndingSource> m_source{new EndingSource()};
};

TEST_F(DataChannelEndTest, AGrowingLogShowsSamplesThatArriveAfterAReadAtItsEnd)
{
    const ryn::LogChannelPtr channel = openWithShown(4, false);
    ASSERT_TRUE(channel);
    EXPECT_EQ(readFrom(channel, 4), std::make_pair(std::vector<double>{}, std::uint64_t(4)));
    // A start beyond the visible end is handed back unchanged: 6 stays 6 and is not pulled back to
    // 4.
    EXPECT_EQ(readFrom(channel, 6).second, 6u);
    // The empty answers above must not be remembered as an end, because the same start index now
    // has four samples behind it.
    m_source->shown = 8;
    EXPECT_EQ(readFrom(channel, 4), std::make_pair(std::vector<double>{4, 5, 6, 7}, std::uint64_t(8)));
}

TEST_F(DataChannelEndTest, ReadsFromAFixedEndAnswerNothingWithoutTheSourceUntilDetached)
{
    const ryn::LogChannelPtr channel = openWithShown(4, true);
    ASSERT_TRUE(channel);
    EXPECT_EQ(readFrom(channel, 4), std::make_pair(std::vector<double>{}, std::uint64_t(4)));
    // The count is taken after a first read at the end, which may itself have gone to the source.
    // The three reads that follow must not raise it.
    const int reads = m_source->reads;
    // Covers the end itself, an index past it and the special value kNoIndex; all come back as the
    // next index.
    for (const std::uint64_t first : {std::uint64_t(4), std::uint64_t(7), ryn::SampleBlock::kNoIndex})
        EXPECT_EQ(readFrom(channel, first), std::make_pair(std::vector<double>{}, first));
    EXPECT_EQ(m_source->reads, reads);
    // A start before the end must still deliver: index 3 gives its one sample and stops at 4.
    EXPECT_EQ(readFrom(channel, 3), std::make_pair(std::vector<double>{3}, std::uint64_t(4)));

    // A detached channel asks its source again, whatever it answers now.
    channel->detach();
    m_source->shown = 8;
    EXPECT_EQ(readFrom(channel, 4), std::make_pair(std::vector<double>{4, 5, 6, 7}, std::uint64_t(8)));
}

class InternalChannelTest : public ::testing::Test
{
protected:
    // Opens a log of 100 s with a beacon marker at each given time in nanoseconds. The markers and
    // the lap beacon carry the same number, 1, and everything is set before the source opens.
    ulvo::RCPtr<ryn::testing::FakeLogSource> openWithLapMarkers(std::vector<std::int64_t> lapTimes)
    {
        ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource());
        source->setDuration(100000000000);
        std::deque<ryn::Marker> markers;
        for (std::int64_t time : lapTimes)
        {
            ryn::Marker marker(ryn::MarkerType::Beacon, time);
            marker.beacon = 1;
            markers.push_back(marker);
        }
        source->setFileMarkers(markers);
        source->setFileLapBeacon(1);
        ulvo::String error;
        EXPECT_TRUE(source->open(L"fake", &error));
        return source;
    }

    // Reads one sample in a block of its own, which serves as the reference for longer reads. The
    // index must lie below the sample count, or the delivered count of 1 fails.
    static ulvocom::Var valueAt(const ryn::LogChannelPtr& channel, std::uint64_t index)
    {
        ryn::SampleBlock block = blockFrom(index, 1, true);
        std::uint64_t next = 0;
        EXPECT_EQ(channel->readSamples(block, &next), 1u);
        return block.values[0].toVar();
    }
};

TEST_F(InternalChannelTest, TimeCountsSecondsAtTheBasePeriod)
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource());
    source->setDuration(2500000000);
    ulvo::String error;
    ASSERT_TRUE(source->open(L"fake", &error));
    const ryn::LogChannelPtr time = source->findChannel(L":Time");
    // 2.5 s at one sample per millisecond makes 2500 samples, so index 1234 reads 1.234 s.
    EXPECT_EQ(time->sampleCount(), 2500u);
    EXPECT_DOUBLE_EQ(valueAt(time, 1234).toDouble(), 1.234);
    EXPECT_TRUE(time->getInfo()->flags.internal);

    // Index 2500 equals the count, so it has no sample, and the matching time of 2.5 s has no
    // index either.
    ryn::SampleBlock atEnd = blockFrom(2500, 4, false);
    std::uint64_t next = 0;
    EXPECT_EQ(time->readSamples(atEnd, &next), 0u);
    std::uint64_t index = 0;
    EXPECT_FALSE(time->findSampleIndex(2500000000, &index));
}

TEST_F(InternalChannelTest, LapAndLapTimeFollowTheLapsOfTheLog)
{
    // Beacon markers at 10 s and 70 s: laps from 0, 10 s and 70 s.
    auto source = openWithLapMarkers({10000000000, 70000000000});
    const ryn::LogChannelPtr lap = source->findChannel(L":Lap");
    const ryn::LogChannelPtr lapTime = source->findChannel(L":LapTime");
    const struct
    {
        std::uint64_t index;
        std::int64_t lap;
        double lapTime;
    } cases[] = {{5000, 0, 5.0}, {10000, 1, 0.0}, {75000, 2, 5.0}};
    for (const auto& c : cases)
    {
        const ulvocom::Var lapValue = valueAt(lap, c.index);
        EXPECT_EQ(lapValue.type(), ulvocom::Var::kI32);
        EXPECT_EQ(lapValue.signedPayload(), c.lap) << c.index;
        EXPECT_DOUBLE_EQ(valueAt(lapTime, c.index).toDouble(), c.lapTime) << c.index;
    }
}

// A long read crosses laps that start on a sample, between samples, two within one period and
// before the first sample of the read; each value is the one a read of that sample alone gives.
TEST_F(InternalChannelTest, ABlockAcrossLapsReadsWhatEachSampleReadsAlone)
{
    // The markers at 10.0005 s and 10.0007 s both fall between samples 10000 and 10001, so the lap
    // between them holds no sample and the number rises by two at once. The marker at 20 s lies on
    // sample 20000, and the one at 99.9999 s comes after the last sample.
    auto source = openWithLapMarkers({10000500000, 10000700000, 20000000000, 99999900000});
    for (const wchar_t* name : {L":Lap", L":LapTime", L":Time"})
    {
        const ryn::LogChannelPtr channel = source->findChannel(name);
        constexpr std::uint64_t kFirst = 9990;
        // The block runs from 9990 to 99998 and so crosses the starts at 10 s and 20 s in one
        // read.
        constexpr std::uint64_t kCount = 90009;
        ryn::SampleBlock block = blockFrom(kFirst, kCount, true);
        std::uint64_t next = 0;
        ASSERT_EQ(channel->readSamples(block, &next), kCount);
        for (std::uint64_t i = 0; i < kCount; ++i)
        {
            ASSERT_EQ(block.times[i], static_cast<std::int64_t>(kFirst + i) * 1000000);
            const ulvocom::Var alone = valueAt(channel, kFirst + i);
            // Type and payload are compared separately, so equal numbers held in different types,
            // or differing in the last bit, count as a mismatch.
            ASSERT_EQ(block.values[i].type, alone.type()) << ulvo::toUtf8(name) << " " << i;
            ASSERT_EQ(block.values[i].payload(), alone.payload()) << ulvo::toUtf8(name) << " " << i;
        }
    }
}

// Passes that read doubles (limits, plots) see the values a packed read gives, bit for bit,
// with and without laps, across laps that start between samples and within one period.
TEST_F(InternalChannelTest, RealBlocksHoldThePackedValues)
{
    ryn::testing::RecordingSourceHost host; // hands out no laps
    ulvo::RCPtr<ryn::testing::FakeLogSource> lapless(new ryn::testing::FakeLogSource(&host));
    lapless->setDuration(100000000000);
    ulvo::String error;
    ASSERT_TRUE(lapless->open(L"fake", &error));
    const ryn::LogDataSourcePtr sources[] = {
        openWithLapMarkers({10000500000, 10000700000, 20000000000, 99999900000}), lapless};
    for (const ryn::LogDataSourcePtr& source : sources)
        for (const wchar_t* name : {L":Lap", L":LapTime", L":Time"})
        {
            const ryn::LogChannelPtr channel = source->findChannel(name);
            // The two readers use different block sizes, so their block borders mostly fall on
            // different samples and a mistake at a border is not hidden by a twin.
            ryn::ChannelSampleReader reals(channel, 4096);
            reals.useRealBlocks();
            reals.readWithoutTimes();
            // The choice of real values without times is made before the rewind that starts the
            // pass.
            reals.rewind();
            ryn::ChannelSampleReader packed(channel, 1000);
            packed.rewind();
            std::uint64_t n = 0;
            for (; reals.isValid() && packed.isValid(); reals.next(), packed.next(), ++n)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(reals.currentAsReal()),
                          std::bit_cast<std::uint64_t>(packed.currentValue().toDouble()))
                    << ulvo::toUtf8(name) << " " << n;
            // The loop stops as soon as either reader ends, so these two checks are needed to show
            // that both went through the whole channel.
            EXPECT_EQ(n, channel->sampleCount()) << ulvo::toUtf8(name);
            EXPECT_FALSE(reals.isValid() || packed.isValid()) << ulvo::toUtf8(name);
        }
}

TEST_F(InternalChannelTest, TimesShowAsLogTimesAndLapsByName)
{
    auto source = openWithLapMarkers({10000000000});
    const ryn::LogChannelInfoPtr time = source->findChannel(L":Time")->getInfo();
    const ryn::LogChannelInfoPtr lapTime = source->findChannel(L":LapTime")->getInfo();
    const ryn::LogChannelInfoPtr lap = source->findChannel(L":Lap")->getInfo();
    EXPECT_EQ(time->formatValue(ulvocom::Var::fromDouble(5.5), 1), L"00:05.500");
    EXPECT_EQ(lapTime->formatValue(ulvocom::Var::fromDouble(-1.5), 1), L"-00:01.500");
    // Seconds beyond the range of nanoseconds and NaN still give a text.
    EXPECT_FALSE(time->formatValue(ulvocom::Var::fromDouble(1e300), 1).empty());
    EXPECT_FALSE(time->formatValue(ulvocom::Var::fromDouble(NAN), 1).empty());
    const struct
    {
        ulvocom::Var value;
        const wchar_t* text;
    } laps[] = {{ulvocom::Var::fromSigned(-1, ulvocom::Var::kI32), L"Lap ?"},
                {ulvocom::Var::fromSigned(0, ulvocom::Var::kI32), L"Out Lap"},
                {ulvocom::Var::fromDouble(3.9), L"Lap 3"},
                {ulvocom::Var::fromDouble(NAN), L"Lap ?"},
                {ulvocom::Var::fromDouble(1e12), L"Lap 2147483647"},
                {ulvocom::Var::fromUnsigned(0x100000002ull), L"Lap 2"}};
    for (const auto& c : laps)
        EXPECT_EQ(lap->formatValue(c.value, 2), c.text) << ulvo::toUtf8(c.text);
    EXPECT_EQ(lap->decimalPlaces(), 0);
}

TEST_F(InternalChannelTest, WithoutLapInformationLapIsMinusOneAndLapTimeIsTime)
{
    ryn::testing::RecordingSourceHost host; // hands out no laps
    ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource(&host));
    source->setDuration(1000000000);
    ulvo::String error;
    ASSERT_TRUE(source->open(L"fake", &error));
    // Index 500 is 0.5 s. With no lap to count from, the lap time runs from the start of the log.
    EXPECT_EQ(valueAt(source->findChannel(L":Lap"), 500).signedPayload(), -1);
    EXPECT_DOUBLE_EQ(valueAt(source->findChannel(L":LapTime"), 500).toDouble(), 0.5);
}

// Answers the laps of the source it holds the way a log file does: through a counted reference
// taken for the call, and lets the source go in the middle of it, as a file closed meanwhile.
class ClosingSourceHost : public ryn::testing::RecordingSourceHost
{
public:
    // The reference moves from held into a local, which is released on return, after the lap
    // information has been fetched. If it is the last one, the source is destroyed inside the
    // channel's read. A later call finds held empty and answers null.
    ulvo::RCPtr<ryn::LogDataLapInfo> lapInfo() override
    {
        const ryn::LogDataSourcePtr source = held;
        held = nullptr;
        return source ? source->ownLapInfo() : nullptr;
    }

    ryn::LogDataSourcePtr held;
};

TEST(InternalChannelCloseTest, ALapReadWhoseHostDropsTheLastReferenceReturnsAndTheSourceGoes)
{
    for (const wchar_t* name : {L":Lap", L":LapTime"})
    {
        // The host is declared before the source that is given its address, so it outlives it.
        ClosingSourceHost host;
        ryn::LogChannelPtr channel;
        {
            ulvo::RCPtr<ryn::testing::FakeLogSource> source(new ryn::testing::FakeLogSource(&host));
            source->setDuration(10000000000);
            ryn::Marker beacon(ryn::MarkerType::Beacon, 4000000000);
            beacon.beacon = 1;
            source->setFileMarkers({beacon});
            source->setFileLapBeacon(1);
            ulvo::String error;
            ASSERT_TRUE(source->open(L"fake", &error));
            channel = source->findChannel(name);
            ASSERT_TRUE(channel);
            // Set only after open and the channel lookup, since a lapInfo call made earlier would
            // use up the reference. When the scope closes, the local reference goes and the host
            // keeps the source alive.
            host.held = source;
        }
        // The async policy puts the read on its own thread, so the wait below can time out while
        // the read hangs.
        std::future<std::uint64_t> read = std::async(std::launch::async,
                                                     [&]
                                                     {
                                                         ryn::SampleBlock block = blockFrom(0, 16, false);
                                                         return channel->readSamples(block, nullptr);
                                                     });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        {
            std::fprintf(stderr, "a read of %ls hangs on the release of its source\n", name);
            // Leaving the test normally would not help here: the destructor of a future from
            // std::async waits for its task and would hang as well.
            std::abort();
        }
        // All 16 samples are still delivered although the source goes during the call, and
        // afterwards the channel no longer has a source.
        EXPECT_EQ(read.get(), 16u);
        EXPECT_FALSE(channel->getSource());
    }
}

} // namespace
