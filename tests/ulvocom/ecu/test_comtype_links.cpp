// Value items that name other items by their com codes, their pin attributes, the oldest records
// they are filled from and their cached view range.
#include "ulvocom_axis.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_option.h"
#include "valueitem_fixture.h"

#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using namespace ecutest;
using ulvocom::Axis;
using ulvocom::ComType;
using ulvocom::EcuObject;
using ulvocom::Option;

// Gives the text of a raw value as a return value, so that it can stand inside a comparison.
ulvo::String textOf(const ComType& item, const Var& raw)
{
    ulvo::String text;
    item.toText(text, raw, {}, -1);
    return text;
}

// A speed parameter at 0x40 and, at 0x10 and 0x14, items whose values are com codes of 2 and 4
// bytes.
struct ComCodes
{
    ComCodes()
    {
        // The constructor body runs after the member initialisers, so these two items join the
        // definition behind narrow and wide.
        valueItem(d, 2, 0x40, L"Engine speed");
        valueItem(d, 1, 0x50, L"Gear");
        narrow.setComCodeValue(true);
        wide.setComCodeValue(true);
    }
    // Must stay ahead of narrow and wide: members are initialised in the order they are declared,
    // and both of those add their item to this definition.
    Definition d;
    Parameter& narrow = valueItem(d, 2, 0x10, L"narrow");
    Parameter& wide = valueItem(d, 4, 0x14, L"wide");
};

TEST(EcuComCodes, TextsNameTheItemAtTheAddress)
{
    ComCodes c;
    // A 2-byte code holds the address in its low bits and a size mark above it: 0x2040 is the
    // 2-byte item at 0x40, and 0x0050 the 1-byte item at 0x50. 0xE040 has more top bits set and
    // names the same item. An address inside an item gives the item's name with the address behind
    // it. A 4-byte code has the size in its top byte, and with bit 29 set as well it is shown as a
    // number, even though an item lies at 0x40.
    const struct
    {
        const char* what;
        const ComType& item;
        Var raw;
        const wchar_t* text;
    } cases[] = {
        {"zero", c.narrow, Var(0, Var::kU16), L"Not Set"},
        {"two bytes", c.narrow, Var(0x2040, Var::kU16), L"Engine speed"},
        {"written form", c.narrow, Var(0xE040, Var::kU16), L"Engine speed"},
        {"one byte", c.narrow, Var(0x0050, Var::kU16), L"Gear"},
        {"inside an item", c.narrow, Var(0x0041, Var::kU16), L"Engine speed [0x00000041]"},
        {"no item there", c.narrow, Var(0x0090, Var::kU16), L"0x0090"},
        {"special", c.narrow, Var(0x7F05, Var::kU16), L"0x7F05"},
        {"four bytes", c.wide, Var((2u << 24) | 0x40, Var::kU32), L"Engine speed"},
        {"other page", c.wide, Var((1u << 29) | (2u << 24) | 0x40, Var::kU32), L"0x22000040"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(ulvo::String(k.text), textOf(k.item, k.raw)) << k.what;
}

TEST(EcuComCodes, ParameterNamesReadAsTheirCodes)
{
    ComCodes c;
    bool ok = false;
    // Names match without regard to case. The result carries a com code type of the item's width,
    // and its value is the short form 0x2040, not 0xE040.
    EXPECT_TRUE(sameVar(Var(0x2040, Var::kComCode16), c.narrow.fromText(L"engine speed", {}, &ok)));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(sameVar(Var((2u << 24) | 0x40, Var::kComCode32), c.wide.fromText(L"Engine speed", {}, &ok)));
    // Goes from name to code and back, so the check does not depend on how a 1-byte item is coded
    // in four bytes.
    EXPECT_EQ(ulvo::String(L"Gear"), textOf(c.wide, c.wide.fromText(L"Gear", {}, &ok)));
    // An unknown name gives the empty value and clears ok, which the reads above had left true.
    EXPECT_EQ(0u, c.narrow.fromText(L"Throttle", {}, &ok).type());
    EXPECT_FALSE(ok);
}

TEST(EcuComCodes, PackedCodesReadBackThroughTheLayout)
{
    ComCodes c;
    // The item's address and its size in bytes; the code is packed from these two.
    const EcuDataRef speed{0x40, 2, 0};
    EcuObject::RawLayout littleEndian;
    bool valid = false;
    // The 2-byte code is written as 0xE040, low byte first: 0x40, then 0xE0.
    const ulvocom::EcuRaw two = ComType::packComCode(speed, 2, littleEndian, &valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(2u, two.count);
    EXPECT_EQ(0x40, two.bytes[0]);
    EXPECT_EQ(0xE0, two.bytes[1]);
    EXPECT_EQ(ulvo::String(L"Engine speed"), textOf(c.narrow, c.narrow.valueFromRaw(two)));

    EcuObject::RawLayout bigEndian;
    // Places the four code bytes highest first, so 0x02000040 becomes 02 00 00 40. The entries
    // past the fourth are 0xFF, as the code has no bytes for them.
    bigEndian.order = {3, 2, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    bigEndian.kind = EcuObject::RawLayout::Order::Reversed;
    bigEndian.count = 4;
    const ulvocom::EcuRaw four = ComType::packComCode(speed, 4, bigEndian, &valid);
    EXPECT_EQ((std::array<std::uint8_t, 8>{0x02, 0x00, 0x00, 0x40, 0, 0, 0, 0}), four.bytes);
    // The reading item must be given the matching byte order, or the packed bytes would not give
    // the same code.
    c.wide.setEndianMode(2);
    EXPECT_EQ(ulvo::String(L"Engine speed"), textOf(c.wide, c.wide.valueFromRaw(four)));

    // A shifted field: the code reads back from its place.
    EcuObject::RawLayout shifted;
    // Packing moves the code opposite to leftShift: 0x0050 goes four bits to the right and becomes
    // 0x0005, stored as 05 00.
    shifted.leftShift = 4;
    shifted.fieldMask = 0x0FFF;
    const ulvocom::EcuRaw field = ComType::packComCode(EcuDataRef{0x50, 1, 0}, 2, shifted, &valid);
    EXPECT_EQ(0x05, field.bytes[0]);
    EXPECT_EQ(0x00, field.bytes[1]);

    // The address needs 25 bits, while a 4-byte code leaves 24 below its size byte. This is
    // reported through valid, not thrown.
    ComType::packComCode(EcuDataRef{0x1000000, 1, 0}, 4, littleEndian, &valid);
    EXPECT_FALSE(valid);
    try
    {
        // Nine bytes exceed the eight that an EcuRaw can hold, and this does throw, unlike an
        // address that does not fit.
        ComType::packComCode(speed, 9, littleEndian);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::domain_error& e)
    {
        EXPECT_STREQ("Invalid size for ulvocom::EcuRaw", e.what());
    }
}

TEST(EcuComCodes, AxisChannelFromAnOptionWithoutNames)
{
    Definition d;
    Option& channel = valueItem<Option>(d, 2, 0x20, L"channel");
    // Parameters are numbered apart from options, so this one has index 0 although the channel
    // option was added before it.
    valueItem(d, 2, 0x40, L"Engine speed");
    valueItem(d, 1, 0x50, L"Gear");
    Axis axis(d.ort.get());
    axis.setChannelOption(0);
    // The channel has no names, so its value is read as a com code: 0x2040 leads to parameter 0
    // and 0x0050 to parameter 1. The axis has to follow each new value, since nothing tells it
    // directly that the option was written.
    ASSERT_TRUE(channel.writeValue(Var(0x2040, Var::kU16), {}, 0));
    EXPECT_EQ(0, axis.axisParameterIndex());
    ASSERT_TRUE(channel.writeValue(Var(0x0050, Var::kU16), {}, 0));
    EXPECT_EQ(1, axis.axisParameterIndex());
    // No item lies at 0x90, and the answer is -1, not the parameter found before.
    ASSERT_TRUE(channel.writeValue(Var(0x0090, Var::kU16), {}, 0));
    EXPECT_EQ(-1, axis.axisParameterIndex());
}

TEST(EcuComType, PinAttributesAreTruthValues)
{
    Definition d;
    Parameter& item = valueItem(d, 1);
    // An attribute that has not been set counts as false.
    EXPECT_FALSE(item.isSwitchInput());
    using Test = bool (ComType::*)(ulvocom::ICalibration*) const;
    // "yes" and "1" are true; "no", "0" and an empty text are false. The last row sets swt_in
    // again, so it also shows that a new value replaces the old one.
    const struct
    {
        const wchar_t* key;
        Test test;
        const wchar_t* value;
        bool expected;
    } cases[] = {{L"swt_in", &ComType::isSwitchInput, L"yes", true},
                 {L"pwm_sel", &ComType::isPwmSelect, L"", false},
                 {L"a2d_in", &ComType::isA2dInput, L"1", true},
                 {L"out_pin", &ComType::isOutputPin, L"no", false},
                 {L"swt_in", &ComType::isSwitchInput, L"0", false}};
    for (const auto& c : cases)
    {
        item.setAttribute(c.key, c.value);
        EXPECT_EQ(c.expected, (item.*c.test)(nullptr)) << c.key << " " << c.value;
    }
    // A word that is no truth value throws instead of passing for false.
    item.setAttribute(L"out_pin", L"maybe");
    EXPECT_THROW(item.isOutputPin(), ulvo::BadStringConversion);
}

TEST(EcuComType, OldestRecordsFillTheItem)
{
    Definition d;
    auto& scalar = d.add<ulvocom::UserScalar>(L"scalar");
    d.add<ulvocom::Enumeration>(L"names").addEntry(Var(0x100, Var::kI16), L"low");
    Parameter& item = valueItem(d, 2, 0x10, L"before");
    // Set beforehand so that its removal can be seen. With the record's gain and offset, raw 5
    // gives 5 x 2 + 1 = 11 below; a divisor of 4 left in place would change that.
    item.setDivisor(integer(4));
    ulvocom::LegacyComTypeRecord record;
    record.gain = 2.0f;
    record.offset = 1.0f;
    // Not a valid mode; the item ends up with 0.
    record.radixMode = 9;
    record.address = 0x30;
    record.isSigned = true;
    record.name = L"Boost";
    record.units = L"kPa";
    record.format = L"#.#";
    record.maximum = 50.0;
    record.minimum = -10.0;
    record.userScalarIndex = 0;
    item.assignLegacy(record);
    EXPECT_EQ(ulvo::String(L"Boost"), item.displayName());
    EXPECT_EQ(ulvo::String(L"kPa"), item.units().unit);
    EXPECT_EQ(0, item.radixMode());
    EXPECT_EQ(0x30, item.storedDataRef().address);
    EXPECT_TRUE(item.isSigned());
    EXPECT_EQ(&scalar, item.userScalar());
    EXPECT_TRUE(sameVar(real(11.0), item.toReal(integer(5, Var::kI16), {})));
    EXPECT_EQ(ulvo::String(L"11.0"), textOf(item, integer(5, Var::kI16)));
    EXPECT_TRUE(sameVar(real(50.0), item.storedMaximum()));
    EXPECT_TRUE(sameVar(real(-10.0), item.storedMinimum()));

    // A gain of 0 would turn every raw value into the offset alone, so the item takes a multiplier
    // of 1 instead.
    record.gain = 0.0f;
    record.bitMaskFlag = true;
    record.bitMask = 0x0F00;
    // The record still names the user scalar as well. The enumeration wins, and the item is left
    // without a scalar.
    record.enumerationIndex = 0;
    // An empty format must drop the picture that the first record left behind, not keep it.
    record.format.clear();
    item.assignLegacy(record);
    EXPECT_TRUE(sameVar(real(1.0), item.multiplier()));
    EXPECT_EQ(0x0F00u, item.bitMask());
    EXPECT_FALSE(item.hasUserScalar());
    EXPECT_EQ(0, item.enumerationIndex());
    EXPECT_EQ(nullptr, item.picture());
}

TEST(EcuComType, ViewRangeIsKeptUntilItsBoundsOrScalingMove)
{
    Definition d;
    Parameter& item = valueItem(d, 1);
    item.setMultiplier(real(2.0));
    item.setRealFlag(true);
    Var low;
    Var high;
    // Without bounds of its own the view covers the natural limits: 0 to 255 times 2 is 0 to 510.
    item.viewRange(&low, &high);
    EXPECT_TRUE(sameVar(real(0.0), low));
    EXPECT_TRUE(sameVar(real(510.0), high));
    // Bounds are given raw and come out scaled: 10 becomes 20. 300 is beyond a u8, so the upper
    // bound stays at 510 instead of 600.
    item.setViewRange(Var(10, Var::kU8), Var(300, Var::kU16));
    item.viewRange(&low, &high);
    EXPECT_TRUE(sameVar(real(20.0), low));
    EXPECT_TRUE(sameVar(real(510.0), high));
    // The bounds are unchanged but their scaled values are not: 10 and 255 now give 5 and 127.5.
    // Returning the kept range here would still give 20 and 510.
    item.setMultiplier(real(0.5));
    item.viewRange(&low, &high);
    EXPECT_TRUE(sameVar(real(5.0), low));
    EXPECT_TRUE(sameVar(real(127.5), high));
}

} // namespace
