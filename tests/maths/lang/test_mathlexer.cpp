/*
 * Checks the maths lexer without an editor by comparing the style it gives to each byte of a
 * string. Besides single tokens it covers keyword lookup, lexing that starts inside a token, and
 * the rule that restyling from a line start gives the same result as styling the whole text. The
 * last test looks the lexer up by name after registering it.
 */
#include "maths_mathlexer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

// Built once and shared. The order of the lists matters: functions, constants, then argument
// letters.
const ryn::MathKeywordLists& keywords()
{
    static const ryn::MathKeywordLists lists("abs sqrt max", "PI E", "W X Y Z w x y z");
    return lists;
}

// One digit per byte: the style numbers 0-9, then 'a' for 10 and 'b' for 11.
std::string styled(const std::string& text, int initial = 0)
{
    std::vector<std::uint8_t> styles;
    ryn::lexMaths(text, 0, text.size(), initial, keywords(), styles);
    std::string out;
    for (const std::uint8_t style : styles)
        out += "0123456789ab"[style];
    return out;
}

TEST(MathLexer, StylesEachKindOfToken)
{
    // Style depends on the neighbours: & before a digit counts as part of the number at the start
    // of the text, but as an operator after +. A dollar sign followed by a blank stands alone. An
    // open quote runs on across the line end, and both bytes of an accented letter belong to a
    // word.
    const struct
    {
        const char* text;
        const char* styles;
    } cases[] = {
        {"'RPM'*2", "1111153"},
        {"speed[km/h]", "44444222222"},
        {"x[", "a2"},
        {"$12", "9bb"},
        {"$speed", "9aaaaa"},
        {"$ 1", "903"},
        {"0x1F", "3333"},
        {"1e5", "333"},
        {"1.5", "333"},
        {".5+&1", "33553"},
        {"a&&b", "4554"},
        {"'a#b' # c", "111110666"},
        {"'open # x\ny", "11111111111"},
        {"abs(PI) sqrtx", "7770880044444"},
        {"# note\nw", "6666660a"},
        {"[km/h]\nsqrt(", "222222077770"},
        {"(a, b)!%", "04004000"},
        {"&1 2&b 2b", "330354033"},
        {"\xc3\xa9t", "444"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(styled(c.text), c.styles) << c.text;
}

TEST(MathLexer, KeywordsAreExactAndComparedOnTheirFirst99Bytes)
{
    const std::string longWord(120, 'q');
    // The listed word is 99 letters q and a z, the tested one 120 letters q. They agree in their
    // first 99 bytes, so they count as equal.
    const ryn::MathKeywordLists lists(longWord.substr(0, 99) + "z", "Max", "");
    EXPECT_EQ(lists.classify(longWord), ryn::kMathStyleFunction);
    EXPECT_EQ(lists.classify("max"), ryn::kMathStyleIdentifier);
    EXPECT_EQ(lists.classify("Max"), ryn::kMathStyleConstant);
}

TEST(MathLexer, ARangeContinuesTheStateCarriedAcrossALineEnd)
{
    // The initial state is the style of the byte before the range, so the text up to the closing
    // bracket is still a unit.
    EXPECT_EQ(styled("km/h] * 2", ryn::kMathStyleUnits), "222220503");
    EXPECT_EQ(styled("ne'+1", ryn::kMathStyleChannel), "11153");
}

// The editor restyles from the start of the line holding the first unstyled byte, with the style
// of the byte before that line as the state.
TEST(MathLexer, StylingInTwoRangesEqualsStylingTheWholeText)
{
    const std::string alphabet = "ab x$9'[]#.&*+ 1e\n\n(),";
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round)
    {
        std::string text(random() % 40, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        std::vector<std::uint8_t> whole;
        ryn::lexMaths(text, 0, text.size(), 0, keywords(), whole);
        const std::size_t split = text.empty() ? 0 : random() % (text.size() + 1);
        std::vector<std::uint8_t> first;
        ryn::lexMaths(text, 0, split, 0, keywords(), first);
        // For "ab\ncd" split at 4 the last line end before the split is at 2, so restyling starts
        // at 3. If there is none, npos + 1 wraps to 0, the start of the text. A split at 0 is
        // handled apart because split - 1 would wrap.
        const std::size_t lineStart = split == 0 ? 0 : text.rfind('\n', split - 1) + 1;
        const std::size_t restart = lineStart == std::string::npos + 1 ? 0 : lineStart;
        std::vector<std::uint8_t> second;
        // The restart is at or before the split, so the first pass has already styled the byte in
        // front of it.
        const int initial = restart > 0 ? first[restart - 1] : 0;
        ryn::lexMaths(std::string_view(text).substr(restart), 0, text.size() - restart, initial, keywords(),
                      second);
        // Styles of the first pass from the restart on are dropped, as the second pass covers
        // those bytes again.
        std::vector<std::uint8_t> joined(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(restart));
        joined.insert(joined.end(), second.begin(), second.end());
        ASSERT_EQ(joined, whole) << '"' << text << "\" split at " << split;
    }
}

TEST(MathLexer, TheCatalogueHoldsTheMathsLexerOnceRegistered)
{
    ryn::registerMathLexer();
    // A second registration must leave the lookup by name working.
    ryn::registerMathLexer();
    const ryn::ContainerLexer* lexer = ryn::findContainerLexer("ulvomath");
    ASSERT_NE(lexer, nullptr);
    EXPECT_EQ(lexer->number, 999);
    EXPECT_EQ(lexer->lex, &ryn::lexMaths);
    EXPECT_EQ(ryn::findContainerLexer("cpp"), nullptr);
}

} // namespace
