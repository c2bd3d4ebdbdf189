/*
 * Tests the maths parser through a builder that records each call it receives as a word in a
 * trace. A table pairs scripts with the trace of a successful parse or with the position, length
 * and message of the failure. Further tests find the depth at which nesting is refused, and check
 * the string form of the parser with the text ranges it collects for names, units and calls.
 */
#include "math_recording_builder.h"
#include "maths_mathparser.h"
#include "ulvo_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The builder's trace after a whole parse, or "!position,length message" after a failure.
std::string mathParseOutcome(const std::wstring& script)
{
    // A new builder for each script keeps the traces apart. The null argument after it means that
    // no text references are collected.
    ryn::test::MathRecordingBuilder builder;
    const ryn::MathCompileStatus status =
        ryn::parseMathText(script.data(), script.size(), builder, nullptr, nullptr);
    if (status.ok)
        return builder.trace;
    // The leading exclamation mark separates failures from traces. What the builder received
    // before the failure is dropped, so the table says nothing about it.
    return "!" + std::to_string(status.position) + "," + std::to_string(status.length) + " " +
           ulvo::toUtf8(status.message);
}

// One row of the table: a script and the exact text that mathParseOutcome must return for it.
struct MathParseCase
{
    std::wstring script;
    // A trace lists operands before the operator that uses them, and op53 ends each successful
    // one. The number after @ is the character where the item starts, without its quote or
    // bracket: 'Speed' at the start of a script is at 1. A call is written as name/argument count,
    // and an argument as name:index, so $3 is arg$3:2. A layer puts op51 after its number and op52
    // after its expression.
    std::string outcome;
};

// Used for a dollar sign with nothing usable after it. The pieces join into one message, which is
// compared exactly.
const std::string kMathDollarMessage =
    "Expected: <alternative><sequence><alternative><alpha>\"_\"<alternative>"
    "<alnum>\"_\"<sequence><digit><digit>";

// Operators of one level group from the left, so 2 ** 3 ** 2 raises 2 to 3 first and the result to
// 2. A minus directly before digits belongs to the number, while "- 5" is a 5 followed by op3. A
// missing item is reported right after the last token, blanks not counted: "1 + " fails at 3. Text
// left over after a complete expression, as in "a b", fails at 0 as a whole. Where a number stops
// fitting, the meaning changes: 0x100000000 is refused, but $2147483648 becomes a variable.
const std::vector<MathParseCase> kMathParseCases = {
    // precedence and associativity: ** shares the level of *, prefix operators bind tightest
    {L"1 + 2 * 3", "real1 real2 real3 op8 op6 op53"},
    {L"(1 + 2) * 3", "real1 real2 op6 real3 op8 op53"},
    {L"a - b - c", "consta@0 constb@4 op7 constc@8 op7 op53"},
    {L"2 ** 3 ** 2", "real2 real3 op13 real2 op13 op53"},
    {L"2 * 3 ** 2", "real2 real3 op8 real2 op13 op53"},
    {L"-2 ** 2", "real-2 real2 op13 op53"},
    {L"-x ** 2", "argx:0@1 op3 real2 op13 op53"},
    {L"- 5", "real5 op3 op53"},
    {L"+x", "argx:0@1 op53"},
    {L"1 - -1", "real1 real-1 op7 op53"},
    {L"1--1", "real1 real-1 op7 op53"},
    {L"!0 ~1 ", "!0,1 Parse failure"},
    {L"~!a", "consta@2 op4 op5 op53"},
    {L"a = b = c", "consta@0 constb@4 op38 constc@8 op38 op53"},
    {L"a||b&&c|d^e&f==g<h<<i+j*k",
     "consta@0 constb@3 constc@6 constd@8 conste@10 constf@12 constg@15 consth@17 consti@20 constj@22 "
     "constk@24 op8 op6 op10 op22 op19 op14 op16 op15 op17 op18 op53"},
    // operators that begin longer ones
    {L"a <<= 2", "consta@0 real2 op43 op53"},
    {L"a << 2", "consta@0 real2 op10 op53"},
    {L"a <= 2", "consta@0 real2 op24 op53"},
    {L"a < -2", "consta@0 real-2 op22 op53"},
    {L"a >>= 1", "consta@0 real1 op44 op53"},
    {L"a >= 1 != b > 2", "consta@0 real1 op23 constb@10 real2 op21 op20 op53"},
    {L"a & b", "consta@0 constb@4 op14 op53"},
    {L"a && b", "consta@0 constb@5 op17 op53"},
    {L"a &= b", "consta@0 constb@5 op46 op53"},
    {L"a | b", "consta@0 constb@4 op15 op53"},
    {L"a || b", "consta@0 constb@5 op18 op53"},
    {L"a |= b ^= c ^ d", "consta@0 constb@5 op47 constc@10 constd@14 op16 op48 op53"},
    {L"a += 1 -= 2 *= 3 /= 4 %= 5", "consta@0 real1 op39 real2 op40 real3 op41 real4 op42 real5 op45 op53"},
    {L"a % b / c", "consta@0 constb@4 op12 constc@8 op9 op53"},
    {L"a = = b", "!3,1 Expected: <expression>"},
    // literals
    {L"7", "real7 op53"},
    {L"5/2", "real5 real2 op9 op53"},
    {L"12. + .5 + 1.5e3 + 2E-1", "real12 real0.5 op6 real1500 op6 real0.20000000000000001 op6 op53"},
    {L"0x1F", "int31 op53"},
    {L"0xffffFFFF", "int4294967295 op53"},
    {L"0x100000000", "!2,1 Expected: <unsigned-integer>"},
    {L"0x", "!2,1 Expected: <unsigned-integer>"},
    {L"0xZ", "!2,1 Expected: <unsigned-integer>"},
    {L"0X1", "!0,1 Parse failure"},
    {L"-0x5", "!0,1 Parse failure"},
    {L"nan + Inf + INFINITY + -inf", "realnan realinf op6 realinf op6 real-inf op6 op53"},
    {L"nan(ignored text) * 2", "realnan real2 op8 op53"},
    {L"nan(1", "!5,1 Expected: \")\""},
    {L"info", "constinfo@0 op53"},
    {L"nan_1 + inf2 + infinityx", "constnan_1@0 constinf2@8 op6 constinfinityx@15 op6 op53"},
    {L"2e", "!0,1 Parse failure"},
    {L"2e+x", "!0,1 Parse failure"},
    {L"1e999", "!0,1 Parse failure"},
    {L"1 + 1e-999", "!3,1 Expected: <term>"},
    {L"-1e999", "!1,1 Expected: <factor>"},
    {L"4.9e-324 + 0e-999", "real4.9406564584124654e-324 real0 op6 op53"},
    // names, channels, units, variables, calls
    {L"'Engine Speed' [rpm]", "chan'Engine Speed'@1 units[rpm]@16 op53"},
    {L"'Engine Speed' [rpm] [Hz]", "chan'Engine Speed'@1 units[rpm]@16 units[Hz]@22 op53"},
    {L"x[m][s]", "argx:0@0 units[m]@2 units[s]@5 op53"},
    {L"'' [", "!4,1 Expected: \"]\""},
    {L"'a#b'[]", "chan'a#b'@1 units[]@6 op53"},
    {L"'Drehzahl \u00fc' [\u00b0C] # \u00e9t\u00e9", "chan'Drehzahl \u00fc'@1 units[\u00b0C]@14 op53"},
    {L"X + Y + z + W", "argx:0@0 argy:1@4 op6 argz:2@8 op6 argw:3@12 op6 op53"},
    {L"pi + pi()", "constpi@0 callpi/0@5 op6 op53"},
    {L"PI ( )", "callPI/0@0 op53"},
    {L"max(a, min(b, c))", "consta@4 constb@11 constc@14 callmin/2@7 callmax/2@0 op53"},
    {L"@foo + _bar1 + @_", "const@foo@0 const_bar1@7 op6 const@_@15 op6 op53"},
    {L"@1", "!0,1 Parse failure"},
    {L"$3 + $0 + $speed + $_x1", "arg$3:2@0 arg$0:-1@5 op6 var$speed@10 op6 var$_x1@19 op6 op53"},
    {L"$2147483647 + $2147483648", "arg$2147483647:2147483646@0 var$2147483648@14 op6 op53"},
    {L"$99999999999", "var$99999999999@0 op53"},
    {L"$007", "arg$007:6@0 op53"},
    {L"$", "!1,1 " + kMathDollarMessage},
    {L"$+", "!1,1 " + kMathDollarMessage},
    // layers
    {L"layer(2) 'Speed' * 2", "real2 op51 chan'Speed'@10 real2 op8 op52 op53"},
    {L"layer ( 1 ) a + b", "real1 op51 consta@12 constb@16 op6 op52 op53"},
    {L"layers + layer_1", "constlayers@0 constlayer_1@9 op6 op53"},
    {L"layer 2", "!5,1 Expected: \"(\""},
    {L"layer + 1", "!5,1 Expected: \"(\""},
    {L"layer(1)", "!7,1 Expected: <sequence>\")\"<expression>"},
    {L"layer()", "!6,1 Expected: <expression>"},
    // statements, comments, white space
    {L"a; b;", "consta@0 constb@3 op53"},
    {L"a;; b", "!0,1 Parse failure"},
    {L";", "!0,1 Parse failure"},
    {L";;", "!0,1 Parse failure"},
    {L"", "!0,1 Parse failure"},
    {L" \t# only a comment\n", "!0,1 Parse failure"},
    {L"# note\n1", "real1 op53"},
    {L"a # note\r\n+ 1", "consta@0 real1 op6 op53"},
    {L"a # \u00e9\u20ac\U0001F600\n+ 1", "consta@0 real1 op6 op53"},
    {L"\u00e9", "!0,1 Parse failure"},
    {L"a b", "!0,1 Parse failure"},
    {L"1 2", "!0,1 Parse failure"},
    // required items
    {L"1 + 2", "real1 real2 op6 op53"},
    {L"1 +", "!3,1 Expected: <term>"},
    {L"1 + ", "!3,1 Expected: <term>"},
    {L"2 *", "!3,1 Expected: <factor>"},
    {L"a ==", "!4,1 Expected: <expression>"},
    {L"1 > ", "!3,1 Expected: <expression>"},
    {L"'Speed", "!6,1 Expected: \"'\""},
    {L"x [m", "!4,1 Expected: \"]\""},
    {L"f(1, 2", "!6,1 Expected: \")\""},
    {L"f(1,)", "!3,1 Expected: \")\""},
    {L"sin(1 2)", "!5,1 Expected: \")\""},
    {L"()", "!1,1 Expected: <expression>"},
    {L"(1 + 2", "!6,1 Expected: <sequence>\")\"<units>"},
    {L"(1+2", "!4,1 Expected: <sequence>\")\"<units>"},
    {L"-", "!1,1 Expected: <factor>"},
    {L"!=1", "!1,1 Expected: <factor>"},
    {L"a **= 2", "!4,1 Expected: <factor>"},
    {L"a &&= 2", "!4,1 Expected: <expression>"},
    // code points, not UTF-16 units, count as characters
    {L"'\U0001F600' + ", "!5,1 Expected: <term>"},
};

TEST(MathParser, ReportsEveryConstructInPostfixOrderOrFailsWithItsPositionAndMessage)
{
    // A mismatch does not stop the loop, and the script is printed with it, so one run shows each
    // row that differs.
    for (const MathParseCase& test : kMathParseCases)
        EXPECT_EQ(mathParseOutcome(test.script), test.outcome) << ulvo::toUtf8(test.script);
}

TEST(MathParser, RefusesNestingBeyondTheLimitAtTheOffendingPosition)
{
    // Builds depth copies of the opening text, the number 1, and as many closings. Prefix
    // operators and layers have nothing to close and pass an empty string.
    const auto nested = [](int depth, const std::wstring& open, const std::wstring& close)
    {
        std::wstring script;
        for (int i = 0; i < depth; ++i)
            script += open;
        script += L"1";
        for (int i = 0; i < depth; ++i)
            script += close;
        return script;
    };
    // 256 levels are the most that parse; the next assertion adds one more.
    EXPECT_TRUE(mathParseOutcome(nested(256, L"(", L")")).ends_with("op53"));
    // The first 256 brackets fill positions 0 to 255, so the refused one is at 256.
    EXPECT_EQ(mathParseOutcome(nested(257, L"(", L")")), "!256,1 Expression nested too deeply");
    // Each level takes two characters. The refused call starts at 256 * 2 = 512, and the error
    // points to its bracket at 513.
    EXPECT_EQ(mathParseOutcome(nested(257, L"f(", L")")), "!513,1 Expression nested too deeply");
    // Prefix operators count as levels too. With a blank after each, the refused one is at 256 * 2
    // = 512.
    EXPECT_EQ(mathParseOutcome(nested(300, L"- ", L"")), "!512,1 Expression nested too deeply");
    // Each layer takes eight characters, so the refused one starts at 256 * 8 = 2048.
    EXPECT_EQ(mathParseOutcome(nested(300, L"layer(0)", L"")), "!2048,1 Expression nested too deeply");
    // Far deeper than any stack could follow still ends in the same error.
    EXPECT_EQ(mathParseOutcome(nested(1000000, L"!", L"")), "!256,1 Expression nested too deeply");
}

TEST(MathParser, StringFormSetsTheSourceAndReferencesAreAppendedWithTheirRanges)
{
    ryn::test::MathRecordingBuilder builder;
    // Starts with one empty reference, which must survive as the first entry: the parser appends
    // to the list and does not clear it.
    std::vector<ryn::MathTextReference> references(1);
    // Holds a variable, a call, a channel, a unit, a numbered and a lettered argument, a constant
    // and a comment, so that the kinds of reference can be told apart in one list.
    const ulvo::String script = L"$a = max('Speed' [km/h], $2, pi, y) # done";
    // The checks below read what this parse produced, so the test ends here if it fails.
    ASSERT_TRUE(ryn::parseMathText(script, builder, &references, nullptr).ok);
    // The string form hands the script to the builder complete, with the comment that the parser
    // skips.
    EXPECT_EQ(builder.source, script);
    EXPECT_EQ(builder.beginCount, 1);
    std::vector<std::string> seen;
    // Flattens each reference to "begin-end text kind extra" so that one comparison covers the
    // fields and the order.
    for (const ryn::MathTextReference& reference : references)
        seen.push_back(std::to_string(reference.begin) + "-" + std::to_string(reference.end) + " " +
                       ulvo::toUtf8(reference.text) + " " + std::to_string(static_cast<int>(reference.kind)) +
                       " " + std::to_string(reference.extra));
    // The end is exclusive and quotes and brackets are left out: Speed fills characters 10 to 14
    // and is given as 10-15. References follow the order of the trace, so max comes after its
    // arguments although it starts at 5, and its extra value is their number, 4. $2 and y share
    // kind 32 because both are arguments.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"0-0  0 0", "0-2 $a 31 0", "10-15 Speed 28 0", "18-22 km/h 30 0",
                                        "25-27 $2 32 0", "29-31 pi 27 0", "33-34 y 32 0", "5-8 max 33 4"}));
}

} // namespace
