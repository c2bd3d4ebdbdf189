/*
 * Drives the display logger's conversion end to end: setups and run blocks are built in memory,
 * written to a scratch folder and named in a request, and the VMF that comes out is read back item
 * by item. displaySetup and displayRun feed both the separate-file tests and the combined image
 * test. The expected numbers follow from the block layout, so a change to the entry, the page size
 * or the record table means working them out again. Failure tests collect messages through a
 * handler, which is installed before process is called.
 */
#include "loggers_combined.h"
#include "loggers_displaylogger.h"

#include "eculogs_ethernetecuprocessor.h"
#include "rawlog_builder.h"

#include <gtest/gtest.h>

namespace
{

using rawlog::Block;
using rawlog::Bytes;
using rawlog::Document;
using rawlog::Readback;

// Flags that take one piece out of an otherwise complete setup. With screen0 false a screen is
// still written, but with index 3, so it is the lookup of index 0 that fails.
struct DisplaySetup
{
    bool screen0 = true;
    bool recordTable = true;
    bool framePeriod = true;
};

// A kind-3 source in the container whose first source has an address value, and two bus sources
// of kind 9 and 8 with the same index.
Bytes displaySetup(const DisplaySetup& shape = {})
{
    Document doc;
    BL5_Item bus = Document::add(doc.root(), 9);
    BL5_Item speed = Document::add(bus, 100);
    Document::text(speed, 1002, "Speed");
    Document::set<std::uint8_t>(speed, 6006, 0);
    Document::set<std::uint16_t>(speed, 8020, 0x40);
    BL5_Item logger = Document::add(doc.root(), 23);
    for (const std::uint8_t busValue : {0, 1})
    {
        BL5_Item source = Document::add(logger, 235);
        Document::text(source, 1002, busValue ? "Bus1" : "Bus0");
        Document::set<std::uint16_t>(source, 1029, 1);
        // Both sources carry index 1, so this value alone separates them for the record table:
        // code 0x0901 finds the source with value 1, Bus1, and Bus0 stays out of the log.
        Document::set<std::uint8_t>(source, 1125, busValue);
    }
    BL5_Item screen = Document::add(logger, 105);
    Document::set<std::uint16_t>(screen, 1029, shape.screen0 ? 0 : 3);
    Document::text(screen, 2001, "dash.setup");
    if (shape.recordTable)
    {
        BL5_Item table = Document::add(screen, 109);
        Document::set<std::uint16_t>(table, 1019, 30);
        if (shape.framePeriod)
            Document::set<std::uint16_t>(table, 1067, 20);
        // The high byte is the kind and the low byte the index: 0x0300 picks Speed, 0x0901 picks
        // Bus1, and 0xFFFF ends the table. One pass is thus two samples, or 4 bytes, in a single
        // frame.
        Document::codes(table, {0x0300, 0x0901, 0xFFFF});
    }
    return doc.image();
}

// One block of 2048 bytes: 2 of id, a 12-byte beacon entry at 60 ms, a 2-byte end marker and 2032
// left for samples. With 500 cycles the pairs take 2000 bytes, and the 32 bytes of fill behind
// them are read as 8 more passes.
Bytes displayRun(int cycles)
{
    Block block(7);
    block.entry(2, {25, 6, 7, 8, 9, 10, 0}, 60).end();
    for (int k = 0; k < cycles; ++k)
        block.samplesBe16({static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(100 + k)});
    return block.page(2048);
}

TEST(DisplayLoggerProcessor, SetupAndRunFilesBecomeALog)
{
    rawlog::Scratch scratch;
    ryn::logger::ProcessRequest request;
    request.setupPath = scratch.write("setup.bin", displaySetup());
    request.runFiles = {scratch.write("run1.bin", displayRun(500)),
                        scratch.write("run2.bin", displayRun(500))};
    request.outputPath = scratch.wide("out.vmf");
    ryn::DisplayLoggerProcessor processor;
    ASSERT_TRUE(processor.process(request));
    // The 20 stored in the record table counts milliseconds, and the processor reports seconds as
    // a fraction.
    EXPECT_EQ(processor.framePeriod(), ulvo::Rational(20, 1000));

    Readback back(request.outputPath);
    BL5_Item logger = BL5_getItem(back.root(), 23, 0);
    // 2032 sample bytes a run: 508 passes of 4 bytes, all of them whole.
    EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 2u * 508 * 20);
    const Bytes speed = Readback::dataOf(Readback::child(logger, 135, "Speed"));
    ASSERT_EQ(speed.size(), 2u * 2 * 508);
    // Samples arrive high byte first and are stored low byte first, so the second Speed sample, 1,
    // begins with its 1 at byte 2.
    EXPECT_EQ(speed[2], 1);
    EXPECT_NE(Readback::child(logger, 135, "Bus1"), nullptr);
    EXPECT_EQ(Readback::child(logger, 135, "Bus0"), nullptr);
    // The second run's beacon is timed after the first run.
    EXPECT_EQ(Readback::value<std::uint32_t>(BL5_getItem(logger, 137, 1), 1018), 508u * 20 + 60);
    EXPECT_EQ(processor.notes().valueAt(L"notes/main/log/setup_file"), L"dash.setup");
}

TEST(DisplayLoggerProcessor, SetupsWithoutTheirPiecesFailWithTheirMessage)
{
    const std::vector<std::pair<DisplaySetup, std::string>> cases = {
        {{false, true, true}, "Failed to find screen 0."},
        {{true, false, true}, "Failed to find record table."},
    };
    rawlog::Scratch scratch;
    for (const auto& [shape, text] : cases)
    {
        ryn::DisplayLoggerProcessor processor;
        std::vector<std::string> seen;
        processor.setMessageHandler([&](const ulvo::String& m, ulvo::logging::Level)
                                    { seen.push_back(ulvo::toUtf8(m)); });
        ryn::logger::ProcessRequest request;
        request.setupPath = scratch.write("setup.bin", displaySetup(shape));
        request.runFiles = {scratch.write("a.bin", displayRun(3)), scratch.write("b.bin", displayRun(3))};
        request.outputPath = scratch.wide("out.vmf");
        EXPECT_FALSE(processor.process(request));
        // The specific text may come anywhere among the messages, because the general setup error
        // is reported as well.
        EXPECT_NE(std::find(seen.begin(), seen.end(), text), seen.end()) << text;
        EXPECT_NE(std::find(seen.begin(), seen.end(), "Error processing setup."), seen.end());
    }
    ryn::DisplayLoggerProcessor processor;
    ryn::logger::ProcessRequest noPeriod;
    // A record table without a frame period is no error: the processor falls back to 10 ms.
    noPeriod.setupPath = scratch.write("setup.bin", displaySetup({true, true, false}));
    noPeriod.runFiles = {scratch.write("a.bin", displayRun(3)), scratch.write("b.bin", displayRun(3))};
    noPeriod.outputPath = scratch.wide("out.vmf");
    ASSERT_TRUE(processor.process(noPeriod));
    EXPECT_EQ(processor.framePeriod(), ulvo::Rational(10, 1000));
}

TEST(DisplayLoggerProcessor, SeveralRunFilesWithoutASetupFail)
{
    rawlog::Scratch scratch;
    ryn::DisplayLoggerProcessor processor;
    std::vector<std::string> seen;
    processor.setMessageHandler([&](const ulvo::String& m, ulvo::logging::Level)
                                { seen.push_back(ulvo::toUtf8(m)); });
    ryn::logger::ProcessRequest request;
    request.runFiles = {scratch.write("a.bin", displayRun(3)), scratch.write("b.bin", displayRun(3))};
    request.outputPath = scratch.wide("out.vmf");
    EXPECT_FALSE(processor.process(request));
    ASSERT_FALSE(seen.empty());
    // A search limited to position 0 is a prefix test, so the wording after the colon is left
    // open.
    EXPECT_EQ(seen.back().rfind("Error processing log: ", 0), 0u);
}

TEST(CombinedImages, TheSetupAreaChoosesTheProcessor)
{
    rawlog::Scratch scratch;
    Bytes display = rawlog::combinedImage(displaySetup(), displayRun(10));
    // Loggers that drop the first four signature bytes are still recognised and processed.
    display[44] = display[45] = display[46] = display[47] = 0;
    const ulvo::String displayPath = scratch.write("display.bin", display);
    auto processor = ryn::logger::createProcessorForCombinedFile(displayPath);
    ASSERT_TRUE(processor);
    EXPECT_NE(dynamic_cast<ryn::DisplayLoggerProcessor*>(processor.get()), nullptr);
    EXPECT_TRUE(processor->processCombined(displayPath, scratch.wide("out.vmf")));

    Bytes copro =
        rawlog::combinedImage(Bytes{'C', 'O', 'P', 'R', 'O', ' ', 'E', 'L', 'O', 'G', ' ', '0'}, {});
    // The cast result is compared within the same expression because the returned owner is a
    // temporary that dies at its end.
    EXPECT_NE(dynamic_cast<ryn::EthernetEcuLogProcessor*>(
                  ryn::logger::createProcessorForCombinedFile(scratch.write("copro.bin", copro)).get()),
              nullptr);
    // The setup area starts at byte 44, so 43 bytes cannot even hold the header before it; the
    // answer is an empty pointer.
    EXPECT_FALSE(ryn::logger::createProcessorForCombinedFile(
        scratch.write("short.bin", Bytes(display.begin(), display.begin() + 43))));
    EXPECT_FALSE(ryn::logger::createProcessorForCombinedFile(
        scratch.write("other.bin", rawlog::combinedImage(Bytes(20, 'z'), {}))));
}

} // namespace
