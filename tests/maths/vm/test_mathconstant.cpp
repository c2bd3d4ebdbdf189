/*
 * Checks the built-in constants: their order, their exact-case lookup and the text shown for a
 * value, then what happens when they are appended to a list that already has entries.
 */
#include "maths_constant.h"

#include <gtest/gtest.h>

namespace
{

TEST(MathConstant, BuiltinsTheirTextsAndCaseSensitiveLookup)
{
    const auto& constants = ryn::builtinMathConstants();
    ulvo::String names;
    ryn::appendMathConstantNames(constants.data(), constants.data() + constants.size(), names);
    EXPECT_EQ(names, L"PI PHI E true false ");
    EXPECT_EQ(ryn::findMathConstant("pi"), nullptr);
    ASSERT_NE(ryn::findMathConstant("E"), nullptr);
    EXPECT_EQ(ryn::findMathConstant("E")->valueText(), L"2.71828");
    EXPECT_EQ(ryn::findMathConstant("PI")->valueText(), L"3.14159");
    EXPECT_EQ(ryn::findMathConstant("true")->valueText(), L"1");
    EXPECT_EQ(ryn::findMathConstant("true")->value, ryn::MathValue::ofInt(1));

    // This is -(2^53 + 1), which a double cannot hold, so the exact digits show that integers are
    // not formatted through a real.
    ryn::MathConstant big("big", std::int64_t{-9007199254740993});
    EXPECT_EQ(big.valueText(), L"-9007199254740993");
    // The largest unsigned value would print as -1 if its bits were read as signed.
    big.value = ryn::MathValue::ofUInt(18446744073709551615ull);
    EXPECT_EQ(big.valueText(), L"18446744073709551615");
    EXPECT_EQ(ryn::MathConstant("tiny", 1.5e-7).valueText(), L"1.5e-07");
    ryn::MathConstant label;
    label.text = "label";
    EXPECT_EQ(label.valueText(), L"label");
}

TEST(MathConstant, AppendingTheBuiltinsTwiceKeepsBothCopies)
{
    std::vector<ryn::MathConstant> list{ryn::MathConstant("mine", 2.0)};
    ryn::appendBuiltinMathConstants(list);
    ryn::appendBuiltinMathConstants(list);
    // One own entry plus two sets of five; lookup returns the first match, so "false" is found at
    // index 5, not 10.
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list[1].name, L"PI");
    EXPECT_EQ(list[6].name, L"PI");
    EXPECT_EQ(ryn::findMathConstant(list.data(), list.data() + list.size(), "false"), &list[5]);
}

} // namespace
