/*
 * Builds small RK1 logger downloads in memory, converts them with RK1Processor and reads the
 * resulting out.vmf back to compare samples, marker times and messages. Rk1Data lays down the
 * stream of markers and frames, rk1Setup and rk1Beacons make the other two inputs, and runRk1
 * converts whatever the test has written to its Scratch directory. The inputs therefore have to be
 * written before runRk1 is called. The refusal and damage tests start from the same builders and
 * then change bytes or remove files.
 */
#include "legacy_fixtures.h"
#include "legacy_rk1processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

using legacyfix::Bytes;
using rawlog::Readback;

// Sources 0 to 2; the table maps 0x81 to channel 1 and 0x03 to channel 2 (no offset), 10 ms ticks.
Bytes rk1Setup(std::uint16_t frameLength = 4)
{
    // No table entry refers to source 0, so a converted logger holds two data items, S1 and S2,
    // and none for S0. Two channels of two bytes each give the default frame length of 4.
    const Bytes document = legacyfix::setupDocument(25, {{"S0", 0}, {"S1", 0}, {"S2", 0}});
    return legacyfix::rkSetupFile(10, {0x81, 0xFF, 0x03}, legacyfix::compressed(document), frameLength);
}

// A marker carries the run in its high byte and the segment in its low byte: 0x0101 is run 1,
// segment 1. The top bit, as in 0x8500, selects loop mode and is not part of the run number. The
// tests put a marker between frames and close the data with one.
struct Rk1Data
{
    Bytes bytes;
    void marker(std::uint16_t m) { rawlog::putBe(bytes, m, 2); }
    void frame(std::uint16_t a, std::uint16_t b)
    {
        rawlog::putBe(bytes, a, 2);
        rawlog::putBe(bytes, b, 2);
    }
};

// Each record takes 8 bytes and is little-endian, unlike the big-endian data stream. The last
// field is the run and segment that the time counts from. The cast keeps the bit pattern of a
// negative time, so -50 is stored as 0xFFFFFFCE.
Bytes rk1Beacons(const std::vector<std::tuple<std::int32_t, std::uint8_t, std::uint16_t>>& list)
{
    Bytes out;
    for (const auto& [time, code, value] : list)
    {
        rawlog::putLe(out, static_cast<std::uint32_t>(time), 4);
        out.push_back(code);
        out.push_back(0);
        rawlog::putLe(out, value, 2);
    }
    out.push_back(1); // a record cut short is not read
    return out;
}

struct Rk1Run
{
    bool ok = false;
    std::vector<std::string> messages;
    bool has(const std::string& text) const
    {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
};

Rk1Run runRk1(const rawlog::Scratch& scratch)
{
    const auto& files = ryn::legacy::kRK1RawFiles;
    ryn::legacy::RK1Processor processor;
    // In Windows-1252 the byte 0xE9 is an e with an acute accent. The bytes are not valid UTF-8,
    // so the name reaches the output correctly only if it is converted.
    processor.setLoggerIdentity("RK1 \xE9t\xE9", "1.2", 4711);
    Rk1Run run;
    // Connected before processLog so that messages about files that cannot be opened are caught
    // too.
    processor.messageSignal.connect([&](const ulvo::String& m) { run.messages.push_back(ulvo::toUtf8(m)); });
    run.ok = processor.processLog(scratch.wide(files.data), scratch.wide(files.beacons),
                                  scratch.wide(files.setup), scratch.wide("out.vmf"));
    return run;
}

// Samples are big-endian in the recording and little-endian in the output: 11 goes in as 00 0B and
// is read here as 0B 00.
std::vector<std::uint16_t> rk1Samples(BL5_Item logger, const std::string& name)
{
    const Bytes data = Readback::dataOf(Readback::child(logger, 135, name));
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        out.push_back(static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8)));
    return out;
}

// Gives (code, time) pairs in stored order. The beacon records hold no date or clock fields, so
// the values 6047 and 1067, which RK2 markers do have, must be absent.
std::vector<std::pair<int, std::uint32_t>> rk1Markers(BL5_Item logger)
{
    std::vector<std::pair<int, std::uint32_t>> out;
    for (int i = 0; i < BL5_getItemCount(logger, 137); ++i)
    {
        BL5_Item m = BL5_getItem(logger, 137, i);
        EXPECT_EQ(BL5_getValueSize(m, 6047), 0u);
        EXPECT_EQ(BL5_getValueSize(m, 1067), 0u);
        out.emplace_back(Readback::value<std::uint8_t>(m, 1074), Readback::value<std::uint32_t>(m, 1018));
    }
    return out;
}

// Once through: a new segment drops the frame before it, a run change ends the data.
TEST(RK1Processor, SegmentsMarkersAndTheEndOfARun)
{
    Rk1Data data;
    data.marker(0x0100);
    data.frame(11, 21);
    data.marker(0x0100);
    // The next marker is 0x0101, a new segment, so this frame is the one that is dropped. Frame 14
    // stays although run 2 begins right after it.
    data.frame(12, 22);
    data.marker(0x0101);
    data.frame(13, 23);
    data.marker(0x0101);
    data.frame(14, 24);
    data.marker(0x0200);
    data.frame(15, 25);
    data.marker(0x0200);
    rawlog::Scratch scratch;
    const auto& files = ryn::legacy::kRK1RawFiles;
    scratch.write(files.data, data.bytes);
    scratch.write(files.setup, rk1Setup());
    // Four cases: 500 in segment 1 is shifted by the one frame stored before it, 1000 + 500 =
    // 1500; 3000 lies beyond the last stored frame and is dropped; -50 is raised to 0; 0x0300
    // names a run that was not recorded and is dropped.
    scratch.write(files.beacons,
                  rk1Beacons({{500, 7, 0x0101}, {3000, 8, 0x0100}, {-50, 9, 0x0100}, {10, 6, 0x0300}}));
    const Rk1Run run = runRk1(scratch);
    ASSERT_TRUE(run.ok) << run.messages.back();
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 25, 0);
    EXPECT_EQ(rk1Samples(logger, "S1"), (std::vector<std::uint16_t>{11, 13, 14}));
    EXPECT_EQ(rk1Samples(logger, "S2"), (std::vector<std::uint16_t>{21, 23, 24}));
    EXPECT_EQ(BL5_getItemCount(logger, 135), 2);
    // Three stored frames span two steps of 1000, as the first frame is at time 0.
    EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 2000u);
    EXPECT_EQ(rk1Markers(logger), (std::vector<std::pair<int, std::uint32_t>>{{7, 1500}, {9, 0}}));
    const Bytes header = Readback::dataOf(BL5_getItem(logger, 147, 0));
    ASSERT_EQ(header.size(), 44u);
    EXPECT_EQ(header[22], 10);
    EXPECT_EQ(header.back(), 0);
    // The three inputs and out.vmf; a work file left behind would make it more.
    EXPECT_EQ(scratch.fileCount(), 4u);
    // The 8-bit name is Windows-1252 text.
    std::string xml;
    Brindle5::Item::getUtf8(BL5_getItem(BL5_getItem(back.root(), 138, 0), 138, 0), 1135, xml);
    EXPECT_NE(xml.find("RK1 \xC3\xA9t\xC3\xA9"), std::string::npos) << xml;
    EXPECT_NE(xml.find("4711"), std::string::npos);
}

// Loop mode: run 5 then run 4 is the wrap; the older part (after the wrap) is stored first.
TEST(RK1Processor, LoopModePutsTheOlderDataFirst)
{
    // The second pair checks the wrap of the run number itself: with the loop bit removed, 0x8000
    // is run 0, and the run before 0 is 0x7F.
    for (const auto& [first, second] :
         std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0x8500, 0x0400}, {0x8000, 0x7F00}})
    {
        Rk1Data data;
        data.marker(first);
        data.frame(1, 101);
        // The mask takes off the loop bit, so the flag stands on the first marker alone and has to
        // hold for the rest of the data.
        data.marker(first & 0x7FFF);
        // Kept although the run changes after it: at the wrap no frame is lost, unlike at a new
        // segment.
        data.frame(2, 102);
        data.marker(second);
        data.frame(3, 103);
        data.marker(second);
        data.frame(4, 104);
        data.marker(second);
        rawlog::Scratch scratch;
        const auto& files = ryn::legacy::kRK1RawFiles;
        scratch.write(files.data, data.bytes);
        scratch.write(files.setup, rk1Setup());
        // The older part holds two frames, 2000 in time, and is stored first. The beacon at 100 in
        // the first run therefore moves to 2100, while the one at 50 in the second run stays at
        // 50. Markers keep the order of the beacon file, not that of time.
        scratch.write(files.beacons,
                      rk1Beacons({{100, 1, static_cast<std::uint16_t>(first & 0x7FFF)}, {50, 2, second}}));
        const Rk1Run run = runRk1(scratch);
        ASSERT_TRUE(run.ok) << run.messages.back();
        Readback back(scratch.wide("out.vmf"));
        BL5_Item logger = BL5_getItem(back.root(), 25, 0);
        EXPECT_EQ(rk1Samples(logger, "S1"), (std::vector<std::uint16_t>{3, 4, 1, 2}));
        EXPECT_EQ(rk1Samples(logger, "S2"), (std::vector<std::uint16_t>{103, 104, 101, 102}));
        EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 3000u);
        EXPECT_EQ(rk1Markers(logger), (std::vector<std::pair<int, std::uint32_t>>{{1, 2100}, {2, 50}}));
    }
}

TEST(RK1Processor, RefusedDownloadsLeaveNoOutput)
{
    const auto& files = ryn::legacy::kRK1RawFiles;
    Bytes zeroStart = rk1Setup();
    // Bytes 39 and 40 hold the position of the setup document within the file; 0 would place it on
    // top of the header.
    zeroStart[39] = zeroStart[40] = 0;
    struct Case
    {
        const char* name;
        const char* file;
        Bytes bytes;
        bool remove;
        const char* message;
    };
    // Each case breaks one thing. The last one passes frame length 2, which fits its single
    // channel, so that the frame length check does not refuse the file before the document is
    // reached.
    const std::vector<Case> cases{
        {"no data file", files.data, {}, true, "Cannot open data file."},
        {"no beacon file", files.beacons, {}, true, "Cannot open beacon file."},
        {"no setup file", files.setup, {}, true, "Cannot open setup file."},
        {"frame length", files.setup, rk1Setup(6), false,
         "Error processing setup: Invalid frame length 6 for 2 channels"},
        {"section at 0", files.setup, zeroStart, false, "Error processing setup: "},
        {"empty table", files.setup, legacyfix::rkSetupFile(10, {0xFF}, Bytes(8, 0)), false,
         "Record table is empty."},
        {"not a document", files.setup, legacyfix::rkSetupFile(10, {0x81}, Bytes(30, 1), 2), false,
         "Error processing brindle setup."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rawlog::Scratch scratch;
        Rk1Data data;
        data.marker(0x0100);
        data.frame(1, 2);
        data.marker(0x0100);
        scratch.write(files.data, data.bytes);
        scratch.write(files.setup, rk1Setup());
        scratch.write(files.beacons, {});
        if (c.remove)
            std::filesystem::remove(scratch.path(c.file));
        else
            scratch.write(c.file, c.bytes);
        // Counted after the damage, so a case that removes a file compares with two files, not
        // three. An equal count means neither an output nor a work file was left.
        const std::size_t before = scratch.fileCount();
        const Rk1Run run = runRk1(scratch);
        EXPECT_FALSE(run.ok);
        EXPECT_TRUE(run.has(c.message)) << (run.messages.empty() ? "" : run.messages.back());
        EXPECT_EQ(scratch.fileCount(), before);
    }
}

} // namespace

namespace
{

TEST(RK1Processor, DamagedDownloadsEndCleanly)
{
    const Bytes setup = rk1Setup();
    Rk1Data data;
    // The data goes through loop mode, a new segment (0x0501) and the wrap to run 4, so that
    // damage can strike each of these paths.
    data.marker(0x8500);
    data.frame(1, 2);
    data.marker(0x0501);
    data.frame(3, 4);
    data.marker(0x0400);
    data.frame(5, 6);
    data.marker(0xFFFF);
    data.frame(7, 8);
    data.marker(0x0400);
    Bytes input;
    // The two-byte length tells where the setup ends and the recording begins in the joined input.
    rawlog::putLe(input, setup.size(), 2);
    legacyfix::append(input, setup);
    legacyfix::append(input, data.bytes);
    // The sweep runs in a child process, so a crash there fails this test without ending the whole
    // test program.
    EXPECT_EXIT(legacyfix::sweepInChild(1, input), ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace
{

TEST(RK1Processor, MarkersStopAt65535WithAMessage)
{
    Rk1Data data;
    data.marker(0x0100);
    data.frame(1, 2);
    data.marker(0x0100);
    data.frame(3, 4);
    data.marker(0x0100);
    // Every beacon is at time 0 of a recorded segment, so none is dropped for another reason and
    // the limit alone brings 65537 down to 65535. Reaching it is reported but does not fail the
    // conversion.
    std::vector<std::tuple<std::int32_t, std::uint8_t, std::uint16_t>> beacons(65537, {0, 9, 0x0100});
    rawlog::Scratch scratch;
    const auto& files = ryn::legacy::kRK1RawFiles;
    scratch.write(files.data, data.bytes);
    scratch.write(files.setup, rk1Setup());
    scratch.write(files.beacons, rk1Beacons(beacons));
    const Rk1Run run = runRk1(scratch);
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(run.has("Attempting to insert an excessive beacon count 65537.  Truncating to 65535"));
    Readback back(scratch.wide("out.vmf"));
    EXPECT_EQ(BL5_getItemCount(BL5_getItem(back.root(), 25, 0), 137), 65535);
}

} // namespace
