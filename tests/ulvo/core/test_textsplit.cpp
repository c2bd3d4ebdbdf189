/*
 * Runs tables of texts through splitAtAnyOf and replaceAll and compares the results as UTF-8. The
 * utf8 helper converts the split pieces, so that a failed comparison prints readable text.
 */
#include "ulvo_textsplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> utf8(const std::vector<ulvo::String>& texts)
{
    std::vector<std::string> out;
    for (const ulvo::String& text : texts)
        out.push_back(text.utf8_string());
    return out;
}

TEST(SplitAtAnyOf, KeepsUntrimmedNonEmptyPiecesInOrder)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {L"RPM, TPS;;Oil\r\n", {"RPM", " TPS", "Oil"}},
        {L"", {}},
        {L",;\t\r\n", {}},
        {L"one", {"one"}},
        {L"\ta\tb c\t", {"a", "b c"}},
    };
    for (const Case& c : cases)
    {
        // The vector starts with an entry that must be gone afterwards: the function replaces the
        // caller's contents and does not append to them.
        std::vector<ulvo::String> pieces{L"left over"};
        ulvo::splitAtAnyOf(c.text, L"\r\n\t,;", pieces);
        EXPECT_EQ(utf8(pieces), c.pieces) << ulvo::String(c.text).utf8_string();
    }
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* from;
        const wchar_t* to;
        const char* result;
    };
    // "aaa" gives "ba" because the search resumes after the replaced pair, where a single "a" is
    // left. "abab" becomes "abababab" because inserted text is not searched again; a rescan would
    // find "ab" in it without end.
    const Case cases[] = {
        {L"(RPM & 0x0F)", L"&", L"&&", "(RPM && 0x0F)"}, {L"aaa", L"aa", L"b", "ba"},
        {L"abab", L"ab", L"abab", "abababab"},           {L"text", L"", L"x", "text"},
        {L"none here", L"&", L"&&", "none here"},
    };
    for (const Case& c : cases)
    {
        ulvo::String text(c.text);
        ulvo::replaceAll(text, c.from, c.to);
        EXPECT_EQ(text.utf8_string(), c.result) << ulvo::String(c.text).utf8_string();
    }
}

} // namespace
