/*
 * Runs whole conversions through LoggerProcessor and looks at what comes out. Most tests build a
 * setup with tableSetup() and pages with rawlog::Block, join them with rawlog::combinedImage, pass
 * the file to processCombined and read the written log back as BL5 items. The page size set in the
 * LoggerInfo has to equal the one the blocks were laid out with, and it must be set before the
 * conversion starts. The last two tests go straight to the page reader, to its repair of flipped
 * bits and to the limits on page and ECC size.
 */
#include "process_loggerprocessor.h"

#include "rawlog_builder.h"
#include "vmf_file.h"

#include "ulvo_memorystream.h"
#include "ulvo_pageecc.h"
#include "ulvo_tempfile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

using rawlog::Block;
using rawlog::Bytes;
using rawlog::Document;
using rawlog::Readback;
using ryn::logger::ChannelRecord;
using ryn::logger::LoggerProcessor;

// The page size TableProcessor starts with; tests that use other pages replace it through
// setLoggerSerial.
constexpr std::size_t kPage = 256;

// Two channels in two frames of 10 ms, sources matched by their 16-bit index.
class TableProcessor : public LoggerProcessor
{
public:
    TableProcessor() : LoggerProcessor(32)
    {
        ryn::LoggerInfo info;
        info.pageSize = kPage;
        info.eccSize = 0;
        setLoggerSerial(info);
        // The handler captures this, so a processor must stay where it was made. The texts it
        // collects serve as failure output and are searched by saw().
        setMessageHandler([this](const ulvo::String& text, ulvo::logging::Level) { seen.push_back(text); });
    }
    bool processSetup() override
    {
        BL5_Item logger = loggerItem();
        if (!logger)
            return false;
        // A frame lasts 10 ms. The table has two frames, so a pass, which holds one sample of each
        // channel, lasts 20 ms; the expected times below are built on that.
        m_framePeriod = ulvo::Rational(10, 1000);
        std::vector<std::uint16_t> codes;
        // Without a readable record table there is nothing to decode by, and the setup counts as
        // failed.
        if (!readRecordTable(BL5_getItem(logger, 109, 0), codes))
            return false;
        createTableDecoder(codes);
        return true;
    }
    void configureSource(ChannelRecord& record) override
    {
        // 100 is the item number under which tableSetup() adds its sources, and index 1029 there
        // is what the low byte of a table code refers to.
        record.sourceType = 100;
        record.matchByByteIndex = false;
    }
    void useEcc(std::uint32_t ecc)
    {
        // Works on a copy of the current info, so the page size set before is kept.
        ryn::LoggerInfo info = loggerInfo();
        info.eccSize = ecc;
        setLoggerSerial(info);
    }
    bool saw(const std::string& text) const
    {
        for (const ulvo::String& s : seen)
            if (ulvo::toUtf8(s).find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<ulvo::String> seen;
};

// With `extras`: an output reading RPM that event channels link to, and a multiplexed source in a
// third slot of the second frame (kind 6, the masked kind).
Bytes tableSetup(bool extras = false)
{
    Document doc;
    BL5_Item logger = Document::add(doc.root(), 32);
    BL5_Item rpm = Document::add(logger, 100);
    Document::text(rpm, 1002, "RPM");
    Document::set<std::uint16_t>(rpm, 1029, 1);
    BL5_Item tps = Document::add(logger, 100);
    Document::text(tps, 1002, "TPS");
    Document::set<std::uint16_t>(tps, 1029, 2);
    BL5_Item table = Document::add(logger, 109);
    if (!extras)
    {
        // 0x0101 and 0x0102 are the sources with index 1 and 2. 0x00FF closes a frame and 0xFFFF
        // the table, which puts RPM in the first frame and TPS in the second.
        Document::codes(table, {0x0101, 0x00FF, 0x0102, 0xFFFF});
        return doc.image();
    }
    Document::codes(table, {0x0101, 0x00FF, 0x0102, 0x0603, 0xFFFF});
    BL5_Item mux = Document::add(logger, 100);
    Document::text(mux, 1002, "MUX");
    Document::set<std::uint16_t>(mux, 1029, 3);
    Document::set<std::uint32_t>(mux, 10035, 0x3);
    // The sub-items get no byte mask (10035) of their own; the conversion is expected to fill in
    // the source's 0x3.
    for (const std::uint32_t selector : {1u, 2u})
    {
        BL5_Item sub = Document::add(mux, 233);
        Document::text(sub, 1002, selector == 1 ? "M1" : "M2");
        Document::set<std::uint8_t>(sub, 6078, 4);
        Document::set<std::uint32_t>(sub, 10034, selector);
    }
    BL5_Item output = Document::add(logger, 107);
    Document::text(output, 1002, "Engine RPM");
    Document::set<std::int16_t>(output, 8030, 0);
    // The output points at the RPM source, and this is the link the conversion follows to build an
    // output for the event channel.
    BL5_createReference(output, 1, 1002, rpm);
    return doc.image();
}

// Cycle k carries RPM 1000 + k and TPS k, most significant byte first.
void addCycles(Block& block, int first, int count)
{
    // A pass takes four bytes, which decides how many fit on a page. The casts wrap at 65536, so
    // long logs hold the low 16 bits of the count.
    for (int k = first; k < first + count; ++k)
        block.samplesBe16({static_cast<std::uint16_t>(1000 + k), static_cast<std::uint16_t>(k)});
}

Bytes twoBlockLog()
{
    // The pages are filled exactly. A block has 2 bytes in front and 2 for its end, an entry takes
    // 12: the first page has 240 bytes left for 60 passes, the second 252 for 63. A different
    // count would leave padding, and padding is read as samples.
    Block one(1);
    // The entry is a beacon at 100 ms, dated 2024-03-05 10:20:30 and 50 hundredths, which comes
    // back as 500 milliseconds.
    one.entry(1, {24, 3, 5, 10, 20, 30, 50}, 100).end();
    addCycles(one, 0, 60);
    Block two(1);
    two.end();
    addCycles(two, 60, 63);
    Bytes log = one.page(kPage);
    const Bytes second = two.page(kPage);
    log.insert(log.end(), second.begin(), second.end());
    return log;
}

std::vector<std::uint16_t> values16(const Bytes& bytes)
{
    // Joins pairs of bytes with the less significant one first, the order in which the output
    // stores samples. A single byte at the end is left out, and empty data gives an empty result.
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return out;
}

TEST(LoggerProcessor, CombinedImageBecomesALogWithChannelsBeaconsAndNotes)
{
    rawlog::Scratch scratch;
    const ulvo::String image = scratch.write("run.bin", rawlog::combinedImage(tableSetup(), twoBlockLog()));
    TableProcessor processor;
    ASSERT_TRUE(processor.processCombined(image, scratch.wide("out.vmf")))
        << ulvo::toUtf8(processor.seen.back());

    Readback back(scratch.wide("out.vmf"));
    ASSERT_TRUE(back.ok());
    BL5_Item logger = BL5_getItem(back.root(), 32, 0);
    // The run time is 123 passes of two frames of 10 ms, 2460 ms.
    EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 123u * 2 * 10);
    const std::vector<std::uint16_t> rpm = values16(Readback::dataOf(Readback::child(logger, 135, "RPM")));
    ASSERT_EQ(rpm.size(), 123u);
    EXPECT_EQ(rpm.front(), 1000);
    EXPECT_EQ(rpm.back(), 1122);
    // Pass 61 lies in the second block, so this also shows that the blocks were joined without a
    // gap.
    EXPECT_EQ(values16(Readback::dataOf(Readback::child(logger, 135, "TPS"))).at(61), 61);
    EXPECT_NE(Readback::child(logger, 133, "TPS"), nullptr);

    ryn::vmf::File file;
    ASSERT_TRUE(file.open(scratch.wide("out.vmf"))) << ulvo::toUtf8(file.lastError());
    EXPECT_EQ(file.runTimeMs(), 2460u);
    ASSERT_EQ(file.sourceCount(), 2u);
    EXPECT_EQ(file.sourceAt(0)->info->name, L"RPM");
    EXPECT_TRUE(file.sourceAt(0)->hasData());
    EXPECT_EQ(file.sourceAt(0)->length, 123u * 2);
    ASSERT_EQ(file.markers().size(), 1u);
    const ryn::vmf::MarkerRecord& marker = file.markers().front();
    EXPECT_EQ(marker.time, 100u);
    EXPECT_EQ(marker.year, 2024);
    EXPECT_EQ(marker.month, 3);
    EXPECT_EQ(marker.milliseconds, 500);
    // Two channels with 123 samples each make 246.
    EXPECT_EQ(file.notes().valueAt(L"notes/main/log/total_samples"), L"246");
    EXPECT_FALSE(file.notes().valueAt(L"notes/main/log/run_time").empty());
    // The image and the log are the two files; a temporary file left in the folder would raise the
    // count.
    EXPECT_EQ(scratch.fileCount(), 2u);
}

TEST(LoggerProcessor, EventEntriesBecomeEventChannelsWithTheirTimes)
{
    Block block(1);
    // For an entry of type 7 the second byte is the number of payload chunks that follow, here
    // one.
    block.entry(7, {0, 1, 0, 0, 0, 0, 0}, 40);
    // One payload chunk: RPM = 0xABCD, then a zero code.
    block.raw({0x01, 0x01, 0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0}).end();
    addCycles(block, 0, 10);
    rawlog::Scratch scratch;
    const ulvo::String image =
        scratch.write("run.bin", rawlog::combinedImage(tableSetup(), block.page(kPage)));
    TableProcessor processor;
    ASSERT_TRUE(processor.processCombined(image, scratch.wide("out.vmf")));

    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 32, 0);
    BL5_Item data = Readback::child(logger, 135, "~Z:RPM");
    ASSERT_NE(data, nullptr);
    // Event bytes are kept in the order they were logged, unlike the samples of the run, which are
    // stored least significant byte first.
    EXPECT_EQ(Readback::dataOf(data), (Bytes{0xAB, 0xCD}));
    BL5_Item time = Readback::child(logger, 135, "~T:~Z:RPM");
    ASSERT_NE(time, nullptr);
    BL5_Item timeSource = BL5_getItem(time, 249, 0);
    ASSERT_NE(timeSource, nullptr);
    // The time of the entry, 40 ms, is stored as four bytes with the least significant first. It
    // belongs to a time source of its own, and the event's source refers to that one.
    EXPECT_EQ(Readback::dataOf(BL5_getItem(timeSource, 135, 0)), (Bytes{40, 0, 0, 0}));
    BL5_Item source = Readback::child(logger, 251, "~Z:RPM");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(BL5_getReference(source, 96), timeSource);
    // The event is a beacon too, dated 1/1 when no beacon came before.
    BL5_Item marker = BL5_getItem(logger, 137, 0);
    EXPECT_EQ(Readback::value<std::uint8_t>(marker, 1072), 1);
    EXPECT_EQ(Readback::value<std::uint8_t>(marker, 1074), 7);
}

TEST(LoggerProcessor, RecordChangeDropsTheHalfPassAndRetimesEntries)
{
    // Pages of 34 bytes: record 1 carries 7.5 passes, record 2 starts with a beacon at 5 ms.
    Block first(1);
    // The 34 bytes are 4 for the block, 28 for seven passes and 2 for the RPM half of an eighth.
    // On the second page a beacon and four passes take 32 bytes, and the 2 bytes of padding are
    // again half a pass that adds no sample.
    first.end();
    addCycles(first, 0, 7);
    first.samplesBe16({3000});
    // The number given to a Block is its record. A change from 1 to 2 means that the data no
    // longer continues, so the open half pass must not be completed with bytes from the new
    // record.
    Block second(2);
    second.entry(1, {24, 1, 1, 0, 0, 0, 0}, 5).end();
    addCycles(second, 10, 4);
    Bytes log = first.page(34);
    const Bytes next = second.page(34);
    log.insert(log.end(), next.begin(), next.end());
    rawlog::Scratch scratch;
    TableProcessor processor;
    ryn::LoggerInfo info = processor.loggerInfo();
    info.pageSize = 34;
    processor.setLoggerSerial(info);
    const ulvo::String image = scratch.write("run.bin", rawlog::combinedImage(tableSetup(), log));
    ASSERT_TRUE(processor.processCombined(image, scratch.wide("out.vmf")));
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 32, 0);
    const std::vector<std::uint16_t> rpm = values16(Readback::dataOf(Readback::child(logger, 135, "RPM")));
    // 7 whole passes of record 1 (the eighth was cut by the record change), then 4 of record 2.
    ASSERT_EQ(rpm.size(), 11u);
    EXPECT_EQ(rpm[6], 1006);
    EXPECT_EQ(rpm[7], 1010);
    EXPECT_EQ(values16(Readback::dataOf(Readback::child(logger, 135, "TPS"))).size(), 11u);
    // Entries of record 2 count from pass 7: 7 passes x 2 frames x 10 ms + 5 ms.
    EXPECT_EQ(Readback::value<std::uint32_t>(BL5_getItem(logger, 137, 0), 1018), 145u);
}

// The result of one conversion. The item in logger belongs to the file held by back, so it is
// usable only as long as back is.
struct PagedRun
{
    std::unique_ptr<Readback> back;
    BL5_Item logger = nullptr;
    std::vector<ulvo::String> seen;
};

// Converts blocks of one page size through the table processor.
PagedRun convertPages(const rawlog::Scratch& scratch, std::uint32_t page, const std::vector<Block>& blocks)
{
    Bytes log;
    for (const Block& block : blocks)
    {
        const Bytes bytes = block.page(page);
        log.insert(log.end(), bytes.begin(), bytes.end());
    }
    TableProcessor processor;
    ryn::LoggerInfo info = processor.loggerInfo();
    info.pageSize = page;
    processor.setLoggerSerial(info);
    const ulvo::String image = scratch.write("run.bin", rawlog::combinedImage(tableSetup(), log));
    PagedRun run;
    const bool ok = processor.processCombined(image, scratch.wide("out.vmf"));
    // Copied because the processor ends with this function while the tests still search its
    // messages.
    run.seen = processor.seen;
    EXPECT_TRUE(ok) << ulvo::toUtf8(processor.seen.back());
    run.back = std::make_unique<Readback>(scratch.wide("out.vmf"));
    run.logger = BL5_getItem(run.back->root(), 32, 0);
    return run;
}

// Returns the times (1018) of the markers whose type (1074) matches, in the order they are stored
// and not sorted, so a test can also see the order of the entries.
std::vector<std::uint32_t> markerTimes(BL5_Item logger, std::uint8_t type)
{
    std::vector<std::uint32_t> times;
    for (int i = 0; i < BL5_getItemCount(logger, 137); ++i)
        if (Readback::value<std::uint8_t>(BL5_getItem(logger, 137, i), 1074) == type)
            times.push_back(Readback::value<std::uint32_t>(BL5_getItem(logger, 137, i), 1018));
    return times;
}

TEST(LoggerProcessor, EventChunksContinueInTheNextBlock)
{
    Block first(1);
    // The entry announces three chunks but two fit in this block, so the third has to be taken
    // from the start of the next one, before that block's own entries.
    first.entry(7, {0, 3, 0, 0, 0, 0, 0}, 30);
    first.raw({0x01, 0x01, 0x11, 0x22, 0, 0, 0, 0, 0, 0, 0, 0});
    first.raw({0x02, 0x01, 0x33, 0x44, 0, 0, 0, 0, 0, 0, 0, 0});
    first.end();
    addCycles(first, 0, 2);
    Block second(1);
    // One chunk of 12 bytes can carry several values: here RPM and TPS, two bytes of code and two
    // of data each, and then a zero code. Both join the channels begun in the first block.
    second.raw({0x01, 0x01, 0x55, 0x66, 0x02, 0x01, 0x77, 0x88, 0, 0, 0, 0}).end();
    addCycles(second, 2, 5);
    rawlog::Scratch scratch;
    const PagedRun run = convertPages(scratch, 48, {first, second});
    EXPECT_EQ(Readback::dataOf(Readback::child(run.logger, 135, "~Z:RPM")), (Bytes{0x11, 0x22, 0x55, 0x66}));
    EXPECT_EQ(Readback::dataOf(Readback::child(run.logger, 135, "~Z:TPS")), (Bytes{0x33, 0x44, 0x77, 0x88}));
    // 2 passes, then 5 and the 3 passes of padding of the second page.
    EXPECT_EQ(values16(Readback::dataOf(Readback::child(run.logger, 135, "RPM"))).size(), 10u);
}

TEST(LoggerProcessor, ChangedStartMarkersAddABeaconAtTheBlockStart)
{
    std::vector<Block> blocks;
    // The fifth byte of the type 8 entry is the start marker. Neither the first marker nor the
    // repeated 1 adds a beacon; the change to 2 does. A page has 32 bytes, 16 for the block and
    // its entry and 16 for four passes, so there is no padding to shift the times.
    for (const std::uint8_t mark : {1, 1, 2})
    {
        Block block(1);
        block.entry(8, {0, 0, 0, 0, mark, 0, 0}, 0).end();
        addCycles(block, 0, 4);
        blocks.push_back(block);
    }
    rawlog::Scratch scratch;
    const PagedRun run = convertPages(scratch, 32, blocks);
    // Block 3 starts after 8 passes of 2 frames of 10 ms.
    EXPECT_EQ(markerTimes(run.logger, 4), (std::vector<std::uint32_t>{160}));
}

TEST(LoggerProcessor, PartialFirstPassIsSkippedAndTimesCountFromTheFirstWholeOne)
{
    // The run starts 2 bytes into a pass (at TPS): those are skipped, and later entries move 10 ms
    // back; one that would fall before the run is written at 0.
    Block first(1);
    first.entry(8, {2, 0, 0, 0, 0, 0, 0}, 0).entry(1, {24, 1, 1, 0, 0, 0, 0}, 5).end();
    // 999 is the TPS value of the pass that was cut. If it were not skipped, the channels would
    // change places and RPM would begin with 999.
    first.samplesBe16({999});
    addCycles(first, 0, 3);
    Block second(1);
    second.entry(1, {24, 1, 1, 0, 0, 0, 0}, 25).entry(1, {24, 1, 1, 0, 0, 0, 0}, 5).end();
    addCycles(second, 3, 3);
    rawlog::Scratch scratch;
    const PagedRun run = convertPages(scratch, 56, {first, second});
    const std::vector<std::uint16_t> rpm =
        values16(Readback::dataOf(Readback::child(run.logger, 135, "RPM")));
    ASSERT_FALSE(rpm.empty());
    EXPECT_EQ(rpm.front(), 1000);
    // The beacon in the first block keeps its 5. In the second, 25 becomes 15, and 5 would become
    // -5 and is held at 0.
    EXPECT_EQ(markerTimes(run.logger, 1), (std::vector<std::uint32_t>{5, 15, 0}));
}

TEST(LoggerProcessor, BeaconsBeyondFiveThousandAreTruncatedWithOneNotice)
{
    Block block(1);
    for (int i = 0; i < 6000; ++i)
        block.entry(1, {24, 1, 1, 0, 0, 0, 0}, static_cast<std::uint32_t>(i));
    block.end();
    addCycles(block, 0, 1);
    rawlog::Scratch scratch;
    // The page is 6000 entries of 12 bytes plus 8: 4 for the block and 4 for a single pass.
    const PagedRun run = convertPages(scratch, 6000 * 12 + 8, {block});
    EXPECT_EQ(BL5_getItemCount(run.logger, 137), 5000);
    EXPECT_NE(std::find(run.seen.begin(), run.seen.end(),
                        L"Attempting to insert an excessive beacon count 6000.  Truncating to 5000"),
              run.seen.end());
}

// 1100 pages of 4096 bytes: more than 1 MiB for each of the two channels.
Bytes longSpillingLog()
{
    Bytes log;
    for (int page = 0; page < 1100; ++page)
    {
        Block block(1);
        block.end();
        // A page of 4096 bytes holds 1023 passes after the 4 bytes of the block. With 1100 pages a
        // channel gets 1,125,300 samples, about 2.25 million bytes.
        addCycles(block, page * 1023, 1023);
        const Bytes bytes = block.page(4096);
        log.insert(log.end(), bytes.begin(), bytes.end());
    }
    return log;
}

// Spill files of sample stores in the temporary folder.
std::size_t spillFileCount()
{
    // The temporary folder is shared, so files of other runs may be counted too. The tests compare
    // a count from before with one from after and do not expect zero.
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ulvo::toUtf8(ulvo::fs::tempPath())))
        n += entry.path().filename().string().starts_with("Channel-") ? 1 : 0;
    return n;
}

TEST(LoggerProcessor, LongChannelsSpillToTemporaryFilesThatAreGoneAfterwards)
{
    rawlog::Scratch scratch;
    const ulvo::String image =
        scratch.write("run.bin", rawlog::combinedImage(tableSetup(), longSpillingLog()));
    const std::size_t before = spillFileCount();
    {
        // The scope destroys the processor before the files are counted again. Inside it, the
        // empty path shows that the store had given up its file name by the end of the conversion.
        TableProcessor processor;
        ryn::LoggerInfo info = processor.loggerInfo();
        info.pageSize = 4096;
        processor.setLoggerSerial(info);
        ASSERT_TRUE(processor.processCombined(image, scratch.wide("out.vmf")));
        EXPECT_TRUE(processor.records().get(0x0101).store().filePath().empty());
    }
    EXPECT_EQ(spillFileCount(), before);
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 32, 0);
    const std::vector<std::uint16_t> rpm = values16(Readback::dataOf(Readback::child(logger, 135, "RPM")));
    ASSERT_EQ(rpm.size(), 1100u * 1023);
    // Index 700000 is deep in the spilled part. The expected value wraps: 701000 - 10 * 65536 =
    // 45640.
    EXPECT_EQ(rpm[700000], static_cast<std::uint16_t>(1000 + 700000));
}

// Many channels and no setup, so that long stretches of samples are stored on helper threads.
class WideRunProcessor : public LoggerProcessor
{
public:
    // The table is given directly instead of being read from a setup, so the decoder is ready
    // before run() is called. There is no 0x00FF in it, so the channels share one frame of 1 ms.
    explicit WideRunProcessor(const std::vector<std::uint16_t>& codes) : LoggerProcessor(32)
    {
        ryn::LoggerInfo info;
        info.pageSize = 4096;
        info.eccSize = 0;
        setLoggerSerial(info);
        m_framePeriod = ulvo::Rational(1, 1000);
        createTableDecoder(codes);
    }
    bool processSetup() override { return true; }
    void configureSource(ChannelRecord&) override {}
    // Takes a bare log run, without the header and setup that processCombined expects.
    bool run(const ulvo::String& path) { return processLogRun(path); }
};

// Stretches are gathered while those before are stored, more of them than are ever in flight,
// and a block with an entry comes between two: every channel keeps each of its samples.
TEST(LoggerProcessor, AWideRunStoredOnHelperThreadsKeepsEverySample)
{
    constexpr std::size_t kChannels = 12;
    constexpr std::size_t kRunPage = 4096;
    std::vector<std::uint16_t> codes;
    for (std::size_t j = 0; j < kChannels; ++j)
        codes.push_back(static_cast<std::uint16_t>(0x0101 + j));
    codes.push_back(0xFFFF);
    Bytes log;
    Bytes stream;
    std::uint32_t seed = 99;
    for (int page = 0; page < 2700; ++page)
    {
        Block block(1);
        if (page == 1200)
            block.entry(1, {24, 1, 1, 0, 0, 0, 0}, 5);
        block.end();
        // Sized to fill the page exactly, because padding would be read as samples that are
        // missing from stream. The block has to be ended first, or its closing bytes would not be
        // counted.
        Bytes samples(kRunPage - block.bytes().size());
        for (std::uint8_t& byte : samples)
            byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        stream.insert(stream.end(), samples.begin(), samples.end());
        const Bytes bytes = block.raw(samples).page(kRunPage);
        log.insert(log.end(), bytes.begin(), bytes.end());
    }
    rawlog::Scratch scratch;
    const ulvo::String path = scratch.write("run.bin", log);
    // Rounds down. A pass has 24 bytes, and 4092 bytes on a page are 170.5 passes, so passes run
    // across page borders. The stream ends with half a pass, which must not be stored.
    const std::size_t passes = stream.size() / (2 * kChannels);
    // The second conversion gathers into the buffers the first one left.
    for (int conversion = 0; conversion < 2; ++conversion)
    {
        WideRunProcessor processor(codes);
        ASSERT_TRUE(processor.run(path));
        for (std::size_t j = 0; j < kChannels; ++j)
        {
            // Stored least significant byte first.
            Bytes expected;
            // Picks the two bytes of channel j out of each pass and swaps them, because the log
            // has the more significant byte first.
            for (std::size_t pass = 0; pass < passes; ++pass)
            {
                const std::size_t at = (pass * kChannels + j) * 2;
                expected.push_back(stream[at + 1]);
                expected.push_back(stream[at]);
            }
            const ChannelRecord& record = processor.records().get(codes[j]);
            Bytes stored(record.storedBytes());
            // Reads through the store itself; this run writes no log file, so there is no output
            // to look into.
            record.store().read(0, stored.data(), stored.size());
            EXPECT_TRUE(stored == expected)
                << "conversion " << conversion << ", channel " << j << ": " << stored.size() << " bytes";
        }
    }
}

TEST(LoggerProcessor, MultiplexedSourcesAndEventLinksComeFromTheSetup)
{
    Block block(1);
    block.entry(7, {0, 1, 0, 0, 0, 0, 0}, 40);
    block.raw({0x01, 0x01, 0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0}).end();
    // Passes of RPM, TPS and MUX: selector 1, then 2, then 3 (no sub-channel).
    block.samplesBe16({1000, 1}).raw({0x01, 0xAA});
    block.samplesBe16({1001, 2}).raw({0x02, 0xBB});
    block.samplesBe16({1002, 3}).raw({0x03, 0xCC});
    rawlog::Scratch scratch;
    const ulvo::String image =
        scratch.write("run.bin", rawlog::combinedImage(tableSetup(true), block.page(2 + 24 + 2 + 18)));
    TableProcessor processor;
    ryn::LoggerInfo info = processor.loggerInfo();
    // The page is the same sum as above: 2 + 24 + 2 bytes for the block, its entry and the chunk,
    // and 18 for three passes of three samples.
    info.pageSize = 46;
    processor.setLoggerSerial(info);
    ASSERT_TRUE(processor.processCombined(image, scratch.wide("out.vmf")))
        << ulvo::toUtf8(processor.seen.back());

    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 32, 0);
    // The inherited mask 0x3 takes in both bytes, so a sub-channel stores whole samples. M1 keeps
    // 01 AA when the selector moves on to 2 and 3; M2 is zero until selector 2 and then keeps 02
    // BB. Both have as many samples as MUX.
    EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "M1")),
              (Bytes{0x01, 0xAA, 0x01, 0xAA, 0x01, 0xAA}));
    EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "M2")), (Bytes{0, 0, 0x02, 0xBB, 0x02, 0xBB}));
    EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "MUX")).size(), 6u);
    // The multiplex items without a byte mask were given the source's.
    BL5_Item mux = Readback::child(logger, 100, "MUX");
    EXPECT_EQ(Readback::value<std::uint32_t>(BL5_getItem(mux, 233, 1), 10035), 0x3u);

    BL5_Item linked = Readback::child(logger, 107, "~Z:Engine RPM");
    // The event gets an output of its own, linked to the source ~Z:RPM, and the original output
    // refers to it through reference 97.
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(BL5_getReference(linked, 1), Readback::child(logger, 251, "~Z:RPM"));
    EXPECT_EQ(BL5_getReference(Readback::child(logger, 107, "Engine RPM"), 97), linked);
}

TEST(LoggerProcessor, SingleBitFlipsAreRepairedAndPageZeroDamageFails)
{
    const Bytes log = twoBlockLog();
    Bytes withEcc;
    // Puts the 3 code bytes of a 256-byte page directly behind that page, the layout a reader
    // expects once the ECC size is 3.
    for (std::size_t page = 0; page < log.size() / kPage; ++page)
    {
        withEcc.insert(withEcc.end(), log.begin() + page * kPage, log.begin() + (page + 1) * kPage);
        std::uint8_t code[3];
        ulvo::computeBlockEcc(log.data() + page * kPage, code);
        withEcc.insert(withEcc.end(), code, code + 3);
    }
    rawlog::Scratch scratch;
    // The bits are the first of the page, the last of its first byte, one in the middle and the
    // very last.
    for (const int bit : {0, 7, 100 * 8 + 3, 255 * 8 + 7})
    {
        Bytes damaged = withEcc;
        damaged[static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(1 << (bit % 8));
        TableProcessor processor;
        processor.useEcc(3);
        const ulvo::String image = scratch.write("run.bin", rawlog::combinedImage(tableSetup(), damaged));
        ASSERT_TRUE(processor.processCombined(image, scratch.wide("out.vmf")))
            << bit << ulvo::toUtf8(processor.seen.back());
        EXPECT_TRUE(processor.saw("Page 0: recovered single bit corruption.")) << bit;
        Readback back(scratch.wide("out.vmf"));
        BL5_Item logger = BL5_getItem(back.root(), 32, 0);
        EXPECT_EQ(values16(Readback::dataOf(Readback::child(logger, 135, "RPM"))).front(), 1000) << bit;
    }
    // Two flipped bits in one page are more than the code can correct, so the page has to be
    // reported as corrupted and not be changed into something else.
    Bytes twoFlips = withEcc;
    twoFlips[10] ^= 1;
    twoFlips[20] ^= 1;
    TableProcessor processor;
    processor.useEcc(3);
    const ulvo::String image = scratch.write("run.bin", rawlog::combinedImage(tableSetup(), twoFlips));
    processor.processCombined(image, scratch.wide("bad.vmf"));
    EXPECT_TRUE(processor.saw("Page 0 corrupted."));
    EXPECT_TRUE(processor.saw("Error processing data: Unrecoverable ECC error"));
}

TEST(LoggerProcessor, CombinedHeadersOutsideTheFileFailWithTheirMessage)
{
    rawlog::Scratch scratch;
    const Bytes setup = tableSetup();
    // Bytes 36 to 43 hold an offset with the least significant byte first. Here it becomes 44, the
    // place right behind the header.
    Bytes equalOffsets = rawlog::combinedImage(setup, {});
    equalOffsets[36] = 44;
    for (int i = 37; i < 44; ++i)
        equalOffsets[static_cast<std::size_t>(i)] = 0;
    Bytes pastEnd = rawlog::combinedImage(setup, {});
    // Byte 40 is the fifth of that offset, so a 1 there adds 4 GiB and points far beyond the end
    // of the file.
    pastEnd[40] = 1;
    Bytes badSignature = rawlog::combinedImage(setup, {});
    badSignature[3] = 'X';
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {equalOffsets, "File does not appear to contain a valid setup area."},
        {pastEnd, "File does not appear to contain a valid setup area."},
        {badSignature, "Invalid file (not a combined log + setup)."},
        {Bytes(43, 'E'), "Invalid file (not a combined log + setup)."},
    };
    // The last case has 43 bytes, one less than the header, and must be refused with the signature
    // message before any offset is read. None of the cases may leave an output file.
    for (const auto& [bytes, text] : cases)
    {
        TableProcessor processor;
        EXPECT_FALSE(processor.processCombined(scratch.write("in.bin", bytes), scratch.wide("out.vmf")))
            << text;
        EXPECT_TRUE(processor.saw("Error processing data: " + text)) << text;
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
    }
    // No log data at all still gives a log with the setup and notes.
    TableProcessor processor;
    EXPECT_TRUE(processor.processCombined(scratch.write("in.bin", rawlog::combinedImage(setup, {})),
                                          scratch.wide("out.vmf")));
}

TEST(LoggerProcessor, EveryTruncatedImageEndsCleanlyAndKeepsAnExistingOutput)
{
    const Bytes whole = rawlog::combinedImage(tableSetup(), twoBlockLog());
    rawlog::Scratch scratch;
    const Bytes previous = {'o', 'l', 'd'};
    scratch.write("out.vmf", previous);
    // Goes byte by byte through the first 700 lengths, where header and setup are cut at each
    // position, and then in steps of 13 to keep the number of conversions down.
    for (std::size_t length = 0; length < whole.size(); length += length < 700 ? 1 : 13)
    {
        TableProcessor processor;
        const ulvo::String image = scratch.write("in.bin", Bytes(whole.begin(), whole.begin() + length));
        // Some shortened images still convert, and the log then replaces the old output. It is put
        // back so that the next failure again has something to preserve.
        if (processor.processCombined(image, scratch.wide("out.vmf")))
        {
            scratch.write("out.vmf", previous);
            continue;
        }
        std::ifstream kept(scratch.path("out.vmf"), std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(kept), {}), previous) << length;
    }
    // The input and the output are left over; none of the conversions may leave a temporary file
    // behind.
    EXPECT_EQ(scratch.fileCount(), 2u);
}

TEST(LoggerProcessor, CancellingWritesNothing)
{
    rawlog::Scratch scratch;
    const ulvo::String image = scratch.write("run.bin", rawlog::combinedImage(tableSetup(), twoBlockLog()));
    TableProcessor processor;
    int asked = 0;
    // The callback allows two steps and refuses the third, so the conversion has begun when it is
    // stopped.
    processor.setContinueCallback([&] { return ++asked < 3; });
    EXPECT_FALSE(processor.processCombined(image, scratch.wide("out.vmf")));
    EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
}

// Pages are read ahead and samples gathered and spilled on other threads: a cancel at any block
// of a long run still ends the conversion with nothing written and no spill file left.
TEST(LoggerProcessor, CancellingALongSpillingRunAnywhereWritesNothing)
{
    rawlog::Scratch scratch;
    const ulvo::String image =
        scratch.write("run.bin", rawlog::combinedImage(tableSetup(), longSpillingLog()));
    const std::size_t before = spillFileCount();
    // The run has 1100 pages, so the cancel comes at the very start, in the middle and close to
    // the end.
    for (const int cancelAt : {3, 300, 900, 1100})
    {
        {
            TableProcessor processor;
            ryn::LoggerInfo info = processor.loggerInfo();
            info.pageSize = 4096;
            processor.setLoggerSerial(info);
            int asked = 0;
            processor.setContinueCallback([&] { return ++asked < cancelAt; });
            EXPECT_FALSE(processor.processCombined(image, scratch.wide("out.vmf"))) << cancelAt;
            // Shows that the conversion got as far as the refusal; a failure for some other reason
            // before it would leave asked smaller.
            EXPECT_GE(asked, cancelAt);
        }
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf"))) << cancelAt;
        EXPECT_EQ(spillFileCount(), before) << cancelAt;
    }
}

TEST(LoggerProcessor, MessagesKeepErrorsAndWarningsUpToTheCapWithOneNotice)
{
    TableProcessor processor;
    // Info reaches the message handler but not the text that is collected.
    processor.report(L"only for the signal", ulvo::logging::Level::Info);
    EXPECT_TRUE(processor.messagesText().empty());
    const ulvo::String chunk(wxString(L'x', 1000));
    // Forty messages of 1000 characters are more than the text takes. The limit checked below
    // leaves room beyond 32767 for one whole message and the closing notice.
    for (int i = 0; i < 40; ++i)
        processor.report(chunk, i % 2 ? ulvo::logging::Level::Warning : ulvo::logging::Level::Error);
    const ulvo::String text = processor.messagesText();
    EXPECT_TRUE(text.StartsWith(L"Error: x"));
    EXPECT_TRUE(text.EndsWith(L"\n\n... further messages truncated ..."));
    EXPECT_LT(text.length(), 32767u + 1100u);
    const std::size_t before = processor.seen.size();
    // Once the notice is there the text no longer changes, but the handler still gets the message.
    processor.report(L"late", ulvo::logging::Level::Error);
    EXPECT_EQ(processor.messagesText(), text);
    EXPECT_EQ(processor.seen.size(), before + 1);
}

TEST(LoggerProcessor, LoggerInfoFixesAnEccSizeTooSmallForThePage)
{
    rawlog::Scratch scratch;
    // A page of 2048 bytes has eight pieces of 256 with 3 code bytes each, so it needs 24. A size
    // of 20 is raised to that, 30 is enough and stays, and 0 means no ECC and is left alone.
    const std::vector<std::pair<int, std::uint32_t>> cases = {{0, 0}, {20, 24}, {30, 30}};
    for (const auto& [ecc, expected] : cases)
    {
        const std::string text =
            "Logger\r\nSerial Number: 77\r\nPageSize: 2048\r\nECCSize: " + std::to_string(ecc) + "\r\n";
        TableProcessor processor;
        processor.readLoggerInfo(scratch.write("info.txt", Bytes(text.begin(), text.end())));
        EXPECT_EQ(processor.loggerInfo().eccSize, expected) << ecc;
        EXPECT_EQ(processor.loggerInfo().serialNumber, "77");
    }
}

TEST(LogRunReader, EveryFlippedBitOfAPieceOrItsCodeIsRepaired)
{
    struct Listener : ulvo::ECCStreamMessage
    {
        void message(const ulvo::String& text) override { last = text; }
        ulvo::String last;
    };
    Bytes page(256);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<std::uint8_t>(i * 37 + 11);
    Bytes stored = page;
    // Makes room for the 3 code bytes behind the page before computeBlockEcc writes them there.
    stored.resize(259);
    ulvo::computeBlockEcc(page.data(), stored.data() + 256);
    // Covers 2072 bits, 2048 of data and 24 of the code. A flip in the code must leave the page
    // unchanged and still be reported.
    for (std::size_t bit = 0; bit < stored.size() * 8; ++bit)
    {
        Bytes damaged = stored;
        damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        ulvo::TConstMemRefStream stream(damaged.data(), static_cast<std::int64_t>(damaged.size()));
        Listener listener;
        ryn::logger::LogRunReader reader(stream, 256, 3, damaged.size(), &listener, L"run");
        std::vector<std::uint8_t> block;
        ASSERT_TRUE(reader.readBlock(block)) << bit;
        EXPECT_EQ(block, page) << bit;
        EXPECT_FALSE(listener.last.empty()) << bit;
        // The stream holds a single page, so a second read has to answer false.
        EXPECT_FALSE(reader.readBlock(block));
    }
}

TEST(LogRunReader, GeometryOutsideTheLoggersRangeIsRefused)
{
    // An ECC size needs a page made of whole 256-byte pieces, which 128 and 300 are not, and 2048
    // with 20 is short of the 24 bytes its eight pieces need. The pages of 16 bytes and 2 MiB are
    // refused for their size alone, while 32 without ECC is accepted.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> bad = {
        {16, 0}, {128, 3}, {2048, 20}, {300, 6}, {2u << 20, 0}};
    for (const auto& [page, ecc] : bad)
        EXPECT_THROW(ryn::logger::checkLoggerGeometry(page, ecc), ulvo::Exception) << page << "/" << ecc;
    EXPECT_NO_THROW(ryn::logger::checkLoggerGeometry(32, 0));
    EXPECT_NO_THROW(ryn::logger::checkLoggerGeometry(2048, 24));
}

} // namespace
