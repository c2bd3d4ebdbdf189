/*
 * Converts synthetic RK2 logs with RK2Processor and compares the output with expectations gathered
 * while the log was built. rk2Log writes pages of samples and records which of them must survive,
 * rk2Setup gives the matching setup file, and runRk2 converts the files under the names of the
 * call table it is given. The information text decides page and ECC size, so it has to agree with
 * how the pages were written. Other tests cover repair of bit errors, cancelling, the rules of the
 * information text and the conversion of a setup without a log.
 */
#include "legacy_fixtures.h"
#include "legacy_rk2processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace
{

using legacyfix::Bytes;
using rawlog::Readback;

// The log and what a correct conversion must yield from it, built together so that the two cannot
// drift apart.
struct Rk2Log
{
    Bytes log;
    // Expected samples per channel name, and beacons (code, time).
    std::map<std::string, std::vector<std::uint16_t>> samples;
    int cycles = 0;
};

// Entries A, B, UNDEFINED, A (codes 1, 245, 0, 1), two ticks of 10 ms per cycle. Pages of 256
// bytes: run 1 has a page with one beacon (30 cycles) and one without (31 cycles and 2 samples
// that the run change drops); run 2 has one page with a beacon at 5 ms.
Rk2Log rk2Log(bool ecc)
{
    const std::vector<std::string> entries{"A", "B", "UNDEFINED", "A"};
    Rk2Log out;
    // Sample values count up over the whole log, so a lost, repeated or swapped sample shows. The
    // first cycle is A 100, B 101, UNDEFINED 102, A 103, which gives A two samples per cycle.
    std::uint16_t next = 100;
    // The cursor and pending samples belong to the caller because a cycle may run on from one page
    // to the next within a run. Samples move from pending to the expected lists once their cycle
    // is complete.
    const auto page = [&](std::uint16_t run, const std::vector<Bytes>& beacons, std::size_t& cursor,
                          std::vector<std::pair<std::string, std::uint16_t>>& pending)
    {
        Bytes data;
        rawlog::putLe(data, run, 2);
        for (const Bytes& b : beacons)
            legacyfix::append(data, b);
        // 0xFFFF ends the list of beacons; it is present even when the page has none.
        rawlog::putLe(data, 0xFFFF, 2);
        // A page without beacons has 256 - 4 = 252 bytes left, 126 samples or 31 cycles and 2
        // samples. A beacon takes 12 bytes, which leaves 240 bytes, exactly 30 cycles.
        while (data.size() < 256)
        {
            rawlog::putBe(data, next, 2);
            pending.emplace_back(entries[cursor], next++);
            if (++cursor == entries.size())
            {
                cursor = 0;
                ++out.cycles;
                for (const auto& [name, v] : pending)
                    out.samples[name].push_back(v);
                pending.clear();
            }
        }
        // The ECC bytes follow the 256 data bytes and do not count towards the page size.
        legacyfix::append(out.log, legacyfix::eccPage(data, ecc));
    };
    std::size_t cursor = 0;
    std::vector<std::pair<std::string, std::uint16_t>> pending;
    page(1, {legacyfix::beacon(40, 24, 5, 17, 13, 14, 15, 99, 1000)}, cursor, pending);
    page(1, {}, cursor, pending);
    // Guards the fixture: without an unfinished cycle here the test would no longer show that a
    // run change drops one.
    EXPECT_EQ(cursor, 2u);
    // A new run starts at the first entry again. The dropped samples were 344 and 345, and the
    // counter is not set back, so run 2 begins with 346.
    cursor = 0;
    pending.clear();
    page(2, {legacyfix::beacon(31, 24, 5, 17, 13, 20, 0, 0, 5)}, cursor, pending);
    return out;
}

Bytes rk2Setup(bool compressedSection = false)
{
    // The document defines A and B but no source for code 0, which the converter has to supply as
    // UNDEFINED.
    const Bytes document = legacyfix::setupDocument(28, {{"A", 0, 3}, {"B", 3}});
    return legacyfix::rkSetupFile(10, {1, 0xFF, 245, 0, 0xFF, 1},
                                  compressedSection ? legacyfix::compressed(document) : document);
}

struct Rk2Run
{
    bool ok = false;
    std::vector<std::string> messages;
    bool has(const std::string& text) const
    {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
};

// The default query has no callback, so the conversion runs to its end.
Rk2Run runRk2(const rawlog::Scratch& scratch, const ryn::legacy::RK2Files& files,
              ryn::legacy::ContinueQuery query = {})
{
    ryn::legacy::RK2Processor processor;
    Rk2Run run;
    processor.messageSignal.connect([&](const ulvo::String& m) { run.messages.push_back(ulvo::toUtf8(m)); });
    run.ok = processor.downloadLog(scratch.wide(files.log), scratch.wide(files.setup),
                                   scratch.wide("out.vmf"), scratch.wide(files.information), query);
    return run;
}

std::vector<std::uint16_t> samplesOf(BL5_Item logger, const std::string& name)
{
    const Bytes data = Readback::dataOf(Readback::child(logger, 135, name));
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        out.push_back(static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8)));
    return out;
}

// Both call tables' file names; the download files carry ECC bytes, the raw files a compressed
// setup section.
TEST(RK2Processor, ConvertsTheFilesOfEachCallTable)
{
    for (const bool download : {true, false})
    {
        SCOPED_TRACE(download);
        rawlog::Scratch scratch;
        const auto& files = download ? ryn::legacy::kRK2DownloadFiles : ryn::legacy::kRK2RawFiles;
        const Rk2Log log = rk2Log(download);
        scratch.write(files.log, log.log);
        scratch.write(files.setup, rk2Setup(!download));
        // Mixed case, spaces around the colon and a lone carriage return as line end are all to be
        // accepted. The ECC size is 3 for the pages with ECC bytes and 0 for those without.
        scratch.write(
            files.information,
            Bytes{'R', 'K',  '2', ' ', 'u', 'n', 'i', 't', '\n', 'P', 'a',
                  'g', 'e',  'S', 'i', 'z', 'e', ' ', ':', ' ',  '2', '5',
                  '6', '\r', 'E', 'C', 'C', 's', 'i', 'z', 'e',  ':', std::uint8_t(download ? '3' : '0'),
                  '\n'});
        const Rk2Run run = runRk2(scratch, files);
        ASSERT_TRUE(run.ok) << (run.messages.empty() ? "" : run.messages.back());
        EXPECT_TRUE(run.has("Page size: 256, ECC size: "));
        EXPECT_EQ(scratch.fileCount(), 4u);
        Readback back(scratch.wide("out.vmf"));
        ASSERT_TRUE(back.ok());
        BL5_Item logger = BL5_getItem(back.root(), 28, 0);
        EXPECT_EQ(log.cycles, 91);
        // The first cycle is at time 0, so 91 cycles span 90 steps.
        EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 90u * 10 * 100);
        for (const std::string name : {"A", "B", "UNDEFINED"})
            EXPECT_EQ(samplesOf(logger, name), log.samples.at(name)) << name;
        // A stands twice in the record table but gets one item; UNDEFINED is the third, added to
        // the two of the document.
        ASSERT_EQ(BL5_getItemCount(logger, 133), 3);
        EXPECT_EQ(Readback::value<std::uint8_t>(Readback::child(logger, 133, "A"), 1050), 3);
        // B was given no third value in the setup document, so the value must be absent, not 0.
        EXPECT_EQ(BL5_getValueSize(Readback::child(logger, 133, "B"), 1050), 0u);
        ASSERT_EQ(BL5_getItemCount(logger, 137), 2);
        BL5_Item first = BL5_getItem(logger, 137, 0);
        // The first beacon was made with 40 and is stored as 255, while the 31 of the second
        // beacon is kept as it is.
        EXPECT_EQ(Readback::value<std::uint8_t>(first, 6047), 255);
        // The beacon counts hundredths of a second and the output milliseconds: 99 * 10 = 990.
        EXPECT_EQ(Readback::value<std::uint16_t>(first, 1067), 990);
        // The beacon's year is 24; the converter adds 2000.
        EXPECT_EQ(Readback::value<std::uint16_t>(first, 1073), 2024);
        // The first run starts at 0, so its beacon time is not shifted.
        EXPECT_EQ(Readback::value<std::uint32_t>(first, 1018), 1000u);
        BL5_Item second = BL5_getItem(logger, 137, 1);
        EXPECT_EQ(Readback::value<std::uint8_t>(second, 6047), 31);
        // The second run starts after 61 complete cycles of 2 ticks of 10 ms.
        EXPECT_EQ(Readback::value<std::uint32_t>(second, 1018), 5u + 61 * 20);
        BL5_Item notes = BL5_getItem(BL5_getItem(back.root(), 138, 0), 138, 0);
        std::string xml;
        Brindle5::Item::getUtf8(notes, 1135, xml);
        EXPECT_NE(xml.find("RK2"), std::string::npos);
    }
}

TEST(RK2Processor, FailuresLeaveNoOutputAndNoWorkFiles)
{
    const auto& files = ryn::legacy::kRK2DownloadFiles;
    struct Case
    {
        const char* name;
        std::function<void(const rawlog::Scratch&)> damage;
        const char* message;
        bool cancel = false;
    };
    // Each damage function runs on a complete, valid set of files. For page 0 two bits are
    // flipped, because a single one would be repaired. In the page size case the value 9x is not a
    // number.
    const std::vector<Case> cases{
        {"no setup", [&](const rawlog::Scratch& s) { std::filesystem::remove(s.path(files.setup)); },
         "Cannot open setup file."},
        {"empty record table",
         [&](const rawlog::Scratch& s)
         { s.write(files.setup, legacyfix::rkSetupFile(10, {0xFF}, Bytes(64, 0))); },
         "Record table is empty."},
        {"page 0 beyond repair",
         [&](const rawlog::Scratch& s)
         {
             Bytes log = rk2Log(true).log;
             log[10] ^= 0x01;
             log[11] ^= 0x01;
             s.write(files.log, log);
         },
         "Page 0 corrupted."},
        {"bad page size",
         [&](const rawlog::Scratch& s) {
             s.write(files.information,
                     Bytes{'x', '\n', 'p', 'a', 'g', 'e', 's', 'i', 'z', 'e', ':', '9', 'x'});
         },
         "Error processing setup: "},
        {"setup document unreadable",
         [&](const rawlog::Scratch& s) {
             s.write(files.setup, legacyfix::rkSetupFile(10, {1, 0xFF}, Bytes(64, 7)));
         },
         "Error opening processed brindle setup."},
        {"cancelled", [](const rawlog::Scratch&) {}, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rawlog::Scratch scratch;
        scratch.write(files.log, rk2Log(true).log);
        scratch.write(files.setup, rk2Setup());
        scratch.write(files.information,
                      Bytes{'R', 'K', '2', '\n', 'p', 'a', 'g', 'e', 's', 'i', 'z', 'e', ':',
                            '2', '5', '6', '\n', 'e', 'c', 'c', 's', 'i', 'z', 'e', ':', '3'});
        c.damage(scratch);
        // Taken after the damage, since one case removes a file.
        const std::size_t before = scratch.fileCount();
        int calls = 0;
        ryn::legacy::ContinueQuery query;
        if (c.cancel)
        {
            query.userData = &calls;
            // Answers true 19 times and false on the 20th call, so the conversion is stopped after
            // it has begun. The counter is reached through userData and has to outlive the run.
            query.callback = [](void* data) { return ++*static_cast<int*>(data) < 20; };
        }
        const Rk2Run run = runRk2(scratch, files, query);
        EXPECT_FALSE(run.ok);
        if (c.message)
        {
            EXPECT_TRUE(run.has(c.message)) << (run.messages.empty() ? "" : run.messages.back());
        }
        EXPECT_EQ(scratch.fileCount(), before);
        EXPECT_FALSE(std::filesystem::exists(scratch.path("out.vmf")));
    }
}

TEST(RK2Processor, InformationTextRules)
{
    struct Case
    {
        std::string text;
        std::uint32_t page, ecc;
        bool corrected;
    };
    // A page size of 2048 with ECC size 12 is corrected to 24 with a message, but 0 is left alone.
    // A key with a space inside, as in the second text, is not recognised, so the defaults 2048
    // and 24 stay. When a key comes twice the later value wins.
    const std::vector<Case> cases{
        {"RK2\nPAGESIZE:2048\neccsize : 12\n", 2048, 24, true},
        {"RK2\npage size: 512\n", 2048, 24, false},
        {"RK2\r\n\r\npagesize: 128\neccsize: 0\n", 128, 0, false},
        {"RK2\npagesize:2048\neccsize:24\neccsize:0", 2048, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        rawlog::Scratch scratch;
        scratch.write("info.txt", Bytes(c.text.begin(), c.text.end()));
        ryn::legacy::RK2Processor processor;
        bool corrected = false;
        processor.messageSignal.connect(
            [&](const ulvo::String& m)
            { corrected |= ulvo::toUtf8(m).find("Setting ECC size to 24") != std::string::npos; });
        processor.readLoggerInfo(scratch.wide("info.txt"));
        EXPECT_EQ(processor.pageSize(), c.page);
        EXPECT_EQ(processor.eccSize(), c.ecc);
        EXPECT_EQ(corrected, c.corrected);
    }
}

TEST(RK2Processor, SetupOnlyConversionWritesTheDocumentWithNotes)
{
    rawlog::Scratch scratch;
    scratch.write("rk2_kvtp.bin", rk2Setup(true));
    ryn::legacy::RK2Processor processor;
    // The information file named here was never written; the setup is still converted.
    ASSERT_TRUE(processor.downloadSetup(scratch.wide("rk2_kvtp.bin"), scratch.wide("setup.kvt"),
                                        scratch.wide("rk2_info.txt")));
    Readback back(scratch.wide("setup.kvt"));
    ASSERT_TRUE(back.ok());
    // The document's two sources, A and B, are kept, and one notes item is added.
    EXPECT_EQ(BL5_getItemCount(BL5_getItem(back.root(), 28, 0), 100), 2);
    EXPECT_EQ(BL5_getItemCount(BL5_getItem(back.root(), 138, 0), 138), 1);
    EXPECT_EQ(scratch.fileCount(), 2u);
}

} // namespace

namespace
{

// Every single-bit error in a page's data is repaired: the log converts to the same samples.
TEST(RK2Processor, SingleBitErrorsAnywhereAreRepaired)
{
    const Bytes info{'R', 'K', '2', '\n', 'p', 'a', 'g', 'e', 's', 'i', 'z', 'e', ':',
                     '2', '5', '6', '\n', 'e', 'c', 'c', 's', 'i', 'z', 'e', ':', '3'};
    const Rk2Log clean = rk2Log(true);
    // 259 is a data page of 256 bytes and its 3 ECC bytes, and 259 = 7 * 37, so each of the three
    // pages is hit at offsets 0, 37, 74 and so on up to 222. Offset 0 is the run number, so the
    // repair has to come before the page is interpreted.
    for (std::size_t at = 0; at < 3 * 259; at += 37)
    {
        // Keeps the flipped bit within the page data and off the ECC bytes.
        if (at % 259 >= 256)
            continue;
        SCOPED_TRACE(at);
        rawlog::Scratch scratch;
        Bytes log = clean.log;
        // The bit changes with the position: offset 0 gets bit 0 in the first page, bit 3 in the
        // second (259 % 8) and bit 6 in the third (518 % 8).
        log[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        // These names have to match kRK2RawFiles, which runRk2 uses to open them. The ECC size
        // comes from the information text, not from the choice of file names.
        scratch.write("log.bin", log);
        scratch.write("setup.bin", rk2Setup());
        scratch.write("info.txt", info);
        const Rk2Run run = runRk2(scratch, ryn::legacy::kRK2RawFiles);
        ASSERT_TRUE(run.ok);
        EXPECT_TRUE(run.has("recovered single bit corruption."));
        Readback back(scratch.wide("out.vmf"));
        BL5_Item logger = BL5_getItem(back.root(), 28, 0);
        EXPECT_EQ(samplesOf(logger, "A"), clean.samples.at("A"));
        EXPECT_EQ(samplesOf(logger, "B"), clean.samples.at("B"));
    }
}

TEST(RK2Processor, DamagedDownloadsEndCleanly)
{
    const Bytes info{'p', 'a',  'g', 'e', 's', 'i', 'z', 'e', ':', '2', '5',
                     '6', '\n', 'e', 'c', 'c', 's', 'i', 'z', 'e', ':', '3'};
    const Bytes setup = rk2Setup();
    // Information text and setup each go in behind a two-byte length; the log takes the rest, so
    // it needs none.
    Bytes input;
    rawlog::putLe(input, info.size(), 2);
    legacyfix::append(input, info);
    rawlog::putLe(input, setup.size(), 2);
    legacyfix::append(input, setup);
    legacyfix::append(input, rk2Log(true).log);
    EXPECT_EXIT(legacyfix::sweepInChild(3, input), ::testing::ExitedWithCode(0), "");
}

} // namespace
