#include "string_printer.h"

#include <gtest/gtest.h>

#include "ulvo_canid.h"
#include "ulvo_stringconversion.h"

using namespace ulvo;

namespace
{

constexpr CanIdStyle kHex = 0;
constexpr CanIdStyle kRegister = kCanIdRegisterLayout;
constexpr CanIdStyle kDecimal = kCanIdDecimal;

} // namespace

TEST(CanId, FormatsInEachStyle)
{
    const struct
    {
        CanId id;
        CanIdStyle style;
        const wchar_t* text;
    } cases[] = {
        {0x123, kHex, L"0x123"},
        {0x123, kRegister, L"0x2460"},
        {0x123, kDecimal, L"291"},
        {0x201ABCDE, kHex, L"0x001ABCDE"},
        {0x201ABCDE, kRegister, L"0x00D5E6F0"},
        {0x201ABCDE, kDecimal, L"1752286"},
        {0x201ABCDE, kDecimal | kRegister, L"1752286"},
        {0x7, kHex, L"0x007"},
        {0x7, kRegister, L"0x00E0"},
        {0x7FF, kRegister, L"0xFFE0"},
        {0x3FFFFFFF, kRegister, L"0xFFFFFFF8"},
        {0x20000000, kHex, L"0x00000000"},
        {0xE0000005, kHex, L"0x00000005"}, // bits 30 and 31 are not shown
        {0x1ABCD, kHex, L"0x1ABCD"},       // never cut to the padding width
        {0, kDecimal, L"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatCanId(c.id, c.style), c.text) << std::hex << c.id << " style " << int(c.style);
}

TEST(CanId, ParsesNumbersInTheMarkedOrStyledBase)
{
    const struct
    {
        const wchar_t* text;
        CanIdStyle style;
        std::uint32_t value;
    } cases[] = {
        {L"100", kHex, 256},
        {L"0x100", kHex, 256},
        {L"100h", kHex, 256},
        {L"$100", kHex, 256},
        {L"b101", kHex, 5},
        {L"0b101", kHex, 5},
        {L"100", kDecimal, 100},
        {L"0x100", kDecimal, 256},
        {L"100h", kDecimal, 256},
        {L"1F", kHex, 0x1F},
        {L"7FF", kHex, 0x7FF},
        {L"0FF", kHex, 0xFF},
        {L"0abc", kHex, 0xABC},
        {L"0xFFFFFFF8", kHex, 0xFFFFFFF8},
        {L"4294967295", kDecimal, 0xFFFFFFFF},
        {L"0x0", kHex, 0},
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        EXPECT_EQ(parseCanId(c.text, c.style, &ok), c.value) << String(c.text) << " style " << int(c.style);
        EXPECT_TRUE(ok) << String(c.text);
        EXPECT_EQ(parseCanId(c.text, c.style), c.value) << String(c.text);
    }
}

TEST(CanId, UnreadableTextsFail)
{
    for (const wchar_t* text : {L"", L"xyz", L"FF", L"0x", L"0xG", L"4294967296", L"0x100000000", L" 12"})
    {
        bool ok = true;
        EXPECT_EQ(parseCanId(text, kDecimal, &ok), 0u) << String(text);
        EXPECT_FALSE(ok) << String(text);
        EXPECT_THROW(parseCanId(text, kDecimal), BadStringConversion) << String(text);
    }
    // In the hexadecimal style a text must start with a digit or a prefix.
    for (const wchar_t* text : {L"", L"ABC", L"FF"})
    {
        bool ok = true;
        EXPECT_EQ(parseCanId(text, kHex, &ok), 0u) << String(text);
        EXPECT_FALSE(ok) << String(text);
    }
}

TEST(CanId, StandardAndExtendedIdentifiersFromTextsAndNumbers)
{
    EXPECT_EQ(parseExtendedCanId(L"0x1ABCDE", kHex), 0x201ABCDEu);
    EXPECT_EQ(parseStandardCanId(L"0x923", kHex), 0x123u);
    EXPECT_EQ(parseStandardCanId(L"2460", kRegister), 0x123u);
    EXPECT_EQ(parseExtendedCanId(L"0x00D5E6F0", kRegister), 0x201ABCDEu);
    EXPECT_EQ(parseExtendedCanId(L"0xFFFFFFF8", kRegister), 0x3FFFFFFFu);
    EXPECT_EQ(parseExtendedCanId(L"1752286", kDecimal), 0x201ABCDEu);
    EXPECT_EQ(makeExtendedCanId(kHex, 0xFFFFFFFF), 0x3FFFFFFFu);
    EXPECT_EQ(makeStandardCanId(kRegister, 0xFFE0), 0x7FFu);
    EXPECT_EQ(makeStandardCanId(kHex, 0x923), 0x123u);
    bool ok = true;
    EXPECT_EQ(parseExtendedCanId(L"zz", kHex, &ok), kCanIdExtendedFlag);
    EXPECT_FALSE(ok);
}

TEST(CanId, FormattedTextsReadBackInTheSameStyle)
{
    for (const CanIdStyle style : {kHex, kRegister, kDecimal})
    {
        for (const CanId id : {0x0u, 0x123u, 0x7FFu})
            EXPECT_EQ(parseStandardCanId(formatCanId(id, style), style), id) << id << " style " << int(style);
        for (const CanId id : {0x20000000u, 0x201ABCDEu, 0x38FEF100u, 0x3FFFFFFFu})
            EXPECT_EQ(parseExtendedCanId(formatCanId(id, style), style), id) << id << " style " << int(style);
    }
}
