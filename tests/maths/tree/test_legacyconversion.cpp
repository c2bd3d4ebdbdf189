/*
 * Feeds lists of legacy maths tokens through LegacyMathsConversion and compares the script text it
 * writes with the expected text. legacyOutcome folds a written script, a recorded parse error and
 * a raised exception into a single string, so one table can hold accepted and refused lists side
 * by side. parse has to run before write, because write prints the tree that parse leaves in the
 * conversion. Further tests look at the keyword table, the order of operands inside the tree,
 * channel names in place of input numbers, and nesting far beyond the accepted depth.
 */
#include "math_tree_dump.h"
#include "maths_legacyconversion.h"
#include "maths_legacykeywords.h"
#include "maths_value.h"
#include "small_stack.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

using ryn::LegacyMathsToken;
using Tokens = std::vector<LegacyMathsToken>;

// Tokens by name: inputs are 0, -1, -2 ...; a number is {255, value}.
constexpr LegacyMathsToken kIn0{0};
constexpr LegacyMathsToken kIn1{-1};
constexpr LegacyMathsToken kIn2{-2};
// From here on the codes are positive, which keeps them apart from the inputs at zero and below.
constexpr LegacyMathsToken kPlus{1};
constexpr LegacyMathsToken kMinus{2};
constexpr LegacyMathsToken kTimes{3};
constexpr LegacyMathsToken kOver{4};
constexpr LegacyMathsToken kOpen{5};
constexpr LegacyMathsToken kClose{6};
constexpr LegacyMathsToken kComma{7};
constexpr LegacyMathsToken kPi{17};
// Code 18 has two roles: between two terms it is the infix power, and at the start of a term it is
// the pow function, which needs brackets.
constexpr LegacyMathsToken kPow{18};
constexpr LegacyMathsToken kSin{19};
constexpr LegacyMathsToken kFiller{24};
constexpr LegacyMathsToken kMin{25};
constexpr LegacyMathsToken kMax{26};
// The forms from 40 to 43 can take a numeric parameter ahead of the value, as in filter_avg 10 $1.
// The written script puts the parameter last.
constexpr LegacyMathsToken kDerivative{40};
constexpr LegacyMathsToken kIntegrate{41};
constexpr LegacyMathsToken kIntegrateLap{42};
constexpr LegacyMathsToken kFilterAvg{43};

constexpr LegacyMathsToken legacyNumber(double value)
{
    // The value travels in the second member, which the named tokens above leave out.
    return {255, value};
}

// The written text; "!position,length message: text" when the parse recorded an error, and
// "throw message" when it raised one.
std::string legacyOutcome(const Tokens& tokens, const std::vector<ulvo::String>* names = nullptr)
{
    // A new conversion for each call keeps the tree of one list out of the next result.
    ryn::LegacyMathsConversion conversion;
    try
    {
        const ryn::MathCompileStatus status = conversion.parse(tokens);
        ulvo::String text;
        // The text is written even when the status is not ok, so an error outcome also shows what
        // was converted before the stop. The list $1 $2 gives "!1,1 Unexpected token after the
        // expression: $1".
        conversion.write(text, names);
        if (status.ok)
            return ulvo::toUtf8(text);
        // The position counts tokens from zero in the list as passed in, not characters of the
        // text.
        return "!" + std::to_string(status.position) + "," + std::to_string(status.length) + " " +
               ulvo::toUtf8(status.message) + ": " + ulvo::toUtf8(text);
    }
    catch (const ryn::MathVMException& error)
    {
        return "throw " + ulvo::toUtf8(error.message());
    }
}

TEST(LegacyKeywordTest, NamesAndCodes)
{
    // The lookup is case sensitive: PI and sqrt are found, pi and Sqrt are not. A miss is an empty
    // optional and not 0, since 0 is itself the code of an input.
    EXPECT_EQ(ryn::findFunctionKeyword(L"sqrt"), 21);
    EXPECT_EQ(ryn::findFunctionKeyword(L"PI"), 17);
    for (const wchar_t* unknown : {L"Sqrt", L"pi", L"atan2", L"log", L""})
        EXPECT_EQ(ryn::findFunctionKeyword(unknown), std::nullopt) << ulvo::toUtf8(unknown);

    // Code 0 stands for inputs in general and gets a placeholder text, while -1 gets an empty one.
    // Fillers and numbers have no fixed text either.
    const std::vector<std::pair<int, std::string>> texts = {
        {0, "'channel'"}, {6, "')'"}, {7, "','"}, {26, "max"}, {43, "filter_avg"},
        {24, ""},         {-1, ""},   {8, ""},    {255, ""},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(ulvo::toUtf8(ryn::tokenText(code)), text) << code;
}

TEST(LegacyConversionTest, TokenListsWriteAsScripts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The token grammar has one level for its infix operators and the script has several, so
    // brackets appear where the script would group differently: with inputs 1, 2 and 3 the list $1
    // + $2 * $3 means (1 + 2) * 3 = 9, not 7. An exponent is bracketed even when it is a single
    // number. Chained powers group to the left, so 2, 3 and 2 give 8 ** 2 = 64, not 2 ** 9 = 512.
    const std::vector<std::pair<Tokens, std::string>> cases = {
        {{kIn0, kPlus, legacyNumber(2.5)}, "$1 + 2.5"},
        // one level for every operator, left to right
        {{kIn0, kPlus, kIn1, kTimes, kIn2}, "($1 + $2) * $3"},
        {{kIn0, kTimes, kIn1, kPlus, kIn2}, "($1 * $2) + $3"},
        {{kIn0, kOver, kIn1, kTimes, kIn2}, "$1 / $2 * $3"},
        {{kIn0, kMinus, kOpen, kIn1, kMinus, kIn2, kClose}, "$1 - ($2 - $3)"},
        {{kIn0, kOver, kOpen, kIn1, kTimes, kIn2, kClose}, "$1 / ($2 * $3)"},
        {{kIn0, kMinus, kOpen, kIn1, kTimes, kIn2, kClose}, "$1 - ($2 * $3)"},
        {{kIn0, kPow, legacyNumber(2)}, "$1 ** (2)"},
        {{kIn0, kPow, kIn1, kPow, kIn2}, "$1 ** ($2) ** ($3)"},
        {{kIn0, kPow, kOpen, kIn1, kPow, kIn2, kClose}, "$1 ** ($2 ** ($3))"},
        {{kIn0, kPow, kOpen, kIn1, kPlus, kIn2, kClose}, "$1 ** ($2 + $3)"},
        {{kIn0, kPow, kMinus, kIn1}, "$1 ** (-$2)"},
        {{kIn0, kMinus, kOpen, kIn1, kPow, kIn2, kClose}, "$1 - ($2 ** ($3))"},
        // signs
        {{kMinus, kMinus, kIn0}, "--$1"},
        {{kMinus, kOpen, kIn0, kPlus, kIn1, kClose}, "-($1 + $2)"},
        {{kIn0, kTimes, kMinus, kIn1}, "$1 * -$2"},
        {{kPlus, kPlus, kIn0, kMinus, kPlus, kIn1}, "$1 - $2"},
        {{kMinus, kSin, kIn0}, "-sin($1)"},
        // functions
        {{kPi}, "PI"},
        {{kPi, kOpen, kClose, kTimes, kIn0}, "PI * $1"},
        {{kSin, kIn0}, "sin($1)"},
        {{kSin, kOpen, kIn0, kClose}, "sin($1)"},
        {{kSin, kIn0, kTimes, kIn1}, "sin($1) * $2"},
        {{kSin, kOpen, kIn0, kPlus, kIn1, kClose}, "sin($1 + $2)"},
        {{kPow, kOpen, kIn0, kComma, legacyNumber(2), kClose}, "pow($1, 2)"},
        {{kMax, kOpen, kIn0, kComma, kIn1, kComma, legacyNumber(3), kClose}, "max($1, $2, 3)"},
        {{kMin, kOpen, kIn0, kPlus, kIn1, kComma, kIn2, kClose}, "min($1 + $2, $3)"},
        {{kFilterAvg, legacyNumber(10), kIn0}, "filter_avg($1, 10)"},
        {{kFilterAvg, kOpen, legacyNumber(10), kComma, kIn0, kPlus, kIn1, kClose}, "filter_avg($1 + $2, 10)"},
        {{kIntegrateLap, kOpen, legacyNumber(3), kIn0, kClose}, "integrate_lap($1, 3)"},
        {{kDerivative, kIn0, kTimes, kIn1}, "derivative($1) * $2"},
        {{kIntegrate, kOpen, kIn0, kClose}, "integrate($1)"},
        // numbers read back as the same double; integers stay integers
        {{legacyNumber(1234567)}, "1234567"},
        {{legacyNumber(0.1)}, "0.1"},
        {{legacyNumber(1e-7)}, "1e-07"},
        {{legacyNumber(1e21)}, "1e+21"},
        {{legacyNumber(-0.0)}, "-0"},
        {{legacyNumber(5e-324)}, "5e-324"},
        {{legacyNumber(inf), kMinus, legacyNumber(-inf)}, "inf - -inf"},
        {{legacyNumber(-nan)}, "nan"},
        // the whole input index
        {{LegacyMathsToken{-300}}, "$301"},
        {{LegacyMathsToken{std::numeric_limits<std::int32_t>::min()}}, "$2147483649"},
        // fillers vanish wherever they stand
        {{kFiller, kIn0, kFiller, kPlus, kFiller, kFiller, legacyNumber(1), kFiller}, "$1 + 1"},
        // a lone sign is no expression; tokens after the expression are an error
        {{kPlus}, ""},
        {{kIn0, kIn1}, "!1,1 Unexpected token after the expression: $1"},
        {{kClose}, "!0,1 Unexpected token after the expression: "},
        {{kIn0, kOpen, kIn1, kClose}, "!1,1 Unexpected token after the expression: $1"},
        // syntax errors
        {{kOpen, kIn0}, "throw Syntax Error: Expected ')'"},
        {{kMinus}, "throw Syntax Error: Negation: Expected term"},
        {{kIn0, kPlus}, "throw Syntax Error: Binary op: Expected term"},
        {{kIn0, kPow, kClose}, "throw Syntax Error: Binary op: Expected term"},
        {{kOpen, kClose}, "throw Syntax Error: (...): Expected Expression"},
        {{kSin}, "throw Syntax Error: sin function: Expected term"},
        {{kSin, kOpen, kClose}, "throw Syntax Error: sin function: Expected at least 1 arguments"},
        {{kPi, kOpen}, "throw Syntax Error: Expected ')'"},
        {{kPow, kIn0}, "throw Syntax Error: Expected '('"},
        {{kMin, kOpen, kIn0, kClose}, "throw Syntax Error: min function: Expected at least 2 arguments"},
        {{kMin, kOpen, kIn0, kIn1, kClose}, "throw Syntax Error: Expected ','"},
        {{kFilterAvg, legacyNumber(10)}, "throw Syntax Error: Expected ','"},
        {{kFilterAvg, kOpen, legacyNumber(10), kClose},
         "throw Syntax Error: filter_avg function: Expected at least 2 arguments"},
        {{kDerivative, kOpen, kClose},
         "throw Syntax Error: derivative function: Expected at least 1 arguments"},
        {{kDerivative, kOpen, kIn0, kComma}, "throw Syntax Error: Expected ')'"},
    };
    for (const auto& [tokens, outcome] : cases)
    {
        // Token lists have no readable form in a failure message, so the expected outcome
        // identifies the case.
        SCOPED_TRACE(outcome);
        EXPECT_EQ(legacyOutcome(tokens), outcome);
    }
}

TEST(LegacyConversionTest, SpecialFormsKeepTheLegacyOrderInTheTree)
{
    ryn::LegacyMathsConversion conversion;
    ASSERT_TRUE(conversion.parse({kFilterAvg, legacyNumber(10), kIn0}).ok);
    // The dump numbers inputs from zero, so $0 here is the input that write prints as $1. The
    // parameter 10 still comes first in the tree; the swap to filter_avg($1, 10) happens while
    // writing.
    EXPECT_EQ(ryn::test::dumpAstTree(conversion.tree()), "filter_avg(10 $0)");
}

TEST(LegacyConversionTest, InputsTakeTheirNamesWhenThereAreEnough)
{
    const std::vector<ulvo::String> one = {L"Speed"};
    const std::vector<ulvo::String> three = {L"A", L"B", L"C"};
    EXPECT_EQ(legacyOutcome({kIn0, kPlus, legacyNumber(2.5)}, &one), "'Speed' + 2.5");
    // The choice is made for each input: the second one has no name in the list and falls back to
    // $2, while the first keeps its name.
    EXPECT_EQ(legacyOutcome({kIn0, kTimes, kIn1}, &one), "'Speed' * $2");
    // Token -70 is input index 70, far past the three names, and is written one higher as $71.
    EXPECT_EQ(legacyOutcome({LegacyMathsToken{-70}}, &three), "$71");

    // The language has no escape for a quote inside a channel name.
    const std::vector<ulvo::String> quoted = {L"Driver's"};
    ryn::LegacyMathsConversion conversion;
    ASSERT_TRUE(conversion.parse({kIn0}).ok);
    ulvo::String text;
    // Written as it stands, 'Driver's' would end the name after Driver, so write throws instead of
    // producing text that reads back differently.
    EXPECT_THROW(conversion.write(text, &quoted), ulvo::Exception);
}

TEST(LegacyConversionTest, DeepListsAreRefusedOrWrittenWithoutRecursion)
{
    const std::size_t depth = 100000;
    Tokens opened(depth, kOpen);
    opened.push_back(kIn0);
    opened.insert(opened.end(), depth, kClose);
    Tokens signs(depth, kMinus);
    signs.push_back(kIn0);
    // The calls are left without arguments or closing brackets on purpose: the depth limit has to
    // stop the parse before the end of the list could raise a missing term.
    Tokens calls;
    for (std::size_t i = 0; i < depth; ++i)
        calls.insert(calls.end(), {kSin, kOpen});
    // A long chain of operators is no nesting in the list, but a tree as deep as the chain.
    Tokens chain = {kIn0};
    // Even steps multiply and odd steps add, so each operator differs in script precedence from
    // the one before and forces another pair of brackets. Step 99999 is odd, which is why the text
    // ends in a plus.
    for (std::size_t i = 0; i < depth; ++i)
        chain.insert(chain.end(), {i % 2 ? kPlus : kTimes, kIn1});

    // A parser or writer that called itself once per level would need 100000 nested frames here
    // and overflow the stack.
    ryn::test::runOnSmallStack(
        [&]
        {
            // At the token that opens the 257th level.
            EXPECT_EQ(legacyOutcome(opened), "!256,1 Expression nested too deeply: ");
            // Each sign counts as a level of its own, just like a bracket, so the 257th sign at
            // index 256 is refused.
            EXPECT_EQ(legacyOutcome(signs), "!256,1 Expression nested too deeply: ");
            // One level takes two tokens here, sin and its bracket, so the 257th level starts at
            // index 2 * 256 = 512.
            EXPECT_EQ(legacyOutcome(calls), "!512,1 Expression nested too deeply: ");
            // The conversion lives inside the lambda, so the destruction of its deep tree runs on
            // the small stack too.
            ryn::LegacyMathsConversion conversion;
            // A failed ASSERT returns from the lambda, not from the test function.
            ASSERT_TRUE(conversion.parse(chain).ok);
            ulvo::String text;
            conversion.write(text, nullptr);
            const std::string written = ulvo::toUtf8(text);
            EXPECT_EQ(written.substr(0, 4), "((((");
            EXPECT_TRUE(written.ends_with(" * $2) + $2")) << written.substr(written.size() - 40);
        },
        1024 * 1024);
}

} // namespace
