/*
 * Checks wildcardMatch against a table of cases, then against a plain recursive matcher on random
 * names and patterns, and last on a long name where naive backtracking would take far too long.
 * WildcardList is tested on top of that, as a set of patterns of which one has to match.
 */
#include "ulvo_wildcard.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <random>
#include <string>

namespace
{

using ulvo::String;
using ulvo::WildcardList;
using ulvo::wildcardMatch;

struct MatchCase
{
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
};

TEST(WildcardTest, MatchTable)
{
    // The pattern has to cover the whole name, so "a.vmf" does not match a path ending in it. In
    // "abcabd" against "*ab?" the first "ab" leads nowhere, as "abd" would be left over; the star
    // has to reach on to the second one.
    const MatchCase cases[] = {
        {L"doc.kml", L"*.KML", true},
        {L"DOC.KmL", L"*.KML", true},
        {L".kml", L"*.KML", true},
        {L"doc.kmz", L"*.KML", false},
        {L"doc.kml.bak", L"*.KML", false},
        {L"abc", L"a?c", true},
        {L"ac", L"a?c", false},
        {L"abbc", L"a?c", false},
        {L"", L"*", true},
        {L"", L"", true},
        {L"a", L"", false},
        {L"", L"?", false},
        {L"/tmp/x/a.vmf", L"*.vmf", true},
        {L"/tmp/x/a.vmf", L"a.vmf", false},
        {L"abcabd", L"*ab?", true},
        {L"aXbXc", L"a*b*c", true},
        {L"aXbX", L"a*b*c", false},
        {L"abc", L"***", true},
        {L"abc", L"a**c", true},
        // Only ASCII letters fold; the rest compares as it is.
        {L"\u00e9.txt", L"\u00c9.TXT", false},
        {L"\u00e9.txt", L"\u00e9.TXT", true},
        {L"\U0001F600.kml", L"?.kml", true},
        {L"\U0001F600\U0001F600.kml", L"?.kml", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcardMatch(c.name, c.pattern), c.matches)
            << String(c.name) << " ~ " << String(c.pattern);
}

// The definition as written: match the rest after a star, else let the star eat one character.
bool reference(const wchar_t* name, const wchar_t* pattern)
{
    if (*pattern == 0)
        return *name == 0;
    if (*pattern == L'?')
        return *name != 0 && reference(name + 1, pattern + 1);
    // The star takes no character in the first branch and one in the second, staying in force
    // there. The number of branches grows quickly with the length, so this suits short inputs
    // only.
    if (*pattern == L'*')
        return reference(name, pattern + 1) || (*name != 0 && reference(name + 1, pattern));
    return std::towupper(*pattern) == std::towupper(*name) && *name != 0 && reference(name + 1, pattern + 1);
}

TEST(WildcardTest, AgreesWithRecursiveDefinition)
{
    // The fixed seed gives the same 20000 pairs in each run. Names have 0 to 6 letters and
    // patterns 0 to 5, short enough for the recursion, and the few letters make matches frequent.
    std::mt19937 random(7);
    const std::wstring nameLetters = L"abAB";
    const std::wstring patternLetters = L"aAb*?";
    for (int i = 0; i < 20000; ++i)
    {
        std::wstring name(random() % 7, L' ');
        for (auto& c : name)
            c = nameLetters[random() % nameLetters.size()];
        std::wstring pattern(random() % 6, L' ');
        for (auto& c : pattern)
            c = patternLetters[random() % patternLetters.size()];
        ASSERT_EQ(wildcardMatch(name, pattern), reference(name.c_str(), pattern.c_str()))
            << String(name) << " ~ " << String(pattern);
    }
}

TEST(WildcardTest, ManyStarsOnLongName)
{
    const String name(std::wstring(5000, L'a'));
    // The name holds no "b", so the match can fail only at the pattern's end. A matcher that went
    // back to each earlier star would try a vast number of ways to share out the 5000 letters.
    EXPECT_FALSE(wildcardMatch(name, "*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(wildcardMatch(name + "b", "*a*a*a*a*a*a*a*a*b"));
}

TEST(WildcardTest, ListSplitsAtSemicolonsAndSkipsEmptyParts)
{
    WildcardList list("*.kml;;*.kmz");
    ASSERT_EQ(list.patterns().size(), 2u);
    EXPECT_TRUE(list.matches("a.KMZ"));
    EXPECT_TRUE(list.matches("a.kml"));
    EXPECT_FALSE(list.matches("a.gpx"));

    list.assign("*.gpx");
    EXPECT_EQ(list.patterns().size(), 1u);
    EXPECT_FALSE(list.matches("a.kml"));
    EXPECT_TRUE(list.matches("a.gpx"));

    EXPECT_FALSE(WildcardList("").matches(""));
    // Only separators leave a list without patterns, and such a list matches nothing.
    EXPECT_FALSE(WildcardList(";;").matches("x"));
}

} // namespace
