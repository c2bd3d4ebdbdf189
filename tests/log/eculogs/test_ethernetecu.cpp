/*
 * Checks the way from an ECU's memory image to a log file and the way from a setup file back to a
 * container. Containers are assembled byte by byte here, so the reader is tested against a layout
 * that its own writer did not produce. The setup inside is packed and unpacked by the xz command,
 * which must be on the path. The processor tests join a container and log pages into one image,
 * convert it and read the output back, or expect a message and no output.
 */
#include "eculogs_coproelog.h"
#include "eculogs_ethernetecuprocessor.h"

#include "rawlog_builder.h"
#include "vmf_file.h"

#include "ulvo_exception.h"
#include "ulvo_memorystream.h"
#include "ulvo_pageecc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{

using rawlog::Block;
using rawlog::Bytes;
using rawlog::Document;
using rawlog::Readback;

// A file that cannot be opened gives an empty result, not an error.
Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The ECU log setup: sources matched by value 1029.
Bytes ecuSetup()
{
    Document doc;
    BL5_Item logger = Document::add(doc.root(), 32);
    // The indexes are what the record tables below refer to: code 0x0A05 reaches Oil and 0x0A02
    // reaches Water by their low byte.
    for (const auto& [name, index] :
         std::vector<std::pair<std::string, std::uint16_t>>{{"Oil", 5}, {"Water", 2}})
    {
        BL5_Item source = Document::add(logger, 100);
        Document::text(source, 1002, name);
        Document::set<std::uint16_t>(source, 1029, index);
    }
    // Present so that the writer test can show that item 137 is left out of the packed setup.
    Document::add(logger, 137);
    return doc.image();
}

// Compressed by the xz tool, not by the program's own codec.
Bytes xzTool(const rawlog::Scratch& scratch, const Bytes& plain)
{
    scratch.write("plain.bin", plain);
    // With -c the result goes to standard output, and the redirection makes the file. Both
    // plain.bin and plain.xz stay in the scratch folder and count in its file total.
    const std::string command = "xz -3 -k -c " + scratch.path("plain.bin") + " > " + scratch.path("plain.xz");
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readAll(scratch.path("plain.xz"));
}

// The container written from the byte table: loop time at 48, record table at 52, setup after.
Bytes coproContainer(const Bytes& packed, std::uint16_t loopWord,
                     const std::vector<std::pair<std::uint8_t, std::uint16_t>>& table)
{
    Bytes out;
    rawlog::putText(out, "COPRO ELOG 00V00");
    const std::size_t tableAt = 52;
    // One entry more than the table has, for the end mark: two entries put the setup at 52 + 4 * 3
    // = 64.
    const std::size_t setupAt = tableAt + 4 * (table.size() + 1);
    // The 16 signature bytes, these 13 offsets of 2 bytes and the 4 byte total size end at 46,
    // which is the first offset.
    std::vector<std::uint16_t> offsets(13, 0);
    offsets[0] = 46;
    offsets[6] = 48;
    offsets[7] = static_cast<std::uint16_t>(tableAt);
    // Offsets are 16 bits wide, so the table must stay small enough for the setup to start below
    // 65536.
    offsets[12] = static_cast<std::uint16_t>(setupAt);
    for (const std::uint16_t o : offsets)
        rawlog::putLe(out, o, 2);
    // The total size of the container, packed setup included.
    rawlog::putLe(out, setupAt + packed.size(), 4);
    // Two filler bytes take the place from 46 to 48, where the loop time must stand; the zero word
    // after it fills up to the table at 52.
    out.push_back(0);
    out.push_back(0);
    rawlog::putLe(out, loopWord, 2);
    rawlog::putLe(out, 0, 2);
    for (const auto& [rate, code] : table)
    {
        out.push_back(rate);
        out.push_back(0);
        rawlog::putLe(out, code, 2);
    }
    // The end mark has the size of an entry and carries 0xFF where the rate stands.
    rawlog::putLe(out, 0xFF, 4);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// Appends a spare area to each page, as the flash image has it. Bytes after the last whole page
// are dropped. The spare area needs at least 3 bytes for each 256 of the page, or the codes would
// be written past its end.
Bytes withEcc(const Bytes& pages, std::size_t page, std::size_t ecc)
{
    Bytes out;
    for (std::size_t p = 0; p < pages.size() / page; ++p)
    {
        const std::uint8_t* data = pages.data() + p * page;
        out.insert(out.end(), data, data + page);
        // For a page of 2048 the 8 chunks fill all 24 spare bytes; a larger spare area would keep
        // 0xFF in the rest.
        Bytes codes(ecc, 0xFF);
        for (std::size_t chunk = 0; chunk < page / 256; ++chunk)
            ulvo::computeBlockEcc(data + chunk * 256, codes.data() + chunk * 3);
        out.insert(out.end(), codes.begin(), codes.end());
    }
    return out;
}

TEST(EncodeLoopTime, MillisecondsMicrosecondsAndRefusals)
{
    EXPECT_EQ(ryn::encodeLoopTime(ulvo::Rational(1, 1000)), 1);
    // The top bit marks microseconds: 0x8000 + 250 = 0x80FA. Without it the word counts
    // milliseconds.
    EXPECT_EQ(ryn::encodeLoopTime(ulvo::Rational(250, 1000000)), 0x80FA);
    // 40 s is 40000 ms, more than the 15 bits below the mark can hold.
    EXPECT_THROW(ryn::encodeLoopTime(ulvo::Rational(40, 1)), ulvo::Exception);
    // A third of a microsecond is a whole number in neither unit.
    EXPECT_THROW(ryn::encodeLoopTime(ulvo::Rational(1, 3000000)), ulvo::Exception);
    // 32768 microseconds is one more than 15 bits hold, and 32.768 ms is not a whole number.
    EXPECT_THROW(ryn::encodeLoopTime(ulvo::Rational(0x8000, 1000000)), ulvo::Exception);
    EXPECT_EQ(ryn::decodeLoopTime(0x80FA), ulvo::Rational(250, 1000000));
    EXPECT_EQ(ryn::decodeLoopTime(2), ulvo::Rational(2, 1000));
}

TEST(CoproElog, ReadsTheTableToItsEndAndRefusesOtherSignaturesAndLayouts)
{
    const Bytes container = coproContainer({1, 2, 3}, 0x80FA, {{9, 0x0A05}, {3, 0x0A02}});
    ryn::CoproElog elog;
    ulvo::TConstMemRefStream stream(container.data(), static_cast<std::int64_t>(container.size()));
    ASSERT_EQ(elog.read(stream), 0);
    ASSERT_EQ(elog.recordTable.size(), 2u);
    // The entries keep the order of the table; they are not sorted by code.
    EXPECT_EQ(elog.recordTable[1].code, 0x0A02);
    EXPECT_EQ(elog.loopTimeWord, 0x80FA);
    EXPECT_EQ(elog.setupBytes, (Bytes{1, 2, 3}));

    Bytes other = container;
    other[0] = 'X';
    ulvo::TConstMemRefStream otherStream(other.data(), static_cast<std::int64_t>(other.size()));
    EXPECT_EQ(elog.read(otherStream), ryn::CoproElog::kBadSignature);
    // The container has 67 bytes, so the cuts leave 57, 37, 17 and 7: an end inside the second
    // table entry, twice inside the offsets, and inside the signature.
    for (const std::size_t cut : {10u, 30u, 50u, 60u})
    {
        ulvo::TConstMemRefStream shortStream(container.data(),
                                             static_cast<std::int64_t>(container.size() - cut));
        EXPECT_NE(elog.read(shortStream), 0) << cut;
    }
    // Written and read again by the program.
    ryn::CoproElog round;
    round.loopTimeWord = 5;
    round.recordTable = {{0, 0x0A01}};
    round.setupBytes = {9, 8};
    ulvo::TStdStringStream bytes;
    round.write(bytes);
    ulvo::TConstMemRefStream again(bytes.str().data(), static_cast<std::int64_t>(bytes.str().size()));
    // Reads into an object that was filled before, so the old setup and table must be replaced,
    // not extended.
    ASSERT_EQ(elog.read(again), 0);
    EXPECT_EQ(elog.loopTimeWord, 5);
    EXPECT_EQ(elog.setupBytes, (Bytes{9, 8}));
}

TEST(EthernetEcuLogProcessor, CombinedImageWithAnXzSetupBecomesALog)
{
    rawlog::Scratch scratch;
    // Rate code 9 stands for every 50th frame and 3 for every 5th, which gives 20 and 200 samples
    // in a pass of 1000 frames.
    const Bytes container = coproContainer(xzTool(scratch, ecuSetup()), 1, {{9, 0x0A05}, {3, 0x0A02}});
    // One pass: 20 samples of Oil, 200 of Water, 440 bytes; a page of 2048 holds 4.6 passes.
    Block block(1);
    block.end();
    // 2044 bytes of samples. Four whole passes take 1760 of them; the other 284 are an unfinished
    // pass and give no samples.
    for (int i = 0; i < 1022; ++i)
        block.samplesBe16({static_cast<std::uint16_t>(i)});
    const Bytes log = withEcc(block.page(2048), 2048, 24);
    const ulvo::String image = scratch.write("ecu.bin", rawlog::combinedImage(container, log));
    ryn::EthernetEcuLogProcessor processor;
    std::vector<std::string> seen;
    processor.setMessageHandler([&](const ulvo::String& m, ulvo::logging::Level)
                                { seen.push_back(ulvo::toUtf8(m)); });
    ASSERT_TRUE(processor.processCombined(image, scratch.wide("out.vmf"))) << seen.back();
    EXPECT_EQ(processor.framePeriod(), ulvo::Rational(1, 1000));

    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 32, 0);
    // Four passes of 1000 frames.
    EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 4000u);
    EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "Oil")).size(), 4u * 20 * 2);
    EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "Water")).size(), 4u * 200 * 2);
    // Only the work file was written beside the output, and it is gone.
    EXPECT_EQ(scratch.fileCount(), 4u);
}

TEST(EthernetEcuLogProcessor, BrokenContainersFailWithoutAnOutput)
{
    rawlog::Scratch scratch;
    const Bytes packed = xzTool(scratch, ecuSetup());
    Bytes corrupt = packed;
    // One damaged byte in the middle, so the stream still starts like a valid one.
    corrupt[corrupt.size() / 2] ^= 0x55;
    Bytes badSignature = coproContainer(packed, 1, {});
    badSignature[2] = 'x';
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {coproContainer(corrupt, 1, {}), "Error processing data: LZMA Error"},
        {coproContainer({}, 1, {}), "Error processing data: LZMA Error"},
        {Bytes(badSignature.begin(), badSignature.end()),
         "Error processing data: Invalid setup container (17)"},
    };
    for (const auto& [container, text] : cases)
    {
        ryn::EthernetEcuLogProcessor processor;
        std::vector<std::string> seen;
        processor.setMessageHandler([&](const ulvo::String& m, ulvo::logging::Level)
                                    { seen.push_back(ulvo::toUtf8(m)); });
        // No log pages follow: the container has to be refused on its own.
        const ulvo::String image = scratch.write("ecu.bin", rawlog::combinedImage(container, {}));
        EXPECT_FALSE(processor.processCombined(image, scratch.wide("out.vmf"))) << text;
        ASSERT_FALSE(seen.empty());
        // Compares the start of the message alone, since more text may follow it.
        EXPECT_EQ(seen.back().rfind(text, 0), 0u) << seen.back();
        // All cases use the same output path, so a file left by one would also show up in the
        // next.
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
    }
}

TEST(WriteCoproElogSetup, RecordTableOrderIndexesAndTheXzToolReadsTheSetup)
{
    rawlog::Scratch scratch;
    scratch.write("setup.vmf", ecuSetup());
    ryn::vmf::File file;
    ASSERT_TRUE(file.openSetup(scratch.wide("setup.vmf"))) << ulvo::toUtf8(file.lastError());
    auto channel = [](std::int32_t index, std::int64_t periodMs)
    {
        auto info = ryn::LogChannelInfo::create();
        info->channelIndex = index;
        // Periods are given in milliseconds and stored as fractions of a second.
        info->logRate = ryn::LogRate(ryn::LogRate::Kind::Fixed, ulvo::Rational(periodMs, 1000));
        return info;
    };
    // Divisors 50, 3 (left out) and 5 at a 1 ms loop.
    const std::vector<ryn::LogChannelInfo::Ptr> logged = {channel(5, 50), channel(7, 3), channel(2, 5)};
    ASSERT_EQ(ryn::writeCoproElogSetup(file, logged, scratch.wide("elog.bin")), 0);
    const Bytes written = readAll(scratch.path("elog.bin"));
    ryn::CoproElog elog;
    ulvo::TConstMemRefStream stream(written.data(), static_cast<std::int64_t>(written.size()));
    ASSERT_EQ(elog.read(stream), 0);
    ASSERT_EQ(elog.recordTable.size(), 2u);
    // The table is not in the order of the channels given, where index 5 came first. The code is
    // 0x0A00 plus the channel index.
    EXPECT_EQ(elog.recordTable[0].code, 0x0A02);
    EXPECT_EQ(elog.recordTable[0].rateCode, 3);
    EXPECT_EQ(elog.recordTable[1].code, 0x0A05);
    EXPECT_EQ(elog.recordTable[1].rateCode, 9);
    EXPECT_EQ(elog.loopTimeWord, 1);
    // Takes the packed setup out of its container, because the tool knows the bare stream alone.
    scratch.write("setup.xz", elog.setupBytes);
    const std::string command = "xz -d -c " + scratch.path("setup.xz") + " > " + scratch.path("setup.out");
    ASSERT_EQ(std::system(command.c_str()), 0);
    Readback setup(scratch.wide("setup.out"));
    ASSERT_TRUE(setup.ok());
    BL5_Item logger = BL5_getItem(setup.root(), 32, 0);
    EXPECT_EQ(BL5_getItemCount(logger, 100), 2);
    // The input had one such item; the sources next to it are both kept.
    EXPECT_EQ(BL5_getItemCount(logger, 137), 0);
    // A failure leaves an existing file as it was.
    file.setTimeBase(ulvo::Rational(40, 1));
    // A loop time of 40 s cannot be encoded. Here that comes back as an error number, not as an
    // exception.
    EXPECT_EQ(ryn::writeCoproElogSetup(file, logged, scratch.wide("elog.bin")), 14);
    EXPECT_EQ(readAll(scratch.path("elog.bin")), written);
}

} // namespace
