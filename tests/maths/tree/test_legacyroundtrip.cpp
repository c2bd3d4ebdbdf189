/*
 * Checks that a token list and the script written from it mean the same, by computing both.
 * checkLegacyRoundTrip converts a list, writes the text, parses that text into a second tree and
 * evaluates both trees on three input sets, comparing the results bit by bit. The evaluator knows
 * the operand order of each side, so a history function whose operands were swapped wrongly shows
 * up as a different number. One test feeds it lists from a generator that follows the legacy
 * grammar, and the other feeds it random tokens, many of which are no formula.
 */
#include "maths_astbuilder.h"
#include "maths_legacyconversion.h"
#include "maths_mathparser.h"
#include "maths_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using ryn::LegacyMathsToken;
using ryn::MathOp;
using ryn::BrindleMath::AstNode;
using LegacyTokens = std::vector<LegacyMathsToken>;

// These are the calls whose parameter stands first in a token tree and last in a script tree, so
// evaluation has to reorder them.
bool isRoundTripSpecialForm(const ulvo::String& name)
{
    return name == L"derivative" || name == L"integrate" || name == L"integrate_lap" || name == L"filter_avg";
}

// Needs at least one value, because it starts from front().
double roundTripExtreme(const std::vector<double>& values, bool smallest)
{
    double result = values.front();
    for (double value : values)
    {
        // Comparisons with NaN are false, so std::min and std::max would give a result that
        // depends on the position of the NaN. Returning the first NaN found keeps its bits as
        // well.
        if (std::isnan(value))
            return value;
        result = smallest ? std::min(result, value) : std::max(result, value);
    }
    return result;
}

double roundTripCall(const ulvo::String& name, const std::vector<double>& arguments)
{
    using Function = double (*)(double);
    static const std::map<ulvo::String, Function> single = {
        {L"acos", std::acos}, {L"asin", std::asin}, {L"atan", std::atan},   {L"cos", std::cos},
        {L"exp", std::exp},   {L"ln", std::log},    {L"log10", std::log10}, {L"sin", std::sin},
        {L"sqrt", std::sqrt}, {L"tan", std::tan},   {L"abs", std::fabs},
    };
    if (const auto found = single.find(name); found != single.end())
        return found->second(arguments.at(0));
    if (name == L"sqr")
        return arguments.at(0) * arguments.at(0);
    if (name == L"pow")
        return std::pow(arguments.at(0), arguments.at(1));
    if (name == L"min" || name == L"max")
        return roundTripExtreme(arguments, name == L"min");
    // The history functions stand in as any function that tells its two arguments apart.
    return arguments.at(0) * 3 - (arguments.size() > 1 ? arguments[1] : 0.0);
}

// Evaluates a tree from a token list (`legacyOrder`, the parameter of a history function first)
// or from a script the way the machine would; only the legacy forms are known.
double evaluateRoundTripTree(const AstNode& node, const std::vector<double>& inputs, bool legacyOrder)
{
    // The operands are a local copy, so they can be reversed further down without touching the
    // tree. The recursion is fine for the short lists of these tests, but not for trees many
    // thousands of levels deep.
    std::vector<double> operands;
    for (const AstNode* child : node.children)
        operands.push_back(evaluateRoundTripTree(*child, inputs, legacyOrder));
    switch (node.kind)
    {
    case MathOp::Real:
        return node.real();
    case MathOp::Argument:
        // The payload is the input index counted from zero; at() throws if it lies beyond the
        // input set.
        return inputs.at(node.payload);
    case MathOp::Negate:
        return -operands.at(0);
    case MathOp::Add:
        return operands.at(0) + operands.at(1);
    case MathOp::Subtract:
        return operands.at(0) - operands.at(1);
    case MathOp::Multiply:
        return operands.at(0) * operands.at(1);
    case MathOp::Divide:
        // Division by zero gives positive infinity whatever the sign of either side, so -1 / 0 and
        // 0 / 0 both yield it. A divisor of -0.0 also compares equal to 0.
        return operands.at(1) == 0 ? std::numeric_limits<double>::infinity()
                                   : operands.at(0) / operands.at(1);
    case MathOp::Power:
        return std::pow(operands.at(0), operands.at(1));
    case MathOp::Call:
        if (node.name == L"pi" || node.name == L"PI")
            return 3.141592653589793;
        if (legacyOrder && isRoundTripSpecialForm(node.name))
            std::reverse(operands.begin(), operands.end());
        return roundTripCall(node.name, operands);
    default:
        // A kind outside the legacy set ends the test with an exception instead of a made-up
        // value.
        throw std::runtime_error("unexpected node " + std::to_string(static_cast<int>(node.kind)));
    }
}

// Random token lists the legacy grammar accepts, with fillers and every function form.
class LegacyListGenerator
{
public:
    explicit LegacyListGenerator(std::uint32_t seed) : m_random(seed) {}

    LegacyTokens list()
    {
        // The tokens start afresh for each list, but the random engine runs on, so successive
        // calls give different lists.
        m_tokens.clear();
        expression(4);
        return m_tokens;
    }

private:
    // Returns a value from 0 to count - 1, so count must be at least 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    void add(std::int32_t code, double value = 0)
    {
        m_tokens.push_back({code, value});
        // One token in eight is followed by a filler, so fillers turn up between any two parts of
        // the grammar.
        if (pick(8) == 0)
            m_tokens.push_back({24, 0});
    }

    double number()
    {
        // These values strain the number text: signed zeros, the smallest denormal, infinities,
        // NaN and integers that must not lose digits.
        static const std::vector<double> special = {0.0,
                                                    -0.0,
                                                    1.0,
                                                    2.0,
                                                    10.0,
                                                    0.1,
                                                    1e21,
                                                    5e-324,
                                                    1e-300,
                                                    -1e300,
                                                    1234567,
                                                    65535.0,
                                                    std::numeric_limits<double>::infinity(),
                                                    -std::numeric_limits<double>::infinity(),
                                                    std::numeric_limits<double>::quiet_NaN()};
        switch (pick(3))
        {
        case 0:
            return special[pick(static_cast<int>(special.size()))];
        case 1:
            return static_cast<double>(pick(2001) - 1000);
        default:
            // A fraction between -1 and 1 is scaled by a power of two from -40 to 39, which gives
            // values whose full precision has to survive the text.
            return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(m_random), pick(80) - 40);
        }
    }

    // Yields codes 0 to -4, matching the five values in each input set.
    void input() { add(-pick(5)); }

    void expression(int depth)
    {
        term(depth);
        static const std::int32_t operators[] = {1, 2, 3, 4, 18};
        // Adds up to three operators in a flat row without brackets, to exercise the left to right
        // grouping.
        for (int i = pick(4); i > 0; --i)
        {
            add(operators[pick(5)]);
            term(depth);
        }
    }

    void term(int depth)
    {
        // At depth zero the choice is limited to a number or an input, which ends the recursion.
        // Every nested part passes on depth - 1, so a list stays far below the nesting limit of
        // the parser.
        const int choice = depth <= 0 ? pick(2) : pick(9);
        switch (choice)
        {
        case 0:
            add(255, number());
            return;
        case 1:
            input();
            return;
        case 2:
        case 3:
            add(choice == 2 ? 2 : 1);
            term(depth - 1);
            return;
        case 4:
            add(5);
            expression(depth - 1);
            add(6);
            return;
        case 5:
            oneArgument(depth);
            return;
        case 6:
            severalArguments(depth);
            return;
        case 7:
            specialForm(depth);
            return;
        default:
            add(17);
            // The constant may be written bare or with empty brackets.
            if (pick(2))
            {
                add(5);
                add(6);
            }
        }
    }

    void oneArgument(int depth)
    {
        static const std::int32_t codes[] = {10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23};
        add(codes[pick(12)]);
        // Without brackets the function takes a single term, so a following operator applies to
        // its result. With brackets it takes a whole expression.
        if (pick(2))
            term(depth - 1);
        else
        {
            add(5);
            expression(depth - 1);
            add(6);
        }
    }

    void severalArguments(int depth)
    {
        const int code = pick(3);
        add(code == 0 ? 18 : code == 1 ? 25 : 26);
        add(5);
        // The power function gets exactly two arguments; minimum and maximum get two to four.
        const int count = code == 0 ? 2 : 2 + pick(3);
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                add(7);
            expression(depth - 1);
        }
        add(6);
    }

    void specialForm(int depth)
    {
        add(40 + pick(4));
        switch (pick(4))
        {
        case 0:
            // A form without a parameter is given an input and not any term, because a number in
            // this place would be read as the parameter and a value would then be missing.
            input();
            return;
        case 1:
            add(5);
            input();
            add(6);
            return;
        case 2:
            // Without brackets the parameter and the value follow each other with no comma.
            add(255, number());
            term(depth - 1);
            return;
        default:
            add(5);
            add(255, number());
            add(7);
            expression(depth - 1);
            add(6);
        }
    }

    std::mt19937 m_random;
    LegacyTokens m_tokens;
};

// The list converted, written, parsed back and both trees evaluated on a few input sets;
// false when the list is no formula.
bool checkLegacyRoundTrip(const LegacyTokens& tokens)
{
    ryn::LegacyMathsConversion conversion;
    try
    {
        const ryn::MathCompileStatus status = conversion.parse(tokens);
        if (!status.ok)
        {
            EXPECT_GE(status.position, 0);
            EXPECT_LT(static_cast<std::size_t>(status.position), tokens.size());
            return false;
        }
    }
    catch (const ryn::MathVMException&)
    {
        // A raised syntax error is an ordinary refusal here, not a test failure.
        return false;
    }
    // A lone plus sign parses without error but leaves no tree, so there is nothing to compare.
    if (conversion.tree().stack().empty())
        return false;
    ulvo::String text;
    conversion.write(text, nullptr);
    ryn::BrindleMath::AstTree parsed;
    ryn::BrindleMath::AstBuilder builder(parsed, true);
    const ryn::MathCompileStatus status = ryn::parseMathText(text, builder, nullptr, nullptr);
    // The parse status alone is not enough: the tree keeps its own error list, and exactly one
    // statement must remain for front() to stand for the whole text.
    const bool parsedWhole = status.ok && parsed.errors().empty() && parsed.stack().size() == 1;
    EXPECT_TRUE(parsedWhole) << ulvo::toUtf8(text) << " " << ulvo::toUtf8(status.message);
    // The failure is already recorded. Going on would evaluate a missing or partial tree; the list
    // itself did convert, so it still counts.
    if (!parsedWhole)
        return true;
    static const std::vector<std::vector<double>> inputSets = {
        {1.5, -2.25, 0.0, 3e10, -7.125},
        {-0.0, 0.5, 1e-300, -1.0, 100.0},
        {0.75, 2.0, -3.5, 1e308, 0.1},
    };
    for (const std::vector<double>& inputs : inputSets)
    {
        const double legacy = evaluateRoundTripTree(*conversion.tree().stack().front(), inputs, true);
        const double script = evaluateRoundTripTree(*parsed.stack().front(), inputs, false);
        // Comparing bits tells -0.0 from 0.0 and lets equal NaNs match, neither of which == would
        // do.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(legacy), std::bit_cast<std::uint64_t>(script))
            << ulvo::toUtf8(text) << " gives " << legacy << " and " << script;
    }
    return true;
}

TEST(LegacyRoundTripTest, GeneratedListsEvaluateBitEqualAfterWriteAndParse)
{
    LegacyListGenerator generator(20261218);
    int converted = 0;
    for (int i = 0; i < 3000; ++i)
        converted += checkLegacyRoundTrip(generator.list());
    // Every generated list has to convert; a lower count means that the generator and the parser
    // disagree about the grammar.
    EXPECT_EQ(converted, 3000);
}

TEST(LegacyRoundTripTest, RandomTokenSoupsThatConvertEvaluateBitEqual)
{
    // Repeated codes are drawn more often: inputs, numbers and brackets, which makes a valid
    // formula more likely.
    static const std::int32_t codes[] = {0,  -1, -2, 1,  2,  3,  4,  5,  6,   7,   8, 10, 14, 17, 18,
                                         19, 20, 23, 24, 25, 26, 40, 43, 255, 255, 0, 0,  5,  6};
    std::mt19937 random(7);
    int converted = 0;
    for (int i = 0; i < 20000; ++i)
    {
        LegacyTokens tokens(1 + random() % 10);
        // Each token gets a value from -3 to 3, whatever its code. The braces fix the order of the
        // two random draws, so the sequence is repeatable.
        for (LegacyMathsToken& token : tokens)
            token = {codes[random() % std::size(codes)], static_cast<double>(random() % 7) - 3};
        converted += checkLegacyRoundTrip(tokens);
    }
    // Refused lists add nothing to the count, so this bound keeps the test from passing without
    // having compared enough formulas.
    EXPECT_GT(converted, 500);
}

} // namespace
