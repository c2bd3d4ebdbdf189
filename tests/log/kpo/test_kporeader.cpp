/*
 * Reads generated logs through the whole reader and compares them with sample lists that come with
 * the fixtures, with known values, or with a slower way of reading the same stream. One folder of
 * fixtures is generated for the suite and shared by its tests, each of which opens its own reader.
 * The later tests need no expected data: they check that seeks, lone times and long reads agree
 * with reads of one sample at a time. Sample times are in microseconds, while the expected lists
 * hold nanoseconds, hence the factor of 1000 in the comparisons.
 */
#include "log_kporeader.h"

#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"
#include "../../support/expected_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace
{

using ryn::KpoReaderStream;
using ryn::RynKpoReader;

class KpoReaderFiles : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the logs are generated a single time; the
    // tests only read them.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("kpo"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static std::string path(const std::string& name) { return s_folder->path(name); }

    // Set between suite setup and teardown only, so paths can be asked for inside the tests but
    // not while static objects are built.
    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
};

std::unique_ptr<ulvo::testing::FixtureFolder> KpoReaderFiles::s_folder;

struct KpoReadBack
{
    std::vector<std::uint64_t> values;
    std::vector<std::uint64_t> times;
};

// Asks for one sample more than the limit. A stream that holds too many then returns limit + 1
// values and fails the caller's size check, where a buffer of the exact size would hide the
// surplus. The result is trimmed to what was read.
KpoReadBack kpoReadAll(KpoReaderStream& stream, std::uint64_t limit)
{
    KpoReadBack all;
    all.values.resize(limit + 1);
    all.times.resize(limit + 1);
    stream.seekBytes(0);
    const std::size_t got = stream.read64(all.values.data(), all.times.data(), limit + 1);
    all.values.resize(got);
    all.times.resize(got);
    return all;
}

TEST_F(KpoReaderFiles, HeaderCasesOpenRefuseOrThrow)
{
    // Opens with that many channels; nullopt: refused without a message; or the message thrown.
    const struct
    {
        const char* file;
        // An open with 0 channels and a refusal are different answers: the first is a present
        // value of 0, the second an empty one.
        std::optional<std::size_t> channels;
        // When set, it decides the case alone and the channel count is not looked at.
        const wchar_t* message;
    } cases[] = {
        {"hdr_version2.kpo", 1, nullptr},
        {"hdr_version3.kpo", std::nullopt, L"KPO version not supported by this application (version=3)."},
        {"hdr_format40.kpo", std::nullopt, L"Unsupported record format structure size"},
        {"hdr_format24.kpo", 1, nullptr},
        {"hdr_tick_den0.kpo", 1, nullptr},
        {"hdr_tick_num0.kpo", std::nullopt, L"Unsupported tick duration"},
        {"hdr_rate0.kpo", 1, nullptr},
        {"hdr_size_mismatch.kpo", std::nullopt, L"Data field size mismatch with value type size"},
        {"hdr_type0.kpo", 1, nullptr},
        {"hdr_type5.kpo", std::nullopt, nullptr},
        {"hdr_offset5.kpo", std::nullopt, L"Invalid offset size"},
        {"hdr_offset256.kpo", 1, nullptr},
        {"hdr_posversion1.kpo", std::nullopt, L"Unsupported 'Position Record' version: 1"},
        {"hdr_magic.kpo", std::nullopt, nullptr},
        {"hdr_cut.kpo", std::nullopt, nullptr},
        {"hdr_huge_count.kpo", std::nullopt, nullptr},
        {"hdr_no_data.kpo", std::nullopt, nullptr},
        {"hdr_no_records.kpo", 0, nullptr},
        {"hdr_no_channels.kpo", 0, nullptr},
        {"hdr_upper.kpo", 1, nullptr},
        {"hdr_path.kpo", 1, nullptr},
        {"missing.kpo", std::nullopt, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        RynKpoReader reader;
        if (c.message)
        {
            try
            {
                // Reaching the line after this call is the failure. An exception of another type
                // is not caught here and fails the test as well.
                reader.open(path(c.file));
                ADD_FAILURE() << "no exception";
            }
            catch (const ulvo::Exception& e)
            {
                EXPECT_EQ(e.message(), ulvo::String(c.message));
            }
            continue;
        }
        const bool opened = reader.open(path(c.file));
        EXPECT_EQ(opened, c.channels.has_value());
        // A refused log must leave the reader without channels, which is why the empty case is
        // compared with 0.
        EXPECT_EQ(reader.channels().size(), c.channels.value_or(0));
        if (opened && reader.file().streams().empty())
        {
            EXPECT_EQ(reader.file().durationMicroseconds(), 0u);
        }
    }
}

TEST_F(KpoReaderFiles, TickDurationsOfTheHeaderForms)
{
    const struct
    {
        const char* file;
        // A tick lasts n/d seconds, and the period is the same in microseconds: 1/250 s is 4000.
        std::uint64_t n, d, periodMicros;
    } cases[] = {
        {"hdr_rate0.kpo", 1, 1000, 1000},
        {"hdr_tick_den0.kpo", 1, 250, 4000},
        {"hdr_format24.kpo", 1, 500, 2000},
        {"hdr_type0.kpo", 1, 1000, 1000},
    };
    for (const auto& c : cases)
    {
        RynKpoReader reader;
        ASSERT_TRUE(reader.open(path(c.file))) << c.file;
        const KpoReaderStream& stream = *reader.file().streams().at(0);
        EXPECT_EQ(stream.header().tickNumerator, c.n) << c.file;
        EXPECT_EQ(stream.header().tickDenominator, c.d) << c.file;
        EXPECT_EQ(stream.periodMicroseconds(), c.periodMicros) << c.file;
        EXPECT_EQ(stream.header().valueType, 0x02u) << c.file;
        // A fixed-rate channel reports its tick period as its rate, so the header's fraction must
        // come through to the channel unchanged.
        EXPECT_EQ(reader.channels().at(0)->getDataType(), ryn::LogRate::fromMicroseconds(c.periodMicros));
    }
}

TEST_F(KpoReaderFiles, StreamsNumberedInDirectoryOrderWithDroppedHeadersSkipped)
{
    RynKpoReader reader;
    ASSERT_TRUE(reader.open(path("log.kpo")));
    const auto& streams = reader.file().streams();
    ASSERT_EQ(streams.size(), 5u);
    const std::vector<ulvo::String> sources{L"B", L"A", L"Counter", L"Step", L"Wide"};
    for (std::uint32_t i = 0; i < streams.size(); ++i)
    {
        // Numbers run on without gaps, so a stream's number is also its index in the list.
        EXPECT_EQ(streams[i]->header().streamNumber, i);
        EXPECT_EQ(reader.streamDefinitions().at(i)->name, sources[i]);
    }
    std::vector<ulvo::String> names;
    // Five streams give six channels because the third stream feeds two of them. From there on a
    // channel's index is one ahead of its stream's: channel 4 reads stream 3.
    for (const auto& channel : reader.channels())
        names.push_back(channel->name);
    EXPECT_EQ(names,
              (std::vector<ulvo::String>{L"Ramp", L"Sine", L"Counter", L"Counter2", L"Step", L"Wide"}));
    // Both outputs of one stream read it.
    EXPECT_EQ(reader.streamForChannel(2), reader.streamForChannel(3));
    EXPECT_EQ(reader.streamForChannel(3), streams[2].get());
    // One past the last channel gives null, not an exception.
    EXPECT_EQ(reader.streamForChannel(6), nullptr);
    // Outputs without a raw type of their own take the stream's.
    EXPECT_EQ(reader.channels()[1]->rawType(), 0x82);
    EXPECT_EQ(reader.channels()[5]->rawType(), 0x48);
    EXPECT_EQ(reader.channels()[0]->sampleCount(), 5000u);
}

TEST_F(KpoReaderFiles, FixedRateOnlyWhereTheIndexGivesExactTimes)
{
    RynKpoReader reader;
    ASSERT_TRUE(reader.open(path("log.kpo")));
    using ryn::LogRate;
    // Ramp: 1 ms ticks in contiguous blocks. Counter: 10 ms ticks with a gap between blocks.
    EXPECT_EQ(reader.channels()[0]->getDataType(), LogRate::fromMicroseconds(1000));
    // Channels 2 and 3 read the same stream, so its gap makes both of them variable.
    EXPECT_EQ(reader.channels()[2]->getDataType().kind(), LogRate::Kind::Variable);
    EXPECT_EQ(reader.channels()[3]->getDataType().kind(), LogRate::Kind::Variable);
    EXPECT_EQ(reader.channels()[1]->getDataType().kind(), LogRate::Kind::Variable);
}

TEST_F(KpoReaderFiles, TextsMarkersAndDuration)
{
    RynKpoReader reader;
    ASSERT_TRUE(reader.open(path("log.kpo")));
    const ryn::KpoFile& file = reader.file();
    EXPECT_EQ(file.ecuType(), L"ECU-X");
    EXPECT_EQ(file.ecuVersion(), L"1.2");
    EXPECT_EQ(file.notes(), ulvo::String(L"Test notes \u00e9"));
    EXPECT_EQ(file.metaNotes(), L"<notes/>");
    ASSERT_EQ(file.markers().size(), 4u);
    EXPECT_EQ(file.markers()[0].time, 1500u);
    EXPECT_EQ(file.markers()[0].code, 0u);
    EXPECT_EQ(file.markers()[0].reserved, 7u);
    // Markers keep their own code and text, and are checked here by their place in the list.
    EXPECT_EQ(file.markers()[1].text, L"hand");
    // Sine ends last: its last sample is at tick 4500 + 298 of 3/7 s.
    EXPECT_EQ(file.durationMicroseconds(), 4798ull * 3000000 / 7);

    // One reader opens two logs in turn; the second open has to replace what the first one left.
    RynKpoReader other;
    ASSERT_TRUE(other.open(path("hdr_markers1.kpo")));
    EXPECT_TRUE(other.file().markers().empty());
    ASSERT_TRUE(other.open(path("hdr_empty_notes.kpo")));
    EXPECT_TRUE(other.file().notes().empty());
    EXPECT_TRUE(other.file().ecuType().empty());
}

TEST_F(KpoReaderFiles, ReadsEveryStreamBackAsWritten)
{
    RynKpoReader reader;
    ASSERT_TRUE(reader.open(path("log.kpo")));
    const auto expected = ryn::testing::readExpectedSamples(path("log.expect"));
    const struct
    {
        std::uint64_t channel;
        const char* name;
        double gain, offset;
    } channels[] = {{0, "Ramp", 0.5, 10}, {1, "Sine", 1, 0}, {2, "Counter", 1, 0}};
    for (const auto& c : channels)
    {
        SCOPED_TRACE(c.name);
        const ryn::testing::ExpectedSamples& samples = expected.at(c.name);
        KpoReaderStream& stream = *reader.streamForChannel(c.channel);
        // Passing the expected count as the limit makes the size check below catch missing and
        // surplus samples alike, before either list is indexed.
        const KpoReadBack all = kpoReadAll(stream, samples.times.size());
        ASSERT_EQ(all.values.size(), samples.times.size());
        for (std::size_t i = 0; i < all.values.size(); ++i)
        {
            ASSERT_EQ(static_cast<std::int64_t>(all.times[i] * 1000), samples.times[i]) << i;
            const std::uint64_t raw = all.values[i];
            // The raw value arrives in 64 unsigned bits. Sine is signed, so its low 16 bits are
            // taken as a signed number: 0xFFFF counts as -1, not 65535.
            const double value = c.channel == 1 ? static_cast<std::int16_t>(raw) : static_cast<double>(raw);
            // Exact equality is fine, as the gains and offsets used here have exact binary forms:
            // a raw 4 on Ramp is 4 * 0.5 + 10 = 12.
            ASSERT_EQ(value * c.gain + c.offset, samples.values[i]) << i;
        }
    }
}

TEST_F(KpoReaderFiles, ReadsCutOrWidenTheValues)
{
    RynKpoReader reader;
    ASSERT_TRUE(reader.open(path("log.kpo")));
    // Counter is one byte: sample 255 holds 0xFF.
    KpoReaderStream& counter = *reader.streamForChannel(2);
    // Positions are bytes of whole records, so a sample's index is multiplied by the record size,
    // not by the width of its value.
    ASSERT_TRUE(counter.seekBytes(255 * counter.recordSize()));
    std::uint64_t wide = 0;
    ASSERT_EQ(counter.read64(&wide, nullptr, 1), 1u);
    EXPECT_EQ(wide, 255u);
    // Step is a 4-byte float: a 2-byte read keeps its low half.
    KpoReaderStream& step = *reader.streamForChannel(4);
    ASSERT_TRUE(step.seekBytes(30 * step.recordSize()));
    std::uint16_t low = 0;
    ASSERT_EQ(step.read16(&low, nullptr, 1), 1u);
    // 1.5f is 0x3FC00000 in bits, so the low half is 0 and a read that kept the high half would
    // give 0x3FC0.
    const float value = 1.5f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    EXPECT_EQ(low, bits & 0xFFFF);
    // The width need not be that of an integer type: 7 bytes are served. More than 8 is refused
    // with a count of 0, so the seven-byte buffer is enough for the second call too.
    std::uint8_t seven[7] = {};
    EXPECT_EQ(step.read(7, seven, nullptr, 1), 1u);
    EXPECT_EQ(step.read(9, seven, nullptr, 1), 0u);
}

TEST_F(KpoReaderFiles, SeekTicksLandsAtOrBeforeTheTime)
{
    RynKpoReader reader;
    ASSERT_TRUE(reader.open(path("seek.kpo")));
    // S: one block at tick 40 with offsets 0, 5, 9. T: blocks at 0 (0, 10, 20), 40 (0, 5, 9) and
    // 100 (0, 3). Records are 3 bytes; results are sample indexes.
    const struct
    {
        // T shows the rule: t = 39 falls between blocks and lands on the sample at 20, index 2,
        // while 40 lands on the next block's first sample, index 3. Times before the first sample
        // land on index 0, times after the last on the last.
        std::uint64_t channel, t, index;
    } cases[] = {
        {0, 45, 1}, {0, 44, 0}, {0, 39, 0}, {0, 60, 2},  {0, 40, 0},  {0, 49, 2},  {1, 40, 3},   {1, 39, 2},
        {1, 0, 0},  {1, 5, 0},  {1, 99, 5}, {1, 100, 6}, {1, 102, 6}, {1, 103, 7}, {1, 5000, 7},
    };
    for (const auto& c : cases)
    {
        KpoReaderStream& stream = *reader.streamForChannel(c.channel);
        stream.seekTicks(c.t);
        EXPECT_EQ(stream.position() / stream.recordSize(), c.index)
            << "channel " << c.channel << " t=" << c.t;
    }
    KpoReaderStream& s = *reader.streamForChannel(0);
    s.seekTicks(60);
    std::uint16_t value = 0;
    std::uint64_t micros = 0;
    // The seek past the end stands on the last sample, not behind it, so one more read succeeds:
    // tick 40 + 9 = 49, at a millisecond each 49000 µs. The read after it finds nothing.
    ASSERT_EQ(s.read16(&value, &micros, 1), 1u);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(micros, 49000u);
    EXPECT_EQ(s.read16(&value, &micros, 1), 0u);
    EXPECT_EQ(s.endTicks(), 49u);
    std::uint64_t next = 0;
    s.seekTicks(0);
    // A seek to a time before the first sample stands on that sample, whose time is 40000 µs and
    // not the 0 that was asked for.
    ASSERT_TRUE(s.nextSampleTime(next));
    EXPECT_EQ(next, 40000u);
}

TEST_F(KpoReaderFiles, UnsortedBlocksReadInFileOrder)
{
    RynKpoReader reader;
    ASSERT_TRUE(reader.open(path("unsorted.kpo")));
    const auto expected = ryn::testing::readExpectedSamples(path("unsorted.expect")).at("U");
    KpoReaderStream& stream = *reader.streamForChannel(0);
    // The header must know that its times are out of order, as a search by halves would go wrong
    // on them.
    EXPECT_FALSE(stream.header().sorted);
    const KpoReadBack all = kpoReadAll(stream, 9);
    ASSERT_EQ(all.values.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(static_cast<std::int64_t>(all.times[i] * 1000), expected.times[i]);
        EXPECT_EQ(static_cast<double>(all.values[i]), expected.values[i]);
    }
    // Tick 120: the walk stops at the first record later than it, the block of tick 0.
    stream.seekTicks(120);
    // The index counts samples in file order, which in this log is not the order of their times.
    EXPECT_EQ(stream.position() / stream.recordSize(), 2u);
}

TEST_F(KpoReaderFiles, EveryPrefixOfADataStreamReadsItsWholeRecords)
{
    const auto expected = ryn::testing::readExpectedSamples(path("trunc.expect"));
    const struct
    {
        const char* name;
        // Bytes one sample takes up in the stream, used to work out how many whole samples a
        // prefix holds.
        std::uint64_t recordSize;
    } channels[] = {{"F", 2}, {"V", 4}};
    for (std::size_t size = 0; size <= 48; ++size)
    {
        SCOPED_TRACE(size);
        RynKpoReader reader;
        ASSERT_TRUE(reader.open(path("trunc_" + std::to_string(size) + ".kpo")));
        for (std::uint64_t c = 0; c < 2; ++c)
        {
            const ryn::testing::ExpectedSamples& full = expected.at(channels[c].name);
            // Size 13 holds 6 whole records of F and 3 of V, each with one byte left over. The
            // minimum keeps the count within the samples that were written.
            const std::uint64_t count =
                std::min<std::uint64_t>(size / channels[c].recordSize, full.times.size());
            KpoReaderStream& stream = *reader.streamForChannel(c);
            EXPECT_EQ(stream.header().sampleCount, count);
            const KpoReadBack all = kpoReadAll(stream, full.times.size());
            ASSERT_EQ(all.values.size(), count) << channels[c].name;
            for (std::size_t i = 0; i < count; ++i)
            {
                EXPECT_EQ(static_cast<std::int64_t>(all.times[i] * 1000), full.times[i]);
                EXPECT_EQ(static_cast<double>(all.values[i]), full.values[i]);
            }
            for (std::uint64_t t : {0ull, 10ull, 13ull, 41ull, 60ull, 1000ull})
            {
                // Times far past a shortened stream must not carry the position beyond the bytes
                // that are there, even when the position records still describe later blocks.
                stream.seekTicks(t);
                EXPECT_LE(stream.position(), size);
            }
            // A trailing part of a record can be sought to but holds no sample.
            std::uint64_t value = 0;
            // The seek may be refused at the very end, and that is accepted; only when it succeeds
            // must the read that follows give nothing.
            if (stream.seekBytes(count * channels[c].recordSize))
            {
                EXPECT_EQ(stream.read64(&value, nullptr, 1), 0u);
            }
            // The end is one tick past the last fixed-rate sample, the last variable-rate time.
            if (count > 0)
            {
                // Channel 0 is the fixed-rate one, and its tick of 1 ms adds 1000000 ns. An empty
                // prefix has no last sample to measure from and is left out.
                EXPECT_EQ(*stream.header().ticksToMicroseconds(stream.endTicks()) * 1000,
                          static_cast<std::uint64_t>(full.times[count - 1]) + (c == 0 ? 1000000 : 0));
            }
        }
    }
}

// A lone time, read after a jump to every record and past the last, is the time a read of one
// value gives, in logs with cut records, unsorted and unevenly filled blocks.
TEST_F(KpoReaderFiles, ReadTimeGivesTheTimeOfAOneValueRead)
{
    std::vector<std::string> files{"log.kpo", "unsorted.kpo", "seek.kpo", "fields.kpo"};
    for (int size : {0, 1, 5, 7, 13, 29, 48})
        files.push_back("trunc_" + std::to_string(size) + ".kpo");
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        RynKpoReader reader;
        ASSERT_TRUE(reader.open(path(file)));
        for (std::uint64_t c = 0; c < reader.file().streams().size(); ++c)
        {
            KpoReaderStream& stream = *reader.file().streams()[c];
            const std::uint64_t r = stream.recordSize();
            const std::uint64_t size = stream.dataSize();
            // Running to size + r adds a place at or past the end. With 13 bytes and records of 4
            // the places are 0, 4, 8, 12 and 16: 12 holds only part of a record and 16 lies behind
            // the data.
            for (std::uint64_t at = 0; at < size + r; at += r)
            {
                SCOPED_TRACE(at);
                std::uint64_t value = 0;
                std::uint64_t want = 0;
                const bool sought = stream.seekBytes(at);
                // The read is tried only after a successful seek, since otherwise it would start
                // from wherever the stream stood before.
                const bool read = sought && stream.read64(&value, &want, 1) == 1;
                const std::uint64_t after = stream.position();
                // Starts as the complement of the wanted time, so a call that reports success
                // without storing a time cannot match by chance.
                std::uint64_t got = ~want;
                ASSERT_EQ(stream.seekBytes(at), sought);
                ASSERT_EQ(sought && stream.readTime(got), read);
                if (read)
                {
                    EXPECT_EQ(got, want);
                    // Reading a lone time moves the stream on just as far as reading the value
                    // does, so the two calls can be mixed.
                    EXPECT_EQ(stream.position(), after);
                }
            }
        }
    }
}

// A jump back or far on lands where a read from the start stands: at every record, from the last
// back to the first and then in strides across the stream, a seek reads the value a read of one
// record at a time from byte 0 read there, and where the blocks lie in order its time too, in logs
// whose blocks lie in order and out of it.
TEST_F(KpoReaderFiles, SeeksBackAndFarOnLandWhereAReadFromTheStartStands)
{
    for (const std::string file : {"log.kpo", "unsorted.kpo", "seek.kpo", "fields.kpo", "trunc_13.kpo"})
    {
        SCOPED_TRACE(file);
        RynKpoReader reader;
        ASSERT_TRUE(reader.open(path(file)));
        for (std::uint64_t c = 0; c < reader.file().streams().size(); ++c)
        {
            KpoReaderStream& stream = *reader.file().streams()[c];
            const std::vector<KpoPositionRecord>& blocks = stream.header().records;
            // Looks at the blocks' byte positions, not at their times. Where these are out of
            // order a sequential read and a seek may settle on different blocks for a record, so
            // only the values are compared then.
            const bool inOrder = std::is_sorted(blocks.begin(), blocks.end(),
                                                [](const KpoPositionRecord& a, const KpoPositionRecord& b)
                                                { return a.position < b.position; });
            // Maps the byte position of each record to the value and time that the sequential read
            // found there.
            std::map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> readAt;
            stream.seekBytes(0);
            for (;;)
            {
                const std::uint64_t at = stream.position();
                std::uint64_t value = 0;
                std::uint64_t time = 0;
                if (stream.read64(&value, &time, 1) != 1)
                    break;
                readAt.emplace(at, std::make_pair(value, time));
            }
            const std::uint64_t r = stream.recordSize();
            // One more than the whole records, so the list includes the place at the end; it has
            // no entry in the map and is passed over below.
            const std::uint64_t records = stream.dataSize() / r + 1;
            std::vector<std::uint64_t> places;
            // The test comes before the decrement, so the unsigned counter still reaches 0 and
            // then stops.
            for (std::uint64_t k = records; k-- > 0;)
                places.push_back(k * r);
            // The stride is at least 1, so the loop moves on even for an empty stream. Places from
            // the front and the back alternate: 10 records give 0, 9, 2, 7, 4, 5, 6, 3, 8, 1,
            // which mixes long jumps with short ones in both directions.
            for (std::uint64_t k = 0; k < records; k += records / 7 + 1)
                places.insert(places.end(), {k * r, (records - 1 - k) * r});
            for (const std::uint64_t at : places)
            {
                SCOPED_TRACE(at);
                const auto read = readAt.find(at);
                if (read == readAt.end())
                    continue;
                ASSERT_TRUE(stream.seekBytes(at));
                std::uint64_t value = 0;
                std::uint64_t time = 0;
                ASSERT_EQ(stream.read64(&value, &time, 1), 1u);
                EXPECT_EQ(value, read->second.first);
                if (inOrder)
                {
                    EXPECT_EQ(time, read->second.second);
                }
            }
        }
    }
}

// Every sample from byte `from` on, in reads of `step` samples of `width` bytes; and where the
// stream stands after them.
struct KpoSteppedRead
{
    std::vector<std::uint8_t> values;
    // Left empty when no times were asked for.
    std::vector<std::uint64_t> times;
    std::uint64_t end = 0;
};

KpoSteppedRead kpoReadInSteps(KpoReaderStream& stream, unsigned width, bool withTimes, std::uint64_t from,
                              std::size_t step)
{
    // Room for one sample more than the stream claims, so that the stream and not the buffer ends
    // the reading.
    const std::size_t total = stream.header().sampleCount + 1;
    KpoSteppedRead read;
    // The fill is no natural value for unread bytes, so a sample that one way of reading counts
    // but does not store is likely to show in the comparison.
    read.values.assign(total * width, 0xAB);
    read.times.assign(total, 0);
    stream.seekBytes(from);
    std::size_t got = 0;
    while (got < total)
    {
        const std::size_t want = std::min(step, total - got);
        const std::size_t n = stream.read(width, read.values.data() + got * width,
                                          withTimes ? read.times.data() + got : nullptr, want);
        got += n;
        // A short read means the end. In steps of one sample this is the read that returns 0, and
        // it is included so that its effect on the position is compared too.
        if (n < want)
            break;
    }
    read.values.resize(got * width);
    read.times.resize(withTimes ? got : 0);
    // Taken before anything else moves the stream: equal values are not enough, as the next read
    // has to go on from the same place.
    read.end = stream.position();
    return read;
}

// Reads of many samples copy runs of records at once: they must give what reads of one sample
// give, whatever the width, and stop where those stop, across blocks, read-aheads, records cut by
// the stream's end and times of whole and of fractional microseconds.
TEST_F(KpoReaderFiles, LongReadsGiveWhatSingleReadsGive)
{
    ulvo::testing::FixtureFolder large;
    ASSERT_TRUE(large.generate("kpo-bench", {"1"}));
    const std::string files[] = {path("log.kpo"),  path("unsorted.kpo"), path("seek.kpo"),
                                 path("fuzz.kpo"), path("trunc_13.kpo"), large.path("bench.kpo")};
    for (const std::string& file : files)
    {
        RynKpoReader reader;
        ASSERT_TRUE(reader.open(file));
        for (const auto& stream : reader.file().streams())
        {
            // The division comes first, so the start falls on a record's edge, a third of the way
            // in. A stream of fewer than three samples starts at 0 again.
            const std::uint64_t middle = stream->header().sampleCount / 3 * stream->recordSize();
            for (const unsigned width : {1u, 2u, 3u, 4u, 5u, 8u})
                for (const bool withTimes : {false, true})
                    for (const std::uint64_t from : {std::uint64_t(0), middle})
                    {
                        SCOPED_TRACE(file + " stream " + std::to_string(stream->header().streamNumber) +
                                     " width " + std::to_string(width) + (withTimes ? " times" : "") +
                                     " from " + std::to_string(from));
                        // Reads of one sample serve as the reference for the three longer steps.
                        // The last of these, 2^20, is more than either stream of the benchmark log
                        // holds, so that log is read in a single call.
                        const KpoSteppedRead single = kpoReadInSteps(*stream, width, withTimes, from, 1);
                        for (const std::size_t step :
                             {std::size_t(7), std::size_t(2048), std::size_t(1) << 20})
                        {
                            const KpoSteppedRead many = kpoReadInSteps(*stream, width, withTimes, from, step);
                            ASSERT_EQ(many.values, single.values) << step;
                            ASSERT_EQ(many.times, single.times) << step;
                            ASSERT_EQ(many.end, single.end) << step;
                        }
                    }
        }
    }
}

// The generated benchmark log holds known values: a u16 ramp of millisecond ticks and blocks of
// 8192 floats k / 4 at offsets k in ticks of 100 us.
TEST_F(KpoReaderFiles, LongReadsOfALargeLogGiveItsValues)
{
    ulvo::testing::FixtureFolder large;
    ASSERT_TRUE(large.generate("kpo-bench", {"1"}));
    RynKpoReader reader;
    ASSERT_TRUE(reader.open(large.path("bench.kpo")));
    KpoReaderStream& fixed = *reader.file().streams().at(0);
    KpoReaderStream& variable = *reader.file().streams().at(1);
    // Both counts are checked before the buffers are filled, as the sizes below are chosen to
    // match them: four rounds of the 16-bit ramp, and eight blocks of 8192 floats.
    ASSERT_EQ(fixed.header().sampleCount, 262144u);
    ASSERT_EQ(variable.header().sampleCount, 65536u);
    std::vector<std::uint16_t> ramp(262144);
    fixed.seekBytes(0);
    // Asks for one sample more than there is and must get the exact count back. The buffer has no
    // room for the extra one, so this depends on the count asserted above.
    ASSERT_EQ(fixed.read16(ramp.data(), nullptr, ramp.size() + 1), ramp.size());
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ASSERT_EQ(ramp[i], i % 65536) << i;
    std::vector<float> values(65536);
    std::vector<std::uint64_t> times(65536);
    variable.seekBytes(0);
    // The four bytes of a sample are copied as they are, so a float buffer receives floats without
    // a conversion.
    ASSERT_EQ(variable.read32(values.data(), times.data(), values.size()), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const std::size_t k = i % 8192;
        ASSERT_EQ(values[i], float(k) * 0.25f) << i;
        // Blocks start 16384 ticks apart but fill only 8192, so times jump from block to block.
        // Sample 8193 is k = 1 of block 1: (16384 + 1) * 100 = 1638500 µs.
        ASSERT_EQ(times[i], (i / 8192 * 16384 + k) * 100) << i;
    }
}

} // namespace
