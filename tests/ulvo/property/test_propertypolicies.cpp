/*
 * Checks how policies turn typed values into text and variants and back again, without any
 * property or model around them. The real, integer, truth, string and enumeration policies are
 * each set up directly and called. They treat bad input differently, and the tests pin that down:
 * an empty optional for reals, an exception for malformed integers and truth words, a fallback
 * value for unknown enumeration labels. A knob mapping between positions and real values is
 * covered as well.
 */
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ulvo
{
namespace
{

RealPropertyPolicy realPolicy(int decimals, int minimumDecimals = -1)
{
    RealPropertyPolicy policy;
    policy.decimals = decimals;
    policy.minimumDecimals = minimumDecimals;
    return policy;
}

// In the table -1 means that the setting is not given: without decimals the text has six
// significant digits, without a minimum trailing zeros are dropped.
struct RealTextCase
{
    int decimals;
    int minimumDecimals;
    double value;
    const char* text;
};

TEST(RealPropertyPolicy, TextOfAValue)
{
    // With 3 decimals and a minimum of 1, 2.0 would be "2.000" and is cut back to "2.0"; with no
    // minimum, 2 decimals give plain "2".
    const RealTextCase cases[] = {
        {2, -1, 1.5, "1.5"},           {2, -1, 2.0, "2"},
        {2, -1, 1.234, "1.23"},        {2, 2, 1.5, "1.50"},
        {-1, -1, 1.0 / 3, "0.333333"}, {-1, -1, 1234567.0, "1.23457e+06"},
        {0, -1, -2.6, "-3"},           {3, 1, 2.0, "2.0"},
    };
    for (const RealTextCase& c : cases)
        EXPECT_EQ(c.text, realPolicy(c.decimals, c.minimumDecimals).valueText(c.value))
            << c.value << " " << c.decimals << "/" << c.minimumDecimals;
}

TEST(RealPropertyPolicy, ParsingRoundsHalvesAwayFromZeroInTheClassicNotation)
{
    const RealPropertyPolicy policy = realPolicy(2);
    // 0.125 is exact in binary, so this is a true half: 12.5 hundredths become 13, and -12.5
    // become -13.
    EXPECT_DOUBLE_EQ(0.13, *policy.parse("0.125"));
    EXPECT_DOUBLE_EQ(-0.13, *policy.parse("-0.125"));
    EXPECT_DOUBLE_EQ(1.5, *policy.parse("1.5"));
    EXPECT_FALSE(policy.parse("").has_value());
    EXPECT_FALSE(policy.parse("abc").has_value());
}

TEST(RealPropertyPolicy, VariantKinds)
{
    const RealPropertyPolicy policy = realPolicy(1);
    EXPECT_DOUBLE_EQ(1.0, *policy.fromVariant(Variant(true)));
    EXPECT_DOUBLE_EQ(7.0, *policy.fromVariant(Variant(std::int64_t{7})));
    // Text in a variant is rounded like parsed text, 2.46 to 2.5 at one decimal. Unreadable text
    // yields no value, while a list counts as 0.
    EXPECT_DOUBLE_EQ(2.5, *policy.fromVariant(Variant(String("2.46"))));
    EXPECT_FALSE(policy.fromVariant(Variant(String("x"))).has_value());
    EXPECT_DOUBLE_EQ(0.0, *policy.fromVariant(Variant(VariantList{})));
    EXPECT_EQ(Variant::Kind::Double, policy.toVariant(1.0).kind());
}

TEST(RealKnobMapping, PositionValueAndSteps)
{
    // The second argument is the span, not the upper end: values run from 0.1 to 0.1 + 0.9 = 1.0.
    // The middle is therefore 0.1 + 0.5 * 0.9 = 0.55, and one step of 0.01 moves the knob by 0.01
    // / 0.9 = 1/90.
    RealKnobMapping knob(0.1, 0.9, 2);
    const double value = knob.valueAtPosition(0.5);
    EXPECT_DOUBLE_EQ(0.55, value);
    EXPECT_DOUBLE_EQ(0.5, knob.positionOf(value));
    // A position beyond 1 is held at the end of the range.
    EXPECT_DOUBLE_EQ(1.0, knob.valueFor(2));
    EXPECT_DOUBLE_EQ(0.1, knob.valueFor(0));
    EXPECT_DOUBLE_EQ(0.5 + 1.0 / 90, knob.steppedPosition(value, 1));
    // A value changed elsewhere moves the knob to where the value lies.
    EXPECT_NEAR(1.0, knob.positionOf(1.0), 1e-12);

    RealKnobMapping wide(0, 100, 0);
    // With no decimals a step is 1, a hundredth of the span, so 0.50 becomes 0.51.
    EXPECT_DOUBLE_EQ(0.51, wide.steppedPosition(50, 1));
}

TEST(IntegerPolicies, TextsReadBackInTheirBase)
{
    UnsignedIntPolicy hex;
    hex.base = 16;
    // Hexadecimal text is padded to 8 digits and binary to 32, the full width of the type. Reading
    // accepts digits without the prefix too.
    EXPECT_EQ("0x000000FF", hex.valueText(255));
    EXPECT_EQ(255u, *hex.parse("0x000000FF"));
    EXPECT_EQ(26u, *hex.parse("1A"));
    UnsignedIntPolicy binary;
    binary.base = 2;
    EXPECT_EQ("0b00000000000000000000000000000101", binary.valueText(5));
    EXPECT_EQ(5u, *binary.parse(binary.valueText(5)));
    UnsignedIntPolicy other;
    // A base the policy cannot write gives a placeholder text instead of an exception.
    other.base = 7;
    EXPECT_EQ("???", other.valueText(5));
    UnsignedIntPolicy decimal;
    EXPECT_THROW(decimal.parse("a12"), Exception);
    EXPECT_EQ(Variant::Kind::UInt32, decimal.toVariant(3).kind());
    // The conversion keeps the low 32 bits, and for -1 these are all set.
    EXPECT_EQ(4294967295u, *decimal.fromVariant(Variant(std::int64_t{-1})) & 0xFFFFFFFFu);
    EXPECT_EQ(12u, *decimal.fromVariant(Variant(String("12"))));

    BoundedIntPolicy bounded;
    bounded.minimum = 1;
    bounded.maximum = 100;
    // Values out of range are clamped, not refused: 0x200 is 512 and becomes 100, -5 becomes 1.
    EXPECT_EQ(100, *bounded.parse("0x200"));
    EXPECT_EQ(1, *bounded.parse("-5"));
    EXPECT_EQ(16, *bounded.parse("0x10"));
}

TEST(BoolAndStringPolicies, TruthWordsAndTexts)
{
    const BoolPropertyPolicy flag;
    EXPECT_EQ("1", flag.valueText(true));
    EXPECT_TRUE(*flag.parse("yes"));
    EXPECT_FALSE(*flag.parse("0"));
    EXPECT_THROW(flag.parse("maybe"), Exception);
    EXPECT_TRUE(*flag.fromVariant(Variant(String("true"))));
    EXPECT_TRUE(*flag.fromVariant(Variant(3)));

    const YesNoPolicy yesNo;
    EXPECT_EQ("Yes", yesNo.valueText(true));
    EXPECT_FALSE(*yesNo.parse("No"));

    const StringPropertyPolicy text;
    EXPECT_EQ("a b", text.valueText("a b"));
    EXPECT_EQ("7", *text.fromVariant(Variant(7)));
}

TEST(EnumPolicy, LabelsValuesAndFallback)
{
    const EnumPolicy<RangeMode> range;
    EXPECT_EQ("Preferred", range.valueText(RangeModePreferred));
    std::vector<String> labels;
    for (const EnumEditorItem& item : EnumPolicy<RangeMode>::table().items())
        labels.push_back(item.label);
    // The items have to come in this order, since the whole list is compared.
    EXPECT_EQ((std::vector<String>{"Default", "Preferred", "None", "Auto", "Fixed", "User"}), labels);

    const EnumPolicy<EraseLogMode> erase;
    EXPECT_EQ(EraseLogAlwaysKeep, *erase.parse("Always Keep"));
    // Labels match by exact case, so the lower-case spelling is unknown and yields the fallback
    // EraseLogAlwaysAsk.
    EXPECT_EQ(EraseLogAlwaysAsk, *erase.parse("always keep"));
    // A number selects by enumerator value, whereas toVariant hands out the label.
    EXPECT_EQ(EraseLogAlwaysErase, *erase.fromVariant(Variant(1)));
    EXPECT_EQ("Always Erase", erase.toVariant(EraseLogAlwaysErase).toString());

    const EnumPolicy<YesNoDefault> yesNo;
    EXPECT_EQ(YesNoDefaultDefault, *yesNo.parse("Maybe"));
    EXPECT_EQ("All IP Addresses", EnumPolicy<EthernetToasterMode>().valueText(EthernetToasterAllIpAddresses));
    // A value outside the table has no label, so its text is empty.
    EXPECT_EQ("", EnumPolicy<ColourMode>().valueText(static_cast<ColourMode>(9)));
}

} // namespace
} // namespace ulvo
