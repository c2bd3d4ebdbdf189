/*
 * Builds logs of one stream with chosen burst lists, clocks and timestamp widths, opens them, and
 * checks the conversion between sample index, clock ticks and nanoseconds. The tests share one
 * path: a stream spec goes into a document, open() loads it, and stream() gives the result to
 * query, so stream() is asked for again after each open. Times are checked through block reads,
 * timeOfIndex and indexOfTime, which have to agree with each other. The later tests cover refused
 * input and randomly built burst lists.
 */
#include "ulvolog_test_support.h"

#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace ryn::testing
{
namespace
{

class UlvoLogTimingTest : public UlvoLogDocumentTest
{
protected:
    // Times of every sample, read in one block and one at a time, must agree.
    std::vector<std::int64_t> readAllTimes(const UlvoLogStream& s)
    {
        SampleBlock block = rawBlock(s.sampleCount(), s.data().elementSize());
        std::uint64_t position = 0;
        EXPECT_EQ(s.readSamples(block, position, 0), s.sampleCount());
        for (std::uint64_t i = 0; i < s.sampleCount(); ++i)
        {
            SampleBlock one = rawBlock(1, s.data().elementSize());
            // readSamples moves the position it is given, so it gets a copy and the loop counter
            // stays intact.
            std::uint64_t at = i;
            EXPECT_EQ(s.readSamples(one, at, 0), 1u);
            EXPECT_EQ(one.times[0], block.times[i]) << "sample " << i;
        }
        return block.times;
    }
};

// Sample i holds the value i in two bytes, so a raw byte read back tells which sample it came
// from. Without bursts, the start timestamp, in clock ticks, places the first sample.
UlvoLogStreamSpec rampStream(std::uint64_t count, std::optional<UlvoLogBursts> bursts = {},
                             std::uint64_t start = 0)
{
    UlvoLogStreamSpec stream;
    stream.elementSize = 2;
    stream.data = packElements(rampValues(count), 2);
    stream.bursts = std::move(bursts);
    stream.startTimestamp = start;
    return stream;
}

TEST_F(UlvoLogTimingTest, StreamWithoutBurstListIsOneBurstAtItsStartTimestamp)
{
    // 1 kHz on a 1 MHz clock: a period of 1000 ticks, 1 ms.
    open(singleStreamDocument(rampStream(5, {}, 2500), UlvoLogLogGroup{0, 1000}));
    const UlvoLogStream& s = stream();
    EXPECT_EQ(s.periodTicks(), 1000u);
    EXPECT_EQ(s.rate().periodNs(), 1000000);
    EXPECT_EQ(readAllTimes(s), (std::vector<std::int64_t>{2500000, 3500000, 4500000, 5500000, 6500000}));
    // 4,600,000 ns lies between sample 2 at 4,500,000 and sample 3 at 5,500,000, and the earlier
    // one is the answer.
    EXPECT_EQ(s.indexOfTime(4600000).index, 2u);
    // Before the only burst: from the burst itself, not found.
    EXPECT_FALSE(s.indexOfTime(1000).found);
    // Sample 4 is at 2500 + 4 * 1000 = 6500 ticks, which at 1000 ns per tick is 6,500,000 ns.
    EXPECT_EQ(s.timeOfIndex(4), (std::pair<bool, std::int64_t>{true, 6500000}));
}

TEST_F(UlvoLogTimingTest, FixedRateTimesRestartAtEachBurst)
{
    // Bursts at samples 0, 3 and 7; a field between time and offset to step over.
    UlvoLogBursts bursts{{{100000, 0}, {200000, 3}, {900000, 7}}, 5, 3, 2, true};
    open(singleStreamDocument(rampStream(10, bursts), UlvoLogLogGroup{1, 1000}));
    const UlvoLogStream& s = stream();
    EXPECT_EQ(s.rate().kind(), LogRate::Kind::Burst);
    // Each time counts from the latest burst at or before the sample: sample 5 belongs to the
    // burst at sample 3, so it is at 200,000 + (5 - 3) * 1000 = 202,000 ticks, or 202,000,000 ns.
    const std::vector<std::int64_t> expected{100000000, 101000000, 102000000, 200000000, 201000000,
                                             202000000, 203000000, 900000000, 901000000, 902000000};
    EXPECT_EQ(readAllTimes(s), expected);
    for (std::uint64_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(s.timeOfIndex(i).second, expected[i]);
        const UlvoIndexAnswer answer = s.indexOfTime(expected[i]);
        EXPECT_TRUE(answer.found);
        EXPECT_EQ(answer.index, i);
    }
    struct Case
    {
        std::int64_t time;
        bool found;
        std::uint64_t index;
    };
    // Between samples: the one before; far into a gap between bursts, not found.
    for (const Case& c : {Case{102500000, true, 2}, Case{150000000, false, 0}, Case{202500000, true, 5},
                          Case{99000000, false, 0}})
    {
        const UlvoIndexAnswer answer = s.indexOfTime(c.time);
        EXPECT_EQ(answer.found, c.found) << c.time;
        // The index is compared only for times that were found; for the others the test makes no
        // demand on it.
        if (c.found)
        {
            EXPECT_EQ(answer.index, c.index) << c.time;
        }
    }
}

TEST_F(UlvoLogTimingTest, LargeBurstListsKeepAFewHundredCachedRecords)
{
    // 512 records are the most that must be cached whole; 513 is the first count that may be
    // thinned out, down to 256 entries at the least.
    for (const std::uint64_t count : {512u, 513u, 2000u})
    {
        UlvoLogBursts bursts;
        for (std::uint64_t k = 0; k < count; ++k)
            bursts.records.emplace_back(k * 10000, k * 2);
        open(singleStreamDocument(rampStream(count * 2, bursts), UlvoLogLogGroup{1, 1000}));
        const BurstList& list = stream().bursts();
        EXPECT_EQ(list.recordCount(), count);
        EXPECT_GE(list.cacheSize(), count <= 512 ? count : 256u);
        EXPECT_LE(list.cacheSize(), 512u);
        // Probes both ends and a record just past the middle, since records left out of the cache
        // must still come back exact.
        for (const std::uint64_t k : {std::uint64_t(0), std::uint64_t(1), count / 2 + 1, count - 1})
        {
            EXPECT_EQ(list.record(k), (BurstRecord{k * 10000, k * 2}));
            // Index k * 2 + 1 is the second sample of burst k, one period of 1000 ticks after its
            // start. For k = 1001 that is sample 2003 at 10,011,000 ticks, or 10,011,000,000 ns.
            EXPECT_EQ(stream().timeOfIndex(k * 2 + 1).second, std::int64_t(k * 10000 + 1000) * 1000);
        }
        // The count itself is one past the last valid record number.
        EXPECT_THROW(list.record(count), ulvo::Exception);
    }
}

TEST_F(UlvoLogTimingTest, ShortBurstListsAnswerFromTheirCacheWithoutTheFile)
{
    // A trace's envelope asks for the start of every bucket: a list cached whole must not go back
    // to the file, which here no longer holds the records once the log is open.
    constexpr std::uint64_t kCount = 500;
    UlvoLogBursts bursts;
    std::string stored;
    for (std::uint64_t k = 0; k < kCount; ++k)
    {
        bursts.records.emplace_back(k * 10000 + 7, k * 2);
        // Rebuilds the records as they lie in the file, eight bytes of time and then four of
        // offset, low byte first, so that the search below can locate them.
        for (const auto& [value, width] : {std::pair{k * 10000 + 7, 8}, std::pair{k * 2, 4}})
            for (int b = 0; b < width; ++b)
                stored.push_back(static_cast<char>((value >> (8 * b)) & 0xFF));
    }
    open(singleStreamDocument(rampStream(kCount * 2, bursts), UlvoLogLogGroup{1, 1000}));
    std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    const std::size_t at = bytes.find(stored);
    // Without a match the seek would go to a meaningless position and the test would prove
    // nothing.
    ASSERT_NE(at, std::string::npos);
    // A file stream needs a seek between reading and writing. The iterators above read from the
    // buffer directly, so reaching the end has not put the stream in a failed state.
    file.seekp(static_cast<std::streamoff>(at));
    file.write(std::string(stored.size(), '\xFF').data(), static_cast<std::streamsize>(stored.size()));
    // Closing flushes the overwritten bytes, so any later read of the records would get 0xFF bytes
    // and a wrong time.
    file.close();
    for (const std::uint64_t k : {std::uint64_t(1), std::uint64_t(250), kCount - 2, kCount - 1})
    {
        // For k = 250 the burst starts at 2,500,007 ticks and sample 501 follows at 2,501,007, or
        // 2,501,007,000 ns. The reverse lookup of the burst's own start gives sample 500.
        EXPECT_EQ(stream().timeOfIndex(k * 2 + 1).second, std::int64_t(k * 10000 + 7 + 1000) * 1000) << k;
        EXPECT_EQ(stream().indexOfTime(std::int64_t(k * 10000 + 7) * 1000).index, k * 2) << k;
    }
}

TEST_F(UlvoLogTimingTest, PeriodThatIsNoWholeNumberOfNanosecondsIsRefused)
{
    // One tick at 3 ticks per second.
    open(singleStreamDocument(rampStream(4), UlvoLogLogGroup{0, 1}, 3));
    // The period is a third of a second, 333,333,333.3 ns, which no whole number of nanoseconds
    // can hold. The refusal comes when times are read, not when the log is opened.
    SampleBlock block = rawBlock(4, 2);
    std::uint64_t position = 0;
    try
    {
        stream().readSamples(block, position, 0);
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message().ToStdString(), "Sampling interval can't be represented by internal Timestamp");
    }
    // Without times the samples still read.
    SampleBlock raw = rawBlock(4, 2, false);
    // Position is reused from the refused read. Getting all four samples also shows that the
    // refusal did not move it.
    EXPECT_EQ(stream().readSamples(raw, position, 0), 4u);
}

TEST_F(UlvoLogTimingTest, TimesAt32768HzAreExactOverHours)
{
    // 64 Hz (512 ticks) on a 32,768 Hz clock; a burst five hours in. A rounded nanoseconds-per-tick
    // factor (30,517 ns) would put it 341 ms early.
    constexpr std::uint64_t kHz = 32768;
    const std::uint64_t late = kHz * 3600 * 5 + 3;
    UlvoLogBursts bursts{{{0, 0}, {late, 2}}};
    open(singleStreamDocument(rampStream(4, bursts), UlvoLogLogGroup{0, 512}, kHz));
    // Multiplies before dividing and drops the fraction once, at the end. The three extra ticks of
    // the late burst are 91,552.7 ns, giving 91,552.
    const auto exact = [](std::uint64_t ticks)
    { return static_cast<std::int64_t>((static_cast<unsigned __int128>(ticks) * 1000000000u) / kHz); };
    EXPECT_EQ(readAllTimes(stream()),
              (std::vector<std::int64_t>{0, 15625000, exact(late), exact(late) + 15625000}));
    EXPECT_EQ(exact(late), 18000000091552);
    // The dropped fraction puts this time just before the burst's tick: 91,552 ns is 2.99998
    // ticks. A lookup that simply rounded down to 2 ticks would miss the burst.
    EXPECT_EQ(stream().indexOfTime(exact(late)).index, 2u);
}

TEST_F(UlvoLogTimingTest, ReadsStopAtTheEndAndAtTheBlocksBuffers)
{
    open(singleStreamDocument(rampStream(6)));
    const UlvoLogStream& s = stream();
    SampleBlock block = rawBlock(4, 2);
    std::uint64_t position = 6;
    // Starting exactly at the end is a normal empty read: nothing is returned and the position
    // stays.
    EXPECT_EQ(s.readSamples(block, position, 0), 0u);
    EXPECT_EQ(position, 6u);
    position = 4;
    EXPECT_EQ(s.readSamples(block, position, 1), 2u) << "from slot 1, as far as the stream reaches";
    EXPECT_EQ(position, 6u);
    // Slot 1 begins at byte 2, as elements are two bytes wide. It holds sample 4, and slot 2 at
    // byte 4 holds sample 5.
    EXPECT_EQ(block.rawBytes[2], 4);
    EXPECT_EQ(block.rawBytes[4], 5);

    // A block whose buffers are shorter than its capacity is filled as far as they reach.
    block = rawBlock(6, 2);
    block.rawBytes.resize(5);
    block.times.resize(4);
    position = 0;
    // Five bytes hold two whole elements and there is room for four times, so the smaller number,
    // two, sets the limit.
    EXPECT_EQ(s.readSamples(block, position, 0), 2u);

    position = std::uint64_t(1) << 32;
    // A position that does not fit in 32 bits is an error, unlike position 6 above, which merely
    // reads nothing.
    EXPECT_THROW(s.readSamples(block, position, 0), ulvo::narrow_cast_error);
}

TEST_F(UlvoLogTimingTest, RawBytesOfAnotherElementSizeAreRefused)
{
    open(singleStreamDocument(rampStream(6)));
    SampleBlock wide = rawBlock(6, 4);
    std::uint64_t position = 0;
    // The block is laid out for four-byte elements but the stream has two-byte ones. The read
    // throws before it moves the position.
    EXPECT_THROW(stream().readSamples(wide, position, 0), ulvo::Exception);
    EXPECT_EQ(position, 0u);
    SampleBlock timesOnly = rawBlock(6, 4);
    timesOnly.rawBytes.clear();
    // With no raw bytes to fill, the element size no longer matters and the times of all six
    // samples are read.
    EXPECT_EQ(stream().readSamples(timesOnly, position, 0), 6u);
}

class UlvoLogTimestampWidthTest : public UlvoLogTimingTest, public ::testing::WithParamInterface<std::uint8_t>
{
};

TEST_P(UlvoLogTimestampWidthTest, VariableRateTimesComeFromTheTimestampStream)
{
    // The largest stored value uses the top bit of the width, 128 for one byte. At eight bytes
    // that bit would make the signed result negative, so a smaller value leaves room for adding
    // the burst's 5000.
    const std::uint8_t width = GetParam();
    // Stored relative to their burst; the high bytes past the element width are not stored.
    const std::uint64_t top = width == 8 ? 0x7000000000000000 : (std::uint64_t(1) << (8 * width - 1));
    UlvoLogDocument document = singleStreamDocument(rampStream(6), UlvoLogLogGroup{2, 1});
    UlvoLogTimestamps times;
    times.width = width;
    // This makes one timestamp tick one nanosecond, so an expected time is simply the burst's time
    // plus the stored value.
    times.scaleDenominator = 1000000000;
    // The values start again at sample 3, where the second burst begins: sample 4 stores 2 and is
    // at 5000 + 2 = 5002.
    times.values = {0, 1, top - 1, 0, 2, top};
    times.bursts = UlvoLogBursts{{{1000, 0}, {5000, 3}}};
    document.runs[0].groups[0].records[0].timestamps = times;
    open(document);
    const UlvoLogStream& s = stream();
    ASSERT_TRUE(record().timestampStream());
    const auto t = [](std::uint64_t ticks) { return static_cast<std::int64_t>(ticks); };
    const std::vector<std::int64_t> expected{1000, 1001, t(1000 + top - 1), 5000, 5002, t(5000 + top)};
    EXPECT_EQ(readAllTimes(s), expected);
    EXPECT_EQ(s.timeOfIndex(4), (std::pair<bool, std::int64_t>{true, 5002}));
    // One past the last sample is reported as not found, yet still carries the time of the last
    // sample.
    EXPECT_EQ(s.timeOfIndex(6), (std::pair<bool, std::int64_t>{false, t(5000 + top)}));
    EXPECT_EQ(s.indexOfTime(5002).index, 4u);
    EXPECT_TRUE(s.indexOfTime(5001).found);
    EXPECT_EQ(s.indexOfTime(5001).index, 3u) << "the sample before the first later one";
    EXPECT_FALSE(s.indexOfTime(999).found);
}

// Covers every width from one to eight bytes, including 3, 5, 6 and 7, for which there is no
// integer type of that size.
INSTANTIATE_TEST_SUITE_P(Widths, UlvoLogTimestampWidthTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

TEST_F(UlvoLogTimingTest, VariableRateWithoutTimestampStreamHasNoTimes)
{
    open(singleStreamDocument(rampStream(3), UlvoLogLogGroup{7, 1}));
    const UlvoLogStream& s = stream();
    EXPECT_EQ(s.rate().kind(), LogRate::Kind::Variable);
    EXPECT_FALSE(s.timeOfIndex(1).first);
    EXPECT_FALSE(s.indexOfTime(0).found);
    SampleBlock block = rawBlock(3, 2);
    std::uint64_t position = 0;
    // Missing times do not stop a read, even into a block with room for times. This differs from a
    // period that cannot be expressed, which throws.
    EXPECT_EQ(s.readSamples(block, position, 0), 3u);
}

TEST_F(UlvoLogTimingTest, BadBurstFormatsEndTheOpen)
{
    struct Case
    {
        UlvoLogBursts bursts;
        const char* text;
    };
    // Widths of 0 and 9 bytes lie just outside the range of 1 to 8 that a 64-bit time can use. An
    // offset width of 0 is refused with its own message.
    const std::vector<Case> cases{
        {UlvoLogBursts{{{0, 0}}, 0, 4}, "Invalid burst record format (timestamp)"},
        {UlvoLogBursts{{{0, 0}}, 9, 4}, "Invalid burst record format (timestamp)"},
        {UlvoLogBursts{{{0, 0}}, 8, 0}, "Invalid burst record format (offset)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openError(singleStreamDocument(rampStream(2, c.bursts))), c.text);
}

// Sorted lists answer like a linear scan; any list, sorted or not, answers without reading
// outside its data.
TEST_F(UlvoLogTimingTest, FuzzedBurstListsAnswerWithinTheirData)
{
    // The fixed seed gives the same lists and queries on every run, so a failing round can be
    // repeated.
    std::mt19937_64 random(17);
    for (int round = 0; round < 60; ++round)
    {
        const bool sorted = round % 2 == 0;
        const std::uint64_t samples = random() % 40;
        // The last ten rounds allow up to 1100 records, enough to pass the 512 that the cache may
        // hold.
        const std::uint64_t recordCount = 1 + random() % (round < 50 ? 12 : 1100);
        UlvoLogBursts bursts;
        bursts.timeWidth = static_cast<std::uint8_t>(1 + random() % 8);
        bursts.offsetWidth = static_cast<std::uint8_t>(1 + random() % 8);
        std::uint64_t time = 0;
        std::uint64_t offset = 0;
        for (std::uint64_t k = 0; k < recordCount; ++k)
        {
            if (sorted)
            {
                // Both steps can be zero, so sorted lists also contain bursts with equal times and
                // bursts without any samples.
                time += random() % 5000;
                offset += random() % 4;
            }
            else
            {
                time = random();
                // Offsets reach up to four past the sample count, so some bursts begin beyond the
                // stream's data.
                offset = random() % (samples + 5);
            }
            bursts.records.emplace_back(time, offset);
        }
        UlvoLogDocument document = singleStreamDocument(
            rampStream(samples, bursts), UlvoLogLogGroup{std::uint16_t(random() % 3), 1 + random() % 3});
        UlvoLogTimestamps times;
        times.width = static_cast<std::uint8_t>(1 + random() % 8);
        times.values = rampValues(samples);
        times.bursts = bursts;
        document.runs[0].groups[0].records[0].timestamps = times;
        open(document);
        const UlvoLogStream& s = stream();
        for (int query = 0; query < 40; ++query)
        {
            try
            {
                // The start may lie up to two samples past the end of the stream.
                const std::uint64_t first = random() % (samples + 3);
                SampleBlock block = rawBlock(1 + random() % 8, 2);
                std::uint64_t position = first;
                const std::uint64_t read = s.readSamples(block, position, 0);
                // The larger of the two covers starts past the end, where nothing may be read:
                // with 10 samples and a start at 12, only a count of 0 passes.
                EXPECT_LE(first + read, std::max(first, s.sampleCount()));
                // The result is ignored; the call only has to return or throw the exception caught
                // below.
                s.timeOfIndex(random() % (samples + 3));
                const std::int64_t probe = static_cast<std::int64_t>(random() % 100000000);
                const UlvoIndexAnswer answer = s.indexOfTime(probe);
                // A found answer may come without an index, which has to be ruled out before it is
                // dereferenced.
                if (answer.found && answer.index)
                {
                    EXPECT_LE(*answer.index, std::max<std::uint64_t>(s.sampleCount(), recordCount * 8));
                }
            }
            catch (const ulvo::Exception&)
            {
                // Times beyond the 64-bit range and similar refusals are answers too.
            }
        }
    }
}

} // namespace
} // namespace ryn::testing
