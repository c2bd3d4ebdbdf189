/*
 * Checks how PX10 run files are decoded, by converting synthetic setups and blocks and reading the
 * samples, beacons and run time back from the VMF. Most expectations are counted by hand from the
 * block layout, while the beacon burst test compares against referenceDecode, a second decoder
 * written here. The recurring theme is the pass, one trip through the record table: an incomplete
 * pass is undone at a block id change or at the end of a file, and the completed passes set the
 * time at which the next file starts.
 */
#include "loggers_px10processor.h"

#include "rawlog_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

using rawlog::Block;
using rawlog::Bytes;
using rawlog::Document;
using rawlog::Readback;

// Two sources, Rpm with index 0 and Gear with index 1, recorded by the given codes: 0x0100 is Rpm,
// 0x0101 is Gear, 0x00FF separates frames and 0xFFFF ends the table. No frame period is set, and
// the expected times below count 10 ms a frame.
Bytes px10Setup(std::initializer_list<std::uint16_t> codes)
{
    Document doc;
    BL5_Item logger = Document::add(doc.root(), 23);
    for (const auto& [name, index] :
         std::vector<std::pair<std::string, std::uint16_t>>{{"Rpm", 0}, {"Gear", 1}})
    {
        BL5_Item source = Document::add(logger, 161);
        Document::text(source, 1002, name);
        Document::set<std::uint16_t>(source, 1029, index);
        if (index == 0)
            Document::set<std::uint8_t>(source, 1050, 3);
    }
    BL5_Item screen = Document::add(logger, 105);
    Document::set<std::uint16_t>(screen, 1029, 0);
    BL5_Item table = Document::add(screen, 109);
    Document::set<std::uint16_t>(table, 1019, 30);
    Document::codes(table, codes);
    return doc.image();
}

// Samples count up from `first`; 1016 of them after one beacon entry.
Bytes px10Block(std::uint16_t id, std::uint8_t beaconType, std::uint32_t time, std::uint16_t first)
{
    Block block(id);
    // The type byte, these seven bytes and the 4-byte time make a 12-byte entry. With the id and
    // the end marker that is 16 bytes, so the 1016 samples fill the block exactly and no fill is
    // read as samples.
    block.entry(beaconType, {26, 2, 3, 4, 5, 6, 7}, time).end();
    for (std::uint16_t i = 0; i < 1016; ++i)
        block.samplesBe16({static_cast<std::uint16_t>(first + i)});
    return block.page(2048);
}

struct Px10Outcome
{
    bool ok = false;
    std::vector<std::string> seen;
    std::uint32_t framesPerCycle = 0;
};

// Writes the inputs, runs one conversion and keeps what the tests look at after the processor is
// gone. Output always goes to out.vmf in the scratch folder, so a later call in the same folder
// meets the file of an earlier one.
Px10Outcome runPx10(const rawlog::Scratch& scratch, const Bytes& setup, const std::vector<Bytes>& runs)
{
    ryn::PX10Processor processor;
    Px10Outcome outcome;
    processor.setMessageHandler([&](const ulvo::String& m) { outcome.seen.push_back(ulvo::toUtf8(m)); });
    std::vector<ulvo::String> paths;
    for (std::size_t i = 0; i < runs.size(); ++i)
        paths.push_back(scratch.write("run" + std::to_string(i) + ".bin", runs[i]));
    outcome.ok = processor.process(scratch.write("setup.bin", setup), paths, scratch.wide("out.vmf"));
    outcome.framesPerCycle = processor.framesPerCycle();
    return outcome;
}

TEST(PX10Processor, RunFilesContinueTheTimeLineAndSamplesAreLittleEndian)
{
    rawlog::Scratch scratch;
    Bytes second = px10Block(1, 40, 20, 0x1234);
    // A run file of 3000 bytes is one block; the rest is ignored.
    second.resize(3000, 0xEE);
    // The first frame holds Rpm and Gear, the second Rpm alone. The separator just before the end
    // opens no third frame, hence 2 frames a pass and twice as many Rpm samples as Gear samples.
    const Px10Outcome outcome = runPx10(scratch, px10Setup({0x0100, 0x0101, 0x00FF, 0x0100, 0x00FF, 0xFFFF}),
                                        {px10Block(1, 2, 20, 0), second});
    ASSERT_TRUE(outcome.ok) << outcome.seen.back();
    EXPECT_EQ(outcome.framesPerCycle, 2u);
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 23, 0);
    // 1016 samples of 3 a pass: 338 passes a file, the two samples after them undone.
    EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 676u * 2 * 10);
    const Bytes rpm = Readback::dataOf(Readback::child(logger, 135, "Rpm"));
    ASSERT_EQ(rpm.size(), 676u * 2 * 2);
    EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "Gear")).size(), 676u * 2);
    // The second file's first sample 0x1234 is stored as 0x34 0x12.
    EXPECT_EQ(rpm[338 * 4], 0x34);
    EXPECT_EQ(rpm[338 * 4 + 1], 0x12);
    EXPECT_EQ(Readback::value<std::uint8_t>(Readback::child(logger, 133, "Rpm"), 1050), 3);
    ASSERT_EQ(BL5_getItemCount(logger, 137), 2);
    BL5_Item later = BL5_getItem(logger, 137, 1);
    // The first file lasts 338 passes of two 10 ms frames, 6760 ms, and the beacon's own 20 ms are
    // added to that.
    EXPECT_EQ(Readback::value<std::uint32_t>(later, 1018), 338u * 2 * 10 + 20);
    // The entry was written with type 40 but is stored as 255.
    EXPECT_EQ(Readback::value<std::uint8_t>(later, 6047), 255);
    EXPECT_EQ(Readback::value<std::uint16_t>(later, 1067), 70);
    // The setup, two run files and the output; a work file left behind would make it five.
    EXPECT_EQ(scratch.fileCount(), 4u);
}

TEST(PX10Processor, BlockIdChangeUndoesTheCycleInProgress)
{
    rawlog::Scratch scratch;
    Bytes run = px10Block(1, 2, 0, 0);
    const Bytes next = px10Block(2, 2, 0, 5000);
    run.insert(run.end(), next.begin(), next.end());
    // Rpm, Gear, Gear makes three samples a pass. If the two leftover samples were kept, the first
    // sample of the next block, 5000, would land on Gear instead of Rpm.
    const Px10Outcome outcome = runPx10(scratch, px10Setup({0x0100, 0x0101, 0x0101, 0xFFFF}), {run});
    ASSERT_TRUE(outcome.ok);
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 23, 0);
    const Bytes rpm = Readback::dataOf(Readback::child(logger, 135, "Rpm"));
    // 1016 = 338 passes + 2 samples, undone at the block change; the next block starts a pass.
    ASSERT_EQ(rpm.size(), 2u * 338 * 2);
    EXPECT_EQ(rpm[338 * 2] | (rpm[338 * 2 + 1] << 8), 5000);
    EXPECT_EQ(Readback::value<std::uint32_t>(BL5_getItem(logger, 137, 1), 1018), 338u * 10);
}

// Run file decoding as the format describes it, kept apart from the processor's own loop.
struct ReferenceRun
{
    std::vector<std::vector<std::uint16_t>> records;
    std::vector<std::uint32_t> beaconTimes;
    std::int64_t cycles = 0;
};

// Appends one file to run, so files have to be decoded in recording order: run.cycles still holds
// the passes of earlier files, and the time offset comes from it. sequence lists the channel of
// each sample in a pass and must not be empty.
void referenceDecode(const Bytes& file, const std::vector<std::size_t>& sequence, std::uint32_t frames,
                     ReferenceRun& run)
{
    // Walks back through the unfinished pass, dropping the newest sample of each channel it
    // touched. It works on a copy of position, so a caller that goes on decoding must reset its
    // own. cycles needs no correction, since it counts whole passes only.
    const auto undo = [&](std::size_t position)
    {
        while (position > 0)
            run.records[sequence[--position]].pop_back();
    };
    // The offset is fixed here and renewed only when the block id changes. Later blocks with the
    // same id keep it, because their beacon times count on from the same start.
    std::int64_t offset = frames * run.cycles * 10;
    std::size_t position = 0;
    int current = -1;
    for (std::size_t start = 0; start + 2048 <= file.size(); start += 2048)
    {
        const std::uint8_t* b = file.data() + start;
        const int id = b[0] | (b[1] << 8);
        if (current != -1 && id != current)
        {
            undo(position);
            position = 0;
            offset = frames * run.cycles * 10;
        }
        current = id;
        std::size_t at = 2;
        for (; at + 12 <= 2048 && !(b[at] == 0xFF && b[at + 1] == 0xFF); at += 12)
            run.beaconTimes.push_back(static_cast<std::uint32_t>(
                (b[at + 8] | (b[at + 9] << 8) | (b[at + 10] << 16) | (std::uint32_t(b[at + 11]) << 24)) +
                offset));
        // A block may end without a marker. 170 entries reach byte 2042, the last 6 bytes are too
        // few for another entry, and without the marker they must not be taken for samples.
        const bool marker = at + 2 <= 2048 && b[at] == 0xFF && b[at + 1] == 0xFF;
        for (at += 2; marker && at + 2 <= 2048; at += 2)
        {
            run.records[sequence[position]].push_back(static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]));
            // position lives outside the block loop, so a pass may start in one block and finish
            // in the next one with the same id.
            if (++position == sequence.size())
            {
                position = 0;
                ++run.cycles;
            }
        }
    }
    undo(position);
}

// An odd byte at the end is dropped.
std::vector<std::uint16_t> littleEndianWords(const Bytes& bytes)
{
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return words;
}

// A logger that writes a burst of beacons fills a whole block with entries and no end marker;
// the fill after the last whole entry must not shift later samples onto other channels.
TEST(PX10Processor, BlockFullOfBeaconsLeavesEverySampleOnItsChannel)
{
    Block full(1);
    for (std::uint32_t i = 0; i < 170; ++i)
        full.entry(2, {26, 2, 3, 4, 5, 6, 7}, 100 + i);
    Bytes first = px10Block(1, 2, 20, 0);
    const Bytes burst = full.page(2048, 0xEE);
    first.insert(first.end(), burst.begin(), burst.end());
    // The first block stops two samples into a pass, so after the burst 3000 must go to Gear, the
    // third place. Any fill word counted as a sample would shift it.
    const Bytes after = px10Block(1, 2, 30, 3000);
    first.insert(first.end(), after.begin(), after.end());
    const Bytes second = px10Block(1, 2, 20, 9000);

    rawlog::Scratch scratch;
    const Px10Outcome outcome =
        runPx10(scratch, px10Setup({0x0100, 0x0100, 0x0101, 0xFFFF}), {first, second});
    ASSERT_TRUE(outcome.ok) << outcome.seen.back();

    // Sequence Rpm, Rpm, Gear; one frame a pass.
    ReferenceRun expected;
    expected.records.resize(2);
    referenceDecode(first, {0, 0, 1}, 1, expected);
    referenceDecode(second, {0, 0, 1}, 1, expected);

    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 23, 0);
    const auto rpm = littleEndianWords(Readback::dataOf(Readback::child(logger, 135, "Rpm")));
    const auto gear = littleEndianWords(Readback::dataOf(Readback::child(logger, 135, "Gear")));
    EXPECT_EQ(rpm, expected.records[0]);
    EXPECT_EQ(gear, expected.records[1]);
    EXPECT_EQ(expected.records[0].size(), 2u * expected.records[1].size());
    EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), expected.cycles * 10);
    ASSERT_EQ(BL5_getItemCount(logger, 137), static_cast<int>(expected.beaconTimes.size()));
    for (std::size_t i = 0; i < expected.beaconTimes.size(); ++i)
        EXPECT_EQ(Readback::value<std::uint32_t>(BL5_getItem(logger, 137, static_cast<int>(i)), 1018),
                  expected.beaconTimes[i])
            << "beacon " << i;
    EXPECT_EQ(std::count(rpm.begin(), rpm.end(), 0xEEEE) + std::count(gear.begin(), gear.end(), 0xEEEE), 0);
}

TEST(PX10Processor, RecordTablesCountFramesAndRefuseEmptyTables)
{
    // No run files are needed: the frame count comes from the record table.
    rawlog::Scratch scratch;
    EXPECT_EQ(runPx10(scratch, px10Setup({0x0300, 0xFFFF}), {}).framesPerCycle, 1u);
    EXPECT_EQ(runPx10(scratch, px10Setup({0x0300, 0x00FF, 0xFFFF}), {}).framesPerCycle, 1u);
    // The two conversions above may have left an output, which would spoil the check that the
    // failing one leaves none.
    std::filesystem::remove(scratch.path("out.vmf"));
    // A separator is not a channel, and the code behind 0xFFFF is not read, so this table counts
    // as empty.
    const Px10Outcome empty = runPx10(scratch, px10Setup({0x00FF, 0xFFFF, 0x0100}), {});
    EXPECT_FALSE(empty.ok);
    EXPECT_NE(std::find(empty.seen.begin(), empty.seen.end(), "Record table is empty."), empty.seen.end());
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
    const Px10Outcome notStorage = runPx10(scratch, Bytes(100, 1), {});
    EXPECT_FALSE(notStorage.ok);
    EXPECT_EQ(notStorage.seen.front(), "Failed to open output file.");
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
}

} // namespace
