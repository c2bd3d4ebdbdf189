// The WNLOG reader and its cursors against the logs of make_wnlog.py: both byte orders, times
// that wrap, go backwards or need the strided index, refused headers and every cut of a file.
#include "log_sampleblock.h"
#include "log_wnlogcursor.h"
#include "log_wnlogfile.h"
#include "wnlog_fixture.h"

#include "ulvo_stream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace
{

using ryn::testing::WnlogExpectation;

class WnlogFileTest : public ::testing::Test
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

ulvo::testing::FixtureFolder* WnlogFileTest::s_folder = nullptr;

// A block as a channel's reader sets it up: raw words for the time channels, values otherwise.
ryn::SampleBlock wnlogTestBlock(bool rawWords, std::uint64_t n)
{
    ryn::SampleBlock block;
    ryn::RawSampleLayout layout;
    if (rawWords)
    {
        layout.decodeRawType = 4;
        layout.recordSize = 4;
    }
    block.setLayout(layout);
    block.resize(n, true);
    return block;
}

double wnlogBlockValue(const ryn::SampleBlock& block, std::size_t i)
{
    const ryn::PackedVar& value = block.values[i];
    return value.type == ulvocom::Var::kU64 ? static_cast<double>(value.payload()) : value.toDouble();
}

// Reads channel k from `first` on in blocks of `size` and checks every sample against the log.
void expectWnlogChannel(ryn::WnlogFile& file, const WnlogExpectation& log, std::size_t k, std::uint64_t size)
{
    const bool timeWord = log.channelNames[k] == "TimeHigh" || log.channelNames[k] == "TimeLow";
    ryn::WnlogCursor cursor;
    cursor.bind(file);
    std::uint64_t index = 0;
    while (index < log.recordCount())
    {
        ryn::SampleBlock block = wnlogTestBlock(timeWord, size);
        ASSERT_TRUE(cursor.seek(index));
        const std::uint64_t n = cursor.readSamples(k, block);
        ASSERT_EQ(n, std::min(size, log.recordCount() - index)) << log.name << " channel " << k;
        for (std::uint64_t i = 0; i < n; ++i)
        {
            const std::uint64_t r = index + i;
            ASSERT_TRUE(ryn::testing::wnlogSameValue(wnlogBlockValue(block, i), log.value(r, k)))
                << log.name << " channel " << k << " record " << r;
            ASSERT_EQ(block.times[i], log.times[r]) << log.name << " record " << r;
            if (timeWord)
            {
                std::uint32_t raw;
                std::memcpy(&raw, block.rawBytes.data() + 4 * i, 4);
                ASSERT_EQ(raw, log.value(r, k));
            }
        }
        index += n;
        ASSERT_EQ(cursor.index(), index);
    }
}

TEST_F(WnlogFileTest, OpensEveryLogWithItsChannelsAndTimes)
{
    for (const std::string& name : ryn::testing::wnlogFixtureList(*s_folder, "logs"))
    {
        SCOPED_TRACE(name);
        const WnlogExpectation log = expected(name);
        ryn::WnlogFile file;
        ASSERT_TRUE(file.open(log.path));
        EXPECT_EQ(file.path(), ulvo::String(log.path));
        EXPECT_EQ(file.recordCount(), log.recordCount());
        EXPECT_EQ(file.dataStart(), log.dataStart);
        EXPECT_EQ(file.endTime(), log.times.back());
        EXPECT_EQ(file.timeOfRecord(log.recordCount() / 2), log.times[log.recordCount() / 2]);
        ASSERT_EQ(file.channelCount(), log.channelCount());
        for (std::size_t k = 0; k < log.channelCount(); ++k)
        {
            const ryn::LogChannelInfo& info = *file.channelInfo(k);
            EXPECT_EQ(info.name, ulvo::String(log.channelNames[k]));
            EXPECT_EQ(info.units.unit, ulvo::String(log.channelUnits[k])) << k;
            EXPECT_EQ(info.channelIndex, static_cast<int>(k));
            EXPECT_EQ(info.sampleCount(), log.recordCount());
            EXPECT_EQ(info.rawSize(), 4u);
            const bool timeWord = log.channelNames[k] == "TimeHigh" || log.channelNames[k] == "TimeLow";
            EXPECT_EQ(info.rawType(), timeWord ? 4 : 0x44);
            EXPECT_EQ(info.flags.decodeRaw, timeWord ? 1u : 0u);
            EXPECT_EQ(info.flags.bigEndianSource, name == "big" ? 1u : 0u);
            EXPECT_TRUE(info.isVariableRate());
        }
        for (std::size_t k = 0; k < log.channelCount(); ++k)
            expectWnlogChannel(file, log, k, 2048);
    }
}

TEST_F(WnlogFileTest, RefusesMalformedFilesWithTheirMessages)
{
    for (const std::string& name : ryn::testing::wnlogFixtureList(*s_folder, "refused"))
    {
        ryn::WnlogFile file;
        try
        {
            file.open(s_folder->path(name + ".wnlog"));
            ADD_FAILURE() << name << " opened";
        }
        catch (const std::exception& e)
        {
            EXPECT_EQ(std::string(e.what()), ryn::testing::wnlogFixtureText(*s_folder, name + ".error"))
                << name;
        }
        EXPECT_FALSE(file.isOpen()) << name;
    }
    ryn::WnlogFile missing;
    EXPECT_THROW(missing.open(s_folder->path("absent.wnlog")), ulvo::WinApiException);
}

TEST_F(WnlogFileTest, TimeIndexStrideFollowsTheRecordCount)
{
    const struct
    {
        int records;
        std::uint64_t stride;
        std::size_t entries;
    } cases[] = {{8191, 1, 8191}, {8192, 1, 8192}, {20000, 2, 8192}};
    for (const auto& c : cases)
    {
        ulvo::testing::FixtureFolder folder;
        ASSERT_TRUE(folder.generate("sized", {std::to_string(c.records), "7"}, "make_wnlog.py"));
        ryn::WnlogFile file;
        file.open(folder.path("sized.wnlog"));
        EXPECT_EQ(file.timeIndexStride(), c.stride) << c.records;
        ASSERT_EQ(file.timeIndex().size(), c.entries) << c.records;
        EXPECT_EQ(file.timeIndex().back(), std::int64_t(c.entries - 1) * std::int64_t(c.stride) * 700);
    }
    ryn::WnlogFile backwards;
    backwards.open(expected("backwards").path);
    EXPECT_TRUE(backwards.timeIndex().empty());
}

// The index is read by several threads: a file cut after its open just before its last entry's
// record is a read error, again at the next ask, and so is a search by time.
TEST_F(WnlogFileTest, TimeIndexOfAFileCutShortIsAReadErrorEachTime)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("sized", {"20000", "7"}, "make_wnlog.py"));
    const std::string path = folder.path("sized.wnlog");
    ryn::WnlogFile file;
    file.open(path);
    ASSERT_EQ(file.timeIndexStride(), 2u);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(file.dataStart() + 2 * 8191 * 12 + 4)), 0);
    EXPECT_THROW(file.timeIndex(), ulvo::EReadError);
    EXPECT_THROW(file.timeIndex(), ulvo::EReadError);
    ryn::WnlogCursor cursor;
    cursor.bind(file);
    cursor.seek(14000);
    EXPECT_THROW(cursor.findTime(700 * 100), ulvo::EReadError);
}

// From several starting records (so both directions of the search run), every time lands on the
// last record not after it: exact record times, times between records, before and after all.
TEST_F(WnlogFileTest, FindTimeLandsOnTheLastRecordNotAfterIt)
{
    std::mt19937 random(17);
    for (const std::string name : {"tiny", "little", "big", "wrapping", "strided"})
    {
        SCOPED_TRACE(name);
        const WnlogExpectation log = expected(name);
        ryn::WnlogFile file;
        file.open(log.path);
        ryn::WnlogCursor cursor;
        cursor.bind(file);
        for (int probe = 0; probe < 400; ++probe)
        {
            const std::uint64_t r = random() % log.recordCount();
            std::int64_t time = log.times[r];
            if (probe % 3 == 1)
                time += 1;
            if (probe % 3 == 2 && r > 0)
                time -= 1;
            cursor.seek(random() % (log.recordCount() + 1));
            const std::uint64_t before = cursor.index();
            cursor.findTime(time);
            const std::uint64_t want = time > log.times.back() ? log.recordCount() : log.recordAt(time);
            ASSERT_EQ(cursor.index(), want) << "time " << time << " from " << before;
            ASSERT_EQ(cursor.time(), want < log.recordCount() ? log.times[want] : file.endTime());
        }
        cursor.seek(0);
        cursor.findTime(log.times.back() + 1);
        EXPECT_EQ(cursor.index(), log.recordCount());
    }
}

// Records sharing the last time: a search for it from the end or from a new cursor lands on the
// first of them, and one for a later time past the end.
TEST_F(WnlogFileTest, FindTimeOfTiedLastRecordsLandsOnTheFirstOfThem)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("sized", {"300", "0"}, "make_wnlog.py"));
    ryn::WnlogFile file;
    file.open(folder.path("sized.wnlog"));
    ASSERT_EQ(file.endTime(), 0);
    for (const bool fromEnd : {false, true})
    {
        ryn::WnlogCursor cursor;
        cursor.bind(file);
        if (fromEnd)
            cursor.seek(300);
        cursor.findTime(0);
        EXPECT_EQ(cursor.index(), 0u) << fromEnd;
        cursor.findTime(1);
        EXPECT_EQ(cursor.index(), 300u) << fromEnd;
    }
}

// A seek reads the record's time from the file unless a long read holds its pages mapped: both
// give the logged times, and a record the file lost since its open is a read error either way.
TEST_F(WnlogFileTest, SeeksReadTheLoggedTimesFromMappedPagesOrTheFile)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("sized", {"20000", "7"}, "make_wnlog.py"));
    const std::string path = folder.path("sized.wnlog");
    ryn::WnlogFile file;
    file.open(path);
    ASSERT_NE(file.wholeView(), nullptr);
    ryn::WnlogCursor seeking;
    seeking.bind(file);
    const auto expectLoggedTimes = [&]
    {
        for (const std::uint64_t record : {0u, 1u, 4095u, 12345u, 19999u})
        {
            ASSERT_TRUE(seeking.seek(record));
            EXPECT_EQ(seeking.time(), std::int64_t(record) * 700) << record;
        }
    };
    expectLoggedTimes();
    auto reading = std::make_unique<ryn::WnlogCursor>();
    reading->bind(file);
    ASSERT_TRUE(reading->seek(0));
    ryn::SampleBlock block = wnlogTestBlock(false, 4096);
    ASSERT_EQ(reading->readSamples(2, block), 4096u);
    ASSERT_TRUE(file.viewSpans().populated(0));
    expectLoggedTimes();

    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(file.dataStart() + 9000 * 12 + 5)), 0);
    EXPECT_THROW(seeking.seek(19999), ulvo::EReadError);
    reading.reset();
    ASSERT_FALSE(file.viewSpans().populated(0));
    EXPECT_THROW(seeking.seek(19999), ulvo::EReadError);
    ASSERT_TRUE(seeking.seek(8999));
    EXPECT_EQ(seeking.time(), 8999 * 700);
}

TEST_F(WnlogFileTest, BackwardTimesStayReadableWithoutTheIndex)
{
    const WnlogExpectation log = expected("backwards");
    ryn::WnlogFile file;
    file.open(log.path);
    for (std::size_t k = 0; k < log.channelCount(); ++k)
        expectWnlogChannel(file, log, k, 700);
    ryn::WnlogCursor cursor;
    cursor.bind(file);
    cursor.findTime(log.times[100]);
    EXPECT_EQ(cursor.time(), log.times[100]);
}

TEST_F(WnlogFileTest, WindowsStayInsideTheFileAndReadsStopAtTheEnd)
{
    ulvo::testing::FixtureFolder folder;
    // 12-byte records over 1.2 MB: several windows, the last one ending with the file.
    ASSERT_TRUE(folder.generate("sized", {"100000", "13"}, "make_wnlog.py"));
    ryn::WnlogFile file;
    file.open(folder.path("sized.wnlog"));
    ryn::WnlogCursor cursor;
    cursor.bind(file);
    EXPECT_EQ(cursor.windowSize(), 1048572u);
    ASSERT_TRUE(cursor.seek(99999));
    EXPECT_EQ(cursor.viewOffset() % file.allocationGranularity(), 0u);
    EXPECT_EQ(cursor.viewOffset() + cursor.viewLength(), file.fileSize());

    ASSERT_TRUE(cursor.seek(99995));
    ryn::SampleBlock block = wnlogTestBlock(false, 2048);
    EXPECT_EQ(cursor.readSamples(2, block), 5u);
    EXPECT_EQ(cursor.index(), 100000u);
    EXPECT_EQ(block.values[4].toDouble(), 99999.0);
    EXPECT_FALSE(cursor.seek(100000));
    EXPECT_EQ(cursor.time(), file.endTime());
    EXPECT_EQ(cursor.readSamples(2, block), 0u);

    // Across window boundaries in blocks that do not divide them.
    ASSERT_TRUE(cursor.seek(0));
    std::uint64_t index = 0;
    while (index < 100000)
    {
        ryn::SampleBlock part = wnlogTestBlock(false, 3001);
        const std::uint64_t n = cursor.readSamples(2, part);
        ASSERT_GT(n, 0u);
        for (std::uint64_t i = 0; i < n; ++i)
            ASSERT_EQ(part.values[i].toDouble(), double(index + i));
        index += n;
    }

    ryn::WnlogFile tiny;
    tiny.open(expected("tiny").path);
    ryn::WnlogCursor small;
    small.bind(tiny);
    EXPECT_EQ(small.windowSize(), 24u);
}

// Whether the page holding `at` is mapped into this process.
bool wnlogPageMapped(const std::uint8_t* at)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const int pages = ::open("/proc/self/pagemap", O_RDONLY);
    std::uint64_t entry = 0;
    const off_t offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(at) / page * sizeof entry);
    const bool read = pages >= 0 && ::pread(pages, &entry, sizeof entry, offset) == sizeof entry;
    if (pages >= 0)
        ::close(pages);
    EXPECT_TRUE(read);
    return (entry >> 63) != 0;
}

// Cursors share the file's whole view: one that moves on gives back only the pages that no other
// cursor still reads, and the last to leave gives them back.
TEST_F(WnlogFileTest, CursorsGiveBackOnlyThePagesNoOtherCursorReads)
{
    ulvo::testing::FixtureFolder folder;
    // 12-byte records over 38 MB: three spans of the view.
    ASSERT_TRUE(folder.generate("sized", {"3200000", "13"}, "make_wnlog.py"));
    ryn::WnlogFile file;
    file.open(folder.path("sized.wnlog"));
    ASSERT_TRUE(file.wholeView());
    const auto readFrom = [](ryn::WnlogCursor& cursor, std::uint64_t index)
    {
        ryn::SampleBlock block = wnlogTestBlock(false, 4096);
        ASSERT_TRUE(cursor.seek(index));
        ASSERT_EQ(cursor.readSamples(2, block), 4096u);
        EXPECT_EQ(block.values[0].toDouble(), double(index));
    };
    const std::uint8_t* early = file.wholeView() + file.dataStart() + 1000 * file.recordSize();
    ryn::WnlogCursor staying;
    ryn::WnlogCursor moving;
    staying.bind(file);
    moving.bind(file);
    readFrom(staying, 1000);
    readFrom(moving, 1000);
    EXPECT_TRUE(wnlogPageMapped(early));
    for (std::uint64_t index = 1000; index < 3100000; index += 4096)
        readFrom(moving, index);
    EXPECT_TRUE(wnlogPageMapped(early));
    readFrom(staying, 1600000);
    readFrom(staying, 3100000);
    EXPECT_FALSE(wnlogPageMapped(early));
}

// Every prefix of a log: refused while the header is cut, "file has no data" without a whole
// record, otherwise the whole records it holds and nothing of a partial one.
TEST_F(WnlogFileTest, EveryPrefixOpensAsItsWholeRecordsOrFailsCleanly)
{
    const WnlogExpectation log = expected("big");
    const std::vector<std::uint8_t> bytes = s_folder->bytes("big.wnlog");
    const std::uint64_t recordSize = 4 * log.channelCount();
    const std::uint64_t end = log.dataStart + 12 * recordSize + 3;
    ulvo::testing::FixtureFolder folder;
    for (std::uint64_t length = 0; length <= end; ++length)
    {
        folder.write("cut.wnlog", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + length));
        ryn::WnlogFile file;
        const std::uint64_t records = length > log.dataStart ? (length - log.dataStart) / recordSize : 0;
        try
        {
            file.open(folder.path("cut.wnlog"));
        }
        catch (const ulvo::EReadError&)
        {
            ASSERT_LT(length, log.dataStart);
            continue;
        }
        catch (const std::runtime_error& e)
        {
            ASSERT_GE(length, log.dataStart);
            ASSERT_EQ(records, 0u);
            ASSERT_EQ(std::string(e.what()), "file has no data");
            continue;
        }
        ASSERT_EQ(file.recordCount(), records) << length;
        WnlogExpectation prefix = log;
        prefix.times.resize(records);
        prefix.values.resize(records * log.channelCount());
        EXPECT_EQ(file.endTime(), prefix.times.back());
        for (std::size_t k = 0; k < log.channelCount(); ++k)
            expectWnlogChannel(file, prefix, k, 5);
    }
}

// Mutated headers of a real log open or throw, never crash; what opens reads to its end.
TEST_F(WnlogFileTest, MutatedHeadersOpenOrThrowCleanly)
{
    const WnlogExpectation log = expected("little");
    const std::vector<std::uint8_t> seed = s_folder->bytes("little.wnlog");
    const std::vector<std::uint8_t> start(seed.begin(), seed.begin() + log.dataStart + 40 * 28);
    ulvo::testing::FixtureFolder folder;
    std::mt19937 random(2026);
    int opened = 0;
    for (int run = 0; run < 3000; ++run)
    {
        std::vector<std::uint8_t> bytes = start;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const std::size_t at = random() % (log.dataStart + 8);
            switch (random() % 4)
            {
            case 0:
                bytes[at] = static_cast<std::uint8_t>(random());
                break;
            case 1:
                bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 2:
                bytes.erase(bytes.begin() + at, bytes.begin() + at + 1 + random() % 8);
                break;
            default:
                bytes.insert(bytes.begin() + at, static_cast<std::uint8_t>(random()));
                break;
            }
        }
        // Keep most runs past the magic and version, where the interesting fields are.
        if (run % 4 != 0)
            std::copy(start.begin(), start.begin() + 8, bytes.begin());
        folder.write("mutated.wnlog", bytes);
        ryn::WnlogFile file;
        try
        {
            file.open(folder.path("mutated.wnlog"));
        }
        catch (const std::exception&)
        {
            continue;
        }
        ++opened;
        ASSERT_GT(file.recordCount(), 0u);
        ryn::WnlogCursor cursor;
        cursor.bind(file);
        for (std::size_t k = 0; k < file.channelCount(); ++k)
        {
            ryn::SampleBlock block = wnlogTestBlock(k % 2 == 0, 256);
            cursor.seek(0);
            std::uint64_t total = 0;
            while (const std::uint64_t n = cursor.readSamples(k, block))
                total += n;
            ASSERT_EQ(total, file.recordCount());
        }
        cursor.findTime(file.endTime() / 2);
    }
    EXPECT_GT(opened, 100);
}

} // namespace
