/*
 * Pins the exact wording that channel definitions show to the user: bit-string names, condition
 * expressions, sample values and the source and type labels. The free text functions take their
 * input as arguments, while the two label methods read the current state of a LogChannelInfo, so a
 * field changed between two calls shows in the next text.
 */
#include "log_channelinfo.h"
#include "log_channeltexts.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::Var;

TEST(ChannelTexts, BitStringNames)
{
    EXPECT_EQ(ryn::bitStringName(0), L"16Bit");
    EXPECT_EQ(ryn::bitStringName(9), L"8x256 (MSB)");
    // An unnamed code such as 11 falls back to its decimal number, whereas 0x10A has a text of its
    // own, "None".
    EXPECT_EQ(ryn::bitStringName(0x10A), L"None");
    EXPECT_EQ(ryn::bitStringName(11), L"11");
}

TEST(ChannelTexts, Conditions)
{
    const ryn::LogChannelInfo::Ptr gear = ryn::LogChannelInfo::create();
    gear->name = L"Gear";
    // The mask is zero-padded in steps: 0x0F takes two digits, 0x10000 takes eight and 0x100000000
    // takes sixteen. A mask of 0 drops the "&" part together with the parentheses.
    EXPECT_EQ(ryn::conditionText(gear.get(), 6, 2.5, 0x0F), L"(Gear & 0x0F) >= 2.5");
    EXPECT_EQ(ryn::conditionText(gear.get(), 4, 1e12, 0x10000), L"(Gear & 0x00010000) <> 1e+12");
    EXPECT_EQ(ryn::conditionText(gear.get(), 9, 0.1, 0x100000000ull), L"(Gear & 0x0000000100000000) - 0.1");
    EXPECT_EQ(ryn::conditionText(gear.get(), 1, -3, 0), L"Gear < -3");
    EXPECT_EQ(ryn::conditionText(nullptr, 1, 0, 0), L"");
}

TEST(ChannelTexts, ValueTexts)
{
    struct Case
    {
        Var value;
        int decimals;
        const wchar_t* plain;
        const wchar_t* withSign;
    };
    // Rounding works on the stored binary value: -1.25 is an exact tie and gives -1.2, while -0.05
    // is stored slightly beyond the tie and gives -0.1.
    const Case cases[] = {
        {Var::fromDouble(0.0), 2, L"0.00", L"+0.00"},
        {Var::fromSigned(0), 2, L"0", L"0"},
        {Var::fromSigned(5), 2, L"5", L"+5"},
        {Var::fromSigned(-5), 2, L"-5", L"-5"},
        {Var::fromDouble(-1.25), 1, L"-1.2", L"-1.2"},
        {Var::fromDouble(1.5), -1, L"1.5", L"+1.5"},
        {Var::nan(), 2, L"invalid", L"invalid"},
        {Var::fromDouble(std::numeric_limits<double>::infinity()), 2, L"\u221e", L"+\u221e"},
        {Var::fromDouble(-std::numeric_limits<double>::infinity()), 2, L"-\u221e", L"-\u221e"},
        // Rounded to zero, a negative value has no sign.
        {Var::fromDouble(-0.4), 0, L"0", L"0"},
        {Var::fromDouble(-0.004), 2, L"0.00", L"0.00"},
        {Var::fromDouble(-5.5e-17), 1, L"0.0", L"0.0"},
        {Var::fromDouble(-0.0), 1, L"0.0", L"+0.0"},
        {Var::fromDouble(-0.05), 1, L"-0.1", L"-0.1"},
        {Var::fromDouble(-10.0), 0, L"-10", L"-10"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ryn::valueText(c.value, c.decimals), c.plain);
        EXPECT_EQ(ryn::signedValueText(c.value, c.decimals), c.withSign);
    }
}

TEST(ChannelTexts, HiddenDefinitionsMaskNameAndType)
{
    const ryn::LogChannelInfo::Ptr base = ryn::LogChannelInfo::create();
    base->name = L"Secret";
    const ryn::LogChannelInfo::Ptr output = ryn::LogChannelInfo::createDerived(base);
    output->sampleFormat.arithmetic = ulvo::Arithmetic::Signed;
    output->sampleFormat.endian = ulvo::EndianSwap::Swap;
    output->sampleFormat.bitMask = 0xF0;
    // The sign of the shift picks the arrow and the text shows its magnitude, so -4 reads ">> 4".
    output->sampleFormat.bitShift = -4;
    EXPECT_EQ(output->sourceNameText(), L"Secret");
    const ulvo::String type = output->typeText();
    EXPECT_NE(type.find(L" signed, swapped, mask: 0xF0, shift: >> 4"), ulvo::String::npos) << type;
    output->flags.hidden = 1;
    EXPECT_EQ(output->sourceNameText(), L"****");
    EXPECT_EQ(output->typeText(), L"***");
}

} // namespace
