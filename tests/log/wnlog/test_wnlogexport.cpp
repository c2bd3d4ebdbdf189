// Exports of a WNLOG log against the files make_wnlog.py writes for the same requests: the whole
// log comes back byte for byte, a cut keeps the selection order, the byte order, the header word
// and the trailing block; an aborted or refused export leaves every file as it was.
#include "log_datasourcewnlog.h"
#include "log_wnlogexporter.h"
#include "log_wnlogfile.h"
#include "wnlog_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

using ryn::testing::WnlogExpectation;

// The input folder is generated once for the suite and shared, so tests only read from it. What
// they write goes to m_out, which is new for each test because gtest builds a fixture object per
// test.
class WnlogExportTest : public ::testing::Test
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

    static ulvo::testing::FixtureFolder* s_folder;
    ulvo::testing::FixtureFolder m_out;
};

ulvo::testing::FixtureFolder* WnlogExportTest::s_folder = nullptr;

// Collects the fractions an export reports and can stop it from inside the callback. The report
// holds a bare pointer to this object, which must stay in place until the export returns. Without
// a flag, or with the default stopAt of 2.0, which lies above the final 1.0, it only records.
struct WnlogProgressLog
{
    std::vector<double> fractions;
    std::atomic<bool>* keepGoing = nullptr;
    // Clears the flag once this fraction is reported.
    double stopAt = 2.0;

    static void record(void* user, double fraction)
    {
        auto* self = static_cast<WnlogProgressLog*>(user);
        // Stored before the flag is cleared, so the fraction that stopped an export is in the list
        // too.
        self->fractions.push_back(fraction);
        if (self->keepGoing && fraction >= self->stopAt)
            *self->keepGoing = false;
    }
    ryn::ProgressReport report() { return {this, &WnlogProgressLog::record}; }
};

std::vector<std::string> wnlogFolderEntries(const ulvo::testing::FixtureFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path("")))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order. Comparing the whole sorted list also
    // shows a leftover temporary file as an extra name.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(WnlogExportTest, WholeLogComesBackByteForByte)
{
    for (const std::string name : {"little", "big"})
    {
        const WnlogExpectation log = ryn::testing::loadWnlogExpectation(*s_folder, name);
        ryn::WnlogFile file;
        file.open(log.path);
        ryn::LogExportRequest request;
        for (const std::string& channel : log.channelNames)
            request.channelNames.push_back(channel);
        request.startTime = 0;
        request.endTime = log.times.back();
        request.outputPath = m_out.path(name + ".wnlog");
        WnlogProgressLog progress;
        std::atomic<bool> keepGoing{true};
        EXPECT_TRUE(file.exportRange(request, progress.report(), keepGoing));
        std::vector<std::uint8_t> source = s_folder->bytes(name + ".wnlog");
        // Bytes after the last whole record are cut from the expected data, as only whole records
        // should come back.
        source.resize(log.dataStart + log.recordCount() * 4 * log.channelCount());
        EXPECT_EQ(m_out.bytes(name + ".wnlog"), source) << name;
        ASSERT_FALSE(progress.fractions.empty());
        EXPECT_EQ(progress.fractions.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
        EXPECT_GT(progress.fractions.front(), 0.0);
    }
    EXPECT_EQ(wnlogFolderEntries(m_out), (std::vector<std::string>{"big.wnlog", "little.wnlog"}));
}

// Through the data source: the request of the fixture's ".cut.request" gives its ".cut.wnlog",
// and the cut opens as a log of its own whose first record has time 0.
TEST_F(WnlogExportTest, CutKeepsSelectionOrderAndByteOrder)
{
    for (const std::string name : {"little", "big"})
    {
        ryn::LogDataSourcePtr source(new ryn::LogDataSourceWNLog(nullptr));
        ASSERT_TRUE(source->open(s_folder->path(name + ".wnlog"), nullptr));
        // The request file holds the start, the end and then channel names up to its end; the
        // order of the names is the order of the selection.
        std::ifstream in(s_folder->path(name + ".cut.request"));
        ryn::LogExportRequest request;
        in >> request.startTime >> request.endTime;
        for (std::string channel; in >> channel;)
            request.channelNames.push_back(channel);
        request.outputPath = m_out.path(name + ".cut.wnlog");
        std::atomic<bool> keepGoing{true};
        EXPECT_TRUE(source->exportRange(request, {}, keepGoing));
        EXPECT_EQ(m_out.bytes(name + ".cut.wnlog"), s_folder->bytes(name + ".cut.wnlog")) << name;

        ryn::WnlogFile cut;
        cut.open(request.outputPath);
        EXPECT_EQ(cut.timeOfRecord(0), 0);
        EXPECT_EQ(cut.channelInfo(0)->name, ulvo::String("TimeLow"));
        EXPECT_EQ(cut.bigEndian(), name == "big");
        EXPECT_EQ(cut.header().headerWord, 0xBEEF);
        // The length is given because the block has a zero byte inside, where a plain C string
        // would end: seven letters and two more bytes make 9.
        EXPECT_EQ(cut.header().trailingBlock, std::string("trailer\x00\x01", 9));
    }
}

// Many blocks of records: ten 4-byte words each, two of time and eight counters.
void writeLongWnlog(const std::string& path, std::uint32_t records)
{
    std::string header("L-LE\x04\x02\x00\x00", 8);
    // Byte 8 holds the channel count; with the three zero bytes after it the fixed part of the
    // header is 12 bytes long.
    header += static_cast<char>(10);
    header += std::string("\x00\x00\x00", 3);
    // Each name is a length byte and its text, brackets included: "TimeHigh []" is 11 characters
    // after a 0x0B. Requests name the channel without the brackets.
    for (const std::string text : {"TimeHigh []", "TimeLow []"})
        header += static_cast<char>(text.size()) + text;
    for (int k = 0; k < 8; ++k)
    {
        const std::string text = "Value" + std::to_string(k) + " []";
        header += static_cast<char>(text.size()) + text;
    }
    // A zero length makes the trailing block empty; the records start right after this byte.
    header += '\0';
    std::ofstream out(path, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    for (std::uint32_t r = 0; r < records; ++r)
    {
        // Time starts 65536 ticks below a carry: at record 7, which is 70000 ticks on, the high
        // word goes from 1 to 2 and the low word starts over at 4464. The reader has to join both
        // words to get rising times.
        const std::uint64_t ticks = 0x1FFFF0000ull + std::uint64_t(r) * 10000;
        std::uint32_t words[10] = {std::uint32_t(ticks >> 32), std::uint32_t(ticks)};
        // No counter value occurs twice in the file (record 2 holds 19 for k = 3), so a counter
        // copied from a wrong record or column cannot match.
        for (std::uint32_t k = 0; k < 8; ++k)
            words[2 + k] = r * 8 + k;
        out.write(reinterpret_cast<const char*>(words), sizeof words);
    }
}

TEST_F(WnlogExportTest, ACutAcrossManyBlocksHoldsExactlyTheRecordsInRange)
{
    constexpr std::uint32_t kRecords = 120000;
    writeLongWnlog(m_out.path("long.wnlog"), kRecords);
    ryn::WnlogFile source;
    source.open(m_out.path("long.wnlog"));
    ASSERT_EQ(source.recordCount(), kRecords);
    // Both ends belong to the range, so the cut holds 97000 - 30001 + 1 = 67000 records.
    const std::int64_t from = source.timeOfRecord(30001), to = source.timeOfRecord(97000);
    struct Case
    {
        const char* name;
        std::vector<std::string> channels;
        // Columns of the source expected in each output record, in order: 0 is TimeHigh, 1 is
        // TimeLow, and the counters follow from 2 on.
        std::vector<std::uint32_t> words;
    };
    // A selection without the time channels gets both in front, low word first: Value5 and Value1
    // come out as columns 1, 0, 7, 3. Selected time channels keep their place. The cases cover one
    // unbroken run of columns, single columns, and a run followed by a single one.
    const Case cases[] = {
        {"every channel",
         {"TimeHigh", "TimeLow", "Value0", "Value1", "Value2", "Value3", "Value4", "Value5", "Value6",
          "Value7"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"two apart", {"Value5", "Value1"}, {1, 0, 7, 3}},
        {"a run and one", {"TimeHigh", "TimeLow", "Value0", "Value1", "Value6"}, {0, 1, 2, 3, 8}}};
    for (const Case& c : cases)
    {
        ryn::LogExportRequest request;
        request.startTime = from;
        request.endTime = to;
        for (const std::string& name : c.channels)
            request.channelNames.push_back(name);
        request.outputPath = m_out.path("cut.wnlog");
        std::atomic<bool> keepGoing{true};
        WnlogProgressLog progress;
        ASSERT_TRUE(source.exportRange(request, progress.report(), keepGoing)) << c.name;
        std::vector<std::uint32_t> expected;
        for (std::uint32_t r = 30001; r <= 97000; ++r)
            for (const std::uint32_t word : c.words)
            {
                const std::uint64_t ticks = 0x1FFFF0000ull + std::uint64_t(r) * 10000;
                // Time words are expected just as logged, not counted from the start of the cut.
                expected.push_back(word == 0   ? std::uint32_t(ticks >> 32)
                                   : word == 1 ? std::uint32_t(ticks)
                                               : r * 8 + (word - 2));
            }
        ryn::WnlogFile cut;
        cut.open(request.outputPath);
        const std::vector<std::uint8_t> bytes = m_out.bytes("cut.wnlog");
        // The sizes must match before memcmp, which reads the expected length from both buffers.
        // For "two apart", 67000 records of 16 bytes make 1072000.
        ASSERT_EQ(bytes.size() - cut.dataStart(), expected.size() * 4) << c.name;
        EXPECT_EQ(std::memcmp(bytes.data() + cut.dataStart(), expected.data(), expected.size() * 4), 0)
            << c.name;
        // Whole percents, each once, then the end.
        ASSERT_FALSE(progress.fractions.empty());
        EXPECT_EQ(progress.fractions.back(), 1.0);
        EXPECT_EQ(progress.fractions.size(), 100u) << c.name;
        EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
        // In a sorted list equal values are neighbours, so finding no such pair means no fraction
        // was reported twice.
        EXPECT_EQ(std::adjacent_find(progress.fractions.begin(), progress.fractions.end()),
                  progress.fractions.end());
    }
}

TEST_F(WnlogExportTest, EmptyRangeWritesTheHeaderOnly)
{
    ryn::WnlogFile file;
    file.open(s_folder->path("tiny.wnlog"));
    ryn::LogExportRequest request;
    // No record of this log has a time from 1 to 9999, and the request names no channel, so the
    // header lists just the two time channels.
    request.startTime = 1;
    request.endTime = 9999;
    request.outputPath = m_out.path("none.wnlog");
    std::atomic<bool> keepGoing{true};
    ASSERT_TRUE(file.exportRange(request, {}, keepGoing));
    const std::vector<std::uint8_t> bytes = m_out.bytes("none.wnlog");
    // Magic, version, count, word; "TimeLow" first, then "TimeHigh"; the empty trailing block.
    EXPECT_EQ(bytes.size(), 12u + 11u + 12u + 1u);
    // 0x0a and 0x0b are the lengths 10 and 11 of the names with their brackets; the slice ends on
    // the length byte of the second name.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 24), std::string("\x0aTimeLow []\x0b", 12));
    EXPECT_EQ(bytes[8], 2);
    ryn::WnlogFile none;
    // An export without records succeeds, but the reader does not accept the result as a log.
    EXPECT_THROW(none.open(request.outputPath), std::runtime_error);
}

// Stopped half-way, the export answers false and neither a partial output nor a temporary file
// remains; an earlier file of that name is kept.
TEST_F(WnlogExportTest, AbortLeavesNothingBehind)
{
    ryn::WnlogFile file;
    file.open(s_folder->path("little.wnlog"));
    m_out.write("kept.wnlog", {'o', 'l', 'd'});
    for (const std::string output : {"new.wnlog", "kept.wnlog"})
    {
        ryn::LogExportRequest request;
        request.channelNames = {"Sine"};
        request.endTime = std::numeric_limits<std::int64_t>::max();
        request.outputPath = m_out.path(output);
        std::atomic<bool> keepGoing{true};
        WnlogProgressLog progress;
        progress.keepGoing = &keepGoing;
        progress.stopAt = 0.5;
        EXPECT_FALSE(file.exportRange(request, progress.report(), keepGoing));
        // Nothing is reported once the flag is cleared, not even a closing 1.0.
        EXPECT_EQ(progress.fractions.back(), 0.5);
    }
    EXPECT_EQ(wnlogFolderEntries(m_out), std::vector<std::string>{"kept.wnlog"});
    EXPECT_EQ(m_out.bytes("kept.wnlog"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST_F(WnlogExportTest, RefusesTheOpenLogAsOutputUnderAnyName)
{
    // Works on a copy, so that the links and the attempted writes stay out of the shared input
    // folder.
    m_out.write("log.wnlog", s_folder->bytes("tiny.wnlog"));
    // The hard link is the same file under a path of its own, while the symbolic link leads to the
    // log's path; neither has the text of the path that was opened.
    std::filesystem::create_hard_link(m_out.path("log.wnlog"), m_out.path("alias.wnlog"));
    std::filesystem::create_symlink(m_out.path("log.wnlog"), m_out.path("link.wnlog"));
    ryn::WnlogFile file;
    file.open(m_out.path("log.wnlog"));
    for (const std::string output : {"log.wnlog", "alias.wnlog", "link.wnlog"})
    {
        ryn::LogExportRequest request;
        request.endTime = 100000;
        request.outputPath = m_out.path(output);
        std::atomic<bool> keepGoing{true};
        // Refusing the target throws, whereas an aborted export and one from a file that was never
        // opened, as at the end of this test, answer false.
        EXPECT_THROW(file.exportRange(request, {}, keepGoing), ulvo::Exception) << output;
    }
    EXPECT_EQ(m_out.bytes("log.wnlog"), s_folder->bytes("tiny.wnlog"));
    EXPECT_EQ(wnlogFolderEntries(m_out),
              (std::vector<std::string>{"alias.wnlog", "link.wnlog", "log.wnlog"}));

    ryn::WnlogFile closed;
    ryn::LogExportRequest request;
    request.outputPath = m_out.path("other.wnlog");
    std::atomic<bool> keepGoing{true};
    EXPECT_FALSE(closed.exportRange(request, {}, keepGoing));
}

} // namespace
