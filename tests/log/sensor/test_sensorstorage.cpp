/*
 * Writes sensors into items of a storage document, or fills those items value by value, and reads
 * them back. The fixture gives each test its own session, and items are appended under its root
 * with a type number that tells readBrindle which kind to expect. Tests that use put pin down how
 * single stored values are interpreted, while those that use writeBrindle check that a sensor
 * survives the round trip.
 */
#include "log_sensorinfo.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LogSensorInfo;
using ulvocom::Var;

// A fresh storage document whose items the tests fill.
class SensorStorage : public ::testing::Test
{
protected:
    // The reference added here is the one the destructor gives back, so items must not be used
    // after the fixture is gone.
    SensorStorage() : m_session(BL5_newSession()) { BL5_addRefCount(m_session); }
    ~SensorStorage() override { BL5_remRefCount(m_session); }

    // Each call appends another item, even for a type number used before, so values from earlier
    // items do not leak into the next one.
    BL5_Item item(std::uint16_t tid) { return Brindle5::Item::appendItem(BL5_getRoot(m_session), tid); }

    template<class T>
    static void put(BL5_Item item, std::uint16_t vid, T value)
    {
        // The width stored is the size of T, which is why callers spell out the type: a bare
        // literal would be stored as a four-byte int.
        BL5_setValue(item, vid, &value, sizeof value);
    }

    template<class T>
    static T get(BL5_Item item, std::uint16_t vid)
    {
        // Starts at zero, so a value that getValue does not fill in reads as zero and not as
        // garbage.
        T value{};
        BL5_getValue(item, vid, &value, sizeof value);
        return value;
    }

    static LogSensorInfo read(BL5_Item item)
    {
        LogSensorInfo sensor;
        // A failed read is reported without ending the test, and the sensor is returned as it
        // stands.
        EXPECT_TRUE(sensor.readBrindle(item));
        return sensor;
    }

private:
    BL5_Session m_session;
};

TEST_F(SensorStorage, MasksOfEveryWidth)
{
    // All three masks end up on the same item, so each read also shows that the wider form wins
    // over the narrower ones already there.
    const BL5_Item bitmask = item(126);
    put<std::uint16_t>(bitmask, 1048, 0x00F0);
    EXPECT_EQ(read(bitmask).bitmask, 0xF0u);
    put<std::uint32_t>(bitmask, 10016, 0x0F00);
    EXPECT_EQ(read(bitmask).bitmask, 0x0F00u);
    put<std::uint64_t>(bitmask, 13500, 0xF00000000ull);
    EXPECT_EQ(read(bitmask).bitmask, 0xF00000000ull);
    // Only the bit-mask kind reads the 16-bit form.
    const BL5_Item scalar = item(101);
    put<std::uint16_t>(scalar, 1048, 0x00F0);
    EXPECT_EQ(read(scalar).bitmask, 0u);
}

TEST_F(SensorStorage, ValueKindDecidesSizeAndByteSelect)
{
    // A stored value kind settles size and sign by itself: kI32 means four signed bytes with no
    // byte selected.
    const BL5_Item word = item(101);
    put(word, 6050, ulvocom::mapKindCode(Var::kI32));
    const LogSensorInfo sensor = read(word);
    EXPECT_EQ(sensor.size, 4);
    EXPECT_EQ(sensor.byteSelect, 10);
    EXPECT_TRUE(sensor.isSigned());
    const BL5_Item half = item(101);
    // The kind overrides the byte selection: kU16 beside a stored 9 reads back as selection 0. The
    // next item has no kind, so 9 stands and the size is 1.
    put<std::uint8_t>(half, 1010, 9);
    put(half, 6050, ulvocom::mapKindCode(Var::kU16));
    EXPECT_EQ(read(half).byteSelect, 0);
    const BL5_Item high = item(101);
    put<std::uint8_t>(high, 1010, 9);
    const LogSensorInfo highByte = read(high);
    EXPECT_EQ(highByte.size, 1);
    EXPECT_EQ(highByte.byteSelect, 9);
    LogSensorInfo unknown;
    // An unknown type number makes the read fail, but the number is still recorded in storageType.
    EXPECT_FALSE(unknown.readBrindle(item(77)));
    EXPECT_EQ(unknown.storageType, 77);
}

// The size decides how a channel's samples read: only a byte selection makes one byte, an ECU
// string is as long as its stored length, and an item that says nothing keeps a new sensor's word.
TEST_F(SensorStorage, SizeFromTheGainAndTheStringLength)
{
    struct Case
    {
        std::uint16_t tid;
        int gain;
        int length;
        std::int32_t size;
    };
    // A -1 means that the value is not stored at all. Selections 1 and 9 make one byte, while 0,
    // 10 or nothing leave two. For type 125 the lengths 3 and 8 are used as sizes, but 0 and 12
    // are not and fall back to two.
    const Case cases[] = {{101, 0, -1, 2},  {101, 1, -1, 1},  {101, 9, -1, 1}, {101, 10, -1, 2},
                          {101, -1, -1, 2}, {120, 10, -1, 2}, {125, 10, 8, 8}, {125, 10, 3, 3},
                          {125, 10, 0, 2},  {125, 10, 12, 2}, {125, 1, -1, 1}};
    for (const Case& c : cases)
    {
        const BL5_Item stored = item(c.tid);
        if (c.gain >= 0)
            put<std::uint8_t>(stored, 1010, static_cast<std::uint8_t>(c.gain));
        if (c.length >= 0)
            put<std::int16_t>(stored, 1041, static_cast<std::int16_t>(c.length));
        EXPECT_EQ(read(stored).size, c.size) << c.tid << " gain " << c.gain << " length " << c.length;
    }
}

TEST_F(SensorStorage, LinearFormsAndTheirLimit)
{
    LogSensorInfo sensor;
    sensor.flags |= LogSensorInfo::kKindScalar;
    sensor.scaling = ulvocom::RationalFunction(Var::fromDouble(2), Var::fromDouble(5));
    const BL5_Item plain = item(101);
    ASSERT_TRUE(sensor.writeBrindle(plain));
    EXPECT_EQ(get<double>(plain, 1011), 2.0);
    EXPECT_EQ(get<double>(plain, 1012), 5.0);
    // The marker 1142 is absent for a plain linear form; it appears below to tell the reader that
    // the gain divides by x.
    EXPECT_EQ(BL5_valueHandle(plain, 1142), nullptr);
    EXPECT_EQ(read(plain).scaling.evaluate(Var::fromDouble(3)).toDouble(), 11.0);

    // (5x + 2) / x equals 5 + 2 / x, so it still fits into a gain of 2 and an offset of 5 once the
    // marker is set. At x = 4 that is 5.5.
    sensor.scaling = ulvocom::RationalFunction::fromCoefficients(Var::fromDouble(5), Var::fromDouble(2),
                                                                 Var::fromDouble(1), Var::fromDouble(0));
    const BL5_Item reciprocal = item(101);
    sensor.writeBrindle(reciprocal);
    EXPECT_EQ(get<std::uint8_t>(reciprocal, 1142), 1);
    EXPECT_EQ(get<double>(reciprocal, 1011), 2.0);
    EXPECT_EQ(get<double>(reciprocal, 1012), 5.0);
    EXPECT_EQ(read(reciprocal).scaling.evaluate(Var::fromDouble(4)).toDouble(), 5.5);

    // (x + 2) / (3x + 4) fits neither linear form, so writing it as a scalar must throw and not
    // lose coefficients. The same scaling can be stored once the scalar flag is replaced by the
    // rational one; at 1 it gives 3 / 7.
    sensor.scaling = ulvocom::RationalFunction::fromCoefficients(Var::fromDouble(1), Var::fromDouble(2),
                                                                 Var::fromDouble(3), Var::fromDouble(4));
    EXPECT_THROW(sensor.writeBrindle(item(101)), ulvo::Exception);
    sensor.flags = (sensor.flags & ~LogSensorInfo::kKindScalar) | LogSensorInfo::kKindRational;
    const BL5_Item rational = item(288);
    sensor.writeBrindle(rational);
    EXPECT_EQ(read(rational).scaling.evaluate(Var::fromDouble(1)).toDouble(), 3.0 / 7.0);
}

TEST_F(SensorStorage, KindDataRoundTrips)
{
    LogSensorInfo table;
    table.flags |= LogSensorInfo::kKindTable;
    table.name = L"Table sensor";
    table.unit = ulvo::units::UnitID(L"bar", L"pressure");
    table.typeCode = Var::kU16;
    table.bitmask = 0x3FF;
    table.flags |= LogSensorInfo::kEndianGiven;
    table.table.setEntries(
        {{Var::fromSigned(0), Var::fromDouble(-1)}, {Var::fromSigned(1023), Var::fromDouble(9)}});
    const BL5_Item stored = item(102);
    table.writeBrindle(stored);
    const LogSensorInfo back = read(stored);
    EXPECT_EQ(back.name, table.name);
    EXPECT_EQ(back.unit, table.unit);
    EXPECT_EQ(back.typeCode, Var::kU16);
    EXPECT_EQ(back.bitmask, 0x3FFu);
    EXPECT_EQ(back.flags & (LogSensorInfo::kEndianGiven | LogSensorInfo::kEndianSwap),
              LogSensorInfo::kEndianGiven);
    EXPECT_TRUE(back.table.equals(table.table));

    // The masks lie above bit 31, so a 32-bit store would lose them. The entries come back in the
    // order they were appended, although their first fields run 2, 1.
    LogSensorInfo strings;
    strings.flags |= LogSensorInfo::kKindBitString;
    strings.bitStrings.setMask(0xF000000000ull);
    strings.bitStrings.append({2, 0x1000000000ull, L"low"});
    strings.bitStrings.append({1, 0x2000000000ull, L"high"});
    const BL5_Item bits = item(120);
    strings.writeBrindle(bits);
    const LogSensorInfo bitsBack = read(bits);
    EXPECT_EQ(bitsBack.bitStrings.mask(), 0xF000000000ull);
    ASSERT_EQ(bitsBack.bitStrings.items().size(), 2u);
    EXPECT_EQ(bitsBack.bitStrings.items()[1].mask, 0x2000000000ull);
    EXPECT_EQ(bitsBack.bitStrings.items()[1].text, L"high");
}

TEST_F(SensorStorage, WrapperKeepsItsDataInAChild)
{
    const BL5_Item wrapper = item(100);
    // Value 8064 names the type that a type 100 item stands for, and the sensor reports that type,
    // not 100.
    put<std::uint16_t>(wrapper, 8064, 102);
    LogSensorInfo source;
    source.flags |= LogSensorInfo::kKindTable;
    source.table.setEntries(
        {{Var::fromSigned(0), Var::fromDouble(5)}, {Var::fromSigned(1), Var::fromDouble(6)}});
    source.writeBrindle(Brindle5::Item::appendItem(wrapper, 102));
    const LogSensorInfo fromChild = read(wrapper);
    EXPECT_EQ(fromChild.storageType, 102);
    EXPECT_EQ(fromChild.table.entries().size(), 2u);

    // Without a child the data is read from the wrapper itself.
    const BL5_Item bare = item(100);
    put<std::uint16_t>(bare, 8064, 102);
    source.writeBrindle(bare);
    // Stored again after the write, so the read finds 102 whatever the write left in this value.
    put<std::uint16_t>(bare, 8064, 102);
    EXPECT_EQ(read(bare).table.entries().size(), 2u);
}

} // namespace

namespace
{

TEST_F(SensorStorage, FormatTextBuildsTheFormatterAndCopiesShareIt)
{
    LogSensorInfo sensor;
    sensor.flags |= LogSensorInfo::kKindScalar;
    sensor.formatText = L"#.#";
    const BL5_Item stored = item(101);
    sensor.writeBrindle(stored);
    const LogSensorInfo back = read(stored);
    ASSERT_TRUE(back.formatter);
    ulvo::String text;
    EXPECT_TRUE(back.formatter->format(Var::fromDouble(2.26), text));
    EXPECT_EQ(text, L"2.3");
    const ulvo::RCPtr<LogSensorInfo> copy(back.clone());
    // A clone points to the same formatter object and does not build its own.
    EXPECT_EQ(copy->formatter.get(), back.formatter.get());

    // Writing over the same item with an empty text must also remove the old format, or the next
    // read would build a formatter from it.
    sensor.formatText.clear();
    sensor.writeBrindle(stored);
    EXPECT_FALSE(read(stored).formatter);
}

} // namespace

namespace
{

// The 16-bit copy of each raw value wraps its whole part; the full value is kept beside it.
TEST_F(SensorStorage, ValueTextEntriesKeepTheirRawValuesAndA16BitCopy)
{
    LogSensorInfo sensor;
    sensor.flags |= LogSensorInfo::kKindFunctionText;
    sensor.textTable.setEntries({{Var::fromDouble(-1.5), Var(), L"below"},
                                 {Var::fromDouble(70000.0), Var::fromDouble(70010.0), L"high"},
                                 {Var::fromDouble(1e300), Var(), L"huge"}});
    const BL5_Item stored = item(132);
    sensor.writeBrindle(stored);
    // The whole part is taken first and then wrapped: -1.5 becomes -1 and so 0xFFFF, 70000 becomes
    // 70000 - 65536 = 4464, and 1e300, far outside any integer range, is stored as 0.
    const std::uint16_t expected16[] = {0xFFFF, 70000 & 0xFFFF, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(get<std::uint16_t>(BL5_getItem(stored, 108, i), 1025), expected16[i]) << i;
    const LogSensorInfo back = read(stored);
    ASSERT_EQ(back.textTable.entries().size(), 3u);
    // Coming back as 70000 and not 4464 shows that the reader uses the full value and not the
    // 16-bit copy.
    EXPECT_EQ(back.textTable.entries()[1].a.toDouble(), 70000.0);
    EXPECT_EQ(back.textTable.entries()[1].b.toDouble(), 70010.0);
    EXPECT_EQ(back.textTable.entries()[2].text, L"huge");
}

} // namespace
