// Column reads of many channels at once against the per-sample reader: every channel of the
// fixture WNLOG logs, of a small log of awkward floats in both byte orders and of ulvo logs of
// several runs with bursts reads the same bits through both; a limits job whose channels share
// one column read finds what a pass over each channel's packed values finds.
#include "limits_alone_check.h"
#include "log_channelcolumnreader.h"
#include "log_channelinfo.h"
#include "log_channellimits.h"
#include "log_channelsamplereader.h"
#include "log_datasourcekpo.h"
#include "log_datasourcewnlog.h"
#include "readers_under_cut.h"
#include "ulvolog_datasource.h"

#include "ulvo_exception.h"
#include "ulvo_vectorwidth.h"

#include "../../fixtures/fixture_folder.h"
#include "../../support/scratch_folder.h"
#include "../../support/test_sandbox.h"
#include "../../support/ulvo_log_writer.h"
#include "../ulvolog/ulvolog_slice_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace ryn::testing
{
namespace
{

std::uint64_t columnBits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

LogDataSourcePtr openColumnSource(const std::string& path)
{
    LogDataSourcePtr source(
        path.ends_with(".ulvolog") ? static_cast<LogDataSource*>(new LogDataSourceUlvoLog(nullptr))
        : path.ends_with(".kpo")   ? static_cast<LogDataSource*>(new LogDataSourceKpo(nullptr))
                                   : new LogDataSourceWNLog(nullptr));
    ulvo::String error;
    EXPECT_TRUE(source->open(ulvo::String(path), &error)) << path << ": " << error;
    return source;
}

std::vector<LogChannelPtr> columnChannels(LogDataSource& source)
{
    std::vector<LogChannelPtr> channels;
    source.getChannels(channels);
    return channels;
}

// Each column block by block against a packed reader and a real-block reader of its channel;
// `onePass` becomes the number of channels read in the source's one pass.
void expectColumnsMatchReaders(const std::vector<LogChannelPtr>& channels, std::uint64_t blockSize,
                               std::size_t& onePass)
{
    ChannelColumnReader columns(channels, blockSize);
    onePass = 0;
    for (std::size_t k = 0; k < channels.size(); ++k)
    {
        SCOPED_TRACE(ulvo::toUtf8(channels[k]->getName()));
        onePass += columns.readsInOnePass(k) ? 1 : 0;
        ChannelSampleReader packed(channels[k], 256);
        ChannelSampleReader real(channels[k], 333);
        real.useRealBlocks();
        packed.rewind();
        real.rewind();
        const std::uint64_t total = packed.sampleCount();
        EXPECT_EQ(columns.sampleCount(k), total);
        for (std::uint64_t first = 0; first < total; first += blockSize)
        {
            if (columns.first() != first)
            {
                ASSERT_TRUE(columns.read(first));
            }
            const std::span<const double> column = columns.column(k);
            ASSERT_EQ(column.size(), std::min(blockSize, total - first)) << first;
            for (std::uint64_t i = 0; i < column.size(); ++i, packed.next(), real.next())
            {
                ASSERT_TRUE(packed.isValid());
                ASSERT_EQ(columnBits(column[i]), columnBits(packed.currentAsReal())) << first + i;
                ASSERT_EQ(columnBits(column[i]), columnBits(real.currentAsReal())) << first + i;
            }
        }
        EXPECT_FALSE(packed.isValid());
    }
    std::uint64_t end = 0;
    for (std::size_t k = 0; k < channels.size(); ++k)
        end = std::max(end, columns.sampleCount(k));
    EXPECT_FALSE(columns.read(end));
}

std::size_t columnsInOnePass(const std::vector<LogChannelPtr>& channels, std::uint64_t blockSize)
{
    std::size_t onePass = 0;
    expectColumnsMatchReaders(channels, blockSize, onePass);
    return onePass;
}

TEST(ChannelColumns, FixtureWnlogChannelsOfBothByteOrdersMatchThePerSampleReader)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("wnlog", {}, "make_wnlog.py"));
    for (const std::string name : {"little", "big", "wrapping"})
    {
        SCOPED_TRACE(name);
        const LogDataSourcePtr source = openColumnSource(folder.path(name + ".wnlog"));
        // The logged channels, and the lap and time channels of the source, of other lengths.
        const std::vector<LogChannelPtr> channels = columnChannels(*source);
        // The float channels and the time words go in one pass.
        std::size_t logged = 0;
        for (const LogChannelPtr& channel : channels)
            logged += !ulvo::toUtf8(channel->getName()).starts_with(":");
        EXPECT_GE(logged, 7u);
        // Blocks of one record, of odd sizes, and longer than a long read takes at once.
        for (const std::uint64_t blockSize : {2048, 1, 97, 4999})
            EXPECT_EQ(columnsInOnePass(channels, blockSize), logged) << blockSize;
        // A subset out of order, one channel twice.
        const std::vector<LogChannelPtr> some = {source->findChannel(L"Gaps"),
                                                 source->findChannel(L"TimeLow"),
                                                 source->findChannel(L"Ramp"), source->findChannel(L"Gaps")};
        EXPECT_EQ(columnsInOnePass(some, 500), 4u);
    }
}

// A read into the caller's storage holds, block by block, the bits a read into the reader's own
// buffers holds, for the channels of a source's one pass and those read on their own alike.
TEST(ChannelColumns, ReadsIntoTheCallersStorageHoldWhatReadsIntoItsOwnHold)
{
    ulvo::testing::FixtureFolder wnlogs;
    ASSERT_TRUE(wnlogs.generate("wnlog", {}, "make_wnlog.py"));
    ulvo::testing::FixtureFolder kpos;
    ASSERT_TRUE(kpos.generate("kpo"));
    constexpr std::uint64_t kBlock = 97;
    for (const std::string& path : {wnlogs.path("little.wnlog"), kpos.path("log.kpo")})
    {
        SCOPED_TRACE(path);
        const LogDataSourcePtr source = openColumnSource(path);
        const std::vector<LogChannelPtr> channels = columnChannels(*source);
        ChannelColumnReader own(channels, kBlock);
        ChannelColumnReader into(channels, kBlock);
        std::vector<std::vector<double>> storage(channels.size(), std::vector<double>(kBlock));
        std::vector<double*> outs;
        std::size_t onePass = 0;
        std::uint64_t end = 0;
        for (std::size_t k = 0; k < channels.size(); ++k)
        {
            outs.push_back(storage[k].data());
            onePass += into.readsInOnePass(k) ? 1 : 0;
            end = std::max(end, into.sampleCount(k));
        }
        ASSERT_GT(onePass, 0u);
        ASSERT_LT(onePass, channels.size());
        for (std::uint64_t first = 0; first < end; first += kBlock)
        {
            ASSERT_TRUE(own.read(first));
            ASSERT_TRUE(into.readInto(first, outs));
            for (std::size_t k = 0; k < channels.size(); ++k)
            {
                const std::span<const double> expected = own.column(k);
                const std::span<const double> column = into.column(k);
                ASSERT_EQ(column.data(), outs[k]);
                ASSERT_EQ(column.size(), expected.size()) << k << " at " << first;
                for (std::size_t i = 0; i < column.size(); ++i)
                    ASSERT_EQ(columnBits(column[i]), columnBits(expected[i])) << k << " at " << first + i;
            }
        }
        EXPECT_FALSE(into.readInto(end, outs));
        source->close();
    }
}

constexpr std::size_t kAwkwardChannels = 6;
constexpr std::size_t kAwkwardRecords = 151;

// A log of six float channels beside the time words, in the byte order asked: channel j of
// record i holds value (i + j) mod the count. Four or more float channels side by side in a
// record are read four records at a time, the rest one at a time.
std::string writeAwkwardWnlog(const std::filesystem::path& folder, bool bigEndian,
                              const std::vector<float>& values)
{
    std::string out(bigEndian ? "EL-L" : "L-LE");
    const auto put = [&](std::uint64_t value, int bytes)
    {
        for (int b = 0; b < bytes; ++b)
        {
            const int shift = 8 * (bigEndian ? bytes - 1 - b : b);
            out += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    put(516, 4);
    put(2 + kAwkwardChannels, 2);
    put(0xBEEF, 2);
    std::vector<std::string> names = {"TimeHigh []", "TimeLow []"};
    for (std::size_t j = 0; j < kAwkwardChannels; ++j)
        names.push_back("Odd" + std::to_string(j) + " [V]");
    for (const std::string& text : names)
    {
        out += static_cast<char>(text.size());
        out += text;
    }
    out += '\x01';
    out += 'x';
    for (std::size_t i = 0; i < kAwkwardRecords; ++i)
    {
        put(0, 4);
        put(1000 * i, 4);
        for (std::size_t j = 0; j < kAwkwardChannels; ++j)
            put(std::bit_cast<std::uint32_t>(values[(i + j) % values.size()]), 4);
    }
    const std::filesystem::path path = folder / (bigEndian ? "big.wnlog" : "little.wnlog");
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    return path.string();
}

// A WNLOG log of kAheadRecords records of kAheadValues value channels, its times set long ago so
// that a change shows however soon after the open it comes, and a column reader of them that
// has stepped through a few blocks and left its helpers time to read far ahead.
constexpr std::uint64_t kAheadRecords = 400000;
constexpr std::uint64_t kAheadValues = 3;
constexpr std::uint64_t kAheadBlock = 2048;
constexpr std::uint64_t kAheadRecordSize = 4 * (2 + kAheadValues);

struct ReadAheadLog
{
    explicit ReadAheadLog(ulvo::testing::FixtureFolder& folder)
    {
        EXPECT_TRUE(folder.generate("wide", {std::to_string(kAheadRecords), std::to_string(kAheadValues)},
                                    "make_wnlog.py"));
        path = folder.path("wide.wnlog");
        const timespec old[2] = {{1000, 0}, {1000, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        source = openColumnSource(path);
        std::vector<LogChannelPtr> channels;
        for (std::uint64_t k = 0; k < kAheadValues; ++k)
            channels.push_back(source->findChannel(("Value" + std::to_string(k)).c_str()));
        columns.emplace(channels, kAheadBlock);
        for (; next < 6 * kAheadBlock; next += kAheadBlock)
            EXPECT_TRUE(columns->read(next));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        dataStart = static_cast<LogDataSourceWNLog*>(source.get())->file().dataStart();
    }

    // Steps on to the end: the samples that are not `logged(k, record)`.
    template<class Logged>
    std::uint64_t stepToTheEnd(const Logged& logged)
    {
        std::uint64_t wrong = 0;
        for (; next < kAheadRecords; next += kAheadBlock)
        {
            if (!columns->read(next))
                return wrong + 1;
            for (std::uint64_t k = 0; k < kAheadValues; ++k)
            {
                const std::span<const double> column = columns->column(k);
                wrong += column.size() == std::min(kAheadBlock, kAheadRecords - next) ? 0 : 1;
                for (std::uint64_t s = 0; s < column.size(); ++s)
                    wrong += column[s] == logged(k, next + s) ? 0 : 1;
            }
        }
        return wrong;
    }

    std::string path;
    LogDataSourcePtr source;
    std::optional<ChannelColumnReader> columns;
    std::uint64_t next = 0;
    std::uint64_t dataStart = 0;
};

double aheadLogged(std::uint64_t k, std::uint64_t record)
{
    return double(record * (k + 1) + k);
}

// The log written in place past the blocks of the helpers' read the reader is in: each block of
// a helper's read that the reader first takes after the write holds what the file holds now.
TEST(ChannelColumns, BlocksReadAheadOfAFileWrittenSinceAreNotHandedOut)
{
    ulvo::testing::FixtureFolder folder;
    ReadAheadLog log(folder);
    constexpr std::uint64_t kWrittenFrom = 40 * kAheadBlock;
    {
        std::fstream file(log.path, std::ios::binary | std::ios::in | std::ios::out);
        const char zeros[4] = {};
        for (std::uint64_t record = kWrittenFrom; record < kAheadRecords; ++record)
        {
            file.seekp(static_cast<std::streamoff>(log.dataStart + record * kAheadRecordSize + 8));
            file.write(zeros, sizeof zeros);
        }
        ASSERT_TRUE(file.good());
    }
    EXPECT_EQ(log.stepToTheEnd([](std::uint64_t k, std::uint64_t record)
                               { return k == 0 && record >= kWrittenFrom ? 0.0 : aheadLogged(k, record); }),
              0u);
}

// The log cut under the reader, far ahead of it or by a few bytes of its last record: no block
// after holds a sample past the cut, each holds the logged values or the read raises the error.
TEST(ChannelColumns, BlocksReadAheadOfAFileCutSinceAreNotHandedOut)
{
    for (const std::uint64_t kept : {kAheadRecords / 2, kAheadRecords - 1})
    {
        SCOPED_TRACE(kept);
        ulvo::testing::FixtureFolder folder;
        ReadAheadLog log(folder);
        ASSERT_EQ(
            ::truncate(log.path.c_str(), static_cast<off_t>(log.dataStart + kept * kAheadRecordSize + 5)), 0);
        std::uint64_t wrong = 0;
        EXPECT_THROW(wrong = log.stepToTheEnd(aheadLogged), ulvo::EReadError);
        EXPECT_EQ(wrong, 0u);
        EXPECT_LE(log.next, kept);
    }
}

TEST(ChannelColumns, SignedZerosNaNPayloadsInfinitiesAndDenormalsKeepTheirBits)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       std::bit_cast<float>(0x7FC00001u),
                                       std::bit_cast<float>(0xFFC12345u),
                                       std::bit_cast<float>(0x7F800001u),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -std::numeric_limits<float>::denorm_min(),
                                       kMax,
                                       -kMax,
                                       1.0f / 3.0f,
                                       -1e-40f};
    ulvo::testing::ScratchFolder folder;
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big" : "little");
        const LogDataSourcePtr source = openColumnSource(writeAwkwardWnlog(folder.path(), bigEndian, values));
        // In record order, so that the float channels stand side by side; and out of it.
        std::vector<LogChannelPtr> inOrder = {source->findChannel(L"TimeHigh"),
                                              source->findChannel(L"TimeLow")};
        for (std::size_t j = 0; j < kAwkwardChannels; ++j)
            inOrder.push_back(source->findChannel(ulvo::String(L"Odd") + ulvo::String::number(j)));
        for (const LogChannelPtr& channel : inOrder)
            ASSERT_TRUE(channel);
        const std::vector<LogChannelPtr> shuffled = {inOrder[5], inOrder[0], inOrder[2], inOrder[7],
                                                     inOrder[3]};
        for (const std::uint64_t blockSize : {2048, 7, 5, 4})
        {
            EXPECT_EQ(columnsInOnePass(inOrder, blockSize), inOrder.size());
            EXPECT_EQ(columnsInOnePass(shuffled, blockSize), shuffled.size());
        }
        ChannelColumnReader columns(inOrder, 2048);
        ASSERT_TRUE(columns.read(0));
        for (std::size_t j = 0; j < kAwkwardChannels; ++j)
        {
            const std::span<const double> column = columns.column(2 + j);
            ASSERT_EQ(column.size(), kAwkwardRecords);
            for (std::size_t i = 0; i < kAwkwardRecords; ++i)
                ASSERT_EQ(columnBits(column[i]), columnBits(double(values[(i + j) % values.size()])))
                    << i << " " << j;
        }
    }
}

// Two runs at 1 kHz, and in bursts, of scaled words one to eight bytes wide, signed and not, a
// channel derived from another and one that only the second run has.
UlvoLogDocument columnUlvoDocument(std::uint64_t firstRun = 6000, std::uint64_t secondRun = 3400)
{
    UlvoLogDocument document;
    document.logGroups = {UlvoLogLogGroup{0, 1000}, UlvoLogLogGroup{1, 1000}};
    for (const std::uint64_t samples : {firstRun, secondRun})
    {
        std::vector<std::uint64_t> words(samples);
        for (std::uint64_t i = 0; i < samples; ++i)
            words[i] = (i * 0x9E3779B97F4A7C15ull) ^ (i << 7);
        UlvoLogRecordSpec fixed;
        const auto stream = [&](UlvoLogChannel channel, std::uint16_t width)
        {
            fixed.streams.push_back(UlvoLogStreamSpec{
                .channels = {std::move(channel)}, .elementSize = width, .data = packElements(words, width)});
        };
        stream(UlvoLogChannel{.name = "Wide",
                              .sensor = UlvoLogChannel::Sensor::Scalar,
                              .gain = 0.5,
                              .offset = -7.0,
                              .derived = {UlvoLogChannel{.name = "Derived",
                                                         .sensor = UlvoLogChannel::Sensor::Scalar,
                                                         .gain = 2.0,
                                                         .offset = 1.0}}},
               8);
        stream(
            UlvoLogChannel{
                .name = "Odd", .sensor = UlvoLogChannel::Sensor::Scalar, .gain = -0.25, .arithmetic = 1},
            3);
        stream(UlvoLogChannel{.name = "Byte"}, 1);
        stream(
            UlvoLogChannel{
                .name = "Half", .sensor = UlvoLogChannel::Sensor::Scalar, .gain = 1e-3, .offset = 0.5},
            2);
        if (samples == secondRun)
            stream(UlvoLogChannel{.name = "Late", .sensor = UlvoLogChannel::Sensor::Scalar, .gain = 3.0}, 4);
        // Bursts of 400 samples a second apart.
        UlvoLogRecordSpec bursty;
        UlvoLogBursts bursts;
        for (std::uint64_t b = 0; b * 400 < samples; ++b)
            bursts.records.emplace_back(b * 1000000, b * 400);
        bursty.streams.push_back(
            UlvoLogStreamSpec{.channels = {UlvoLogChannel{
                                  .name = "Bursty", .sensor = UlvoLogChannel::Sensor::Scalar, .gain = 0.1}},
                              .elementSize = 4,
                              .data = packElements(words, 4),
                              .bursts = bursts});
        UlvoLogRunSpec run;
        run.durationTicks = samples * 1000 + 1000;
        run.groups = {UlvoLogGroupSpec{0, {fixed}}, UlvoLogGroupSpec{1, {bursty}}};
        document.runs.push_back(std::move(run));
    }
    return document;
}

TEST(ChannelColumns, UlvoLogChannelsOfSeveralRunsAndBurstsMatchThePerSampleReader)
{
    ulvo::testing::ScratchFolder folder;
    const std::string slice = (folder.path() / "slice.ulvolog").string();
    const std::string scaled = (folder.path() / "scaled.ulvolog").string();
    UlvoLogWriter::write(sliceFixture().document, slice);
    UlvoLogWriter::write(columnUlvoDocument(), scaled);
    // Channels read through their sensor in one pass; floats, stored-time placeholders and
    // channels of a later run only by readers of their own.
    const std::vector<std::pair<std::string, std::vector<std::string>>> logs = {
        {slice, {"Ramp", "Sine", "Counter", "Step"}},
        {scaled, {"Wide", "Derived", "Odd", "Byte", "Half", "Bursty"}},
    };
    for (const auto& [path, onePass] : logs)
    {
        SCOPED_TRACE(path);
        const LogDataSourcePtr source = openColumnSource(path);
        const std::vector<LogChannelPtr> channels = columnChannels(*source);
        const ChannelColumnReader plan(channels);
        std::vector<std::string> planned;
        for (std::size_t k = 0; k < channels.size(); ++k)
            if (plan.readsInOnePass(k))
                planned.push_back(ulvo::toUtf8(channels[k]->getName()));
        EXPECT_EQ(std::set<std::string>(planned.begin(), planned.end()),
                  std::set<std::string>(onePass.begin(), onePass.end()));
        for (const std::uint64_t blockSize : {2048, 1, 97, 1000, 9000})
            EXPECT_EQ(columnsInOnePass(channels, blockSize), planned.size()) << blockSize;
    }
}

// A log cut short under an open source: the column read of its channels fails with the storage
// error instead of handing out samples it could not check, and never crashes.
TEST(ChannelColumns, UlvoLogCutShortUnderTheReadRaisesTheStorageError)
{
    ulvo::testing::ScratchFolder folder;
    const std::filesystem::path path = folder.path() / "cut.ulvolog";
    UlvoLogWriter::write(columnUlvoDocument(), path.string());
    const LogDataSourcePtr source = openColumnSource(path.string());
    const std::vector<LogChannelPtr> channels = {source->findChannel(L"Wide"), source->findChannel(L"Odd"),
                                                 source->findChannel(L"Half"),
                                                 source->findChannel(L"Bursty")};
    ChannelColumnReader columns(channels, 512);
    for (std::size_t k = 0; k < channels.size(); ++k)
        ASSERT_TRUE(columns.readsInOnePass(k)) << k;
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
    EXPECT_THROW(columns.read(0), ulvo::Exception);
    // Once more, now that the read-ahead has failed before.
    EXPECT_THROW(columns.read(0), ulvo::Exception);
}

// A ulvo log of many storage windows, with words of every width and a bursty stream.
LogDataSourcePtr openLongUlvoLog(const std::string& path)
{
    UlvoLogWriter::write(columnUlvoDocument(200000, 90001), path);
    return openColumnSource(path);
}

std::vector<LogChannelPtr> longUlvoLogChannels(LogDataSource& source)
{
    return {source.findChannel(L"Wide"), source.findChannel(L"Odd"), source.findChannel(L"Half"),
            source.findChannel(L"Byte"), source.findChannel(L"Bursty")};
}

// Streams of many storage windows, read block by block as a view reads them and back from the
// start for each channel: the windows read ahead of the blocks (three-byte words across their
// edges too) give what the per-sample readers give.
TEST(ChannelColumns, UlvoLogStreamsOfManyWindowsMatchThePerSampleReader)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = (folder.path() / "long.ulvolog").string();
    const LogDataSourcePtr source = openLongUlvoLog(path);
    const std::vector<LogChannelPtr> channels = longUlvoLogChannels(*source);
    for (const std::uint64_t blockSize : {2048, 1000})
        EXPECT_EQ(columnsInOnePass(channels, blockSize), channels.size()) << blockSize;
}

// Long reads of several columns on many threads at once, which then decode their columns on their
// own threads straight from the mapped file: each thread reads, bit for bit, what one reading
// alone reads, and once the file is cut short each raises the read error.
TEST(ChannelColumns, UlvoLogColumnReadsSideBySideReadWhatOneReadsAloneOrTheReadError)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = (folder.path() / "long.ulvolog").string();
    const LogDataSourcePtr source = openLongUlvoLog(path);
    const std::vector<LogChannelPtr> channels = longUlvoLogChannels(*source);
    constexpr std::uint64_t kBlock = 16384;
    const auto readAll = [&]
    {
        ChannelColumnReader columns(channels, kBlock);
        std::vector<std::uint64_t> bits;
        for (std::uint64_t first = 0; columns.read(first); first += kBlock)
            for (std::size_t k = 0; k < columns.size(); ++k)
                for (const double value : columns.column(k))
                    bits.push_back(columnBits(value));
        return bits;
    };
    const std::vector<std::uint64_t> alone = readAll();
    ASSERT_EQ(alone.size(), 5 * 290001u);
    std::atomic<int> differing{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 6; ++r)
        readers.emplace_back(
            [&]
            {
                if (readAll() != alone)
                    ++differing;
            });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(differing.load(), 0);

    readers.clear();
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
    std::atomic<int> failed{0};
    for (int r = 0; r < 6; ++r)
        readers.emplace_back(
            [&]
            {
                try
                {
                    readAll();
                }
                catch (const ulvo::Exception&)
                {
                    ++failed;
                }
            });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failed.load(), 6);
}

// A damaged byte in the stream of the second run: blocks of the first run read as they are, and
// every read that reaches the damaged stream fails its integrity check, however far ahead its
// windows and its check were set going.
TEST(ChannelColumns, UlvoLogDamagedStreamFailsTheReadsThatReachIt)
{
    ulvo::testing::ScratchFolder folder;
    const std::filesystem::path path = folder.path() / "damaged.ulvolog";
    constexpr std::uint64_t kFirstRun = 200000;
    const UlvoLogDocument document = columnUlvoDocument(kFirstRun, 150000);
    UlvoLogWriter::write(document, path.string());
    {
        // The "Half" stream of the second run, damaged half-way; the first run, written before
        // it, holds the same words.
        const std::vector<std::uint8_t>& half = document.runs[1].groups[0].records[0].streams[3].data;
        const std::size_t middle = half.size() / 2;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string around(half.begin() + middle, half.begin() + middle + 64);
        const std::size_t at = bytes.rfind(around);
        ASSERT_NE(at, std::string::npos);
        ASSERT_NE(at, bytes.find(around));
        std::fstream damage(path, std::ios::binary | std::ios::in | std::ios::out);
        damage.seekp(static_cast<std::streamoff>(at));
        damage.put(static_cast<char>(half[middle] ^ 0x5a));
    }
    const LogDataSourcePtr source = openColumnSource(path.string());
    const std::vector<LogChannelPtr> channels = {source->findChannel(L"Wide"), source->findChannel(L"Half"),
                                                 source->findChannel(L"Odd")};
    ChannelColumnReader columns(channels, 2048);
    ChannelSampleReader half(channels[1], 2048);
    half.useRealBlocks();
    std::uint64_t first = 0;
    for (; first + 2048 <= kFirstRun; first += 2048)
    {
        ASSERT_TRUE(columns.read(first)) << first;
        half.seekIndex(first);
        ASSERT_EQ(columns.column(1).size(), 2048u);
        // Never past the block: the reader's next block would reach the damaged stream.
        for (std::size_t i = 0; i < 2048; ++i)
        {
            if (i != 0)
                half.next();
            ASSERT_EQ(columnBits(columns.column(1)[i]), columnBits(half.currentAsReal())) << first + i;
        }
    }
    EXPECT_THROW(columns.read(first), ulvo::Exception);
    EXPECT_THROW(columns.read(kFirstRun + 4096), ulvo::Exception);
    EXPECT_THROW(columns.read(first), ulvo::Exception);
    EXPECT_TRUE(columns.read(0));
}

LogDataSourcePtr openKpoColumnSource(const std::string& path)
{
    LogDataSourcePtr source(new LogDataSourceKpo(nullptr));
    ulvo::String error;
    EXPECT_TRUE(source->open(ulvo::String(path), &error)) << path << ": " << error;
    return source;
}

// The channels of the file, without the lap and time channels of the source.
std::vector<LogChannelPtr> loggedKpoChannels(LogDataSource& source)
{
    std::vector<LogChannelPtr> logged;
    for (const LogChannelPtr& channel : columnChannels(source))
        if (!ulvo::toUtf8(channel->getName()).starts_with(":"))
            logged.push_back(channel);
    return logged;
}

// Each column against a real-block reader of the same block size at the same first sample, for
// channels whose samples depend on the block they are read in (a float block holding a NaN is
// scaled through the packed values, one without it straight into doubles).
void expectColumnsMatchAlignedReaders(const std::vector<LogChannelPtr>& channels, std::uint64_t blockSize)
{
    ChannelColumnReader columns(channels, blockSize);
    std::uint64_t end = 0;
    for (std::size_t k = 0; k < channels.size(); ++k)
        end = std::max(end, columns.sampleCount(k));
    for (std::uint64_t first = 0; first < end; first += blockSize)
    {
        ASSERT_TRUE(columns.read(first));
        for (std::size_t k = 0; k < channels.size(); ++k)
        {
            SCOPED_TRACE(ulvo::toUtf8(channels[k]->getName()));
            ChannelSampleReader real(channels[k], blockSize);
            real.useRealBlocks();
            const std::uint64_t total = real.sampleCount();
            const std::span<const double> column = columns.column(k);
            ASSERT_EQ(column.size(), first < total ? std::min(blockSize, total - first) : 0) << first;
            if (column.empty())
                continue;
            real.seekIndex(first);
            for (std::uint64_t i = 0; i < column.size(); ++i, real.next())
            {
                ASSERT_TRUE(real.isValid()) << first + i;
                ASSERT_EQ(columnBits(column[i]), columnBits(real.currentAsReal())) << first + i;
            }
        }
    }
}

// Fixed- and variable-rate KPO streams, outputs sharing a stream, scaled and masked ones: every
// channel's column equals its per-sample reads, bit for bit.
TEST(ChannelColumns, KpoChannelsOfFixedAndVariableRateMatchThePerSampleReader)
{
    ulvo::testing::FixtureFolder logs;
    ASSERT_TRUE(logs.generate("kpo"));
    ulvo::testing::FixtureFolder bench;
    ASSERT_TRUE(bench.generate("kpo-bench", {"1"}));
    struct Case
    {
        std::string path;
        std::size_t onePass;
        std::vector<std::uint64_t> blockSizes;
    };
    // Every channel is listed twice. Those that start after time 0 show a placeholder sample
    // first, and doubles have no raw accessor: both are read on their own.
    for (const Case& c :
         {Case{logs.path("log.kpo"), 8, {2048, 1, 97}}, Case{logs.path("fields.kpo"), 22, {2048, 1, 97}},
          Case{logs.path("fuzz.kpo"), 2, {2048, 1, 97}}, Case{logs.path("unsorted.kpo"), 2, {2048, 97}},
          Case{logs.path("seek.kpo"), 2, {2048, 1, 97}}, Case{bench.path("bench.kpo"), 4, {2048, 97}}})
    {
        SCOPED_TRACE(c.path);
        const LogDataSourcePtr source = openKpoColumnSource(c.path);
        const std::vector<LogChannelPtr> channels = loggedKpoChannels(*source);
        for (const std::uint64_t blockSize : c.blockSizes)
            EXPECT_EQ(columnsInOnePass(channels, blockSize), c.onePass) << blockSize;
        source->close();
    }
}

TEST(ChannelColumns, KpoValuesOfEveryWidthAndAwkwardFloatsKeepTheirBits)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo-columns", {}, "make_containers.py"));
    const LogDataSourcePtr source = openKpoColumnSource(folder.path("columns.kpo"));
    const std::vector<LogChannelPtr> logged = loggedKpoChannels(*source);
    ASSERT_GE(logged.size(), 17u);
    ChannelColumnReader probe(logged, 64);
    for (std::size_t k = 0; k < logged.size(); ++k)
        EXPECT_TRUE(probe.readsInOnePass(k)) << ulvo::toUtf8(logged[k]->getName());
    // Eight values a step where the processor has AVX2, and the plain steps.
    struct Avx2Default
    {
        ~Avx2Default() { ulvo::setWideVectorsAllowed(true); }
    } restore;
    for (const bool avx2 : {true, false})
    {
        ulvo::setWideVectorsAllowed(avx2);
        for (const std::uint64_t blockSize : {2048, 64, 7, 1})
        {
            SCOPED_TRACE(::testing::Message() << "AVX2 " << avx2 << ", block " << blockSize);
            expectColumnsMatchAlignedReaders(logged, blockSize);
        }
    }
    // The floats as stored: a block without NaNs or infinities holds them scaled in doubles.
    ChannelColumnReader floats({source->findChannel(L"Float")}, 14);
    ASSERT_TRUE(floats.read(100));
    for (std::size_t i = 0; i < 14; ++i)
        EXPECT_EQ(floats.column(0)[i], double(std::bit_cast<float>(std::uint32_t(0x3F800000 + 977 * i))));
}

// Eight readers of columns while the file is cut to a third under them: every column read gives
// the logged ramp or fails, never other values and never a crash.
TEST(ChannelColumns, KpoColumnsOfAFileCutUnderEightReadersAreTheRampOrErrors)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo-bench", {"4"}));
    const std::string path = folder.path("bench.kpo");
    const LogDataSourcePtr source = openKpoColumnSource(path);
    const LogChannelPtr channel = source->findChannel(L"Fixed");
    ASSERT_TRUE(channel);
    const std::uint64_t samples = channel->getInfo()->sampleCount();
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    const auto readLoop = [&](unsigned seed, const std::atomic<bool>& cutDone)
    {
        std::mt19937 random(seed);
        ChannelColumnReader columns({channel}, 2048);
        if (!columns.readsInOnePass(0))
            ++wrong;
        for (ryn::testing::ReadsPastCut more(cutDone, 300, 20); more(); ++reads)
        {
            const std::uint64_t first = random() % samples;
            try
            {
                if (!columns.read(first) ||
                    columns.column(0).size() < std::min<std::uint64_t>(2048, samples - first))
                    ++failed;
                const std::span<const double> column = columns.column(0);
                for (std::size_t k = 0; k < column.size(); ++k)
                    if (column[k] != double((first + k) % 65536))
                        ++wrong;
            }
            catch (const std::exception&)
            {
                ++failed;
            }
        }
    };
    ryn::testing::cutUnderEightReaders(
        readLoop, 70, reads, 400,
        [&] { std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3); });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(failed.load(), 0);
    source->close();
}

// Long channels of whole values but for halves or quarters in a short stretch: a block there raises
// the decimals after later pieces of the same round were summarised at the scale before it.
UlvoLogDocument lateDecimalsUlvoDocument()
{
    constexpr std::uint64_t kSamples = 600000;
    std::vector<std::uint64_t> words(kSamples);
    for (std::uint64_t i = 0; i < kSamples; ++i)
    {
        const bool stretch = i >= kSamples / 2 && i < kSamples / 2 + 100;
        words[i] = (i * 2654435761ull % 40000) & (stretch ? ~std::uint64_t(0) : ~std::uint64_t(3));
    }
    UlvoLogRecordSpec fixed;
    for (const auto& [name, gain] : {std::pair{"Halves", 0.5}, std::pair{"Quarters", 0.25}})
        fixed.streams.push_back(
            UlvoLogStreamSpec{.channels = {UlvoLogChannel{
                                  .name = name, .sensor = UlvoLogChannel::Sensor::Scalar, .gain = gain}},
                              .elementSize = 2,
                              .data = packElements(words, 2)});
    UlvoLogDocument document;
    document.logGroups = {UlvoLogLogGroup{0, 1000}};
    UlvoLogRunSpec run;
    run.durationTicks = kSamples * 1000 + 1000;
    run.groups = {UlvoLogGroupSpec{0, {fixed}}};
    document.runs.push_back(std::move(run));
    return document;
}

// The limits cache goes into a scratch folder for the test.
class ChannelColumnLimitsTest : public ::testing::Test
{
protected:
    ChannelColumnLimitsTest() { m_environment.set("XDG_CACHE_HOME", (m_scratch.path() / "cache").string()); }

    ulvo::testing::ScratchFolder m_scratch;
    testsupport::ScopedEnvironment m_environment;
};

TEST_F(ChannelColumnLimitsTest, AJobSharingColumnReadsFindsWhatEachPackedPassFinds)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("wnlog", {}, "make_wnlog.py"));
    const std::string ulvoLog = (m_scratch.path() / "scaled.ulvolog").string();
    UlvoLogWriter::write(columnUlvoDocument(), ulvoLog);
    const std::string lateDecimals = (m_scratch.path() / "late.ulvolog").string();
    UlvoLogWriter::write(lateDecimalsUlvoDocument(), lateDecimals);
    // KPO streams of different lengths, values of every width with awkward floats, and floats
    // whose blocks with and without NaN or infinity decode differently.
    ulvo::testing::FixtureFolder kpoBench;
    ASSERT_TRUE(kpoBench.generate("kpo-bench", {"1"}));
    ulvo::testing::FixtureFolder kpoColumns;
    ASSERT_TRUE(kpoColumns.generate("kpo-columns", {}, "make_containers.py"));
    ulvo::testing::FixtureFolder kpoLogs;
    ASSERT_TRUE(kpoLogs.generate("kpo"));
    ulvo::testing::FixtureFolder kpoLimits;
    ASSERT_TRUE(kpoLimits.generate("kpo-limits", {}, "make_containers.py"));
    const std::vector<std::pair<std::string, const wchar_t*>> logs = {
        {folder.path("little.wnlog"), L"Sine"},
        {folder.path("big.wnlog"), L"Sine"},
        {ulvoLog, L"Half"},
        {lateDecimals, L"Halves"},
        {kpoBench.path("bench.kpo"), L"Fixed"},
        {kpoBench.path("bench.kpo"), L"Variable"},
        {kpoColumns.path("columns.kpo"), nullptr},
        {kpoLogs.path("log.kpo"), nullptr},
        {kpoLimits.path("limits.kpo"), L"FloatScaled"}};
    for (const auto& [path, first] : logs)
    {
        SCOPED_TRACE(path);
        const LogDataSourcePtr source = openColumnSource(path);
        const std::vector<LogChannelPtr> channels = columnChannels(*source);
        const std::atomic<bool> running{true};
        const std::atomic<std::int32_t> cancelled{0};
        const LogChannelPtr own = first ? source->findChannel(first) : loggedKpoChannels(*source).front();
        ChannelLimitsJob(own).compute(LimitsJobControl(running, cancelled));
        for (const LogChannelPtr& channel : channels)
        {
            // The lap and time channels of the source have no limits job.
            if (ulvo::toUtf8(channel->getName()).starts_with(":"))
                continue;
            SCOPED_TRACE(ulvo::toUtf8(channel->getName()));
            ryn::testing::expectLimitsAsComputedAlone(channel);
        }
    }
}

// A job whose log is cut short before its pass reads the pieces side by side and meets the
// cut in one of them: the job fails with the read error, and no channel keeps limits of a part.
TEST_F(ChannelColumnLimitsTest, AJobOverACutKpoLogFailsWithTheReadErrorAndPublishesNoLimits)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("kpo-bench", {"4"}));
    const std::string path = folder.path("bench.kpo");
    const LogDataSourcePtr source = openColumnSource(path);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
    const std::atomic<bool> running{true};
    const std::atomic<std::int32_t> cancelled{0};
    EXPECT_THROW(
        ChannelLimitsJob(source->findChannel(L"Fixed")).compute(LimitsJobControl(running, cancelled)),
        std::exception);
    for (const wchar_t* name : {L"Fixed", L"Variable"})
        EXPECT_FALSE(hasDataLimits(*source->findChannel(name)->getInfo())) << ulvo::toUtf8(name);
    source->close();
}

} // namespace
} // namespace ryn::testing
