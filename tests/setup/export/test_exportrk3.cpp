// RK3 and VOREX3 setup files, read back by the independent reader.
#include "export_rk3exporter.h"

#include "export_fixtures.h"

#include "loggers_vorex3processor.h"
#include "setup_cantxsetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace
{

using exportfixtures::append;
using exportfixtures::KvtSetup;
using exportfixtures::ReadBack;
using exportfixtures::set;
using Numbers = std::vector<long long>;

// Returns an empty string when run does not throw. The ulvo::Exception handler stands first, so
// its own message is used even if both handlers would match.
std::string errorOf(const std::function<void()>& run)
{
    try
    {
        run();
    }
    catch (const ulvo::Exception& error)
    {
        return ulvo::toUtf8(error.message());
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return "";
}

class Rk3Export : public ::testing::Test
{
protected:
    ulvo::String path(const std::string& name) const { return ulvo::fromUtf8(folder.path(name).c_str()); }

    // Starts each export with the root current, so a test can show that the exporter itself moves
    // the current item to the logger, and one setup can be exported repeatedly from the same
    // state.
    int exportRk3(KvtSetup& setup, const std::string& name, const char* firmware)
    {
        setup.session.setCurrent(setup.session.root());
        return ryn::exportRk3Setup(setup.session, path(name), ulvo::fromUtf8(firmware));
    }

    // Serial, CAN and analogue inputs for a narrow file: rates 3 to 5.
    static void narrowFixture(KvtSetup& setup)
    {
        // Values 6003, 10011 and 6026 give the serial word 2 * 128 + 5 + 0x4000: value 6003 above
        // the low seven bits, value 6026 in them, and 0x4000 for 19200 baud.
        set<std::uint8_t>(setup.logger, 6003, 2);
        set<std::uint32_t>(setup.logger, 10011, 19200);
        set<std::uint8_t>(setup.logger, 6026, 5);
        set<std::uint8_t>(setup.logger, 6013, 1);
        set<std::uint8_t>(setup.logger, 6045, 1);
        set<std::uint8_t>(setup.logger, 6066, 1);
        set<std::uint8_t>(setup.logger, 6114, 1);
        set<std::uint16_t>(setup.logger, 1124, 0x123 << 5);
        set<std::uint16_t>(setup.source("c0", 0, 3), 1059, 0x100 << 5);
        setup.source("c1", 0, 4);
        setup.source("c2", 0, 3);
        // Without a rate this channel stays out of the ticks and shows 255 in the rate table, but
        // it keeps its place, so c4 is still the fifth.
        setup.source("c3", 0);
        // The fifth kind-0 channel opens a second group of four, so its identifier is the next one
        // in the file. It has 29 bits, stored shifted left by 3 and written with 0x40000000 set.
        set<std::uint32_t>(setup.source("c4", 0, 5), 1143, 0x1234567u << 3);
        setup.source("s0", 1, 3);
        set<std::uint8_t>(setup.source("a0", 3, 4), 1083, 1);
        set<std::uint8_t>(setup.source("a1", 3, 3), 1083, 2);
        append(setup.logger, 137);
        BL5_Item block = append(setup.logger, 142);
        set<std::uint8_t>(block, 1058, 9);
        BL5_Item first = append(block, 110);
        set<std::uint8_t>(first, 1062, 5);
        set<std::uint16_t>(first, 1089, 300);
        set<std::uint64_t>(first, 13500, 0x12345);
        BL5_Item second = append(block, 110);
        set<std::uint8_t>(second, 1062, 220);
        set<std::uint16_t>(second, 1089, 7);
    }

    ulvo::testing::FixtureFolder folder;
};

TEST_F(Rk3Export, NarrowFileOfAnOldFirmware)
{
    KvtSetup setup(30);
    narrowFixture(setup);
    Brindle5::LegacySession before;
    before.create();
    BL5_copyItem(setup.session.root(), before.root());

    ASSERT_EQ(exportRk3(setup, "narrow.kvtp", "00x50"), 0);
    EXPECT_TRUE(ryn::compareItemSubtrees(setup.session.root(), before.root()))
        << "the caller's setup changed";
    EXPECT_EQ(setup.session.current(), setup.logger);

    ReadBack file;
    exportfixtures::readBack(folder, "rk3", "narrow.kvtp", file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.fields["header"], (std::vector<std::string>{"RK3", "v1.00", "KVTP", "file"}));
    EXPECT_EQ(file.number("extended"), 0);
    const Numbers offsets = file.numbers("offsets");
    EXPECT_EQ(offsets[9], 0);
    EXPECT_EQ(offsets[13], 0);
    EXPECT_EQ(offsets[15], 0);
    EXPECT_EQ(file.numbers("timing"), Numbers{0x4543});
    // One less than the number of groups: five CAN channels make two. The trailing 0x123, from
    // value 1124, is not counted.
    EXPECT_EQ(file.numbers("can_counts"), Numbers{1});
    EXPECT_EQ(file.numbers("ids"), (Numbers{0x100, 0x1234567 | 0x40000000, 0x123}));
    EXPECT_EQ(file.number("serial"), 2 * 128 + 5 + 0x4000);
    EXPECT_EQ(file.numbers("rates"), (Numbers{0, 1, 0, 255, 2, 0, 1, 0}));
    EXPECT_EQ(file.number("time_base"), 10);
    // c0, c2, s0 and a1 are on all 100 ticks, c1 and a0 on 50 each, c4 on 20: 520 records of two
    // bytes.
    EXPECT_EQ(file.number("record_bytes"), 2 * (4 * 100 + 2 * 50 + 20));
    // CAN entries count from 1, serial ones from 217 and analogue ones from 245. The two channels
    // at half rate share the load: c1 takes the even ticks and a0, entry 245, the odd ones, while
    // c4 falls on the last of each five.
    EXPECT_EQ(file.numbers("tick.0"), (Numbers{1, 3, 217, 246, 2}));
    EXPECT_EQ(file.numbers("tick.1"), (Numbers{1, 3, 217, 246, 245}));
    EXPECT_EQ(file.numbers("tick.4"), (Numbers{1, 3, 217, 246, 2, 5}));
    EXPECT_EQ(file.numbers("options"), (Numbers{0x01 | 0x02 | 0x04 | 0x20, 2, 1}));
    // Two blocks of seven bytes, the second all zeros because it is missing, then eight bytes for
    // value 13500 of four inputs. 300 is 0x012C and reads 44, 1; 0x12345 is cut to its low 16 bits
    // and reads 0x45, 0x23.
    EXPECT_EQ(file.numbers("inputs"),
              (Numbers{5, 44, 1, 220, 7, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x23, 0, 0, 0, 0, 0, 0}));
    // The setup does not set value 8033, so this is the writer's default.
    EXPECT_EQ(file.number("v8033"), 5000);
    EXPECT_EQ(file.numbers("cantx_counts"), (Numbers{0, 0}));
    EXPECT_EQ(file.numbers("condition"), (Numbers{0, 0, 0, 0}));

    exportfixtures::ExpectedCopy expected(setup.logger, true, 30);
    EXPECT_TRUE(ryn::compareItemSubtrees(expected.session.root(), file.image.root()));
}

TEST_F(Rk3Export, WideFileWithSecondPortNarrowedRatesAndTransmitTable)
{
    KvtSetup setup(30);
    set<std::uint16_t>(setup.source("p0", 0, 0), 1059, 0x10 << 5);
    // Code 9 cannot be held beside p0 on time base 1, where one record in 100 ticks, code 6, is
    // the slowest; the export stores 6 and reports it.
    setup.source("p1a", 2, 9);
    BL5_Item p1b = setup.source("p1b", 2, 2);
    setup.source("p1c", 2, 2);
    setup.source("p1d", 2, 2);
    BL5_Item p1e = setup.source("p1e", 2, 2);
    set<std::uint32_t>(p1e, 1143, 0x1ABCDEFu << 3);
    setup.source("k6", 6, 1);
    // A rate entry with neither a code nor a channel of its name: the image still gets code 6 for
    // it, as the expected copy below shows.
    BL5_setUtf8(append(setup.logger, 133), 1002, "ghost");
    set<std::uint8_t>(setup.logger, 6063, 0x12);
    set<std::uint8_t>(setup.logger, 6064, 0x34);
    set<std::uint32_t>(setup.logger, 10054, 0x0201);
    set<std::uint16_t>(setup.logger, 8033, 777);
    {
        ryn::CanTxSetup tx;
        auto message = std::make_shared<ryn::CanTxMessage>();
        // Bit 0x20000000 in the setup becomes 0x40000000 in the file, hence the 0x41234567
        // expected below.
        message->id = 0x20000000 | 0x1234567;
        message->dlc = 8;
        message->rateMs = 100;
        // The start bits are given out of order. Bit 8 puts 0x12 in byte 1. Bit 60 is bit 4 of
        // byte 7, so 0xAB shifted left by 4 leaves 0xB0 there, and its upper digit falls outside
        // the eight bytes.
        for (const auto& [channel, start] : {std::pair{0xAB, 60}, std::pair{0x12, 8}})
        {
            auto signal = std::make_shared<ryn::CanTxSignal>();
            signal->channel = static_cast<std::int16_t>(channel);
            signal->startBit = static_cast<std::uint8_t>(start);
            message->signals.append(signal);
        }
        tx.channelForPort(1)->messages.append(message);
        tx.save(setup.logger);
        tx.clear();
    }
    BL5_Item condition = append(setup.logger, 248);
    BL5_createReference(condition, 1, 1002, p1b);
    set<std::uint16_t>(condition, 1089, 55);
    // Cut to its low 16 bits in the condition table, where it reads 7.
    set<std::uint64_t>(condition, 13500, 0x10007);
    set<std::uint8_t>(condition, 1057, 0x0F);
    // The condition lists the targets of the outputs with a trigger above 0: o1 gives 0x300 and o4
    // gives 0x404, while o2 with -1 and o3 with 0 are left out.
    const auto output = [&](const char* name, std::int16_t trigger, BL5_Item target)
    {
        BL5_Item item = append(setup.logger, 107);
        BL5_setUtf8(item, 1002, name);
        set<std::int16_t>(item, 8030, trigger);
        BL5_createReference(item, 1, 1002, target);
        return item;
    };
    BL5_Item first = output("o1", 1, BL5_getItem(setup.logger, 100, 0));
    output("o2", -1, BL5_getItem(setup.logger, 100, 1));
    output("o3", 0, first);
    output("o4", 2, p1e);

    ASSERT_EQ(exportRk3(setup, "wide.kvtp", "02x16"), ryn::kExportRatesNarrowed);
    ReadBack file;
    exportfixtures::readBack(folder, "rk3", "wide.kvtp", file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.number("extended"), 0);
    EXPECT_EQ(file.numbers("timing"), (Numbers{0x4543, 0x1234}));
    EXPECT_EQ(file.numbers("can_counts"), (Numbers{0, 1}));
    // Port by port: p0's identifier, the unset value 1124 as 0, then p1a's unset one and p1e's,
    // which is the fifth channel of kind 2 and so opens a second group.
    EXPECT_EQ(file.numbers("ids"), (Numbers{0x10, 0, 0, 0x1ABCDEF | 0x40000000}));
    EXPECT_EQ(file.number("serial"), 0);
    EXPECT_EQ(file.numbers("rates"), (Numbers{0, 6, 2, 2, 2, 2, 1}));
    EXPECT_EQ(file.number("time_base"), 1);
    EXPECT_EQ(file.number("record_bytes"), 2 * (100 + 50 + 4 * 20 + 1));
    // One entry at divisor 2 goes on odd ticks; four at divisor 5 on ticks 1 to 4 of each five.
    EXPECT_EQ(file.numbers("tick.0"), (Numbers{0x300}));
    EXPECT_EQ(file.numbers("tick.1"), (Numbers{0x300, 0x700, 0x401}));
    // 99 mod 5 is 4, the turn of the fourth divisor-5 channel, p1e at 0x404; p1a, once in 100
    // ticks, takes the last tick.
    EXPECT_EQ(file.numbers("tick.99"), (Numbers{0x300, 0x700, 0x404, 0x400}));
    EXPECT_EQ(file.numbers("options"), (Numbers{0x80, 0, 0}));
    EXPECT_EQ(file.numbers("cantx_counts"), (Numbers{0, 1}));
    EXPECT_EQ(file.numbers("cantx.1.0"), (Numbers{0x41234567, 8, 100, 0, 0x12, 0, 0, 0, 0, 0, 0xB0}));
    EXPECT_EQ(file.numbers("condition"), (Numbers{0x401, 55, 7, 7, 0x300, 0x404}));
    EXPECT_EQ(file.number("v8033"), 777);
    EXPECT_EQ(file.numbers("optionword"), (Numbers{1, 2}));

    exportfixtures::ExpectedCopy expected(setup.logger, true, 30);
    set<std::uint8_t>(expected.rateItem("p1a"), 1050, 6);
    set<std::uint8_t>(expected.rateItem("ghost"), 1050, 6);
    // In a wide file the high byte goes with the kind, 3 for kind 0, 4 for kind 2 and 7 for kind
    // 6, and the low byte counts within it. The writer stores these entries in value 1029 of the
    // image's channels, so the expected copy needs them too.
    const std::uint16_t entries[] = {0x300, 0x400, 0x401, 0x402, 0x403, 0x404, 0x700};
    for (int i = 0; i < 7; ++i)
        set<std::uint16_t>(BL5_getItem(expected.logger, 100, i), 1029, entries[i]);
    EXPECT_TRUE(ryn::compareItemSubtrees(expected.session.root(), file.image.root()));
}

// XCP measurements on both ports and CAN bridge entries between them.
class Rk3Extended : public Rk3Export
{
protected:
    // x300 is added before x200 so that the tables, ordered by slave identifier within a port,
    // come out in another order than the items.
    Rk3Extended()
    {
        x300 = measurement("x300", 251, 0, 0x300, 0x700, 1, 0x11223344);
        set<std::uint32_t>(BL5_getItem(x300, 240, 0), 10053, 0x105);
        x200 = measurement("x200", 251, 0, 0x200, 0x700, 4, 0xA0B0C0D0);
        y600 = measurement("y600", 250, 1, 0x600, 0x701, 2, 0x1000);
        set<std::uint16_t>(BL5_getItem(y600, 240, 0), 1029, 3);
        // Scale 2 and offset 1 are written inverted for a bridge: y = 2x + 1 gives x = 0.5y - 0.5,
        // the last two numbers of bridge.0.0.0.
        set<double>(y600, 1011, 2.0);
        set<double>(y600, 1012, 1.0);
        set<std::uint8_t>(setup.logger, 6123, 2);

        BL5_Item b0 = bridge(0, y600, 0x55, 1);
        set<std::uint16_t>(b0, 1040, 3);
        set<std::uint32_t>(b0, 1143, 0x20000000 | 0x77);
        set<std::uint8_t>(b0, 6055, 1);
        set<std::uint32_t>(b0, 10043, 0xCAFE);
        // y600 is on port 1 itself, so this bridge to port 1 is left out, and the group with key
        // 0x10 counts two of its three.
        bridge(1, y600, 0x10, 0);
        BL5_Item b2 = bridge(1, x200, 0x10, 0);
        // Values 1118 and 1119 are written as they stand, 3.0 and 4.0; the bridge from x300 has
        // neither and gets 1.0 and 0.0.
        set<double>(b2, 1118, 3.0);
        set<double>(b2, 1119, 4.0);
        bridge(1, x300, 0x10, 0);
        for (int i = 0; i < 255; ++i)
            bridge(0, y600, 0x56, 0);
    }

    // The slave's identifier goes on the measurement and the master's on its type-240 child, both
    // shifted left by 5; rate code 2 means one record in five ticks of time base 1.
    BL5_Item measurement(const char* name, std::uint16_t kind, std::uint8_t port, std::uint16_t slave,
                         std::uint16_t master, std::uint8_t length, std::uint32_t address)
    {
        BL5_Item item = setup.source(name, kind, 2);
        set<std::uint8_t>(item, 6065, port);
        set<std::uint16_t>(item, 1059, static_cast<std::uint16_t>(slave << 5));
        BL5_Item protocol = append(item, 240);
        set<std::uint16_t>(protocol, 1059, static_cast<std::uint16_t>(master << 5));
        set<std::uint8_t>(protocol, 6105, length);
        set<std::uint32_t>(protocol, 10043, address);
        return item;
    }

    BL5_Item bridge(std::uint8_t port, BL5_Item source, std::uint32_t key, std::uint16_t second)
    {
        BL5_Item item = append(setup.logger, 261);
        set<std::uint8_t>(item, 6065, port);
        set<std::uint32_t>(item, 1144, key);
        set<std::uint16_t>(item, 1029, second);
        BL5_createReference(item, 1, 1002, source);
        return item;
    }

    KvtSetup setup{30};
    BL5_Item x300 = nullptr;
    BL5_Item x200 = nullptr;
    BL5_Item y600 = nullptr;
};

TEST_F(Rk3Extended, XcpAndBridgeTables)
{
    ASSERT_EQ(exportRk3(setup, "xcp.kvtp", "02x16"), 0);
    ReadBack file;
    exportfixtures::readBack(folder, "rk3", "xcp.kvtp", file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.number("extended"), 1);
    EXPECT_EQ(file.numbers("xcp_channel_slaves"), (Numbers{2, 1}));
    EXPECT_EQ(file.numbers("xcp_channel.0.0"), (Numbers{0x200, 1}));
    // Starts with 1 for kind 251 and 0 for kind 250, followed by the length, the master
    // identifier, the address and value 1029 of the type-240 child.
    EXPECT_EQ(file.numbers("xcp_channel.0.0.0"), (Numbers{1, 4, 0x700, 0xA0B0C0D0, 0}));
    EXPECT_EQ(file.numbers("xcp_channel.0.1.0"), (Numbers{1, 1, 0x700, 0x11223344, 0}));
    EXPECT_EQ(file.numbers("xcp_channel.1.0.0"), (Numbers{0, 2, 0x701, 0x1000, 3}));
    EXPECT_EQ(file.numbers("xcp_group_heads"), (Numbers{2, 1, 1, 0x700, 0x80, 0x701}));
    EXPECT_EQ(file.numbers("xcp_group.0.0"), (Numbers{0x200, 0, 1}));
    EXPECT_EQ(file.numbers("xcp_group.0.1.0"), (Numbers{5, 0x11223344, 1}));
    EXPECT_EQ(file.numbers("xcp_group.1.0"), (Numbers{0x600, 3, 1}));
    // The three channels have divisor 5 and are spread over ticks 1, 3 and 4 of the first five;
    // tick 0 stays empty.
    EXPECT_EQ(file.numbers("tick.0"), Numbers{});
    EXPECT_EQ(file.numbers("tick.1"), Numbers{0x601});
    EXPECT_EQ(file.numbers("tick.3"), Numbers{0x600});
    EXPECT_EQ(file.numbers("tick.4"), Numbers{0x602});

    EXPECT_EQ(file.numbers("bridge_heads"), (Numbers{2, 1, 3, 0x40000077, 1, 0}));
    // Compared as text because numbers() would cut 0.5 to 0.
    EXPECT_EQ(file.fields["bridge.0.0.0"],
              (std::vector<std::string>{"0", "5", "1", "0", std::to_string(0xCAFE), "0.5", "-0.5"}));
    // A group takes 255 entries: the 256th bridge of port 0 is left out.
    EXPECT_EQ(file.numbers("bridge.0.1"), (Numbers{0x56, 0, 254}));
    EXPECT_EQ(file.numbers("bridge.1.0"), (Numbers{0x10, 0, 2}));
    EXPECT_EQ(file.fields["bridge.1.0.0"], (std::vector<std::string>{"0", "4", "1", "0", "0", "3.0", "4.0"}));
    EXPECT_EQ(file.fields["bridge.1.0.1"], (std::vector<std::string>{"1", "0", "1", "0", "0", "1.0", "0.0"}));

    exportfixtures::ExpectedCopy expected(setup.logger, true, 30);
    // Entries follow the table order, port and then slave, not the order of the items: x200 is
    // 0x600, x300 is 0x601 and y600 is 0x602.
    const std::uint16_t entries[] = {0x601, 0x600, 0x602};
    for (int i = 0; i < 3; ++i)
        set<std::uint16_t>(BL5_getItem(expected.logger, 100, i), 1029, entries[i]);
    set<std::uint32_t>(BL5_getItem(expected.logger, 100, 0), 10035, 3);
    EXPECT_TRUE(ryn::compareItemSubtrees(expected.session.root(), file.image.root()));
}

TEST_F(Rk3Extended, OldFirmwareRefusesExtendedSections)
{
    EXPECT_EQ(errorOf([&] { exportRk3(setup, "old.kvtp", "00x99"); }),
              "CAN CCP not supported by firmware versions before 01x00");
    EXPECT_FALSE(std::filesystem::exists(folder.path("old.kvtp")));
}

TEST_F(Rk3Export, FirmwareGatesAndRangeErrors)
{
    KvtSetup serial(30);
    set<std::uint8_t>(serial.logger, 6003, 1);
    set<std::uint32_t>(serial.logger, 10011, 230400);
    serial.source("s0", 1, 6);
    EXPECT_EQ(errorOf([&] { exportRk3(serial, "fast.kvtp", "02x15"); }),
              "\"230400 baud serial\" is not supported by firmware versions prior to 02x16.  Reported "
              "version 02x15");
    EXPECT_EQ(exportRk3(serial, "fast.kvtp", "02x16"), 0);
    // An empty firmware string sets no version limit for the baud rate, so the setup refused for
    // 02x15 is written here.
    EXPECT_EQ(exportRk3(serial, "unknown.kvtp", ""), 0);
    ReadBack file;
    exportfixtures::readBack(folder, "rk3", "unknown.kvtp", file);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.number("serial"), 128 + 11 + 0x9000);
    set<std::uint32_t>(serial.logger, 10011, 12345);
    EXPECT_EQ(errorOf([&] { exportRk3(serial, "odd.kvtp", "02x16"); }), "Invalid serial baudrate: 12345");

    KvtSetup kind6(30);
    kind6.source("k6", 6, 6);
    EXPECT_EQ(
        errorOf([&] { exportRk3(kind6, "k6.kvtp", "00x10"); }),
        "\"Input \"k6\"\" is not supported by firmware versions prior to 01v00.  Reported version 00x10");
    EXPECT_EQ(errorOf([&] { exportRk3(kind6, "k6.kvtp", ""); }), "Input \"k6\" not supported");

    // The eleventh analogue input would be the tick end 255 in a narrow file.
    KvtSetup analogue(30);
    for (int i = 0; i < 11; ++i)
        analogue.source("a" + std::to_string(i), 3, 6);
    EXPECT_EQ(errorOf([&] { exportRk3(analogue, "a.kvtp", "00x10"); }),
              "Cannot fit channel 'a10' index (10) into record table");

    KvtSetup wide(30);
    // Kind 0 has the entries 0x300 to 0x3FF, 256 in all; c256 would be 0x400, where kind 2 begins.
    for (int i = 0; i < 257; ++i)
        wide.source("c" + std::to_string(i), 0, 6);
    EXPECT_EQ(errorOf([&] { exportRk3(wide, "w.kvtp", "02x16"); }),
              "Cannot fit channel 'c256' index (256) into record table");
}

// 500 channels at 100 Hz give a schedule past what the file's 16-bit offsets reach on the
// 10 ms tick; on the 1 ms tick the same rates take a tenth of it, and the file is written.
TEST_F(Rk3Export, ManyChannelsTakeTheShorterCycleWhenTheTablesDoNotFitOtherwise)
{
    KvtSetup setup(30);
    for (int i = 0; i < 250; ++i)
    {
        setup.source("p0." + std::to_string(i), 0, 3);
        setup.source("p1." + std::to_string(i), 2, 3);
    }
    EXPECT_EQ(ryn::checkRk3FamilyTables(30, setup.session), L"");
    ASSERT_EQ(exportRk3(setup, "many.kvtp", "02x16"), 0);
    ReadBack file;
    exportfixtures::readBack(folder, "rk3", "many.kvtp", file);
    ASSERT_TRUE(file.ok);
    // On the 10 ms tick the schedule alone would take 100 * 500 * 2 = 100000 bytes. On 1 ms each
    // channel is due once in ten ticks, which makes 50 entries a tick and 10000 bytes.
    EXPECT_EQ(file.number("time_base"), 1);
    EXPECT_EQ(file.number("record_bytes"), 2 * 500 * 10);
    EXPECT_EQ(file.numbers("rates"), Numbers(500, 3)) << "every channel once in ten ticks";
    EXPECT_EQ(file.numbers("tick.0").size(), 50u);
    EXPECT_EQ(file.numbers("tick.9").size(), 50u);

    // Few channels keep the longer cycle.
    KvtSetup few(30);
    few.source("c0", 0, 3);
    ASSERT_EQ(exportRk3(few, "few.kvtp", "02x16"), 0);
    ReadBack small;
    exportfixtures::readBack(folder, "rk3", "few.kvtp", small);
    ASSERT_TRUE(small.ok);
    EXPECT_EQ(small.number("time_base"), 10);
}

// At 1 kHz no cycle is shorter: the file cannot hold the tables, and the export and the check
// say so with the limit, the channels and the bytes they need.
TEST_F(Rk3Export, TablesPastTheOffsetsAreRefusedWithTheLimitAndTheCount)
{
    for (const std::uint16_t type : {30, 31})
    {
        KvtSetup setup(type);
        for (int i = 0; i < 250; ++i)
        {
            setup.source("p0." + std::to_string(i), 0, 0);
            setup.source("p1." + std::to_string(i), 2, 0);
        }
        const std::string said = ulvo::toUtf8(ryn::checkRk3FamilyTables(type, setup.session));
        EXPECT_EQ(setup.session.current(), setup.logger) << "the check leaves the current item as the export";
        const std::string start = "The logger's setup file addresses its tables with 16 bits: they hold at "
                                  "most 65535 bytes, and the 500 channels this setup logs need ";
        // rfind with position 0 can match at the start only, so this is a prefix test; the byte
        // count follows the prefix and is parsed next.
        ASSERT_EQ(said.rfind(start, 0), 0u) << said;
        // The schedule alone: 100 ticks of 500 entries.
        EXPECT_GT(std::stoll(said.substr(start.size())), 100 * 500 * 2) << said;
        EXPECT_NE(said.find(". Log fewer channels, or log some of them more slowly."), std::string::npos);
        setup.session.setCurrent(setup.session.root());
        const auto exporting = [&]
        {
            return type == 30 ? ryn::exportRk3Setup(setup.session, path("full.kvtp"), L"02x16")
                              : ryn::exportVorex3Setup(setup.session, path("full.kvtp"), L"01x00");
        };
        EXPECT_EQ(errorOf([&] { exporting(); }), said) << type;
        EXPECT_FALSE(std::filesystem::exists(folder.path("full.kvtp")));
    }
    KvtSetup rk99(3);
    EXPECT_EQ(ryn::checkRk3FamilyTables(3, rk99.session), L"") << "no other type is checked";
}

TEST_F(Rk3Export, AFailedExportLeavesTheOldFileByteForByte)
{
    KvtSetup good(30);
    good.source("a0", 3, 6);
    ASSERT_EQ(exportRk3(good, "kept.kvtp", "00x10"), 0);
    const std::vector<std::uint8_t> old = exportfixtures::fileBytes(folder.path("kept.kvtp"));
    // Ten more make eleven kind-3 channels, one past what the narrow table holds, so the second
    // export to the same name fails.
    for (int i = 1; i < 11; ++i)
        good.source("a" + std::to_string(i), 3, 6);
    EXPECT_THROW(exportRk3(good, "kept.kvtp", "00x10"), ulvo::Exception);
    EXPECT_EQ(exportfixtures::fileBytes(folder.path("kept.kvtp")), old);
    // Counts all entries, so a temporary file would show; this test must not call readBack, whose
    // reader puts .txt and .image files beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path("")), {}), 1);
}

TEST_F(Rk3Export, NoLoggerItemOfTheType)
{
    KvtSetup vorex(31);
    EXPECT_EQ(exportRk3(vorex, "none.kvtp", "02x16"), ryn::kExportNoLoggerItem);
    EXPECT_FALSE(std::filesystem::exists(folder.path("none.kvtp")));
}

TEST_F(Rk3Export, Vorex3ImageIsDeflatedAndEnciphered)
{
    KvtSetup setup(31);
    narrowFixture(setup);
    setup.session.setCurrent(setup.session.root());
    // The fixture has no XCP channel, yet 00x50 is refused: the VOREX3 file gets the extended
    // sections even so.
    EXPECT_EQ(
        errorOf([&] { ryn::exportVorex3Setup(setup.session, path("v.kvtp"), ulvo::fromUtf8("00x50")); }),
        "CAN CCP not supported by firmware versions before 01x00");
    setup.session.setCurrent(setup.session.root());
    ASSERT_EQ(ryn::exportVorex3Setup(setup.session, path("v.kvtp"), ulvo::fromUtf8("01x00")), 0);
    setup.session.setCurrent(setup.session.root());
    ASSERT_EQ(ryn::exportVorex3Setup(setup.session, path("v2.kvtp"), ulvo::fromUtf8("01x00")), 0);

    const std::vector<std::uint8_t> bytes = exportfixtures::fileBytes(folder.path("v.kvtp"));
    // Bytes 39 and 40 hold the offset of the image, low byte first; the 16 bytes that start 8 past
    // it feed the key derivation.
    const std::size_t image = bytes[39] | (bytes[40] << 8);
    std::array<std::uint8_t, 16> salt{};
    std::copy(bytes.begin() + image + 8, bytes.begin() + image + 24, salt.begin());
    EXPECT_NE(exportfixtures::fileBytes(folder.path("v2.kvtp")), bytes)
        << "the same initialisation vector twice";
    std::string key;
    for (const std::uint8_t byte : ryn::deriveContainerKey(salt))
    {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        key += hex;
    }
    ReadBack file;
    exportfixtures::readBack(folder, "rk3", "v.kvtp", file, key);
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.number("extended"), 1);
    // 24 is the 8 bytes plus the 16 salt bytes passed over above; what follows comes in whole
    // blocks of 16.
    EXPECT_EQ((file.number("vorex_section") - 24) % 16, 0);
    // Wide entries, as the extended sections ask for.
    EXPECT_EQ(file.numbers("tick.0"), (Numbers{0x300, 0x302, 0x500, 0x101, 0x301}));
    exportfixtures::ExpectedCopy expected(setup.logger, true, 31);
    // c3 is not logged, so it gets no value 1029; its number 0x303 is still used up, and c4 is
    // 0x304.
    const std::uint16_t entries[] = {0x300, 0x301, 0x302, 0, 0x304, 0x500, 0x100, 0x101};
    for (int i = 0; i < 8; ++i)
        if (i != 3)
            set<std::uint16_t>(BL5_getItem(expected.logger, 100, i), 1029, entries[i]);
    EXPECT_TRUE(ryn::compareItemSubtrees(expected.session.root(), file.image.root()));
}

} // namespace
