// The WNLOG data source: opening and refusing logs, the channels read through sample readers in
// large blocks, single samples and by time, and eight readers, of samples or of columns, while
// the file shrinks under them.
#include "log_channelcolumnreader.h"
#include "log_channelsamplereader.h"
#include "log_datasourcewnlog.h"
#include "log_wnlogviewspans.h"
#include "memory_log.h"
#include "readers_under_cut.h"
#include "wnlog_fixture.h"

#include "ulvo_stream.h"
#include "ulvo_vectorwidth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{

using ryn::testing::WnlogExpectation;

class WnlogSourceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ulvo::testing::FixtureFolder();
        ASSERT_TRUE(s_folder->generate("wnlog", {}, "make_wnlog.py"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static WnlogExpectation expected(const std::string& name)
    {
        return ryn::testing::loadWnlogExpectation(*s_folder, name);
    }

    static ulvo::testing::FixtureFolder* s_folder;
};

ulvo::testing::FixtureFolder* WnlogSourceTest::s_folder = nullptr;

ryn::LogDataSourcePtr openWnlogSource(const std::string& path)
{
    ryn::LogDataSourcePtr source(new ryn::LogDataSourceWNLog(nullptr));
    ulvo::String error;
    EXPECT_TRUE(source->open(path, &error)) << error;
    return source;
}

TEST_F(WnlogSourceTest, SmallestLogAnswersEveryQuery)
{
    ryn::LogDataSourcePtr source(new ryn::LogDataSourceWNLog(nullptr));
    EXPECT_EQ(source->getFileExtension(), ulvo::String(".wnlog"));
    ulvo::String error;
    ASSERT_TRUE(source->open(expected("tiny").path, &error)) << error;
    EXPECT_TRUE(source->isStreamed());
    EXPECT_EQ(source->getFileExtension(), ulvo::String(".wnlog"));

    ryn::LogDataSourceInfo info;
    info.mathsCount = 7;
    source->readInfo(info);
    EXPECT_EQ(info.channelCount, 3u);
    EXPECT_EQ(info.duration, 10000);
    EXPECT_EQ(info.lapBeacon, 32);
    EXPECT_EQ(info.mathsCount, 7u);

    const ryn::LogChannelPtr speed = source->findChannel("Speed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->getInfo()->units.unit, ulvo::String("km/h"));
    EXPECT_TRUE(source->findChannel("TimeHigh"));
    EXPECT_EQ(speed->getEndTime(), 10000);

    const struct
    {
        std::int64_t time;
        std::uint64_t index;
    } times[] = {{-5, 0}, {0, 0}, {9999, 0}, {10000, 1}, {10001, 1}, {1000000, 1}};
    for (const auto& c : times)
    {
        std::uint64_t index = 99;
        EXPECT_TRUE(speed->findSampleIndex(c.time, &index));
        EXPECT_EQ(index, c.index) << c.time;
    }
    EXPECT_EQ(speed->getSampleTime(1), 10000);
    EXPECT_EQ(speed->getSampleTime(5), 10000);

    ryn::SampleBlock block;
    block.setLayout(speed->getInfo()->getSampleLayout());
    block.resize(2048, true);
    block.firstIndex = 1;
    std::uint64_t next = 0;
    EXPECT_EQ(speed->readSamples(block, &next), 1u);
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(block.values[0].toDouble(), -3.0);

    EXPECT_FALSE(source->save(&error, "elsewhere.wnlog"));
    EXPECT_EQ(error, ulvo::String("Cannot save WNLog files."));
    try
    {
        source->getLoggerSetup();
        ADD_FAILURE() << "a setup from a WNLOG log";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), ulvo::String("Not supported for this log file type."));
    }
    source->close();
    EXPECT_EQ(speed->readSamples(block, &next), 0u);
}

TEST_F(WnlogSourceTest, RefusedLogsAnswerFalseWithTheReadersMessage)
{
    ryn::LogDataSourcePtr source(new ryn::LogDataSourceWNLog(nullptr));
    for (const std::string& name : ryn::testing::wnlogFixtureList(*s_folder, "refused"))
    {
        ulvo::String error;
        const std::string path = s_folder->path(name + ".wnlog");
        EXPECT_FALSE(source->open(path, &error)) << name;
        EXPECT_EQ(ulvo::toUtf8(error),
                  "Cannot open '" + path + "': " + ryn::testing::wnlogFixtureText(*s_folder, name + ".error"))
            << name;
        EXPECT_FALSE(source->isOpen());
    }
    ulvo::String error;
    EXPECT_TRUE(source->open(expected("tiny").path, &error)) << error;
}

// What a user meets opening a damaged log: the message names the file and says what is wrong; a
// log cut inside a record loads its whole records and says so in the program log and to the user.
TEST_F(WnlogSourceTest, DamagedLogsSayWhatIsWrongAndNameTheFile)
{
    const std::vector<std::uint8_t> tiny = s_folder->bytes("tiny.wnlog");
    const std::size_t dataStart = tiny.size() - 2 * 12;
    std::vector<std::uint8_t> huge = tiny;
    huge[8] = huge[9] = 0xFF;
    std::vector<std::uint8_t> badMagic = tiny;
    badMagic[3] = 'X';
    const std::vector<std::uint8_t> cutHeader(tiny.begin(), tiny.begin() + 20);
    const std::vector<std::uint8_t> cutRecord(tiny.begin(), tiny.end() - 5);
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;
        std::string warning;
    } cases[] = {
        {"magic.wnlog", badMagic, "': unrecognised file type", ""},
        {"header.wnlog", cutHeader, "': the header is cut short (Failed to read from stream: End of stream)",
         ""},
        {"huge.wnlog", huge,
         "': the header lists 65535 channels, more than the file holds (Failed to read from stream: End of "
         "stream)",
         ""},
        {"record.wnlog", cutRecord, "",
         "' ends inside a record: read 1 records (" + std::to_string(dataStart + 12) + " of " +
             std::to_string(tiny.size() - 5) + " bytes)"},
    };
    ulvo::testing::FixtureFolder folder;
    for (const auto& c : cases)
    {
        folder.write(c.name, c.bytes);
        const std::string path = folder.path(c.name);
        const ulvo::testing::InstalledMemoryLog log;
        ryn::LogDataSourcePtr source(new ryn::LogDataSourceWNLog(nullptr));
        ulvo::String error;
        EXPECT_EQ(source->open(path, &error), c.error.empty()) << c.name;
        EXPECT_EQ(ulvo::toUtf8(error), c.error.empty() ? "" : "Cannot open '" + path + c.error) << c.name;
        std::vector<std::string> warnings;
        for (const std::string& text : log.texts())
            if (text.find(path) != std::string::npos)
                warnings.push_back(text);
        if (c.warning.empty())
            EXPECT_TRUE(warnings.empty()) << c.name << ": " << warnings.front();
        else
            EXPECT_EQ(warnings, std::vector<std::string>{"<Warning> :'" + path + c.warning}) << c.name;
        // The same words are kept for the user.
        EXPECT_EQ(ulvo::toUtf8(source->openWarning()), c.warning.empty() ? "" : "'" + path + c.warning)
            << c.name;
    }
}

// Every channel of both byte orders through readers of 2048 and of 1 sample, then by time.
TEST_F(WnlogSourceTest, EveryChannelReadsBackInBlocksSinglyAndByTime)
{
    std::mt19937 random(5);
    for (const std::string name : {"little", "big", "wrapping"})
    {
        SCOPED_TRACE(name);
        const WnlogExpectation log = expected(name);
        const ryn::LogDataSourcePtr source = openWnlogSource(log.path);
        for (std::size_t k = 0; k < log.channelCount(); ++k)
        {
            const ryn::LogChannelPtr channel = source->findChannel(log.channelNames[k]);
            ASSERT_TRUE(channel) << log.channelNames[k];
            for (const std::uint64_t blockSize : {2048, 1})
            {
                ryn::ChannelSampleReader reader(channel, blockSize);
                ASSERT_EQ(reader.sampleCount(), log.recordCount());
                reader.rewind();
                for (std::uint64_t r = 0; r < log.recordCount(); ++r, reader.next())
                {
                    ASSERT_TRUE(reader.isValid()) << r;
                    ASSERT_EQ(reader.currentTime(), log.times[r]) << r;
                    ASSERT_TRUE(ryn::testing::wnlogSameValue(reader.currentAsReal(), log.value(r, k)))
                        << log.channelNames[k] << " record " << r << " block " << blockSize;
                }
            }
            ryn::ChannelSampleReader reader(channel, 64);
            for (int probe = 0; probe < 200; ++probe)
            {
                const std::int64_t time =
                    static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(log.times.back() + 1));
                std::uint64_t index = 0;
                ASSERT_TRUE(channel->findSampleIndex(time, &index));
                ASSERT_EQ(index, log.recordAt(time)) << time;
                ASSERT_TRUE(reader.seekTime(time));
                ASSERT_TRUE(
                    ryn::testing::wnlogSameValue(reader.currentAsReal(), log.value(log.recordAt(time), k)));
            }
        }
    }
}

// Callers stepping through every channel block by block, as a report does, get what reading each
// channel alone gives, in both forms, blocks shorter and longer than a step, either order, through
// the loops built for wide vectors and the baseline ones.
TEST_F(WnlogSourceTest, SteppingThroughTheChannelsReadsWhatEachReadsAlone)
{
    const auto read = [](const ryn::LogChannelPtr& channel, ryn::SampleBlock& block, std::uint64_t first)
    {
        block.resize(block.count, false);
        block.firstIndex = first;
        block.realsFilled = false;
        std::uint64_t next = 0;
        const std::uint64_t n = channel->readSamples(block, &next);
        EXPECT_EQ(next, first + n);
        return n;
    };
    const auto same = [](const ryn::SampleBlock& a, const ryn::SampleBlock& b, std::uint64_t n)
    {
        EXPECT_EQ(a.realsFilled, b.realsFilled);
        // Bit for bit: the gaps are NaN.
        if (a.realsFilled)
        {
            EXPECT_EQ(std::memcmp(a.reals.data(), b.reals.data(), 8 * n), 0);
        }
        if (!a.wantsReals())
        {
            EXPECT_TRUE(std::equal(a.values.begin(), a.values.begin() + n, b.values.begin()));
        }
        const std::uint64_t raw = std::min<std::uint64_t>(a.rawBytes.size(), n * a.stride());
        ASSERT_GE(b.rawBytes.size(), raw);
        EXPECT_TRUE(std::equal(a.rawBytes.begin(), a.rawBytes.begin() + raw, b.rawBytes.begin()));
    };
    for (const bool wide : {true, false})
        for (const std::string name : {"little", "big", "strided"})
            for (const std::uint64_t blockSize : {2048, 700, 5000})
                for (const ryn::SampleForm form : {ryn::SampleForm::Reals, ryn::SampleForm::Packed})
                    for (const bool reverse : {false, true})
                    {
                        SCOPED_TRACE(name + " block " + std::to_string(blockSize) +
                                     (reverse ? " reverse" : "") +
                                     (form == ryn::SampleForm::Reals ? " reals" : " packed") +
                                     (wide ? " wide" : " baseline"));
                        ulvo::setWideVectorsAllowed(wide);
                        const WnlogExpectation log = expected(name);
                        const ryn::LogDataSourcePtr stepped = openWnlogSource(log.path);
                        const ryn::LogDataSourcePtr alone = openWnlogSource(log.path);
                        const std::size_t count = log.channelCount();
                        std::vector<std::vector<ryn::SampleBlock>> aloneBlocks(count);
                        for (std::size_t k = 0; k < count; ++k)
                        {
                            const ryn::LogChannelPtr channel = alone->findChannel(log.channelNames[k]);
                            ryn::SampleBlock block;
                            block.setLayout(channel->getInfo()->getSampleLayout());
                            block.setForm(form);
                            for (std::uint64_t first = 0; first < log.recordCount(); first += blockSize)
                            {
                                block.count = blockSize;
                                const std::uint64_t n = read(channel, block, first);
                                aloneBlocks[k].push_back(block);
                                aloneBlocks[k].back().count = n;
                            }
                        }
                        std::vector<ryn::SampleBlock> blocks(count);
                        std::vector<ryn::LogChannelPtr> channels;
                        for (std::size_t k = 0; k < count; ++k)
                        {
                            channels.push_back(stepped->findChannel(log.channelNames[k]));
                            blocks[k].setLayout(channels[k]->getInfo()->getSampleLayout());
                            blocks[k].setForm(form);
                        }
                        for (std::uint64_t first = 0, b = 0; first < log.recordCount();
                             first += blockSize, ++b)
                            for (std::size_t j = 0; j < count; ++j)
                            {
                                const std::size_t k = reverse ? count - 1 - j : j;
                                blocks[k].count = blockSize;
                                const std::uint64_t n = read(channels[k], blocks[k], first);
                                ASSERT_EQ(n, aloneBlocks[k][b].count) << k << " at " << first;
                                same(blocks[k], aloneBlocks[k][b], n);
                            }
                    }
    ulvo::setWideVectorsAllowed(true);
}

// The channels of one record as each reader steps through them, in blocks of `size`: each
// channel's doubles, or its raw words where it keeps them.
std::vector<std::vector<std::uint8_t>> wnlogSteppedBytes(const std::vector<ryn::LogChannelPtr>& channels,
                                                         std::uint64_t size)
{
    std::vector<std::vector<std::uint8_t>> bytes(channels.size());
    std::vector<ryn::SampleBlock> blocks(channels.size());
    for (std::size_t k = 0; k < channels.size(); ++k)
    {
        blocks[k].setLayout(channels[k]->getInfo()->getSampleLayout());
        blocks[k].setForm(ryn::SampleForm::Reals);
    }
    const std::uint64_t count = channels[0]->getInfo()->sampleCount();
    for (std::uint64_t first = 0; first < count; first += size)
        for (std::size_t k = 0; k < channels.size(); ++k)
        {
            ryn::SampleBlock& block = blocks[k];
            block.resize(size, false);
            block.firstIndex = first;
            block.realsFilled = false;
            std::uint64_t next = 0;
            const std::uint64_t n = channels[k]->readSamples(block, &next);
            const auto* from = block.realsFilled ? reinterpret_cast<const std::uint8_t*>(block.reals.data())
                                                 : block.rawBytes.data();
            bytes[k].insert(bytes[k].end(), from, from + n * (block.realsFilled ? 8 : block.stride()));
        }
    return bytes;
}

// Readers stepping through every channel of one source at once, each in blocks of its own size,
// read what one reader alone reads.
TEST_F(WnlogSourceTest, ReadersSteppingAtOnceReadWhatOneReads)
{
    const WnlogExpectation log = expected("strided");
    const ryn::LogDataSourcePtr source = openWnlogSource(log.path);
    std::vector<ryn::LogChannelPtr> channels;
    for (const std::string& name : log.channelNames)
        channels.push_back(source->findChannel(name));
    const std::vector<std::vector<std::uint8_t>> one = wnlogSteppedBytes(channels, 2048);
    std::atomic<int> differing{0};
    std::vector<std::thread> readers;
    for (const std::uint64_t size : {2048, 1000, 3000, 4096})
        readers.emplace_back(
            [&, size]
            {
                for (int round = 0; round < 3; ++round)
                    if (wnlogSteppedBytes(channels, size) != one)
                        ++differing;
            });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(differing.load(), 0);
}

// The bytes of this process's mappings of `file` that are resident, as the system counts them.
std::uint64_t wnlogMappedResident(const std::string& file)
{
    std::ifstream maps("/proc/self/smaps");
    std::uint64_t bytes = 0;
    bool ours = false;
    for (std::string line; std::getline(maps, line);)
    {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "Rss:")
        {
            std::uint64_t kib = 0;
            fields >> kib;
            bytes += ours ? kib << 10 : 0;
        }
        else if (first.find('-') != std::string::npos)
        {
            // A mapping's line: range, permissions, offset, device, inode, path.
            std::string skipped, path;
            fields >> skipped >> skipped >> skipped >> skipped >> path;
            ours = path == file;
        }
    }
    return bytes;
}

// A reader stepping through the channels of a long log gives back the spans it left behind: the
// log stays mapped a few spans at a time, while reading and after.
TEST_F(WnlogSourceTest, SteppingThroughALongLogKeepsAFewSpansMapped)
{
    constexpr std::uint64_t kRecords = 8'000'000;
    constexpr std::uint64_t kBlock = 2048;
    constexpr std::uint64_t kSpan = ryn::WnlogViewSpans::kSpan;
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("sized", {std::to_string(kRecords), "3"}, "make_wnlog.py"));
    const std::string path = std::filesystem::canonical(folder.path("sized.wnlog")).string();
    ASSERT_GT(std::filesystem::file_size(path), 5 * kSpan);
    const ryn::LogDataSourcePtr source = openWnlogSource(path);
    std::vector<ryn::LogChannelPtr> channels;
    std::vector<ryn::SampleBlock> blocks(3);
    for (const char* name : {"TimeHigh", "TimeLow", "Index"})
    {
        channels.push_back(source->findChannel(name));
        blocks[channels.size() - 1].setLayout(channels.back()->getInfo()->getSampleLayout());
        blocks[channels.size() - 1].setForm(ryn::SampleForm::Reals);
    }
    std::uint64_t most = 0;
    for (std::uint64_t first = 0; first < kRecords; first += kBlock)
    {
        for (std::size_t k = 0; k < channels.size(); ++k)
        {
            blocks[k].resize(kBlock, false);
            blocks[k].firstIndex = first;
            std::uint64_t next = 0;
            ASSERT_EQ(channels[k]->readSamples(blocks[k], &next), std::min(kBlock, kRecords - first));
        }
        ASSERT_EQ(blocks[2].reals[0], double(first));
        if (first % (kBlock << 9) == 0)
            most = std::max(most, wnlogMappedResident(path));
    }
    // The two spans read last, the one being mapped ahead, one being given back, and the file's
    // last page, which the change watch reads: the system maps up to 64 KiB around that fault.
    constexpr std::uint64_t kWatchedEnd = 64 << 10;
    EXPECT_LE(most, 4 * kSpan + kWatchedEnd);
    EXPECT_GT(most, 0u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (wnlogMappedResident(path) > 3 * kSpan && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LE(wnlogMappedResident(path), 3 * kSpan);
}

// A long log of ten value channels stepped through alone, as a report does, from its start and
// again after a jump back: every block holds the logged values, whichever thread took the words
// out of the records. `read(k, first)` reads channel k's block at `first`.
struct WnlogWideStepping
{
    static constexpr std::uint64_t kRecords = 300000;
    static constexpr std::size_t kValues = 10;

    explicit WnlogWideStepping(const std::string& path, std::uint64_t blockSize)
        : source(openWnlogSource(path)), size(blockSize)
    {
        for (const std::string name : {"TimeHigh", "TimeLow"})
            channels.push_back(source->findChannel(name));
        for (std::size_t k = 0; k < kValues; ++k)
            channels.push_back(source->findChannel("Value" + std::to_string(k)));
        blocks.resize(channels.size());
        for (std::size_t k = 0; k < channels.size(); ++k)
        {
            blocks[k].setLayout(channels[k]->getInfo()->getSampleLayout());
            blocks[k].setForm(ryn::SampleForm::Reals);
        }
    }

    std::uint64_t read(std::size_t k, std::uint64_t first)
    {
        blocks[k].resize(size, false);
        blocks[k].firstIndex = first;
        blocks[k].realsFilled = false;
        std::uint64_t next = 0;
        return channels[k]->readSamples(blocks[k], &next);
    }

    // Samples of channel k's block that are not the logged ones.
    std::uint64_t wrong(std::size_t k, std::uint64_t first, std::uint64_t n) const
    {
        std::uint64_t bad = 0;
        for (std::uint64_t s = 0; s < n; ++s)
        {
            const std::uint64_t record = first + s;
            if (k >= 2)
            {
                const auto value = static_cast<double>(record * (k - 1) + (k - 2));
                bad += blocks[k].reals[s] == value ? 0 : 1;
                continue;
            }
            std::uint32_t word = 0;
            std::memcpy(&word, blocks[k].rawBytes.data() + 4 * s, 4);
            const std::uint64_t ticks = record * 1000;
            bad += word == (k == 0 ? ticks >> 32 : ticks & 0xFFFFFFFF) ? 0 : 1;
        }
        return bad;
    }

    ryn::LogDataSourcePtr source;
    std::uint64_t size;
    std::vector<ryn::LogChannelPtr> channels;
    std::vector<ryn::SampleBlock> blocks;
};

TEST_F(WnlogSourceTest, SteppingAloneThroughALongLogReadsTheLoggedValues)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate(
        "wide", {std::to_string(WnlogWideStepping::kRecords), std::to_string(WnlogWideStepping::kValues)},
        "make_wnlog.py"));
    for (const bool wide : {true, false})
        for (const std::uint64_t size : {2048, 3000})
        {
            SCOPED_TRACE(std::to_string(size) + (wide ? " wide" : " baseline"));
            ulvo::setWideVectorsAllowed(wide);
            WnlogWideStepping stepping(folder.path("wide.wnlog"), size);
            const std::uint64_t records = WnlogWideStepping::kRecords;
            std::uint64_t wrong = 0;
            const auto step = [&](std::uint64_t from, std::uint64_t to)
            {
                for (std::uint64_t first = from; first < to; first += size)
                    for (std::size_t k = 0; k < stepping.channels.size(); ++k)
                    {
                        const std::uint64_t n = stepping.read(k, first);
                        ASSERT_EQ(n, std::min(size, records - first)) << k << " at " << first;
                        wrong += stepping.wrong(k, first, n);
                    }
            };
            step(0, records * 3 / 5);
            step(records / 10 + 7, records);
            EXPECT_EQ(wrong, 0u);
        }
    ulvo::setWideVectorsAllowed(true);
}

// The file of a long log cut under a reader stepping through it alone: each block read after
// holds the logged values or gives a read error, and none past the cut is read.
TEST_F(WnlogSourceTest, SteppingAlonePastACutGivesTheLoggedValuesOrReadErrors)
{
    ulvo::testing::FixtureFolder folder;
    const std::uint64_t records = WnlogWideStepping::kRecords;
    ASSERT_TRUE(folder.generate("wide", {std::to_string(records), std::to_string(WnlogWideStepping::kValues)},
                                "make_wnlog.py"));
    const std::string path = folder.path("wide.wnlog");
    constexpr std::uint64_t kBlock = 2048;
    WnlogWideStepping stepping(path, kBlock);
    const std::uint64_t dataStart =
        static_cast<ryn::LogDataSourceWNLog*>(stepping.source.get())->file().dataStart();
    const std::uint64_t recordSize = 4 * (2 + WnlogWideStepping::kValues);
    // Cut a few blocks ahead of the reader once helpers took out blocks ahead of it, past the cut.
    constexpr std::uint64_t kCutFrom = 48 * kBlock;
    const std::uint64_t kept = kCutFrom + 4 * kBlock + 1000;
    std::uint64_t wrong = 0;
    std::uint64_t failures = 0;
    for (std::uint64_t first = 0; first < records; first += kBlock)
    {
        if (first == kCutFrom)
        {
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(dataStart + kept * recordSize + 5)), 0);
        }
        for (std::size_t k = 0; k < stepping.channels.size(); ++k)
            try
            {
                const std::uint64_t n = stepping.read(k, first);
                wrong += stepping.wrong(k, first, n) + (first + n > kept ? 1 : 0);
            }
            catch (const ulvo::EReadError&)
            {
                ++failures;
            }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(failures, 0u);
}

// Words a stepping reader took out of the records before the file was cut are not handed out
// after: the records they came from are gone.
TEST_F(WnlogSourceTest, ChannelsSteppedPastACutGiveReadErrors)
{
    ulvo::testing::FixtureFolder folder;
    constexpr std::uint64_t kRecords = 20000;
    constexpr std::uint64_t kBlock = 2048;
    ASSERT_TRUE(folder.generate("sized", {std::to_string(kRecords), "3"}, "make_wnlog.py"));
    const std::string path = folder.path("sized.wnlog");
    const ryn::LogDataSourcePtr source = openWnlogSource(path);
    std::vector<ryn::LogChannelPtr> channels;
    for (const char* name : {"TimeHigh", "TimeLow", "Index"})
        channels.push_back(source->findChannel(name));
    ryn::SampleBlock block;
    block.setLayout(channels[2]->getInfo()->getSampleLayout());
    const auto read = [&](std::size_t k, std::uint64_t first)
    {
        block.resize(kBlock, false);
        block.firstIndex = first;
        std::uint64_t next = 0;
        return channels[k]->readSamples(block, &next);
    };
    for (const std::uint64_t first : {0u, 4096u})
    {
        read(0, first);
        read(1, first);
        ASSERT_EQ(read(2, first), kBlock);
        for (std::uint64_t s = 0; s < kBlock; ++s)
            ASSERT_EQ(block.values[s].toDouble(), double(first + s)) << first + s;
    }
    const std::uint64_t dataStart = static_cast<ryn::LogDataSourceWNLog*>(source.get())->file().dataStart();
    constexpr std::uint64_t kCutAt = 9000;
    read(0, 8192);
    read(1, 8192);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(dataStart + kCutAt * 12 + 5)), 0);
    EXPECT_THROW(read(2, 8192), ulvo::EReadError);
}

// Eight readers over a log whose file is cut to half under them: every read gives the logged
// values or a read error, never other values and never a crash.
TEST_F(WnlogSourceTest, FileShrunkUnderEightReadersGivesReadErrors)
{
    ulvo::testing::FixtureFolder folder;
    constexpr std::uint64_t kRecords = 400000;
    ASSERT_TRUE(folder.generate("sized", {std::to_string(kRecords), "3"}, "make_wnlog.py"));
    const std::string path = folder.path("sized.wnlog");
    const ryn::LogDataSourcePtr source = openWnlogSource(path);
    const ryn::LogChannelPtr channel = source->findChannel("Index");
    ASSERT_TRUE(channel);
    const auto* wnlog = static_cast<ryn::LogDataSourceWNLog*>(source.get());
    const std::uint64_t dataStart = wnlog->file().dataStart();
    // Not on a page boundary: the tail of the last page reads as zeros rather than faulting.
    const std::uint64_t cut = dataStart + (kRecords / 2) * 12 + 5;
    const std::uint64_t wholeAfterCut = (kRecords / 2);

    std::atomic<int> reads{0};
    std::atomic<int> failures{0};
    std::atomic<int> wrong{0};
    const auto readLoop = [&](unsigned seed, const std::atomic<bool>& cutDone)
    {
        std::mt19937 random(seed);
        ryn::SampleBlock block;
        block.setLayout(channel->getInfo()->getSampleLayout());
        for (ryn::testing::ReadsPastCut more(cutDone, 300, 20); more();)
        {
            block.resize(2048, true);
            block.firstIndex = random() % kRecords;
            const bool afterCut = cutDone.load();
            try
            {
                std::uint64_t next = 0;
                const std::uint64_t n = channel->readSamples(block, &next);
                for (std::uint64_t s = 0; s < n; ++s)
                    if (block.values[s].toDouble() != double(block.firstIndex + s))
                        ++wrong;
                if (afterCut && block.firstIndex + n > wholeAfterCut)
                    ++wrong;
            }
            catch (const ulvo::EReadError&)
            {
                ++failures;
            }
            ++reads;
        }
    };
    ryn::testing::cutUnderEightReaders(
        readLoop, 100, reads, 200, [&] { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0); });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(failures.load(), 0);

    ryn::SampleBlock block;
    block.setLayout(channel->getInfo()->getSampleLayout());
    block.resize(16, true);
    block.firstIndex = wholeAfterCut - 16;
    std::uint64_t next = 0;
    EXPECT_EQ(channel->readSamples(block, &next), 16u);
    block.firstIndex = wholeAfterCut - 8;
    EXPECT_THROW(channel->readSamples(block, &next), ulvo::EReadError);
    EXPECT_TRUE(source->findChannel("Index"));
}

// The same with column readers stepping through runs of long blocks, as a view or report does,
// each of those reads half done by a helper thread: the logged values or a read error.
TEST(WnlogSourceColumns, FileShrunkUnderEightColumnReadersGivesReadErrors)
{
    ulvo::testing::FixtureFolder folder;
    constexpr std::uint64_t kRecords = 600000;
    constexpr std::uint64_t kBlock = 4096;
    ASSERT_TRUE(folder.generate("sized", {std::to_string(kRecords), "3"}, "make_wnlog.py"));
    const std::string path = folder.path("sized.wnlog");
    const ryn::LogDataSourcePtr source = openWnlogSource(path);
    const std::vector<ryn::LogChannelPtr> channels = {source->findChannel("Index"),
                                                      source->findChannel("TimeLow")};
    ASSERT_TRUE(channels[0] && channels[1]);
    const std::uint64_t dataStart = static_cast<ryn::LogDataSourceWNLog*>(source.get())->file().dataStart();
    const std::uint64_t cut = dataStart + (kRecords / 2) * 12 + 5;
    const std::uint64_t wholeAfterCut = kRecords / 2;

    std::atomic<int> reads{0};
    std::atomic<int> failures{0};
    std::atomic<int> wrong{0};
    const auto readLoop = [&](unsigned seed, const std::atomic<bool>& cutDone)
    {
        std::mt19937 random(seed);
        ryn::ChannelColumnReader columns(channels, kBlock);
        for (ryn::testing::ReadsPastCut more(cutDone, 40, 3); more();)
        {
            std::uint64_t first = random() % kRecords;
            for (int step = 0; step < 8 && first < kRecords; ++step, first += kBlock)
            {
                const bool afterCut = cutDone.load();
                try
                {
                    ASSERT_TRUE(columns.read(first));
                    const std::span<const double> index = columns.column(0);
                    const std::span<const double> low = columns.column(1);
                    for (std::uint64_t s = 0; s < index.size(); ++s)
                        if (index[s] != double(first + s) || low[s] != double(3 * (first + s)))
                            ++wrong;
                    if (afterCut && first + index.size() > wholeAfterCut)
                        ++wrong;
                }
                catch (const ulvo::EReadError&)
                {
                    ++failures;
                }
                ++reads;
            }
        }
    };
    ryn::testing::cutUnderEightReaders(
        readLoop, 200, reads, 300, [&] { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0); });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(failures.load(), 0);

    ryn::ChannelColumnReader columns(channels, 16);
    EXPECT_TRUE(columns.read(wholeAfterCut - 16));
    EXPECT_EQ(columns.column(0).size(), 16u);
    EXPECT_THROW(columns.read(wholeAfterCut - 8), ulvo::EReadError);
}

// A long column read, as the limits pass makes them, keeps the times of some of the records it
// passes over for later searches and plots: every record's time and every time's record are still
// those of the file, over the stretch read and past it, and a log opened after in the same source
// does not answer with the times of the one before.
TEST(WnlogSourceColumns, TimesAfterALongColumnReadAreTheRecordsOwn)
{
    constexpr std::uint64_t kRecords = 600000;
    constexpr std::uint64_t kRead = 300001;
    ulvo::testing::FixtureFolder first;
    ulvo::testing::FixtureFolder second;
    ASSERT_TRUE(first.generate("sized", {std::to_string(kRecords), "3"}, "make_wnlog.py"));
    ASSERT_TRUE(second.generate("sized", {std::to_string(kRecords), "5"}, "make_wnlog.py"));
    const ryn::LogDataSourcePtr source = openWnlogSource(first.path("sized.wnlog"));
    for (const std::uint64_t step : {3u, 5u})
    {
        SCOPED_TRACE(step);
        const std::vector<ryn::LogChannelPtr> channels = {source->findChannel("Index"),
                                                          source->findChannel("TimeLow")};
        ASSERT_TRUE(channels[0] && channels[1]);
        ryn::ChannelColumnReader columns(channels, kRead);
        ASSERT_TRUE(columns.read(0));
        ASSERT_EQ(columns.column(0).size(), kRead);
        // Ticks of 100 ns: at the strides of the envelope's buckets (256) and of the time index
        // (73), next to them, and past the read.
        for (const std::uint64_t record : {0u, 1u, 73u, 255u, 256u, 257u, 21973u, 299776u, 299957u, 300000u,
                                           300032u, 450045u, 450048u, 599808u, 599999u})
        {
            SCOPED_TRACE(record);
            const auto time = static_cast<std::int64_t>(record * step * 100);
            EXPECT_EQ(channels[0]->getSampleTime(record), time);
            std::uint64_t found = 0;
            ASSERT_TRUE(channels[0]->findSampleIndex(time, &found));
            EXPECT_EQ(found, record);
            ASSERT_TRUE(channels[0]->findSampleIndex(time + 1, &found));
            EXPECT_EQ(found, record);
        }
        source->close();
        ulvo::String error;
        ASSERT_TRUE(source->open(second.path("sized.wnlog"), &error)) << error;
    }
}

// Column reads of many buffers of records at once, as the limits pass makes them, each buffer
// shared with a helper from the second read in a row on: every logged value in its place, then
// the read error once a read reaches past a cut.
TEST(WnlogSourceColumns, LongColumnReadsReadTheLoggedValuesOrTheReadError)
{
    ulvo::testing::FixtureFolder folder;
    constexpr std::uint64_t kRecords = 1000003;
    // Not a whole number of the pieces the read is shared in.
    constexpr std::uint64_t kBlock = 150001;
    ASSERT_TRUE(folder.generate("sized", {std::to_string(kRecords), "3"}, "make_wnlog.py"));
    const std::string path = folder.path("sized.wnlog");
    const ryn::LogDataSourcePtr source = openWnlogSource(path);
    const std::vector<ryn::LogChannelPtr> channels = {source->findChannel("Index"),
                                                      source->findChannel("TimeLow")};
    ASSERT_TRUE(channels[0] && channels[1]);
    ryn::ChannelColumnReader columns(channels, kBlock);
    std::uint64_t read = 0;
    std::uint64_t wrong = 0;
    for (std::uint64_t first = 0; columns.read(first); first += kBlock)
    {
        const std::span<const double> index = columns.column(0);
        const std::span<const double> low = columns.column(1);
        ASSERT_EQ(low.size(), index.size());
        for (std::uint64_t s = 0; s < index.size(); ++s)
            if (index[s] != double(first + s) || low[s] != double(3 * (first + s)))
                ++wrong;
        read += index.size();
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(read, kRecords);

    const std::uint64_t dataStart = static_cast<ryn::LogDataSourceWNLog*>(source.get())->file().dataStart();
    const std::uint64_t wholeAfterCut = kRecords / 2;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(dataStart + wholeAfterCut * 12 + 5)), 0);
    ASSERT_TRUE(columns.read(wholeAfterCut - kBlock));
    EXPECT_EQ(columns.column(0).size(), kBlock);
    EXPECT_EQ(columns.column(0).back(), double(wholeAfterCut - 1));
    EXPECT_THROW(columns.read(wholeAfterCut - kBlock / 2), ulvo::EReadError);
}

} // namespace
