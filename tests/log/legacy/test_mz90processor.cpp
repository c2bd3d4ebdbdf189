/*
 * Builds MZ90 logs in memory, converts them and compares the result with what was put in. The
 * writer makes blocks and remembers each sample per source, mz90File() wraps blocks in the log and
 * setup headers, and runMz90() converts the file while collecting messages. Blocks must be created
 * in recording order, because the writer carries its counter and table position from one to the
 * next, but a test may place them in the file in another order to form a ring.
 */
#include "legacy_fixtures.h"
#include "legacy_mz90processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

using legacyfix::Bytes;
using rawlog::Readback;

// Data bytes per block. eccPage() adds 3 more, so a block takes 259 bytes in the file.
constexpr std::size_t kPage = 256;

void tripled(Bytes& out, std::uint16_t value)
{
    for (int i = 0; i < 3; ++i)
        rawlog::putLe(out, value, 2);
}

// A logger writing one stream of samples over the raw table {0xFF, 1, 2} (sources of kind 3 "C"
// and "D", one tick of 10 ms): each block continues the cycle and records where it starts.
class Mz90Writer
{
public:
    // Without beacons the three tripled words take 18 bytes, leaving 238 for 119 samples; one
    // 12-byte beacon leaves room for 113. Both counts are odd, so each such block ends in
    // mid-cycle and the next one starts on the other source.
    Bytes block(std::uint16_t marker, const std::vector<Bytes>& beacons = {})
    {
        Bytes data;
        tripled(data, marker);
        // Adding 1 skips the 0xFF entry at the front of the raw table: C is recorded as offset 1
        // and D as 2.
        tripled(data, static_cast<std::uint16_t>(m_cursor + 1));
        for (const Bytes& b : beacons)
            legacyfix::append(data, b);
        tripled(data, 0xFFFF);
        while (data.size() + 2 <= kPage)
        {
            // Samples go into the block high byte first, unlike the words around them.
            rawlog::putBe(data, m_next, 2);
            (m_cursor == 0 ? c : d).push_back(m_next++);
            m_cursor ^= 1;
        }
        data.resize(kPage, 0);
        return legacyfix::eccPage(data, true);
    }
    // The ECC bytes are computed for the 0xFF data, so they agree with it and the block has to be
    // recognised by its content.
    static Bytes unwritten() { return legacyfix::eccPage(Bytes(kPage, 0xFF), true); }

    // The samples written so far, in recording order. Tests remove from them what the conversion
    // is expected to drop.
    std::vector<std::uint16_t> c, d;

private:
    std::uint16_t m_next = 1;
    int m_cursor = 0;
};

// The offsets written here must follow the layout. The setup has 30 header bytes, the 3-byte table
// at 30 and the document at 33; the log header has 34 bytes, with the setup at 34 and the pages
// straight after it.
Bytes mz90File(const std::vector<Bytes>& pages)
{
    const Bytes document = legacyfix::setupDocument(29, {{"A", 0}, {"C", 3, 2}, {"D", 3}});
    Bytes setup;
    rawlog::putText(setup, "MZ90 01v00 SETUP");
    setup.resize(19, 0);
    setup.push_back(10);
    rawlog::putLe(setup, 30, 2);
    rawlog::putLe(setup, 33, 2);
    rawlog::putLe(setup, 33, 2);
    rawlog::putLe(setup, 33 + document.size(), 4);
    setup.resize(30, 0);
    legacyfix::append(setup, {0xFF, 1, 2});
    legacyfix::append(setup, document);
    Bytes out;
    rawlog::putText(out, "MZ90 LOG FILE 00v01");
    out.push_back(0);
    rawlog::putLe(out, kPage, 4);
    rawlog::putLe(out, 3, 2);
    rawlog::putLe(out, 34, 4);
    rawlog::putLe(out, 34 + setup.size(), 4);
    legacyfix::append(out, setup);
    for (const Bytes& p : pages)
        legacyfix::append(out, p);
    return out;
}

struct Mz90Run
{
    bool ok = false;
    std::vector<std::string> messages;
    // Counts messages that contain the text, not occurrences, so a fixed part of a message is
    // enough.
    long count(const std::string& text) const
    {
        return std::count_if(messages.begin(), messages.end(),
                             [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
};

// The output stays in the caller's scratch folder, so the caller can open out.vmf afterwards or
// count the files left.
Mz90Run runMz90(const rawlog::Scratch& scratch, const Bytes& file)
{
    scratch.write("mz90.log", file);
    ryn::legacy::MZ90Processor processor;
    Mz90Run run;
    processor.messageSignal.connect([&](const ulvo::String& m) { run.messages.push_back(ulvo::toUtf8(m)); });
    run.ok = processor.processLog(scratch.wide("mz90.log"), scratch.wide("out.vmf"));
    return run;
}

std::vector<std::uint16_t> mz90Samples(BL5_Item logger, const std::string& name)
{
    const Bytes data = Readback::dataOf(Readback::child(logger, 135, name));
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        out.push_back(static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8)));
    return out;
}

TEST(MZ90Processor, MajorityVoteOfTripleStoredBytes)
{
    using ryn::legacy::majorityByte;
    EXPECT_EQ(majorityByte(0x12, 0x12, 0x13), 0x12);
    EXPECT_EQ(majorityByte(0x12, 0x13, 0x13), 0x13);
    EXPECT_FALSE(majorityByte(0x12, 0x13, 0x14));
    // The first and third copies agree here, yet that gives no majority: only neighbouring copies
    // that match decide.
    EXPECT_FALSE(majorityByte(0x12, 0x13, 0x12));
    // Low bytes 0x34, 0x34, 0x35 vote for 0x34 and high bytes 0x12, 0x12, 0x92 for 0x12, though
    // the third copy is wrong in both.
    const std::uint8_t damaged[6] = {0x34, 0x12, 0x34, 0x12, 0x35, 0x92};
    EXPECT_EQ(ryn::legacy::tripleStoredValue(damaged), 0x1234);
}

// Not wrapped: file order, unwritten blocks reported once, an undated marker, rates and names.
TEST(MZ90Processor, DecodesALogInFileOrderSkippingUnwrittenBlocks)
{
    Mz90Writer writer;
    std::vector<Bytes> pages;
    pages.push_back(writer.block(0x0101, {legacyfix::beacon(40, 0, 0, 0, 0, 0, 0, 0, 50)}));
    pages.push_back(Mz90Writer::unwritten());
    pages.push_back(Mz90Writer::unwritten());
    pages.push_back(writer.block(0x0101, {legacyfix::beacon(2, 24, 6, 1, 8, 9, 10, 11, 7)}));
    pages.push_back(writer.block(0x0101));
    rawlog::Scratch scratch;
    const Mz90Run run = runMz90(scratch, mz90File(pages));
    ASSERT_TRUE(run.ok) << run.messages.back();
    const std::size_t dataStart =
        34 + 33 + legacyfix::setupDocument(29, {{"A", 0}, {"C", 3, 2}, {"D", 3}}).size();
    char position[40];
    // The first skipped block follows one block of 259 bytes, and the run of two is reported at
    // its start.
    std::snprintf(position, sizeof position, "at stream position %016zX.", dataStart + 259);
    EXPECT_EQ(run.count(std::string("Skipped 2 invalid blocks ") + position), 1);
    // Skipping drops the partial cycle, so the next block's offset no longer matches: realigned
    // with a marker once a cycle was complete.
    EXPECT_EQ(run.count("Record table offset mismatch detected (logger: 0x0002, expected: 0x0001)."), 1);
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 29, 0);
    // The first block ends with 113 for C, whose partner 114 opens the block after the gap.
    // Neither half forms a cycle, so both are dropped.
    std::erase(writer.c, 113);
    std::erase(writer.d, 114);
    // The last block ends with a lone C sample, 345, which goes as well.
    writer.c.resize(writer.d.size());
    EXPECT_EQ(mz90Samples(logger, "C"), writer.c);
    EXPECT_EQ(mz90Samples(logger, "D"), writer.d);
    EXPECT_EQ(Readback::value<std::uint8_t>(Readback::child(logger, 133, "C"), 1050), 2);
    ASSERT_EQ(BL5_getItemCount(logger, 137), 3);
    BL5_Item undated = BL5_getItem(logger, 137, 0);
    EXPECT_EQ(BL5_getValueSize(undated, 1072), 0u);
    EXPECT_EQ(BL5_getValueSize(undated, 1067), 0u);
    EXPECT_EQ(Readback::value<std::uint8_t>(undated, 6047), 255);
    EXPECT_EQ(Readback::value<std::uint8_t>(BL5_getItem(logger, 137, 2), 1074), 3);
    // The 56 full cycles before the gap, 10 each.
    EXPECT_EQ(Readback::value<std::uint32_t>(BL5_getItem(logger, 137, 2), 1018), 560u);
    EXPECT_EQ(Readback::value<std::uint16_t>(BL5_getItem(logger, 137, 1), 1073), 2024);
}

// Pass 3 in the first blocks, the older pass 2 from block 2: decoded from block 2 round to block 1.
TEST(MZ90Processor, WalksAWrappedRingFromItsOldestBlock)
{
    Mz90Writer writer;
    const Bytes older1 = writer.block(0x0182);
    const Bytes older2 = writer.block(0x0182);
    const Bytes newer1 = writer.block(0x0183);
    const Bytes newer2 = writer.block(0x0183);
    rawlog::Scratch scratch;
    const Mz90Run run = runMz90(scratch, mz90File({newer1, newer2, older1, older2}));
    ASSERT_TRUE(run.ok) << run.messages.back();
    EXPECT_EQ(run.count("Inserting loop marker."), 1);
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 29, 0);
    EXPECT_EQ(mz90Samples(logger, "C"), writer.c);
    EXPECT_EQ(mz90Samples(logger, "D"), writer.d);
    ASSERT_EQ(BL5_getItemCount(logger, 137), 1);
    EXPECT_EQ(Readback::value<std::uint8_t>(BL5_getItem(logger, 137, 0), 1074), 4);
    // The two older blocks hold 238 samples, which are 119 full cycles, so the seam falls between
    // cycles and no sample is lost there.
    EXPECT_EQ(Readback::value<std::uint32_t>(BL5_getItem(logger, 137, 0), 1018), 10u * 119);
}

TEST(MZ90Processor, RefusesWhatItCannotDecode)
{
    struct Case
    {
        const char* name;
        Bytes file;
        const char* message;
    };
    Mz90Writer writer;
    Bytes lostMarker = writer.block(0x0101);
    // Cuts off the old ECC bytes. The low bytes of the three marker copies are then made all
    // different and the ECC is computed anew, so it matches the damage and cannot undo it.
    lostMarker.resize(kPage);
    lostMarker[0] = 1, lostMarker[2] = 2, lostMarker[4] = 3;
    lostMarker = legacyfix::eccPage(lostMarker, true);
    Bytes setupAsLog = mz90File({});
    // Removes the 34-byte log header, which leaves a bare setup.
    setupAsLog.erase(setupAsLog.begin(), setupAsLog.begin() + 34);
    Bytes zeroPage = mz90File({writer.block(0x0101)});
    // Clears the two low bytes of the page size; the upper two are already 0.
    zeroPage[20] = zeroPage[21] = 0;
    const std::vector<Case> cases{
        {"unknown header", Bytes(40, 'x'),
         "Invalid file header: the file is neither an MZ90 log nor an MZ90 setup"},
        {"short file", Bytes(5, 'x'), "Error processing setup: "},
        {"marker beyond voting", mz90File({lostMarker}), "Unrecoverable corruption of block marker."},
        {"setup file given as log", setupAsLog, "Invalid file header: "},
        {"page size 0", zeroPage, "Invalid file header: "},
        {"no complete cycle", mz90File({Mz90Writer::unwritten()}),
         "The log does not contain any valid data."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rawlog::Scratch scratch;
        const Mz90Run run = runMz90(scratch, c.file);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.count(c.message), 1);
        // Only the input may remain: a refused log leaves neither output nor work files.
        EXPECT_EQ(scratch.fileCount(), 1u);
    }
}

} // namespace

namespace
{

// The sweep ends its own process and sets limits on it, so it has to run inside EXPECT_EXIT. A
// crash, the alarm or a leftover work file gives something other than exit code 0.
TEST(MZ90Processor, DamagedLogsEndCleanly)
{
    Mz90Writer writer;
    const Bytes file = mz90File({writer.block(0x0182, {legacyfix::beacon(5, 24, 1, 1, 0, 0, 0, 0, 1)}),
                                 Mz90Writer::unwritten(), writer.block(0x0183), writer.block(0x0183)});
    EXPECT_EXIT(legacyfix::sweepInChild(0, file), ::testing::ExitedWithCode(0), "");
}

} // namespace
