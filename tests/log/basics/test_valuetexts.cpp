/*
 * Checks the conversions between stored numbers and their texts: type names, hexadecimal and real
 * numbers, bytes, and a time with a distance. The byte tests go through an XML attribute, so they
 * cover the archive's named values as well as the number parser. Bad digits must throw, while
 * numbers that are too large are cut to the low byte.
 */
#include "log_valuetexts.h"

#include "ulvo_archivexml.h"
#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

std::uint8_t byteFromAttribute(const wchar_t* text)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(ulvo::String(L"<v b=\"") + text + L"\"/>");
    in.enterChild(L"v");
    // The start value 77 is not an expected result, so a case that leaves the byte untouched
    // fails, including the empty text that must give 0.
    std::uint8_t value = 77;
    ryn::serializeNamedByteNumber(in, L"b", value);
    // The named value must be closed again before the element is left.
    EXPECT_FALSE(in.inNamedValue());
    in.leaveChild();
    return value;
}

} // namespace

TEST(LogValueTexts, DataTypeNamesAndHex)
{
    // In these byte array types the low bits give the length: 0 prints as N, 8 is still named and
    // 9 is unknown.
    EXPECT_EQ(ryn::dataTypeName(0x8000), L"u8[N]");
    EXPECT_EQ(ryn::dataTypeName(0x8001), L"u8[1]");
    EXPECT_EQ(ryn::dataTypeName(0x8008), L"u8[8]");
    EXPECT_EQ(ryn::dataTypeName(0x8009), L"unknown");
    EXPECT_EQ(ryn::dataTypeName(131), L"i24");
    EXPECT_EQ(ryn::dataTypeName(72), L"f64");
    EXPECT_EQ(ryn::hexText(0), L"");
    EXPECT_EQ(ryn::hexText(5), L"0x05");
    // Digits come in whole bytes, so 256 gets a leading zero, and zero itself gives an empty text.
    EXPECT_EQ(ryn::hexText(255), L"0xFF");
    EXPECT_EQ(ryn::hexText(256), L"0x0100");
    EXPECT_EQ(ryn::hexText(0x12345), L"0x012345");
    EXPECT_EQ(ryn::hexText(~0ull), L"0xFFFFFFFFFFFFFFFF");
    EXPECT_EQ(ryn::realText(std::nan("")), L"invalid");
    EXPECT_EQ(ryn::realText(1234567.0), L"1.23457e+06");
    const ryn::LinearScale scale{2.0, 1.0, L"bar"};
    EXPECT_EQ(scale.apply(3.0), 7.0);
    EXPECT_EQ(scale.valueText(0.25), L"1.5 [bar]");
}

TEST(LogValueTexts, ByteNumbersFromText)
{
    // Only the low byte is kept: 300 - 256 is 44, and eleven binary ones are 2047, whose low byte
    // is 255.
    const std::pair<const wchar_t*, std::uint8_t> cases[] = {
        {L"0b101", 5}, {L"0x1F", 31}, {L"300", 44}, {L"", 0}, {L"b11111111111", 255}, {L"1Fh", 31},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(byteFromAttribute(text), value) << text;
    EXPECT_THROW(byteFromAttribute(L"x"), ulvo::BadStringConversion);
    EXPECT_THROW(byteFromAttribute(L"0b102"), ulvo::BadStringConversion);
    EXPECT_THROW(byteFromAttribute(L"0xZZ"), ulvo::BadStringConversion);
}

TEST(LogValueTexts, ByteNumbersAndOffsetsRoundTrip)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"v");
    std::uint8_t beacon = 200;
    ryn::serializeNamedByteNumber(out, L"beacon", beacon);
    ryn::TimeValue time(1500);
    double distance = -2.5;
    ryn::serializeTimeDistanceOffset(out, time, distance);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    // The time is stored with its unit, so the attribute text carries the ns suffix.
    EXPECT_NE(text.find(L"t=\"1500ns\""), ulvo::String::npos);

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"v");
    std::uint8_t beaconBack = 0;
    EXPECT_TRUE(ryn::serializeNamedByteNumber(in, L"beacon", beaconBack));
    ryn::TimeValue timeBack;
    double distanceBack = 0;
    ryn::serializeTimeDistanceOffset(in, timeBack, distanceBack);
    in.leaveChild();
    EXPECT_EQ(beaconBack, 200);
    EXPECT_EQ(timeBack.count(), 1500);
    EXPECT_EQ(distanceBack, -2.5);
}
