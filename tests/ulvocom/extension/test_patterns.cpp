/*
 * Checks two matchers for names with $ placeholders, a pattern tree and a converter to regular
 * expressions, and then the pin filters of an extension. The tree hands out an identifier per
 * pattern and returns it on a match, or 0 when nothing fits. The regular expression form also
 * captures groups, which can be put into a replacement text. Both must end quickly on input made
 * to cause heavy backtracking.
 */
#include "../ecu/ort_fixture.h"
#include "ulvocom_calibration.h"
#include "ulvocom_patternregex.h"
#include "ulvocom_patterntree.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

struct MatchCase
{
    const char* pattern;
    const char* text;
    bool matches;
};

TEST(PatternTree, MatchesNamesAsAWholeIgnoringCase)
{
    // $N needs at least one digit and $? exactly one character. $* may be empty before other text,
    // so "$*_in" takes "_in", but at the end it needs a character, so "in$*" refuses "in".
    const MatchCase cases[] = {
        {"PWM$N", "pwm12", true},   {"PWM$N", "PWM7", true},   {"PWM$N", "PWM", false},
        {"PWM$N", "PWMx", false},   {"$*_in", "_in", true},    {"$*_in", "a_in", true},
        {"in$*", "in1", true},      {"in$*", "in", false},     {"A$?B", "AxB", true},
        {"A$?B", "AB", false},      {"A$?B", "AxyB", false},   {"$*_trim", "fuel_trim", true},
        {"$+", "x", true},          {"$+", "", false},         {"cost$$", "cost$", true},
        {"cost$$", "costs", false}, {"inj$N", "inj1a", false}, {"a$*b$*c", "aXbYbZc", true},
    };
    for (const MatchCase& c : cases)
    {
        ulvocom::PatternTree wide;
        ulvocom::NarrowPatternTree narrow;
        const auto id = wide.add(ulvo::String(c.pattern).ToStdWstring());
        narrow.add(c.pattern);
        // The wide tree must return the very identifier that add() gave, while the narrow one is
        // only checked for a non-zero result.
        EXPECT_EQ(wide.match(ulvo::String(c.text).ToStdWstring()) == id, c.matches)
            << c.pattern << " " << c.text;
        EXPECT_EQ(narrow.match(c.text) != 0, c.matches) << c.pattern << " " << c.text;
    }
}

TEST(PatternTree, IdentifiersAndErrors)
{
    ulvocom::NarrowPatternTree tree;
    const auto first = tree.add("out$N");
    // Patterns that differ only in the case of their plain text share one identifier. The
    // placeholder letter is case-sensitive, so "$n" is an error.
    EXPECT_EQ(tree.add("OUT$N"), first);
    EXPECT_NE(tree.add("in$N"), first);
    EXPECT_THROW(tree.add("out$n"), ulvo::Exception);
    ulvocom::PatternTree wide;
    try
    {
        // With nothing after the $, the message gives character code 0. In the second case it
        // gives 121, the code of y.
        wide.add(L"abc$");
        ADD_FAILURE();
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), L"Unexpected character after '$' (0)");
    }
    try
    {
        wide.add(L"x$y");
        ADD_FAILURE();
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), L"Unexpected character after '$' (121)");
    }
}

TEST(PatternTree, BacktrackingHeavyPatternsEnd)
{
    ulvocom::NarrowPatternTree tree;
    std::string pattern;
    // Thirty wildcards can split 200 letters in a vast number of ways, and the missing b makes all
    // of them fail, so trying each would not end.
    for (int i = 0; i < 30; ++i)
        pattern += "$*a";
    tree.add(pattern + "b");
    EXPECT_EQ(tree.match(std::string(200, 'a')), 0u);
    ulvocom::NarrowPatternTree any;
    any.add("$*");
    EXPECT_NE(any.match(std::string(256, 'x')), 0u);
    // Even a lone wildcard refuses a very long name, so matching has a length bound of at least
    // 256.
    EXPECT_EQ(any.match(std::string(100000, 'x')), 0u);
}

TEST(PatternRegex, ConvertsPatternsToExpressions)
{
    // The rules differ from the tree here: $? is plain text with its $ escaped, and a single $ at
    // the end is dropped instead of being an error. Text in ${...} passes through unchanged, with
    // inner braces such as {2} counted, so the group ends at the matching one.
    const std::pair<const char*, const char*> cases[] = {{"A.B$N", "A\\.B(\\d+)"},
                                                         {"x${[0-9]{2}}y", "x[0-9]{2}y"},
                                                         {"$$5", "\\$5"},
                                                         {"a$?", "a\\$?"},
                                                         {"a$", "a"},
                                                         {"$*+$+", "(.*)\\+(.+)"},
                                                         {"${a\\}b}", "a\\}b"}};
    for (const auto& [pattern, expression] : cases)
        EXPECT_EQ(ulvocom::toPatternRegex(pattern), expression) << pattern;
}

TEST(PatternRegex, MatchesAreBoundedAndFormatted)
{
    boost::smatch groups;
    const ulvocom::PatternRegex inj("inj$N_trim");
    // The match groups refer to positions inside this string, so it must outlive the format() call
    // and cannot be a temporary.
    const std::string name = "inj3_trim";
    ASSERT_TRUE(inj.match(name, groups));
    // $1 is the first group, $& the whole match and $$ a plain dollar sign.
    EXPECT_EQ(ulvocom::PatternRegex::format(groups, "Inj $1 Trim for $& costs $$"),
              "Inj 3 Trim for inj3_trim costs $");
    const std::string other = "inj_trim";
    EXPECT_FALSE(inj.match(other, groups));

    // The nested repeats can divide the 256 letters in countless ways with no b to end on. The
    // call must give up and return false, not hang or throw.
    const ulvocom::PatternRegex catastrophic("${(a*)*b}");
    std::string problem;
    const std::string run(256, 'a');
    EXPECT_FALSE(catastrophic.match(run, groups, &problem));
    // One character past the limit of 256, which the message has to name.
    std::string longName(257, 'a');
    EXPECT_FALSE(inj.match(longName, groups, &problem));
    EXPECT_NE(problem.find("256"), std::string::npos);
    EXPECT_THROW(ulvocom::PatternRegex(std::string(1025, 'a')), ulvo::Exception);
    // The braces hold a lone opening bracket, which is not a valid expression, so the constructor
    // throws.
    EXPECT_THROW(ulvocom::PatternRegex("${(}"), ulvo::Exception);
}

TEST(PatternFilters, PinTestsFallBackToTheExtension)
{
    ecutest::OrtFixture f;
    f.ort->addExtension(ulvocom::makeExtensionFileSource(
        L"/ecu/pins.edx",
        R"({"switch_inputs": "engine $*", "a2d_options": ["cool$*"], "a2d_options_exclude": "coolant",
            "pwm_options": "throttle high"})"));
    ulvocom::CalibrationPtr calibration(new ulvocom::Calibration(f.ort));
    // The filters only apply through an attached calibration, as the last check shows: once it is
    // detached, the same item no longer counts as a switch input.
    f.ort->setCalibration(calibration.get());
    EXPECT_TRUE(f.speed->isSwitchInput());
    EXPECT_FALSE(f.coolant->isSwitchInput());
    // Excluded by name: never selected.
    EXPECT_FALSE(f.coolant->isA2dInput());
    // Not named, but sharing its memory with an item that is.
    EXPECT_TRUE(f.throttleLow->isPwmSelect());
    f.ort->setCalibration(nullptr);
    EXPECT_FALSE(f.speed->isSwitchInput());
}

} // namespace
