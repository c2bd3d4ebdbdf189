// The processor's own checks: the setup file, the hardware descriptor, the packet stream and the
// record tables, on hand-made setups and blocks.
#include "kpd_processor.h"
#include "kpd_sim_fixture.h"
#include "kpd_sim_processing.h"

#include "brindle5/brindle5.h"
#include "process_timezoneconverter.h"

#include <date/tz.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using kpdtest::channel;
using kpdtest::KpdSetupBuilder;

// The base that the hand-made packets below are written against: group 0 holds the two-byte "a",
// group 1 holds "e" and "f", four bytes together, on the second trigger. Changing groups or sizes
// here changes which packets count as valid.
KpdSetupBuilder procSetup()
{
    KpdSetupBuilder setup;
    setup.pageSize = 64;
    setup.triggers = {0, 2};
    kpdtest::KpdTable clocked;
    clocked.groups = {{1, 0, {channel("a", 2)}}};
    kpdtest::KpdTable events;
    events.trigger = 1;
    events.groups = {{1, 0, {channel("e", 2), channel("f", 2)}}};
    setup.tables = {clocked, events};
    return setup;
}

// Turns the outcome of loadSetup into text: the exception's message, or an empty string when the
// file is accepted. Each call uses a new processor, so no state carries over from one image to the
// next.
std::string procError(const std::vector<std::uint8_t>& file)
{
    ryn::KPDProcessor processor;
    try
    {
        processor.loadSetup(file.data(), file.size());
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "";
}

TEST(KpdProcessorSetup, HeaderSizeAndChecksumOfTheSetupFile)
{
    const std::vector<std::uint8_t> good = procSetup().kpsImage();
    EXPECT_EQ(procError(good), "");
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    EXPECT_EQ(procError(trailing), "") << "bytes after the CRC are ignored";
    std::vector<std::uint8_t> version = good;
    // The last byte of the 12-byte header belongs to the version, so the file is still recognised
    // as a setup, but of another version.
    version[11] = '1';
    EXPECT_EQ(
        procError(version),
        "Logger setup format not supported: the setup is of version 01V01, which this program does not read");
    // The version byte is still altered here. The expected message shows that the start of the
    // file is judged before its version.
    version[0] = 1;
    EXPECT_EQ(procError(version), "Logger setup format not supported: the file is not a logger setup");
    std::vector<std::uint8_t> junk = good;
    std::fill_n(junk.begin(), 12, 0xFF);
    EXPECT_EQ(procError(junk), "Logger setup format not supported: the file is not a logger setup");
    std::vector<std::uint8_t> size = good;
    // The size field is little-endian and begins right after the 12 header bytes. The stated value
    // is read back from the changed bytes, so the check holds even if the increment wraps the low
    // byte.
    ++size[12];
    const std::uint32_t stated = size[12] | (size[13] << 8) | (size[14] << 16);
    EXPECT_EQ(procError(size), "Invalid size field in setup: " + std::to_string(stated) + ", file size is " +
                                   std::to_string(good.size()));
    std::vector<std::uint8_t> flipped = good;
    // One flipped bit behind the header and size field leaves both of them valid, so only the
    // checksum can notice it.
    flipped[40] ^= 4;
    EXPECT_EQ(procError(flipped), "Logger setup CRC verification failed");
}

// One hardware descriptor and its outcome. The type number is compared only for accepted
// descriptors; in rejected rows it has no effect.
struct DescriptorCase
{
    const char* type;
    std::uint16_t format;
    std::uint64_t resolution;
    std::uint32_t block;
    const char* message; // empty: accepted
    std::uint32_t typeNumber;
};

TEST(KpdProcessorSetup, HardwareDescriptor)
{
    // Each rejected row spoils one value of an otherwise accepted descriptor. An empty type is
    // accepted and gets number 6. Block sizes fail when zero, when as small as 3, and at 16777217,
    // one byte above 16 MiB.
    const DescriptorCase cases[] = {
        {"ORIN", 0, 1000, 64, "", 7},
        {"ivra", 0, 1000, 64, "", 8},
        {"Vantor", 0, 1000, 64, "", 6},
        {"", 0, 1000, 64, "", 6},
        {"vantor", 3, 1000, 64, "Error processing log: Log format (3) not supported", 6},
        {"vantor", 0, 0, 64,
         "Error processing log: Invalid timestamp resolution in logger hardware descriptor (0)", 6},
        {"vantor", 0, 1000, 0,
         "Error processing log: Block size not defined in logger hardware descriptor (0)", 6},
        {"vantor", 0, 1000, 3,
         "Error processing log: Block size not defined in logger hardware descriptor (3)", 6},
        {"vantor", 0, 1000, (16u << 20) + 1,
         "Error processing log: Block size not defined in logger hardware descriptor (16777217)", 6},
    };
    for (const DescriptorCase& c : cases)
    {
        KpdSetupBuilder setup = procSetup();
        setup.loggerType = c.type;
        setup.logFormat = c.format;
        setup.resolution = c.resolution;
        setup.pageSize = c.block;
        // Used only for its temporary folder and paths; no logger is loaded.
        kpdtest::SimRun files;
        KpdSetupBuilder::writeFile(files.setupFile, setup.kpsImage());
        // 64 bytes of 0xFF form one block with run number 0xFFFF, which counts as unused. An
        // accepted descriptor thus processes a run file that holds no data.
        files.folder.write("run.bin", std::string(64, '\xFF'));
        ryn::KPDProcessor processor;
        std::vector<std::string> messages;
        processor.setMessageHandler([&](const ulvo::String& text, ulvo::logging::Level)
                                    { messages.push_back(text.ToStdString()); });
        ryn::logger::ProcessRequest request;
        request.setupPath = kpdtest::text(files.setupFile);
        request.runFiles = {kpdtest::text(files.folder / "run.bin")};
        request.outputPath = kpdtest::text(files.folder / "out.kpd");
        const bool done = processor.process(request);
        EXPECT_EQ(done, *c.message == 0) << c.type << ' ' << ::testing::PrintToString(messages);
        if (*c.message)
            EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end())
                << ::testing::PrintToString(messages);
        else
            EXPECT_EQ(processor.loggerTypeNumber(), c.typeNumber) << c.type;
    }
}

// A processor over the setup, fed blocks by hand.
class KpdPacketStream : public ::testing::Test
{
protected:
    // The setup has to be loaded and then processed before decodeBlock gets a block. A failed
    // ASSERT here makes GoogleTest skip the test body, so no test runs on a half-prepared
    // processor.
    void SetUp() override
    {
        const std::vector<std::uint8_t> file = procSetup().kpsImage();
        processor.loadSetup(file.data(), file.size());
        processor.setMessageHandler([&](const ulvo::String& text, ulvo::logging::Level)
                                    { messages.push_back(text.ToStdString()); });
        ASSERT_TRUE(processor.processSetup());
    }

    // Frames the packets as one 64-byte page: the run number in two bytes, low byte first, then
    // the packets, then 0xFF up to the end. The first packet thus sits at address 0x02, which the
    // expected messages quote. Only 62 bytes of packets fit, and resize would cut off more.
    bool feed(std::uint16_t runId, std::vector<std::uint8_t> packets)
    {
        std::vector<std::uint8_t> block{static_cast<std::uint8_t>(runId),
                                        static_cast<std::uint8_t>(runId >> 8)};
        block.insert(block.end(), packets.begin(), packets.end());
        block.resize(64, 0xFF);
        return processor.decodeBlock(block.data(), block.size());
    }

    // Counts exact matches of the whole text, so a message that differs in one address or number
    // counts as absent.
    std::size_t count(const std::string& text) const
    {
        return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), text));
    }

    // Returns the event times in the order in which the run holds them, without sorting, so that
    // callers can check the order itself. A run that does not exist makes at() throw.
    std::vector<std::uint64_t> eventTimes(std::size_t run) const
    {
        std::vector<std::uint64_t> times;
        const BL5_Item item = processor.logRuns().at(run)->item();
        for (int i = 0; i < BL5_getItemCount(item, 137); ++i)
        {
            std::uint64_t t = 0;
            BL5_getValue(BL5_getItem(item, 137, i), 13521, &t, 8);
            times.push_back(t);
        }
        return times;
    }

    ryn::KPDProcessor processor;
    // Grows over all blocks of a test; a test that counts afresh must clear it first.
    std::vector<std::string> messages;
};

TEST_F(KpdPacketStream, TimePacketsAndLengthFields)
{
    EXPECT_TRUE(feed(0xFFFF, {0x13, 0, 0x13, 0}));
    EXPECT_TRUE(messages.empty()) << "an unused block is skipped whole";
    // Three packets. 0x00 with length 0 sets the time to 0. 0x01 with length 2 adds 0x2710, which
    // is 10000. 0x41 is the same packet type with a two-byte length, here 5, and its payload 1, 0,
    // 0, 0, 0 adds 1.
    EXPECT_TRUE(feed(3, {0x00, 0, 0x01, 2, 0x10, 0x27, 0x41, 5, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(processor.currentTime(), 10001u)
        << "empty absolute time, 10000 forward, 1 forward in a 2-byte length";
    // The time carries over between blocks of one run: 255 back from 10001 stays positive, so no
    // message is expected.
    EXPECT_TRUE(feed(3, {0x02, 1, 0xFF}));
    EXPECT_EQ(
        count("KPD decode: timestamp subtraction resulted in negative timestamp near 0x00, events may be "
              "misaligned."),
        0u);
    // Sets the time to 5 and then goes back 9. The result would be negative, so the step is
    // dropped, the time stays 5 and the corruption flag is set.
    EXPECT_TRUE(feed(3, {0x00, 1, 5, 0x02, 1, 9}));
    EXPECT_EQ(processor.currentTime(), 5u);
    EXPECT_EQ(
        count("KPD decode: timestamp subtraction resulted in negative timestamp near 0x05, events may be "
              "misaligned."),
        1u)
        << ::testing::PrintToString(messages);
    EXPECT_TRUE(processor.corruptionFlag());
}

TEST_F(KpdPacketStream, DamagedBlocksAreSkippedAndCounted)
{
    // Both top bits of the packet byte are set, which is no valid length size. 0x01 and 0x41 above
    // differ in these same bits.
    EXPECT_TRUE(feed(1, {0xC1, 0, 0}));
    EXPECT_EQ(count("KPD decode: invalid packet size type at 0x02, skipping block"), 1u);
    // The payload would start at 4, after the run number, packet byte and length byte, and run to
    // 204 in a block of 64.
    EXPECT_TRUE(feed(1, {0x01, 200}));
    EXPECT_EQ(count("KPD decode: possible log corruption at 0x02: Buffer overrun for slice (4 + 200) of 64, "
                    "skipping block"),
              1u)
        << ::testing::PrintToString(messages);
    messages.clear();
    std::vector<std::uint8_t> unhandled;
    // Seven packets of an unhandled type give six single messages and one that gives up the block.
    // decodeBlock still returns true, so the run file goes on.
    for (int i = 0; i < 7; ++i)
        unhandled.insert(unhandled.end(), {0x13, 0});
    EXPECT_TRUE(feed(1, unhandled));
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m)
                            { return m.rfind("KPDProcessor: Unhandled packet type", 0) == 0; }),
              6);
    EXPECT_EQ(count("Too many packet errors, skipping block"), 1u);
    // The first payload byte is the group index; the setup has only groups 0 and 1.
    EXPECT_TRUE(feed(1, {0x0A, 3, 9, 1, 0}));
    EXPECT_EQ(
        count("KPD decode: possible log corruption at 0x02: Invalid group index 9.  Packet address: 0x02"),
        1u)
        << ::testing::PrintToString(messages);
    // Six bytes follow the group index, but "e" and "f" together take only four.
    EXPECT_TRUE(feed(1, {0x0A, 7, 1, 1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(
        count("KPD decode: possible log corruption at 0x02: Event packet with group index (1) has more data "
              "than is recorded by the group"),
        1u)
        << ::testing::PrintToString(messages);
    // The event trigger's stream goes on from the group's first record after that.
    messages.clear();
    EXPECT_TRUE(feed(1, {0x05, 2, 1, 0x36, 0x05, 3, 1, 0x12, 0x34}));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

TEST_F(KpdPacketStream, TooManyBlockErrorsGiveUpTheRunFile)
{
    // Block errors add up over the whole run: 256 damaged blocks are tolerated, and the next one
    // makes decodeBlock return false, which ends the decoding of the run file.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(feed(1, {0xC1}));
    EXPECT_FALSE(feed(1, {0xC1}));
    EXPECT_EQ(count("Too many block errors, aborting log run 1"), 1u);
}

TEST_F(KpdPacketStream, RunIdsEventsAndMarkers)
{
    // Eight payload bytes: event type, year, month, four bytes of day and time, and the ticks
    // since the current time. The four bytes are little-endian, 0x05265C00. Their low 27 bits are
    // 86400000 ms and the top five bits hold the day counted from zero, here 0 for the 1st.
    const auto event = [](std::uint8_t delta)
    { return std::vector<std::uint8_t>{0x03, 8, 1, 26, 3, 0x00, 0x5C, 0x26, 0x05, delta}; };
    ASSERT_TRUE(feed(3, {0x00, 0}));
    ASSERT_TRUE(feed(3, event(10)));
    // The ticks of an event move the current time on, so this one stands at 10 + 20 = 30.
    ASSERT_TRUE(feed(3, event(20)));
    // Back from 30 to 20, so the next event arrives last but belongs between the other two. That
    // is what makes the order check below meaningful.
    ASSERT_TRUE(feed(3, {0x02, 1, 10}));
    ASSERT_TRUE(feed(3, event(0)));
    EXPECT_EQ(eventTimes(0), (std::vector<std::uint64_t>{10, 20, 30})) << "events stand in time order";
    // The top bit of the run number is the wrap bit. 0x8003 is still run 3, so no new run opens,
    // but the change of the bit adds an event even though the block has no packets.
    ASSERT_TRUE(feed(0x8003, {}));
    EXPECT_EQ(processor.logRuns().size(), 1u);
    EXPECT_EQ(eventTimes(0).size(), 4u) << "a run marker for the memory wrap";
    ASSERT_TRUE(feed(4, {0x00, 0}));
    EXPECT_EQ(processor.logRuns().size(), 2u) << "a new run number opens a new log run";
    const BL5_Item first = BL5_getItem(processor.logRuns()[0]->item(), 137, 0);
    std::uint8_t day = 0, hours = 0;
    BL5_getValue(first, 1071, &day, 1);
    BL5_getValue(first, 1070, &hours, 1);
    EXPECT_EQ(day, 1) << "86 400 000 ms is the next midnight, 24 hours taken modulo 24";
    EXPECT_EQ(hours, 0);
}

TEST_F(KpdPacketStream, TheRunListsZonePairConvertsEventTimes)
{
    // 15 July 2026, 12:00 by the logger's clock, which runs in UTC.
    const std::vector<std::uint8_t> noon{0x03, 8, 1, 26, 7, 0x00, 0x2E, 0x93, 0x72, 10};
    // Set before any block is fed, since events are stored with their converted time as they are
    // decoded. The pair is the logger's zone first, then the zone to show. locate_zone throws if
    // the time zone database lacks the name.
    processor.setTimeZoneConverter(std::make_shared<ryn::logger::TimeZoneConverter>(
        ryn::RunZonePair{date::locate_zone("UTC"), date::locate_zone("Europe/London")}));
    ASSERT_TRUE(feed(3, {0x00, 0}));
    // The day and time bytes read 0x72932E00: the top five bits are 14, the 15th counted from
    // zero, and the low 27 bits are 43200000 ms, which is 12:00.
    ASSERT_TRUE(feed(3, noon));
    const BL5_Item event = BL5_getItem(processor.logRuns().at(0)->item(), 137, 0);
    std::uint8_t day = 0, hours = 0;
    BL5_getValue(event, 1071, &day, 1);
    BL5_getValue(event, 1070, &hours, 1);
    EXPECT_EQ(day, 15);
    EXPECT_EQ(hours, 13) << "shown in London's summer time";
}

// A record table by its clock values alone, with the cycle and granularity it states and the
// complaint expected; an empty message means it is accepted.
struct TableCase
{
    const char* name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> groups; // divisor, offset
    std::uint64_t clocks;
    std::uint64_t granularity;
    const char* message;
};

TEST(KpdRecordTables, ClockValuesAreChecked)
{
    // The cycle must be the least common multiple of the divisors, 6 for 2 and 3, and offsets must
    // stay below their divisor. Offsets count for the granularity: divisor 4 with offset 3 expects
    // 1. The three divisors near 2^32 share no factor, so their multiple, about 2^96, exceeds 64
    // bits. In the last row the stated cycle is the true multiple, yet it lies above the limit of
    // 1048576.
    const TableCase cases[] = {
        {"divisors 2 and 3", {{2, 0}, {3, 1}}, 6, 1, ""},
        {"granularity",
         {{2, 0}, {3, 1}},
         6,
         2,
         "Invalid clock granularity in record table.  Got 2, expected 1"},
        {"clocks per cycle",
         {{2, 0}, {3, 0}},
         5,
         1,
         "Invalid clocks per cycle in record table.  Got 5, expected 6"},
        {"offset", {{4, 4}}, 4, 4, "Invalid record group clock offset 4, clock divisor is 4"},
        {"offset below divisor", {{4, 3}}, 4, 1, ""},
        {"overflow",
         {{4294967291u, 0}, {4294967279u, 0}, {4294967231u, 0}},
         1,
         1,
         "Invalid clocks per cycle in record table.  Got 1, expected overflow"},
        {"steps per cycle",
         {{1, 0}, {2097152, 0}},
         2097152,
         1,
         "Invalid clocks per cycle in record table.  Got 2097152, expected 1048576"},
    };
    for (const TableCase& c : cases)
    {
        KpdSetupBuilder setup = procSetup();
        // Drops the event table, so the one table left holds just the groups of the case.
        setup.tables.resize(1);
        setup.tables[0].groups.clear();
        for (const auto& [divisor, offset] : c.groups)
            setup.tables[0].groups.push_back({divisor, offset, {channel("x", 2)}});
        setup.tables[0].clocksPerCycle = c.clocks;
        setup.tables[0].granularity = c.granularity;
        const std::vector<std::uint8_t> file = setup.kpsImage();
        ryn::KPDProcessor processor;
        std::vector<std::string> messages;
        processor.setMessageHandler([&](const ulvo::String& text, ulvo::logging::Level)
                                    { messages.push_back(text.ToStdString()); });
        processor.loadSetup(file.data(), file.size());
        // Succeeds for the bad tables as well: their faults are reported only when the first block
        // is decoded.
        ASSERT_TRUE(processor.processSetup());
        // The smallest block that brings the table check about: run number 0 and an empty absolute
        // time packet at 0x02. The return value is not used; the messages alone decide.
        const std::vector<std::uint8_t> block{0, 0, 0x00, 0};
        processor.decodeBlock(block.data(), block.size());
        if (*c.message == 0)
            EXPECT_TRUE(messages.empty()) << c.name << ::testing::PrintToString(messages);
        else
            EXPECT_EQ(messages,
                      std::vector<std::string>{std::string("KPD decode: possible log corruption at 0x02: ") +
                                               c.message})
                << c.name;
    }
}

// A datastore whose reads fail for a while: the logger reports it at the next page start.
class FailingStoreLogger : public ryn::kps::FakeLogger
{
public:
    using FakeLogger::FakeLogger;

    std::uint8_t readDatastore(ryn::kps::DatastoreRequest& request) override
    {
        // The base class still does the read, so the request is handled as usual and only the
        // result code is replaced, for ticks 100 to 299.
        const std::uint8_t result = FakeLogger::readDatastore(request);
        return tick() >= 100 && tick() < 300 ? std::uint8_t{9} : result;
    }
};

// Covers three things in turn: a datastore error that travels from the logger to the processor's
// messages, the descriptor's hash against a matching and an edited file, and the conversion of a
// setup file.
TEST(KpdProcessorRun, DatastoreErrorsDescriptorAndConversion)
{
    KpdSetupBuilder setup = procSetup();
    setup.tables.resize(1);
    kpdtest::SimRun sim;
    const std::string descriptor = sim.folder.write("descriptor.bin", "base setup");
    const std::string other = sim.folder.write("other.bin", "base setup, edited");
    // SHA-256 of "base setup".
    setup.descriptorHash = "1caf937da7c04b2fef0b3bbd09d526f42e88783b35b2ec61c5c5611cd21bd77d";
    auto& logger = sim.load<FailingStoreLogger>(setup);
    ASSERT_EQ(logger.start(), 0);
    // 400 steps reach past the failing ticks on both sides. The run itself must return 0, so
    // failed reads do not stop the logging.
    ASSERT_EQ(logger.run(400), 0);
    ASSERT_EQ(logger.stop(), 0);
    logger.closeLogFile();

    kpdtest::SimProcessing run(sim, sim.folder / "out.kpd");
    run.request.descriptorPath = kpdtest::text(descriptor);
    ASSERT_TRUE(run.process()) << ::testing::PrintToString(run.messages);
    const std::vector<std::string>& messages = run.messages;
    // Code 9 is the value that FailingStoreLogger returns, so the message shows it has passed
    // through the log unchanged.
    EXPECT_NE(
        std::find(messages.begin(), messages.end(), "Logger error in log file: type: 0, code 9, index: 0"),
        messages.end())
        << ::testing::PrintToString(messages);
    const char* mismatch = "WARNING: Setup descriptor hash does not match descriptor (base setup) on logger";
    EXPECT_EQ(std::find(messages.begin(), messages.end(), mismatch), messages.end()) << "the file's own hash";
    // A second processor with its own message list, so the warning can't be confused with output
    // of the first pass.
    ryn::KPDProcessor edited;
    std::vector<std::string> editedMessages;
    edited.setMessageHandler([&](const ulvo::String& text, ulvo::logging::Level)
                             { editedMessages.push_back(text.ToStdString()); });
    // The same request with only the descriptor changed. A hash that does not match is a warning,
    // so process still has to return true.
    run.request.descriptorPath = kpdtest::text(other);
    ASSERT_TRUE(edited.process(run.request));
    EXPECT_NE(std::find(editedMessages.begin(), editedMessages.end(), mismatch), editedMessages.end());

    ryn::KPDProcessor converter;
    const std::string plain = sim.folder / "plain.kpsdoc";
    converter.convertSetupFile(kpdtest::text(sim.setupFile), kpdtest::text(plain));
    BL5_Session session = BL5_newSession();
    BL5_addRefCount(session);
    // Copies each char into one UTF-16 unit, which is right for ASCII paths. The string must stay
    // alive until the open call is done, as the location only points to it.
    const std::u16string path(plain.begin(), plain.end());
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(path.c_str());
    // EXPECT rather than ASSERT, so that a failure still reaches the release of the reference
    // taken above.
    EXPECT_EQ(BL5_open(session, &location), BL5_OK);
    EXPECT_EQ(BL5_getItemCount(BL5_getRoot(session), 33), 1);
    BL5_remRefCount(session);
    // Written without content, so the conversion must throw. If it returns instead, ADD_FAILURE
    // records that, since the catch block would then never run.
    const std::string empty = sim.folder.write("empty.kps");
    try
    {
        converter.convertSetupFile(kpdtest::text(empty), kpdtest::text(plain));
        ADD_FAILURE() << "an empty file converts";
    }
    catch (const std::exception& error)
    {
        EXPECT_EQ(std::string(error.what()), "No data read from " + empty);
    }
}

} // namespace
