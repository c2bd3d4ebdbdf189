/*
 * Generates KPO logs, reads them through LogDataSourceKpo and compares samples, times, markers and
 * notes with expected values. The KpoSourceFiles tests share one generated folder and one table of
 * expected samples, while each test opens a source of its own, so edits and closes stay inside it.
 * The KpoSourceShrunk tests generate a private file, because they truncate it while its source is
 * open, and count wrong values apart from short or failed reads. The last tests convert a log to a
 * ryn::vmf::File and compare it with the copy read back from disk.
 */
#include "log_channelcolumnreader.h"
#include "log_channelsamplereader.h"
#include "log_datachannel.h"
#include "log_datasourcekpo.h"
#include "log_sourcefactory.h"
#include "readers_under_cut.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_tempfile.h"

#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"
#include "../../support/expected_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{

using ryn::ChannelSampleReader;
using ryn::LogDataSourceKpo;
using ryn::testing::ExpectedSamples;

class KpoSourceFiles : public ::testing::Test
{
protected:
    // Generating the files is done once for the suite. The expected samples are read from the same
    // folder, so they can be loaded only after generate() has succeeded.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("kpo"));
        s_expected = ryn::testing::readExpectedSamples(s_folder->path("log.expect"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        // A fresh source for each test, since some tests change the notes or close it. A failed
        // open here ends SetUp() and GoogleTest skips the test body.
        m_source = ulvo::RCPtr<LogDataSourceKpo>(new LogDataSourceKpo(nullptr));
        ulvo::String error;
        ASSERT_TRUE(m_source->open(s_folder->path("log.kpo"), &error)) << error;
    }
    void TearDown() override
    {
        // GoogleTest calls this after a failed SetUp() too, and one test resets m_source itself,
        // so the pointer may be null.
        if (m_source)
            m_source->close();
    }

    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
    static std::map<std::string, ExpectedSamples> s_expected;
    ulvo::RCPtr<LogDataSourceKpo> m_source;
};

std::unique_ptr<ulvo::testing::FixtureFolder> KpoSourceFiles::s_folder;
std::map<std::string, ExpectedSamples> KpoSourceFiles::s_expected;

// NaN compares unequal to itself, so a logged NaN that reads back as NaN needs the second test to
// count as a match.
bool kpoSameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Walks the channel with blocks of `blockSize` and compares every sample; a channel that starts
// after time 0 shows one placeholder sample first.
void kpoExpectChannelReads(const ryn::LogChannelPtr& channel, const ExpectedSamples& expected,
                           std::uint64_t blockSize)
{
    ChannelSampleReader reader(channel, blockSize);
    // The count of leading placeholder samples, 0 or 1. With fewer samples than expected the
    // unsigned difference wraps, 9 - 10 giving 2^64 - 1, and the next check fails on that as well.
    const std::uint64_t skip = reader.sampleCount() - expected.times.size();
    ASSERT_LE(skip, 1u);
    reader.seekIndex(skip);
    for (std::size_t i = 0; i < expected.times.size(); ++i, reader.next())
    {
        ASSERT_TRUE(reader.isValid()) << i;
        ASSERT_EQ(reader.currentTime(), expected.times[i]) << i;
        ASSERT_TRUE(kpoSameValue(reader.currentAsReal(), expected.values[i]))
            << i << ": " << reader.currentAsReal() << " vs " << expected.values[i];
    }
    // All expected samples are used up here, so a reader that is still valid would hold samples
    // that were never logged.
    EXPECT_FALSE(reader.isValid());
}

TEST_F(KpoSourceFiles, EveryChannelReadsBackInBlocksOfAnySize)
{
    std::vector<ulvo::String> names;
    m_source->getChannelNames(names);
    for (const auto& [name, expected] : s_expected)
    {
        SCOPED_TRACE(name);
        const ryn::LogChannelPtr channel = m_source->findChannel(ulvo::String(name));
        ASSERT_TRUE(channel);
        EXPECT_NE(std::find(names.begin(), names.end(), ulvo::String(name)), names.end());
        // The block size must not affect the result. With 1 no block holds two samples, and with
        // 97 the block borders fall at indexes such as 97 and 194 instead of multiples of a power
        // of two.
        kpoExpectChannelReads(channel, expected, 2048);
        kpoExpectChannelReads(channel, expected, 1);
        kpoExpectChannelReads(channel, expected, 97);
    }
}

// The end a read past it finds keeps the last sample, and holds until the source closes.
TEST_F(KpoSourceFiles, ReadsAtTheEndGiveNothingAndTheLastSampleStaysReadable)
{
    // The channels are fetched while the source is open and kept, because the second half of the
    // test reads through them after the source is gone.
    std::vector<ryn::LogChannelPtr> channels;
    for (const auto& [name, expected] : s_expected)
        channels.push_back(m_source->findChannel(ulvo::String(name)));
    // Asks for four samples from an index and returns the number delivered with the next index
    // reported. As next starts at 0, a result equal to a non-zero end shows that the channel wrote
    // it.
    const auto read = [](const ryn::LogChannelPtr& channel, std::uint64_t first)
    {
        ryn::SampleBlock block;
        block.setLayout(channel->getInfo()->getSampleLayout());
        block.resize(4, true);
        block.firstIndex = first;
        std::uint64_t next = 0;
        const std::uint64_t delivered = channel->readSamples(block, &next);
        return std::make_pair(delivered, next);
    };
    for (const ryn::LogChannelPtr& channel : channels)
    {
        ASSERT_TRUE(channel);
        const std::uint64_t end = channel->getInfo()->sampleCount();
        ASSERT_GT(end, 0u);
        // The second round repeats both reads after the end has already been met once. Reading at
        // end - 1 still delivers the one sample left of the four asked for.
        for (int again = 0; again < 2; ++again)
        {
            EXPECT_EQ(read(channel, end), std::make_pair(std::uint64_t(0), end));
            EXPECT_EQ(read(channel, end - 1), std::make_pair(std::uint64_t(1), end));
        }
    }
    // Closes the file and then drops the test's own reference, leaving the channel pointers as the
    // only handles the test still has.
    m_source->close();
    m_source.reset();
    for (const ryn::LogChannelPtr& channel : channels)
    {
        const std::uint64_t end = channel->getInfo()->sampleCount();
        // After the close the last sample is no longer delivered, and next stays at the requested
        // index instead of moving to the end. The sample count can still be read from the channel.
        EXPECT_EQ(read(channel, end - 1), std::make_pair(std::uint64_t(0), end - 1));
        EXPECT_EQ(read(channel, end), std::make_pair(std::uint64_t(0), end));
    }
}

// Fields of one unsigned word with the arithmetic their outputs name, against the same bytes
// read back by Python's struct; signed sensors keep their own sign.
TEST_F(KpoSourceFiles, OutputFieldsTakeTheirArithmetic)
{
    const ulvo::RCPtr<LogDataSourceKpo> fields(new LogDataSourceKpo(nullptr));
    ulvo::String error;
    ASSERT_TRUE(fields->open(s_folder->path("fields.kpo"), &error)) << error;
    const std::map<std::string, ExpectedSamples> expected =
        ryn::testing::readExpectedSamples(s_folder->path("fields.expect"));
    // The loop below checks only what the expectation file lists, so a short or empty file would
    // pass without this count.
    ASSERT_EQ(expected.size(), 11u);
    for (const auto& [name, samples] : expected)
    {
        SCOPED_TRACE(name);
        const ryn::LogChannelPtr channel = fields->findChannel(ulvo::String(name));
        ASSERT_TRUE(channel);
        kpoExpectChannelReads(channel, samples, 4);
    }
    fields->close();
}

TEST_F(KpoSourceFiles, FindSampleIndexAnswersTheSampleAtOrBeforeTheTime)
{
    // The fixed seed gives the same probes in each run, so a failure can be repeated.
    std::mt19937_64 random(17);
    for (const auto& [name, expected] : s_expected)
    {
        SCOPED_TRACE(name);
        const ryn::LogChannelPtr channel = m_source->findChannel(ulvo::String(name));
        ASSERT_TRUE(channel);
        const std::int64_t first = expected.times.front();
        const std::int64_t last = expected.times.back();
        // The probes are both ends and their inner neighbours, then 300 random times with both
        // ends included, then 40 exact sample times. None lies before the first sample, which
        // keeps the subtraction of 1 below from wrapping.
        std::vector<std::int64_t> probes{first, last, first + 1, last - 1};
        for (int k = 0; k < 300; ++k)
            probes.push_back(
                first + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(last - first + 1)));
        for (std::size_t k = 0; k < 40; ++k)
            probes.push_back(expected.times[random() % expected.times.size()]);
        for (std::int64_t time : probes)
        {
            // upper_bound finds the first sample later than the probe, and the one before it is
            // the answer. With times 10, 20, 30 and a probe of 20 it stops at index 2, so index 1
            // is wanted.
            const auto after = std::upper_bound(expected.times.begin(), expected.times.end(), time);
            const std::uint64_t want = static_cast<std::uint64_t>(after - expected.times.begin()) - 1;
            std::uint64_t index = ~0ull;
            ASSERT_TRUE(channel->findSampleIndex(time, &index)) << time;
            // Compared without allowing for a placeholder, so the channel's indexes have to match
            // those of the expectation file one for one.
            ASSERT_EQ(index, want) << "time " << time;
            ASSERT_EQ(channel->getSampleTime(index), expected.times[want]);
        }
    }
}

TEST_F(KpoSourceFiles, TimesComeFromTheStreamWhereTheIndexCannotGiveThem)
{
    // Ramp is contiguous at 1 ms and answers by arithmetic; Counter has a gap and Sine a tick of
    // 3/7 s, so both read their times.
    EXPECT_TRUE(dynamic_cast<ryn::LogDataChannelFixedRate*>(m_source->findChannel(L"Ramp").get()));
    EXPECT_FALSE(dynamic_cast<ryn::LogDataChannelFixedRate*>(m_source->findChannel(L"Counter").get()));
    const ryn::LogChannelPtr sine = m_source->findChannel(L"Sine");
    EXPECT_FALSE(dynamic_cast<ryn::LogDataChannelFixedRate*>(sine.get()));
    EXPECT_EQ(sine->getEndTime(), s_expected.at("Sine").times.back());
    // Times are in nanoseconds, so this end lies 5 s into the log.
    EXPECT_EQ(m_source->findChannel(L"Ramp")->getEndTime(), 5000000000);
    // Preset to a wrong value, so that the 0 below must have been written by the call. A time
    // before the first sample still succeeds and answers index 0.
    std::uint64_t index = 9;
    ASSERT_TRUE(sine->findSampleIndex(-5, &index));
    EXPECT_EQ(index, 0u);
}

TEST_F(KpoSourceFiles, TaggedValuesAndTimesOfABlockScaledOnce)
{
    const ryn::LogChannelPtr wide = m_source->findChannel(L"Wide");
    ASSERT_TRUE(wide);
    const ExpectedSamples& expected = s_expected.at("Wide");
    ryn::SampleBlock block;
    block.setLayout(wide->getInfo()->getSampleLayout());
    ASSERT_FALSE(block.hasAccessor());
    // The block starts at sample 10, so slot i holds sample 10 + i, and next comes back as 10 +
    // 150 = 160.
    block.firstIndex = 10;
    block.resize(150, true);
    std::uint64_t next = 0;
    ASSERT_EQ(wide->readSamples(block, &next), 150u);
    EXPECT_EQ(next, 160u);
    for (std::size_t i = 0; i < 150; ++i)
    {
        ASSERT_EQ(block.values[i].type, 72);
        ASSERT_EQ(block.values[i].toDouble(), expected.values[10 + i]) << i;
        ASSERT_EQ(block.times[i], expected.times[10 + i]) << i;
    }
    // The channel has 400 samples: from 395 only 5 of the 150 slots are filled and next is 400. A
    // read that starts at 400 returns 0 without an error.
    block.firstIndex = 395;
    block.resize(150, true);
    EXPECT_EQ(wide->readSamples(block, &next), 5u);
    EXPECT_EQ(next, 400u);
    block.firstIndex = 400;
    EXPECT_EQ(wide->readSamples(block, &next), 0u);
}

TEST_F(KpoSourceFiles, MarkersNotesAndInformation)
{
    const ulvo::RCPtr<ryn::LogDataMarkerInfo> info = m_source->getMarkerInfo();
    ASSERT_TRUE(info);
    const std::deque<ryn::Marker>& markers = info->markers;
    ASSERT_EQ(markers.size(), 4u);
    // The expected markers in time order, with times in nanoseconds. The beacon number is 32 on
    // beacon markers and 0 on the others.
    const struct
    {
        std::int64_t time;
        ryn::MarkerType type;
        std::uint8_t beacon;
        const wchar_t* message;
    } expected[] = {
        {100000000, ryn::MarkerType::Power, 0, L"power"},
        {500000000, ryn::MarkerType::Hand, 0, L"hand"},
        {1500000000, ryn::MarkerType::Beacon, 32, L"lap one"},
        {2500000000, ryn::MarkerType::Beacon, 32, L"lap two"},
    };
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(markers[i].time, expected[i].time);
        EXPECT_EQ(markers[i].type, expected[i].type);
        EXPECT_EQ(markers[i].beacon, expected[i].beacon);
        EXPECT_EQ(markers[i].message, expected[i].message);
        EXPECT_TRUE(markers[i].title.empty());
    }
    EXPECT_EQ(m_source->getLapBeacon(), 32);

    ryn::LogDataSourceInfo sourceInfo;
    // A preset value that readInfo() has to leave alone, which shows that it fills in its own
    // fields without resetting the structure.
    sourceInfo.mathsCount = 77;
    m_source->readInfo(sourceInfo);
    EXPECT_EQ(sourceInfo.channelCount, 6u);
    // The duration is 4798 ticks of 3/7 s, cut to whole microseconds before it becomes
    // nanoseconds: 14394000000 / 7 gives 2056285714, then 2056285714000. Multiplying by 1000
    // before dividing would give 2056285714285 and fail.
    EXPECT_EQ(sourceInfo.duration, static_cast<std::int64_t>(4798ull * 3000000 / 7 * 1000));
    EXPECT_EQ(sourceInfo.mathsCount, 77u);

    ulvo::String text;
    m_source->getNotesText(text);
    EXPECT_EQ(text, ulvo::String(L"Test notes \u00e9"));
    m_source->getNotesXml(text);
    EXPECT_EQ(text, L"<notes/>");
    // Changed notes live in the open source and read back at once, with no save in between. The
    // save further down is expected to fail with a message.
    m_source->setNotesText(L"changed");
    m_source->setNotesXml(L"<notes><main/></notes>");
    m_source->getNotesText(text);
    EXPECT_EQ(text, L"changed");
    m_source->getNotesXml(text);
    EXPECT_EQ(text, L"<notes><main/></notes>");

    ulvo::String error;
    EXPECT_FALSE(m_source->save(&error, L"/tmp/x.kpo"));
    EXPECT_EQ(error, L"Cannot save KPO files yet.");
    EXPECT_EQ(m_source->getFileExtension(), L".kpo");
    EXPECT_TRUE(m_source->isStreamed());
}

TEST_F(KpoSourceFiles, FileMarkerCodesAndTimes)
{
    // The marker time goes from milliseconds to signed 64-bit nanoseconds. 9223372036854 ms gives
    // 9223372036854000000, which still fits below 9223372036854775807; one millisecond more does
    // not, so that marker is dropped. Code 256 gives a beacon just as code 0 does.
    const struct
    {
        std::uint64_t ms;
        std::uint32_t code;
        std::optional<ryn::MarkerType> type;
        std::uint8_t beacon;
    } cases[] = {
        {1500, 0, ryn::MarkerType::Beacon, 32},
        {1500, 1, ryn::MarkerType::Power, 0},
        {0, 7, ryn::MarkerType::OverrunReset, 0},
        {9, 256, ryn::MarkerType::Beacon, 32},
        {9223372036854ull, 3, ryn::MarkerType::Record, 0},
        {9223372036855ull, 3, std::nullopt, 0},
    };
    for (const auto& c : cases)
    {
        const std::optional<ryn::Marker> marker =
            LogDataSourceKpo::markerFromFile(ryn::KpoMarker{c.ms, c.code, 0, L"m"}, 32);
        ASSERT_EQ(marker.has_value(), c.type.has_value()) << c.ms;
        // The check above has already matched presence with the table, so an empty marker here is
        // an expected one.
        if (!marker)
            continue;
        EXPECT_EQ(marker->type, *c.type);
        EXPECT_EQ(marker->time, static_cast<std::int64_t>(c.ms * 1000000));
        EXPECT_EQ(marker->beacon, c.beacon);
    }
}

TEST_F(KpoSourceFiles, ConcurrentReadersSeeTheirOwnSamples)
{
    std::vector<std::thread> readers;
    std::atomic<int> mismatches{0};
    // Sine appears twice, so two threads read the same channel at once. The name is captured by
    // value because the loop variable changes while the threads run; what is captured by reference
    // outlives them, as they are joined before the test ends.
    for (const char* name : {"Sine", "Counter", "Sine", "Step"})
        readers.emplace_back(
            [&, name]
            {
                const ExpectedSamples& expected = s_expected.at(name);
                for (int pass = 0; pass < 5; ++pass)
                {
                    // Each pass builds its own reader, so the position and the current block
                    // belong to one thread. Blocks of 64 make the threads return to the source
                    // often.
                    ChannelSampleReader reader(m_source->findChannel(ulvo::String(name)), 64);
                    reader.seekIndex(reader.sampleCount() - expected.times.size());
                    // Differences are added to an atomic counter and checked once after the join,
                    // so one bad sample does not stop the thread.
                    for (std::size_t i = 0; i < expected.times.size(); ++i, reader.next())
                        if (!reader.isValid() || reader.currentTime() != expected.times[i] ||
                            !kpoSameValue(reader.currentAsReal(), expected.values[i]))
                            ++mismatches;
                }
            });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Eight readers, each with its own open of the file, while the file is cut to a quarter under
// them: every read gives the logged ramp or fails, never other values and never a crash.
TEST(KpoSourceShrunk, EightReadersGetTheRampOrReadErrors)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo-bench", {"4"}));
    const std::string path = folder.path("bench.kpo");
    const ulvo::RCPtr<LogDataSourceKpo> source(new LogDataSourceKpo(nullptr));
    ulvo::String error;
    ASSERT_TRUE(source->open(path, &error)) << error;
    const ryn::LogChannelPtr channel = source->findChannel(L"Fixed");
    ASSERT_TRUE(channel);
    // Taken before the cut, so the readers go on asking for samples whose bytes the file no longer
    // has.
    const std::uint64_t samples = channel->getInfo()->sampleCount();
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    // The body of one reader. Source, channel and counters are shared through the reference
    // capture, while the random sequence and the block are its own. Passes that throw count in
    // reads too, since the exception is caught inside the loop.
    const auto readLoop = [&](unsigned seed, const std::atomic<bool>& cutDone)
    {
        std::mt19937 random(seed);
        ryn::SampleBlock block;
        block.setLayout(channel->getInfo()->getSampleLayout());
        for (ryn::testing::ReadsPastCut more(cutDone, 300, 20); more(); ++reads)
        {
            block.resize(2048, false);
            // A random start anywhere in the log, so that reads fall on both sides of the cut.
            block.firstIndex = random() % samples;
            try
            {
                std::uint64_t next = 0;
                const std::uint64_t n = channel->readSamples(block, &next);
                // The block was sized with false, unlike in the tests above, and its values are
                // compared only after this decoding step.
                block.decodeRaw();
                // The ramp is one of 16-bit words and starts again at 0 after 65535, so sample
                // 65537 holds 1. Only the n delivered samples are compared, as the other slots
                // carry no result.
                for (std::uint64_t k = 0; k < n; ++k)
                    if (block.values[k].toDouble() != double((block.firstIndex + k) % 65536))
                        ++wrong;
                // A block near the end of the log is rightly shorter: with 100 samples left, 100
                // are enough. Only fewer than that count as a failed read.
                if (n < std::min<std::uint64_t>(2048, samples - block.firstIndex))
                    ++failed;
            }
            catch (const std::exception&)
            {
                ++failed;
            }
        }
    };
    ryn::testing::cutUnderEightReaders(
        readLoop, 40, reads, 400,
        [&] {
            // The size is taken before truncate() runs, so a quarter of the whole file remains. A
            // failed assertion leaves only this lambda, not the test.
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) / 4)), 0);
        });
    EXPECT_EQ(wrong.load(), 0);
    // Without a failed read the cut would not have been met at all, and the zero above would prove
    // little.
    EXPECT_GT(failed.load(), 0);
    source->close();
}

// Column reads decode the mapped file in place: with the file cut under eight of them, each gives
// the logged values or comes short, never other values and never a crash.
TEST(KpoSourceShrunk, EightColumnReadersGetTheLoggedValuesOrComeShort)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo-bench", {"4"}));
    const std::string path = folder.path("bench.kpo");
    const ulvo::RCPtr<LogDataSourceKpo> source(new LogDataSourceKpo(nullptr));
    ulvo::String error;
    ASSERT_TRUE(source->open(path, &error)) << error;
    // The fixed stream holds a ramp of words, the variable one k / 4 for k from 0 in each block.
    const std::vector<ryn::LogChannelPtr> channels{source->findChannel(L"Fixed"),
                                                   source->findChannel(L"Variable")};
    ASSERT_TRUE(channels[0] && channels[1]);
    // The logged value of sample i in either channel. The second one restarts every 8192 samples
    // in steps of 0.25, so its sample 8193 holds 0.25.
    const auto logged = [](std::size_t channel, std::uint64_t i)
    { return channel == 0 ? double(i % 65536) : double(i % 8192) * 0.25; };
    const std::uint64_t samples = channels[0]->getInfo()->sampleCount();
    constexpr std::uint64_t kBlock = 4096;
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::atomic<int> short_{0};
    const auto readLoop = [&](unsigned seed, const std::atomic<bool>& cutDone)
    {
        std::mt19937 random(seed);
        // Each thread has its own column reader, whose columns are overwritten by the next read;
        // the channels behind it are shared.
        ryn::ChannelColumnReader columns(channels, kBlock);
        // Makes sure that both columns take the one-pass path, which is the one this test is
        // about.
        ASSERT_TRUE(columns.readsInOnePass(0) && columns.readsInOnePass(1));
        for (ryn::testing::ReadsPastCut more(cutDone, 100, 20); more(); ++reads)
        {
            const std::uint64_t first = random() % samples;
            try
            {
                columns.read(first);
            }
            catch (const std::exception&)
            {
                // After an exception the columns are not looked at. The read counts as short and
                // the next pass starts from a new index.
                ++short_;
                continue;
            }
            for (std::size_t c = 0; c < channels.size(); ++c)
            {
                const std::span<const double> column = columns.column(c);
                const std::uint64_t whole = channels[c]->getInfo()->sampleCount();
                // The start is drawn from the first channel's count, and the other channel may
                // have fewer samples. Without the first test, whole - first would wrap for such a
                // start and an empty column would count as short.
                if (first < whole && column.size() < std::min(kBlock, whole - first))
                    ++short_;
                // A short column still has to be right as far as it goes, so its values are
                // checked like those of a full one.
                for (std::uint64_t k = 0; k < column.size(); ++k)
                    if (column[k] != logged(c, first + k))
                        ++wrong;
            }
        }
    };
    ryn::testing::cutUnderEightReaders(
        readLoop, 70, reads, 200,
        [&] {
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) / 4)), 0);
        });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(short_.load(), 0);
    source->close();
}

// A file cut inside a page keeps the rest of that page mapped as zeros: a column read of records
// on it up to the page's end comes short at the cut instead of giving those zeros.
TEST(KpoSourceShrunk, AColumnReadOverTheZerosAfterACutInsideAPageComesShort)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo-bench", {"4"}));
    const std::string path = folder.path("bench.kpo");
    // The fixed stream's ramp of words from some sample on, 16 of them inside one page.
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    constexpr std::uint64_t kRun = 16;
    constexpr std::uint64_t kPage = 4096;
    std::uint64_t cut = 0;
    // Searches the file for 16 successive ramp values, beginning at 16, 32 and so on. The limit of
    // 60000 ends a vain search before the 16-bit counter wraps. None of the values is 0, so a zero
    // from behind the cut cannot pass as logged.
    for (std::uint16_t first = kRun; cut == 0; first += kRun)
    {
        ASSERT_LT(first, 60000);
        std::string ramp;
        // Each value is written low byte first, so the run is 32 bytes long and begins 16, 0, 17,
        // 0 when first is 16.
        for (std::uint16_t k = 0; k < kRun; ++k)
            ramp.append({char((first + k) & 0xFF), char((first + k) >> 8)});
        const std::size_t at = bytes.find(ramp);
        // The 32 bytes must lie in one page: an offset of 4064 in the page just fits, 4066 does
        // not. The cut then falls 16 bytes into the run, leaving 8 values in the file and 8 behind
        // its end on the same page.
        if (at != std::string::npos && at % kPage + 2 * kRun <= kPage)
            cut = at + kRun;
    }
    const ulvo::RCPtr<LogDataSourceKpo> source(new LogDataSourceKpo(nullptr));
    ulvo::String error;
    ASSERT_TRUE(source->open(path, &error)) << error;
    const ryn::LogChannelPtr channel = source->findChannel(L"Fixed");
    ASSERT_TRUE(channel);
    const std::uint64_t samples = channel->getInfo()->sampleCount();
    // Blocks have the length of the run and start at multiples of it, so the run that is cut in
    // two is read as one block.
    ryn::ChannelColumnReader columns({channel}, kRun);
    ASSERT_TRUE(columns.readsInOnePass(0));
    // A read that succeeds while the file is whole, so the shortfalls counted below come from the
    // cut.
    ASSERT_TRUE(columns.read(0));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
    int wrong = 0;
    int short_ = 0;
    // Goes through the whole log in order, so the block with the cut is reached for certain,
    // unlike with random starts.
    for (std::uint64_t first = 0; first < samples; first += kRun)
    {
        try
        {
            columns.read(first);
        }
        catch (const std::exception&)
        {
            ++short_;
            continue;
        }
        const std::span<const double> column = columns.column(0);
        // The last block may rightly hold fewer than 16 samples, so it is measured against what is
        // left of the log.
        short_ += column.size() < std::min(kRun, samples - first) ? 1 : 0;
        for (std::uint64_t k = 0; k < column.size(); ++k)
            wrong += column[k] != double((first + k) % 65536) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(short_, 0);
    source->close();
}

TEST_F(KpoSourceFiles, AKpoPathGetsTheKpoSource)
{
    ulvo::String error;
    const ryn::LogDataSourcePtr source = ryn::createLogDataSource(s_folder->path("log.kpo"), nullptr, error);
    EXPECT_TRUE(dynamic_cast<LogDataSourceKpo*>(source.get())) << error;
}

TEST_F(KpoSourceFiles, FailedOpensLeaveTheSourceClosedAndReopenable)
{
    ulvo::RCPtr<LogDataSourceKpo> source(new LogDataSourceKpo(nullptr));
    ulvo::String error;
    // The two bad headers fail in different ways, one by returning false and the other by
    // throwing. After either, the same object must be closed and able to open a good file.
    EXPECT_FALSE(source->open(s_folder->path("hdr_no_data.kpo"), &error));
    EXPECT_FALSE(source->isOpen());
    EXPECT_THROW(source->open(s_folder->path("hdr_version3.kpo"), &error), ulvo::Exception);
    EXPECT_FALSE(source->isOpen());
    ASSERT_TRUE(source->open(s_folder->path("log.kpo"), &error));
    // A second open is refused with a message and must leave the first one working, which the
    // channel lookup after it relies on.
    EXPECT_FALSE(source->open(s_folder->path("log.kpo"), &error));
    EXPECT_EQ(error, L"File is already open.");
    const ryn::LogChannelPtr ramp = source->findChannel(L"Ramp");
    source->close();
    ryn::LogDataSourceInfo info;
    // On a closed source the queries still answer: no channels, no index found and a time of 0,
    // even for a null result pointer or a channel number that does not exist.
    source->readInfo(info);
    EXPECT_EQ(info.channelCount, 0u);
    EXPECT_EQ(source->findSampleIndex(0, 0, nullptr), false);
    EXPECT_EQ(source->getSampleTime(1, 3), 0);
}

} // namespace

namespace
{

TEST_F(KpoSourceFiles, ExportsToVmfWithEachGroupOnceAndNoTemporaryLeft)
{
    // Counts the .tmp files in the temporary folder. Equal counts before and after the conversion
    // show that it left none behind.
    const auto temporaries = []
    {
        std::size_t count = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(ulvo::fs::tempPath().utf8_str())))
            count += entry.path().extension() == ".tmp" ? 1 : 0;
        return count;
    };
    const std::size_t before = temporaries();
    ryn::vmf::File file;
    ASSERT_TRUE(m_source->convertToVmf(file)) << file.lastError();
    EXPECT_EQ(temporaries(), before);
    std::vector<ulvo::String> names;
    m_source->getChannelNames(names);
    // Counts the names known to both the source and the VMF file. An output with no channel of its
    // name, or a second output under one name, would make outputCount() larger than this.
    std::size_t logged = 0;
    for (const ulvo::String& name : names)
        logged += m_source->findChannel(name) && file.outputByName(name) ? 1 : 0;
    EXPECT_EQ(file.outputCount(), logged) << "one output per channel, none twice";
    EXPECT_GT(file.outputCount(), 0u);
    EXPECT_LE(file.sourceCount(), file.outputCount()) << "one source per stream group";
    EXPECT_NE(file.description().Find(L"Converted to VMF format on"), wxNOT_FOUND);
    EXPECT_EQ(file.loggerType(), 6);
    // Each output has to refer to a base channel.
    for (std::size_t i = 0; i < file.outputCount(); ++i)
        EXPECT_TRUE(file.outputAt(i)->base) << file.outputAt(i)->info->name;

    const std::shared_ptr<ryn::LoggerSetup> setup = m_source->getLoggerSetup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->loggerType(), 6);
}

// What a definition read from a VMF file says, as one text per channel to compare files by.
std::string kpoVmfChannelText(const ryn::LogChannelInfo& info)
{
    // A channel may have no sensor; it then gives "none" and zeros, so the text has the same
    // layout in both cases. The scaling is compared by its result for an input of 3, not by its
    // structure.
    const auto sensor = info.sensor();
    std::ostringstream text;
    text << info.name.utf8_str() << " id " << ulvo::uuidToNarrowString(info.guid) << " units "
         << info.units.toString().utf8_str() << " rate " << info.getDataType().periodNs() << "/"
         << int(info.getDataType().kind()) << " base " << info.baseName().utf8_str() << " sensor "
         << (sensor ? sensor->name.utf8_str() : "none") << " " << (sensor ? sensor->flags : 0) << " "
         << (sensor ? sensor->scaling.evaluate(ulvocom::Var::fromDouble(3)).toDouble() : 0.0) << " "
         << (sensor ? sensor->bitmask : 0) << " " << (sensor ? sensor->min : 0.0) << " "
         << (sensor ? sensor->max : 0.0);
    return text.str();
}

TEST_F(KpoSourceFiles, ExportedVmfSavesAndReopensEqual)
{
    ryn::vmf::File exported;
    ASSERT_TRUE(m_source->convertToVmf(exported)) << exported.lastError();
    // Used only as a place for the saved file, so nothing is generated in it.
    ulvo::testing::FixtureFolder out;
    const ulvo::String saved = ulvo::String::FromUTF8(out.path("exported.vmf").c_str());
    ASSERT_TRUE(exported.saveAs(saved)) << exported.lastError();
    // A second object reads the file, so the comparisons below see what was written to disk and
    // not what the exporting object still holds.
    ryn::vmf::File back;
    ASSERT_TRUE(back.open(saved)) << back.lastError();

    EXPECT_EQ(back.loggerType(), exported.loggerType());
    EXPECT_EQ(back.runTimeMs(), exported.runTimeMs());
    // Equality alone would also hold for two run times of 0.
    EXPECT_GT(back.runTimeMs(), 0u);
    EXPECT_EQ(back.description(), exported.description());
    // The counts are asserted before each loop, because the loop indexes both files. Equal texts
    // at equal indexes also mean that the order survived the save.
    ASSERT_EQ(back.sourceCount(), exported.sourceCount());
    for (std::size_t i = 0; i < back.sourceCount(); ++i)
        EXPECT_EQ(kpoVmfChannelText(*back.sourceAt(i)->info), kpoVmfChannelText(*exported.sourceAt(i)->info));
    ASSERT_EQ(back.outputCount(), exported.outputCount());
    ASSERT_GT(back.outputCount(), 0u);
    for (std::size_t i = 0; i < back.outputCount(); ++i)
    {
        EXPECT_EQ(kpoVmfChannelText(*back.outputAt(i)->info), kpoVmfChannelText(*exported.outputAt(i)->info));
        // The link from an output to its base has to be there again after reading, as the text
        // above compares only the base name.
        EXPECT_TRUE(back.outputAt(i)->base) << back.outputAt(i)->info->name;
    }
    ASSERT_EQ(back.sensorCount(), exported.sensorCount());
    for (std::size_t i = 0; i < back.sensorCount(); ++i)
        EXPECT_EQ(back.sensorAt(i)->name, exported.sensorAt(i)->name);
}

} // namespace
