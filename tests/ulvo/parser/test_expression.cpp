/*
 * Evaluates short formulas over one input value and checks both the success flag and the result.
 * Most tests call evaluateExpression; one reuses an ExpressionEvaluator to show that a failed text
 * leaves nothing behind. A failed evaluation sets the result to 0, whereas division by zero and
 * decimal overflow count as success and give IEEE values.
 */
#include "ulvo_expression.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>

using namespace ulvo;

namespace
{

struct ExpressionCase
{
    const char* text;
    bool ok;
    double value;
};

TEST(EvaluateExpression, CasesWithInputTen)
{
    // Names stand for the input, here 10, and only lower-case mult is an operator, so "Mult"
    // yields 10. Missing or surplus closing brackets are tolerated and a semicolon ends the
    // formula. One sign may precede an operand, so "2--3" is 5 but "--2" fails. $1000001 is
    // 16777217, one more than a float can hold exactly.
    const ExpressionCase cases[] = {
        {"x*0.5+3", true, 8},
        {"x mult 2", true, 20},
        {"-x*2", true, -20},
        {"2*-x", true, -20},
        {"+x", true, 10},
        {"10-2-3", true, 5},
        {"12/2/3", true, 2},
        {"(1+2", true, 3},
        {"1+2)", true, 3},
        {"{1+2}*2", true, 6},
        {"(1+2)*(3+4)", true, 21},
        {"2+3*4", true, 14},
        {"-(x+2)", true, -12},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"$1000001", true, 16777217},
        {"$FFFFFFFFFFFFFFFF", true, 18446744073709551615.0},
        {"5;anything", true, 5},
        {"2--3", true, 5},
        {"Mult", true, 10},
        {"MULT", true, 10},
        {"_raw2*1.", true, 10},
        {" \t\n 7 \r\v\f", true, 7},
        {"$", false, 0},
        {"$G", false, 0},
        {"$10000000000000000", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"2 3", false, 0},
        {"2e3", false, 0},
        {"x(2)", false, 0},
        {"*2", false, 0},
        {"mult 2", false, 0},
        {"/2", false, 0},
        {"--2", false, 0},
        {"2+", false, 0},
        {"#5", false, 0},
        {".5", false, 0},
        {"1,5", false, 0},
        {"\xC3\xA9", false, 0},
    };
    for (const auto& c : cases)
    {
        // Starting from 42 shows that a failing text really writes 0.
        double result = 42;
        EXPECT_EQ(evaluateExpression(10, result, c.text), c.ok) << c.text;
        EXPECT_EQ(result, c.value) << c.text;
    }
}

TEST(EvaluateExpression, DivisionByZeroFollowsIeee)
{
    double result = 0;
    ASSERT_TRUE(evaluateExpression(10, result, "1/0"));
    EXPECT_EQ(result, HUGE_VAL);
    ASSERT_TRUE(evaluateExpression(10, result, "0/0"));
    EXPECT_TRUE(std::isnan(result));
}

TEST(EvaluateExpression, NullTextFails)
{
    double result = 1;
    EXPECT_FALSE(evaluateExpression(10, result, nullptr));
    EXPECT_EQ(result, 0.0);
}

TEST(EvaluateExpression, DeepNestingFailsInsteadOfGrowingWithoutBound)
{
    // Depths one below and one above maxDepth are tried; the limit itself is left open.
    const auto nested = [](std::size_t depth)
    { return std::string(depth, '(') + "x" + std::string(depth, ')'); };
    double result = 0;
    EXPECT_TRUE(evaluateExpression(10, result, nested(ExpressionEvaluator::maxDepth - 1).c_str()));
    EXPECT_EQ(result, 10);
    EXPECT_FALSE(evaluateExpression(10, result, nested(ExpressionEvaluator::maxDepth + 1).c_str()));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(evaluateExpression(10, result, std::string(1000000, '(').c_str()));
    std::string negations;
    // Alternating signs and brackets makes sure that nesting through the unary minus is bounded
    // too.
    for (int i = 0; i < 100000; ++i)
        negations += "-(";
    negations += "x" + std::string(100000, ')');
    EXPECT_FALSE(evaluateExpression(10, result, negations.c_str()));
}

TEST(EvaluateExpression, HugeDecimalsOverflowToInfinity)
{
    double result = 0;
    // A 1 with 400 zeros exceeds the range of double and becomes infinity, while a 1 behind 400
    // zeros after the point becomes 0; neither is a failure.
    ASSERT_TRUE(evaluateExpression(0, result, ("1" + std::string(400, '0')).c_str()));
    EXPECT_EQ(result, HUGE_VAL);
    ASSERT_TRUE(evaluateExpression(0, result, ("0." + std::string(400, '0') + "1").c_str()));
    EXPECT_EQ(result, 0.0);
}

TEST(ExpressionEvaluator, StartsAfreshOnEachText)
{
    ExpressionEvaluator evaluator(3);
    double result = 0;
    // Fails with operands already read, so leftovers would spoil the next result, 3*3.
    EXPECT_FALSE(evaluator.evaluate("2 (3", result));
    ASSERT_TRUE(evaluator.evaluate("x*x", result));
    EXPECT_EQ(result, 9);
}

// A desktop locale with a decimal comma must not change what a formula means.
TEST(EvaluateExpression, DecimalPointWhateverTheLocale)
{
    double result = 0;
    bool ok = false;
    {
        // The block keeps the locale guard alive for the evaluation only; ok is declared outside
        // so that the checks can run after it.
        ulvo::testing::GermanGlobalLocale german;
        ok = evaluateExpression(2, result, "x*1.25");
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(result, 2.5);
}

} // namespace
