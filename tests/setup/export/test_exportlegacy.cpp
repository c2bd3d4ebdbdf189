// RK1, RK2, MZ90 and RK99 setup files, read back by the independent reader.
#include "export_mz90.h"
#include "export_rk12.h"
#include "export_rk3exporter.h"
#include "export_rk99.h"

#include "export_fixtures.h"
#include "vmf_loggersetupkvt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

namespace
{

using exportfixtures::append;
using exportfixtures::KvtSetup;
using exportfixtures::ReadBack;
using exportfixtures::set;
using Numbers = std::vector<long long>;

// Gives the message of an ulvo::Exception, or an empty string when run returns, whatever status it
// returned; an exception of another type passes through and fails the test.
std::string failure(const std::function<int()>& run)
{
    try
    {
        run();
    }
    catch (const ulvo::Exception& error)
    {
        return ulvo::toUtf8(error.message());
    }
    return "";
}

Numbers range(long long from, long long to)
{
    Numbers values;
    for (long long v = from; v <= to; ++v)
        values.push_back(v);
    return values;
}

Numbers concat(Numbers a, const Numbers& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LegacyExport : public ::testing::Test
{
protected:
    ulvo::String path(const std::string& name) const { return ulvo::fromUtf8(folder.path(name).c_str()); }

    void read(const std::string& format, const std::string& name, ReadBack& file)
    {
        exportfixtures::readBack(folder, format, name, file);
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(folder.path(name)); }

    // Whole trees are compared, so a value a writer changes in its image must first be patched
    // into expected, as the narrowed rate codes are below.
    static void imageIs(const ReadBack& file, exportfixtures::ExpectedCopy& expected)
    {
        EXPECT_TRUE(ryn::compareItemSubtrees(expected.session.root(), file.image.root()));
    }

    ulvo::testing::FixtureFolder folder;
};

TEST_F(LegacyExport, Rk1WithoutSerialInput)
{
    KvtSetup setup(25);
    for (int i = 0; i < 3; ++i)
        setup.source("c" + std::to_string(i), 0, 6);
    // The image leaves out type-137 children; without one here the comparison with ExpectedCopy
    // would not exercise that.
    append(setup.logger, 137);
    BL5_Item block = append(setup.logger, 142);
    set<std::uint8_t>(block, 1058, 4);
    BL5_Item input = append(block, 110);
    set<std::uint8_t>(input, 1062, 130);
    // Value 1089 is written low byte first: 0x0201 shows up as 1, 2 after the 130 in the expected
    // inputs.
    set<std::uint16_t>(input, 1089, 0x0201);
    set<std::uint16_t>(append(block, 110), 1089, 0x0303);
    // A channel is made current so that the check after the export can tell a kept current item
    // from one moved to the root or the logger.
    const BL5_Item current = BL5_getItem(setup.logger, 100, 1);
    setup.session.setCurrent(current);

    ASSERT_EQ(ryn::exportRk1Setup(setup.session, path("rk1.kvtp")), 0);
    EXPECT_EQ(setup.session.current(), current);
    ReadBack file;
    read("rk1", "rk1.kvtp", file);
    ASSERT_TRUE(file.ok);
    // The count is one less than the number of identifiers: three channels share one identifier,
    // giving 0, while the serial test below lists three and gives 2.
    EXPECT_EQ(file.numbers("can_counts"), Numbers{0});
    EXPECT_EQ(file.numbers("ids"), Numbers{0});
    // Value 6003 absent: no serial word even though the input block names a serial channel.
    EXPECT_EQ(file.number("serial"), 0);
    // Code 6 puts a channel on each of the 100 ticks when the time base is 100, so this tick shows
    // all three, numbered from 1.
    EXPECT_EQ(file.numbers("tick.7"), (Numbers{1, 2, 3}));
    EXPECT_EQ(file.number("time_base"), 100);
    // The first input's value 1058 is 0: the second pair is zeros.
    EXPECT_EQ(file.numbers("inputs"), (Numbers{130, 1, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    exportfixtures::ExpectedCopy expected(setup.logger, false, 25);
    imageIs(file, expected);
}

TEST_F(LegacyExport, Rk1SerialChannelsComeFirst)
{
    KvtSetup setup(25);
    set<std::uint8_t>(setup.logger, 6003, 1);
    set<std::uint16_t>(setup.logger, 1124, 0x321 << 5);
    for (int i = 0; i < 36; ++i)
    {
        BL5_Item channel = setup.source("ch" + std::to_string(i), 0, 6);
        // The 11-bit identifier sits above five low bits, so it is shifted left by 5; the same
        // shift is used for value 1124 above.
        set<std::uint16_t>(channel, 1059, static_cast<std::uint16_t>((0x100 + i) << 5));
    }
    ASSERT_EQ(ryn::exportRk1Setup(setup.session, path("serial.kvtp")), 0);
    ReadBack file;
    read("rk1", "serial.kvtp", file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.numbers("can_counts"), Numbers{2});
    // With value 6003 set, the first 28 channels become serial ones, 128 to 155. The other eight
    // go into groups of four, each with the identifier of its first channel, i = 28 and i = 32;
    // the identifier from value 1124 follows.
    EXPECT_EQ(file.numbers("ids"), (Numbers{0x100 + 28, 0x100 + 32, 0x321}));
    EXPECT_EQ(file.numbers("tick.0"), concat(range(128, 155), range(1, 8)));
    EXPECT_EQ(file.number("serial"), 128 + 11 + 0x2000);
    EXPECT_EQ(file.number("record_bytes"), 2 * 36 * 100);
}

TEST_F(LegacyExport, Rk2NumbersByTypeAndFindsSerialUseInItsInputBlock)
{
    KvtSetup setup(28);
    set<std::uint8_t>(setup.logger, 6003, 3);
    set<std::uint32_t>(setup.logger, 10011, 38400);
    set<std::uint8_t>(setup.logger, 6026, 4);
    set<std::uint8_t>(setup.logger, 6008, 0x12);
    set<std::uint8_t>(setup.logger, 6066, 1);
    for (int i = 0; i < 5; ++i)
        setup.source("a" + std::to_string(i), 3, 3);
    // p1 is appended before p0 yet numbered after it: kind 0 comes before kind 2, so p1 gets entry
    // 2. Its 29-bit identifier is stored shifted left by 3 and written with 0x40000000 set.
    set<std::uint32_t>(setup.source("p1", 2, 4), 1143, 0x1ABCDEFu << 3);
    setup.source("p0", 0, 5);
    BL5_Item block = append(setup.logger, 142);
    BL5_Item input = append(block, 110);
    // No source here has kind 1, so this input is what brings in the serial word expected below.
    set<std::uint8_t>(input, 1062, 220);
    set<std::uint8_t>(input, 1058, 1);

    ASSERT_EQ(ryn::exportRk2Setup(setup.session, path("rk2.kvtp")), 0);
    ReadBack file;
    read("rk2", "rk2.kvtp", file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.numbers("timing"), (Numbers{0x4543, 0x4543}));
    EXPECT_EQ(file.numbers("can_counts"), (Numbers{0, 0}));
    // p0's identifier comes first, then value 1124, unset and so 0, then p1's.
    EXPECT_EQ(file.numbers("ids"), (Numbers{0, 0, 0x1ABCDEF | 0x40000000}));
    // Rates are stored relative to the code that runs on each tick of the time base: base 10 goes
    // with code 3, so codes 3, 4 and 5 become 0, 1 and 2.
    EXPECT_EQ(file.numbers("rates"), (Numbers{0, 0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(file.numbers("tick.0"), (Numbers{245, 246, 247, 248, 249}));
    // Code 4 means each second tick here, and a lone entry of that rate lands on the odd ones, so
    // p1 is missing from tick 0.
    EXPECT_EQ(file.numbers("tick.1"), (Numbers{245, 246, 247, 248, 249, 2}));
    EXPECT_EQ(file.number("time_base"), 10);
    EXPECT_EQ(file.numbers("options"), Numbers{4});
    EXPECT_EQ(file.number("serial"), 3 * 128 + 4 + 0x6000);
    exportfixtures::ExpectedCopy expected(setup.logger, false, 28);
    imageIs(file, expected);
}

TEST_F(LegacyExport, Rk2RatesAndLimits)
{
    {
        KvtSetup setup(28);
        // A channel without a rate entry is not logged: the schedule is empty and the time base
        // falls back to 100.
        setup.source("idle", 0);
        ASSERT_EQ(ryn::exportRk2Setup(setup.session, path("idle.kvtp")), 0);
        ReadBack file;
        read("rk2", "idle.kvtp", file);
        ASSERT_TRUE(file.ok);
        EXPECT_EQ(file.number("time_base"), 100);
        EXPECT_EQ(file.number("record_bytes"), 0);
        for (const int tick : {0, 37, 99})
            EXPECT_EQ(file.numbers("tick." + std::to_string(tick)), Numbers{});
    }
    {
        KvtSetup setup(28);
        setup.source("fast", 0, 0);
        // The fast channel forces time base 1, and one record in 100 ticks, code 6, is the slowest
        // that base can hold. Code 9 is therefore stored as 6, and the expected copy needs the
        // same patch.
        setup.source("slow", 0, 9);
        ASSERT_EQ(ryn::exportRk2Setup(setup.session, path("wide.kvtp")), ryn::kExportRatesNarrowed);
        ReadBack file;
        read("rk2", "wide.kvtp", file);
        ASSERT_TRUE(file.ok);
        EXPECT_EQ(file.numbers("rates"), (Numbers{0, 6}));
        exportfixtures::ExpectedCopy expected(setup.logger, false, 28);
        set<std::uint8_t>(expected.rateItem("slow"), 1050, 6);
        imageIs(file, expected);
    }
    {
        KvtSetup setup(28);
        for (int i = 0; i < 260; ++i)
            setup.source("c" + std::to_string(i), 0);
        EXPECT_EQ(failure([&] { return ryn::exportRk2Setup(setup.session, path("many.kvtp")); }),
                  "Too many channels for this logger: 260");
        EXPECT_FALSE(exists("many.kvtp"));
    }
    {
        KvtSetup setup(28);
        // Kind-3 entries start at 245, so a0 to a9 take 245 to 254 and a10 would need 255, which
        // does not fit into the table.
        for (int i = 0; i < 11; ++i)
            setup.source("a" + std::to_string(i), 3, 6);
        EXPECT_EQ(failure([&] { return ryn::exportRk2Setup(setup.session, path("a.kvtp")); }),
                  "Cannot fit channel 'a10' index (10) into record table");
    }
    KvtSetup rk1(25);
    EXPECT_EQ(ryn::exportRk2Setup(rk1.session, path("none.kvtp")), ryn::kExportNoLoggerItem);
    EXPECT_FALSE(exists("none.kvtp"));
}

TEST_F(LegacyExport, Mz90RecordsItsTypeThreeChannels)
{
    KvtSetup setup(29);
    for (int i = 0; i < 4; ++i)
        setup.source("m" + std::to_string(i), 3, 6);
    // This channel has a rate as well, yet the ticks do not list it: the MZ90 schedule takes the
    // kind-3 channels. It still belongs to the image.
    setup.source("can", 0, 6);
    append(setup.logger, 137);
    ASSERT_EQ(ryn::exportMz90Setup(setup.session, path("mz90.set")), 0);
    ReadBack file;
    read("mz90", "mz90.set", file);
    ASSERT_TRUE(file.ok);
    for (const int tick : {0, 50, 99})
        EXPECT_EQ(file.numbers("tick." + std::to_string(tick)), (Numbers{1, 2, 3, 4}));
    EXPECT_EQ(file.number("record_bytes"), 800);
    EXPECT_EQ(file.number("time_base"), 100);
    exportfixtures::ExpectedCopy expected(setup.logger, false, 29);
    imageIs(file, expected);

    KvtSetup idle(29);
    idle.source("m0", 3);
    ASSERT_EQ(ryn::exportMz90Setup(idle.session, path("idle.set")), 0);
    ReadBack quiet;
    read("mz90", "idle.set", quiet);
    ASSERT_TRUE(quiet.ok);
    EXPECT_EQ(quiet.numbers("tick.0"), Numbers{});
    EXPECT_EQ(quiet.number("time_base"), 100);

    KvtSetup full(29);
    // Entries are numbered from 1, so index 254 would become entry 255, the first that is refused.
    for (int i = 0; i < 255; ++i)
        full.source("m" + std::to_string(i), 3, 6);
    EXPECT_EQ(failure([&] { return ryn::exportMz90Setup(full.session, path("full.set")); }),
              "Cannot fit channel 'm254' index (254) into record table");
    KvtSetup other(30);
    EXPECT_EQ(ryn::exportMz90Setup(other.session, path("none.set")), ryn::kExportNoLoggerItem);
}

TEST_F(LegacyExport, Rk99VersionTwoTables)
{
    KvtSetup setup(16);
    for (int i = 0; i < 40; ++i)
    {
        BL5_Item channel = setup.source("ch" + std::to_string(i), 0);
        set<std::uint8_t>(channel, 1136, 1);
        set<std::uint16_t>(channel, 1137, static_cast<std::uint16_t>(0x1200 + i));
        set<std::uint16_t>(channel, 1059, static_cast<std::uint16_t>(i));
    }
    setup.rate("ch0", 3);
    setup.rate("ch1", 5);
    // Value 1010 belongs to the rate entry, not to the channel, and makes ch2 one byte wide in the
    // record size below.
    set<std::uint8_t>(setup.rate("ch2", 4), 1010, 1);
    std::uint8_t checksum = 0;
    ASSERT_EQ(ryn::exportRk99Setup(setup.session, path("v2.set"), &checksum), 0);
    EXPECT_EQ(setup.session.current(), setup.session.root());
    ReadBack file;
    read("rk99", "v2.set", file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.number("L"), 157);
    EXPECT_EQ(file.number("T"), 358);
    EXPECT_EQ(file.number("checksum"), checksum);
    const Numbers ids = file.numbers("channel_ids");
    ASSERT_EQ(ids.size(), 160u);
    // Four bytes a channel, so this cuts out slots 38 and 39. In the last one 0x27, 0x12 is value
    // 1137 of ch39, 0x1200 + 39 = 0x1227, low byte first.
    EXPECT_EQ(Numbers(ids.begin() + 4 * 38, ids.begin() + 4 * 40),
              (Numbers{0, 0, 0, 0, 1, 0x27, 0x12, 0x10 + 7}));
    EXPECT_EQ(file.number("time_base"), 1);
    const Numbers rates = file.numbers("rates");
    EXPECT_EQ(Numbers(rates.begin(), rates.begin() + 4), (Numbers{3, 5, 4, 255}));
    // A channel of size flag 1 counts one byte per record.
    EXPECT_EQ(file.number("record_bytes"), 2 * 10 + 2 * 2 + 1 * 5);
    exportfixtures::ExpectedCopy expected(setup.logger, false, 16);
    imageIs(file, expected);
}

TEST_F(LegacyExport, Rk99VersionOneBlocksAndNarrowing)
{
    KvtSetup setup(3);
    set<std::uint8_t>(setup.logger, 1050, 0x80);
    set<std::uint32_t>(setup.logger, 10025, 0x0102);
    set<std::uint32_t>(setup.logger, 10017, 0x0304);
    for (int i = 0; i < 20; ++i)
        setup.source("ch" + std::to_string(i), 0);
    BL5_Item sixteen = BL5_getItem(setup.logger, 100, 16);
    set<std::uint16_t>(sixteen, 1059, 0x0100);
    set<std::uint8_t>(sixteen, 1083, 1);
    BL5_Item digital = BL5_getItem(setup.logger, 100, 5);
    // 0xFC12 is 0xFC10 + 2 * 1, so this channel is bit 1 of the mask and the mask reads 2.
    set<std::uint16_t>(digital, 1015, 0xFC12);
    set<std::uint8_t>(digital, 1083, 1);
    setup.rate("ch0", 0);
    // Code 9 is slower than the schedule can hold and is written as 6, which also sets the return
    // status.
    setup.rate("ch1", 9);

    BL5_Item plain = append(setup.logger, 142);
    // Value 1089 goes high byte first in RK99 blocks: 0x0102 as 1, 2 and the 0x0304 further down
    // as 3, 4. The RK1 writer uses the opposite order.
    set<std::uint16_t>(append(plain, 110), 1089, 0x0102);
    BL5_Item paired = append(setup.logger, 142);
    BL5_Item first = append(paired, 110);
    exportfixtures::setText(first, 1002, "out1");
    set<std::uint8_t>(first, 1058, 1);
    set<std::uint8_t>(first, 1057, 1);
    set<std::uint16_t>(first, 1089, 0x10);
    BL5_Item second = append(paired, 110);
    exportfixtures::setText(second, 1002, "out2");
    set<std::uint8_t>(second, 1057, 2);
    set<std::uint16_t>(second, 1089, 0x0304);
    BL5_Item out1 = append(setup.logger, 107);
    exportfixtures::setText(out1, 1002, "out1");
    set<std::uint8_t>(out1, 1010, 9);
    BL5_createReference(out1, 1, 1002, BL5_getItem(setup.logger, 100, 1));
    BL5_Item out2 = append(setup.logger, 107);
    exportfixtures::setText(out2, 1002, "out2");
    set<std::uint8_t>(out2, 1010, 1);

    std::uint8_t checksum = 0;
    ASSERT_EQ(ryn::exportRk99Setup(setup.session, path("v1.set"), &checksum), ryn::kExportRatesNarrowed);
    ReadBack file;
    read("rk99", "v1.set", file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.number("L"), 167);
    // Value 10025, 0x0102, is written low byte first as 2, 1, but value 10017, 0x0304, high byte
    // first as 3, 4.
    EXPECT_EQ(file.numbers("logger"), (Numbers{0x80, 2, 1, 3, 4, 0, 0, 0xB0, 0, 0xB0, 0}));
    EXPECT_EQ(file.number("mask"), 2);
    const Numbers blocks = file.numbers("blocks");
    EXPECT_EQ(Numbers(blocks.begin(), blocks.begin() + 15),
              (Numbers{1, 1, 2, 0, 1, 2, 0x01, 2, 0, 0x10, 2, 3, 4, 0x6E, 0}));
    const Numbers ids = file.numbers("channel_ids");
    // Version one uses two bytes a channel, against four in version two, so ch16 starts at 32.
    EXPECT_EQ(Numbers(ids.begin() + 32, ids.begin() + 34), (Numbers{0x01, 0x10}));
    const Numbers rates = file.numbers("rates");
    EXPECT_EQ(Numbers(rates.begin(), rates.begin() + 3), (Numbers{0, 6, 255}));
    EXPECT_EQ(file.number("checksum"), checksum);
    exportfixtures::ExpectedCopy expected(setup.logger, false, 3);
    set<std::uint8_t>(expected.rateItem("ch1"), 1050, 6);
    imageIs(file, expected);

    KvtSetup rk1(25);
    EXPECT_EQ(ryn::exportRk99Setup(rk1.session, path("none.set")), ryn::kExportNoRk99Logger);
}

// Mask bit i is the input whose comm code is 0xFC10 + 2i set digital: in a default RK99 setup
// "Analogue 9" to "Analogue 16". The setup goes through a save and a reopen first.
TEST_F(LegacyExport, Rk99DigitalMaskOfASavedDefaultSetup)
{
    // The bit is the input's number less 9: "Analogue 12" is bit 3, 0x08, and 9 with 16 give 0x01
    // + 0x80 = 0x81.
    const struct
    {
        const char* name;
        std::vector<const wchar_t*> digital;
        long long mask;
    } cases[] = {
        {"none", {}, 0x00},
        {"first", {L"Analogue 9"}, 0x01},
        {"fourth", {L"Analogue 12"}, 0x08},
        {"first and last", {L"Analogue 9", L"Analogue 16"}, 0x81},
        {"all eight",
         {L"Analogue 9", L"Analogue 10", L"Analogue 11", L"Analogue 12", L"Analogue 13", L"Analogue 14",
          L"Analogue 15", L"Analogue 16"},
         0xFF},
        {"next block only", {L"Analogue 17", L"Analogue 24"}, 0x00},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ryn::LoggerSetupKvt setup;
        setup.newSetup(3);
        for (const wchar_t* name : c.digital)
            setup.findInput(name)->sourceByte = 1;
        ASSERT_TRUE(setup.save(path("digital.vmf")));
        // A second object loads the file, so the mask can come only from what was saved, not from
        // state left in the first one.
        ryn::LoggerSetupKvt reopened;
        ASSERT_TRUE(reopened.load(path("digital.vmf")));
        ASSERT_EQ(ryn::exportRk99Setup(reopened.legacySession(), path("digital.set")), 0);
        ReadBack file;
        read("rk99", "digital.set", file);
        ASSERT_TRUE(file.ok);
        EXPECT_EQ(file.numbers("mask"), Numbers{c.mask});
    }
}

TEST_F(LegacyExport, Rk99LongerThanItsLengthFieldIsRefused)
{
    KvtSetup setup(3);
    setup.source("ch0", 0, 3);
    // Noise does not compress: the embedded image alone passes 64 KiB.
    std::vector<std::uint8_t> noise(70000);
    std::mt19937 random(7);
    for (std::uint8_t& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    BL5_setValue(BL5_getItem(setup.logger, 100, 0), 1063, noise.data(),
                 static_cast<std::uint32_t>(noise.size()));
    const std::string message =
        failure([&] { return ryn::exportRk99Setup(setup.session, path("long.set")); });
    EXPECT_TRUE(message.starts_with("Setup file too large for the logger: ")) << message;
    EXPECT_TRUE(message.ends_with(" bytes, at most 65535")) << message;
    EXPECT_FALSE(exists("long.set"));
    EXPECT_EQ(setup.session.current(), setup.session.root());

    // Shrinking keeps the first 60000 bytes of the same noise, so only the length decides between
    // refusal and success.
    noise.resize(60000);
    BL5_setValue(BL5_getItem(setup.logger, 100, 0), 1063, noise.data(),
                 static_cast<std::uint32_t>(noise.size()));
    ASSERT_EQ(ryn::exportRk99Setup(setup.session, path("short.set")), 0);
    // The reader checks the length field against the file's own.
    ReadBack file;
    read("rk99", "short.set", file);
    EXPECT_TRUE(file.ok);
}

// Grows what comes before an RK1 or RK2 image by exactly `bytes`: seven for each input block past
// the second (two take the place of the zeros written for missing ones), and one in the rate table
// for each unlogged channel of a kind without CAN identifiers.
void growInputs(KvtSetup& setup, std::size_t bytes, std::uint16_t kind)
{
    // For bytes = 16 this makes 2 + 2 = 4 blocks, 14 bytes past the first two, and the loop below
    // adds the remaining 2 as channels.
    for (std::size_t j = 0; j < 2 + bytes / 7; ++j)
        append(setup.logger, 142);
    // No rate code is passed, so a pad takes its byte in the rate table but adds nothing to the
    // ticks, which would grow the file by more.
    for (std::size_t i = 0; i < bytes % 7; ++i)
        setup.source("pad" + std::to_string(i), kind);
}

// Each writer's widest 16-bit field: grown from a probe file to exactly 65535, then one byte more.
TEST_F(LegacyExport, SixteenBitFieldsAreWrittenUpToTheirLimitAndRefusedBeyond)
{
    const struct
    {
        const char* format;
        std::uint16_t type;
        // A plain function pointer, so the RK99 writer, which also takes a checksum pointer, is
        // wrapped in a captureless lambda that leaves it out.
        int (*write)(Brindle5::LegacySession&, const ulvo::String&);
        void (*grow)(KvtSetup&, std::size_t);
        // The field the grown bytes push up, as the written file holds it.
        long long (*field)(const std::vector<std::uint8_t>& bytes);
        const char* refused;
        // The RK99 writer leaves the root current; the others the caller's item.
        bool rootAfter;
    } writers[] = {
        {"rk1", 25, ryn::exportRk1Setup,
         [](KvtSetup& setup, std::size_t bytes)
         {
             // Value 6003 makes the first 28 kind-0 channels serial, so the pads, at most six, get
             // no CAN identifier and cost just one byte each.
             set<std::uint8_t>(setup.logger, 6003, 1);
             growInputs(setup, bytes, 0);
         },
         [](const std::vector<std::uint8_t>& bytes) -> long long { return bytes[39] | bytes[40] << 8; },
         "Setup file too large for the logger: setup image offset 65536, at most 65535", false},
        {"rk2", 28, ryn::exportRk2Setup,
         [](KvtSetup& setup, std::size_t bytes) { growInputs(setup, bytes, 3); },
         [](const std::vector<std::uint8_t>& bytes) -> long long { return bytes[39] | bytes[40] << 8; },
         "Setup file too large for the logger: setup image offset 65536, at most 65535", false},
        // Noise does not compress: each byte of it is one more byte of the embedded image.
        {"rk99", 3,
         [](Brindle5::LegacySession& session, const ulvo::String& path)
         { return ryn::exportRk99Setup(session, path); },
         [](KvtSetup& setup, std::size_t bytes)
         {
             // The 50000 bytes leave the probe file below the limit. With the same seed each
             // longer run starts with the same bytes, so only the added ones differ.
             std::vector<std::uint8_t> noise(50000 + bytes);
             std::mt19937 random(7);
             for (std::uint8_t& byte : noise)
                 byte = static_cast<std::uint8_t>(random());
             BL5_setValue(setup.source("ch0", 0, 3), 1063, noise.data(),
                          static_cast<std::uint32_t>(noise.size()));
         },
         [](const std::vector<std::uint8_t>& bytes) -> long long
         { return static_cast<long long>(bytes.size()); },
         "Setup file too large for the logger: 65536 bytes, at most 65535", true},
    };
    for (const auto& writer : writers)
    {
        SCOPED_TRACE(writer.format);
        const std::string name = std::string(writer.format) + ".";
        const auto grown = [&](std::size_t bytes)
        {
            auto setup = std::make_unique<KvtSetup>(writer.type);
            writer.grow(*setup, bytes);
            return setup;
        };
        const auto probe = grown(0);
        ASSERT_EQ(writer.write(probe->session, path(name + "probe")), 0);
        const long long start = writer.field(exportfixtures::fileBytes(folder.path(name + "probe")));
        // Also keeps the subtraction below from going negative and turning into a huge size_t.
        ASSERT_LT(start, 65535);
        const auto room = static_cast<std::size_t>(65535 - start);

        const auto below = grown(room);
        ASSERT_EQ(writer.write(below->session, path(name + "below")), 0);
        // Reaching exactly 65535 also shows that the grown bytes moved the field one for one;
        // otherwise the next case would not be one byte over.
        EXPECT_EQ(writer.field(exportfixtures::fileBytes(folder.path(name + "below"))), 65535);
        ReadBack file;
        read(writer.format, name + "below", file);
        EXPECT_TRUE(file.ok);

        const auto above = grown(room + 1);
        above->session.setCurrent(above->logger);
        // Taken before the call: the comparison shows that a refused export leaves the caller's
        // setup unchanged. ExpectedCopy drops type-137 children, but the grow functions add none.
        exportfixtures::ExpectedCopy before(above->logger, true, writer.type);
        EXPECT_EQ(failure([&] { return writer.write(above->session, path(name + "above")); }),
                  writer.refused);
        EXPECT_FALSE(exists(name + "above"));
        EXPECT_TRUE(ryn::compareItemSubtrees(before.session.root(), above->session.root()));
        EXPECT_EQ(above->session.current(), writer.rootAfter ? above->session.root() : above->logger);
    }
}

} // namespace
