/*
 * Tests ulvo::String, a wide string that can stand in for a wxString, together with the free
 * functions, stream and list built around it. Narrow text enters and leaves as UTF-8 unless a code
 * page is named, and null pointers count as empty text. Most tests walk a table of cases and
 * stream the input, so a failure names its row. Output arguments often start with stale content to
 * prove that it is replaced.
 */
#include "string_printer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <locale>
#include <stdexcept>
#include <unordered_set>

#include <xxhash.h>

#include <os/codepage.h>

#include "ulvo_string.h"

namespace
{

using ulvo::String;

// U+1F600, outside the basic plane: one code point here, a surrogate pair in UTF-16.
const wchar_t kSmile[] = L"\U0001F600";
// The same character as four UTF-8 bytes, so that narrow and wide routes can be compared.
const char kSmileUtf8[] = "\xF0\x9F\x98\x80";

// The vector's range constructor converts each pointer to a String, which keeps the tables below
// short.
std::vector<String> list(std::initializer_list<const wchar_t*> items)
{
    return {items.begin(), items.end()};
}

TEST(String, NarrowTextEntersAsUtf8)
{
    EXPECT_EQ(String("caf\xC3\xA9"), L"caf\u00E9");
    // Four bytes become one element, which holds only where wchar_t has 32 bits.
    EXPECT_EQ(String(kSmileUtf8).length(), 1u);
    EXPECT_EQ(String(kSmileUtf8), kSmile);
    // A std::string carries its length, so the NUL inside the text survives; a plain char pointer
    // would end there.
    EXPECT_EQ(String(std::string("a\0b", 3)).length(), 3u);

    String assigned;
    assigned = "\xC3\xA9";
    EXPECT_EQ(assigned, L"\u00E9");
}

TEST(String, NullAndInvalidNarrowTextNeverThrow)
{
    // The casts choose between the narrow and wide overloads, as a bare nullptr names neither.
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).empty());
    EXPECT_TRUE(String(static_cast<const wchar_t*>(nullptr)).empty());
    EXPECT_TRUE(String(static_cast<const wchar_t*>(nullptr), 4).empty());
    // The literal is split because a hex escape takes every hex digit that follows: \xFFb would be
    // read as one number. The invalid byte becomes U+FFFD and the text after it is kept.
    EXPECT_EQ(String("a\xFF"
                     "b"),
              L"a\uFFFDb");
    EXPECT_EQ(String("\xF0\x9F"), L"\uFFFD"); // a truncated sequence is one bad character

    String assigned = L"x";
    // Assigning null clears the old text instead of leaving it.
    assigned = static_cast<const wchar_t*>(nullptr);
    EXPECT_TRUE(assigned.empty());
}

TEST(String, WideConstructors)
{
    const wchar_t text[] = L"range";
    EXPECT_EQ(String(text, text + 3), L"ran");
    EXPECT_EQ(String(std::wstring(L"a\0b", 3)).length(), 3u);
    EXPECT_EQ(String(wxString(L"wx")), L"wx");
    EXPECT_EQ(String(L"abcdef", 2), L"ab");
}

TEST(String, SubstringConstructorThrowsWhereMidDoesNot)
{
    const String text = L"hello";
    struct Case
    {
        size_t start;
        size_t count;
        const wchar_t* expected;
    };
    // The start may equal the length of 5 and gives an empty text; a count past the end, npos
    // included, is cut to what is there.
    for (const Case& c :
         {Case{0, 2, L"he"}, Case{3, 100, L"lo"}, Case{1, String::npos, L"ello"}, Case{5, 1, L""}})
    {
        EXPECT_EQ(String(text, c.start, c.count), c.expected) << c.start;
        EXPECT_EQ(text.mid(c.start, c.count), c.expected) << c.start;
    }
    // A start of 6 lies beyond the end: the constructor throws, while mid returns an empty string.
    EXPECT_THROW(String(text, 6, 1), std::out_of_range);
    EXPECT_THROW(String(text, 10, 1), std::out_of_range);
    EXPECT_TRUE(text.mid(10).empty());
    EXPECT_TRUE(text.mid(5).empty());
}

TEST(String, ConcatenationConvertsNarrowSideFromUtf8)
{
    const String s = L"ab";
    EXPECT_EQ(s + "\xC3\xA9", L"ab\u00E9");
    EXPECT_EQ("\xC3\xA9" + s, L"\u00E9ab");
    EXPECT_EQ(s + L"c", L"abc");
    EXPECT_EQ(L"c" + s, L"cab");
    EXPECT_EQ(s + static_cast<const wchar_t*>(nullptr), L"ab");
    EXPECT_EQ(s + L'!', L"ab!");
    EXPECT_EQ(L'!' + s, L"!ab");
    EXPECT_EQ(s + s, L"abab");
    EXPECT_EQ(s + wxString(L"w"), L"abw");

    String appended = L"x";
    appended += "\xC3\xA9";
    appended += L"y";
    appended += static_cast<const wchar_t*>(nullptr);
    appended += L'z';
    appended += s;
    appended += kSmile;
    // The null pointer added in the middle left no trace.
    EXPECT_EQ(appended, String(L"x\u00E9yzab") + kSmile);
}

TEST(String, AssignToItselfKeepsText)
{
    String text = L"same";
    // Source and target are one object, so clearing the target before reading the source would
    // lose the text.
    ulvo::assign(text, text);
    EXPECT_EQ(text, L"same");
    String other;
    ulvo::assign(other, text);
    EXPECT_EQ(other, L"same");
}

TEST(String, UsableAsWxString)
{
    // Takes the base class, so a String must pass without a cast.
    const auto length = [](const wxString& text) { return text.length(); };
    String text = L"abc";
    EXPECT_EQ(length(text), 3u);
    wxString& base = text;
    // Changes the text through the base class. String sees the change, so it must not cache
    // anything about its text that this would make stale.
    base += L"d";
    EXPECT_EQ(text, L"abcd");
}

TEST(String, ToWideN)
{
    struct Case
    {
        std::string bytes;
        std::wstring expected;
    };
    // At most one trailing NUL is dropped, as when a caller counts the terminator in the length:
    // "ab" with two NULs keeps the first. A NUL inside the text stays.
    const Case cases[] = {
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
        {std::string("ab\0", 3), L"ab"},
        {std::string("ab\0\0", 4), std::wstring(L"ab\0", 3)},
        {std::string("\0", 1), L""},
        {"", L""},
        {kSmileUtf8, kSmile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ulvo::toWideN(c.bytes.data(), c.bytes.size()), c.expected) << c.bytes.size();
    // A null pointer wins over the length, so nothing is read.
    EXPECT_EQ(ulvo::toWideN(nullptr, 3), L"");
    EXPECT_EQ(ulvo::toWide(nullptr), L"");
    EXPECT_EQ(ulvo::toWide("x\xC3\xA9"), L"x\u00E9");
}

TEST(String, CodePageTextEndsAtFirstNul)
{
    // Unlike toWideN, this stops at the first NUL even though the length covers five bytes.
    EXPECT_EQ(String::fromCodePage("ab\0cd", 5, platform::kCodePageUtf8), L"ab");
    EXPECT_EQ(String::fromCodePage("abcd", 2, platform::kCodePageUtf8), L"ab");
    EXPECT_EQ(ulvo::fromCodePage(std::string("x\0y", 3), platform::kCodePageUtf8), L"x");
    // In code page 1252 the single byte E9 is U+00E9; as UTF-8 it would be invalid.
    EXPECT_EQ(ulvo::fromCodePageText("\xE9t\xE9", platform::kCodePage1252), L"\u00E9t\u00E9");
    EXPECT_EQ(ulvo::fromCodePageText(nullptr, platform::kCodePage1252), L"");
    // The ANSI code page is expected to decode UTF-8 here.
    EXPECT_EQ(ulvo::fromCodePageText(kSmileUtf8, platform::kCodePageAnsi), kSmile);

    std::wstring wide = L"old";
    ulvo::assignFromCodePage(wide, "n\xC3\xA9w", platform::kCodePageUtf8);
    EXPECT_EQ(wide, L"n\u00E9w");
    String text = L"old";
    ulvo::assignFromCodePage(text, "\xE9", platform::kCodePage1252);
    EXPECT_EQ(text, L"\u00E9");
}

TEST(String, WideToNarrow)
{
    EXPECT_EQ(ulvo::toNarrow(L"a\u00E9", 2), "a\xC3\xA9");
    // Mirrors toWideN: one trailing NUL goes, and one inside the text stays, as the next line
    // shows.
    EXPECT_EQ(ulvo::toNarrow(L"ab\0", 3), "ab");
    EXPECT_EQ(ulvo::toNarrow(L"a\0b", 3), std::string("a\0b", 3));
    EXPECT_EQ(ulvo::toNarrow(nullptr, 4), "");
    EXPECT_EQ(ulvo::toNarrow(String(kSmile)), kSmileUtf8);
    EXPECT_EQ(ulvo::toUtf8(String(L"\u00E9") + kSmile), std::string("\xC3\xA9") + kSmileUtf8);
    EXPECT_EQ(ulvo::toUtf8(String()), "");
}

TEST(String, StartsAndEndsWith)
{
    const String text = L"prefix-body";
    EXPECT_TRUE(ulvo::startsWith(text, L"pre"));
    EXPECT_TRUE(ulvo::startsWith(text, L""));
    EXPECT_TRUE(ulvo::startsWith(text, text));
    EXPECT_FALSE(ulvo::startsWith(text, L"body"));
    // A prefix longer than the text must yield false without reading past the end. The empty
    // prefix above matches any text.
    EXPECT_FALSE(ulvo::startsWith(L"ab", L"abc"));
    EXPECT_TRUE(ulvo::endsWith(text, L"body"));
    EXPECT_TRUE(ulvo::endsWith(text, L""));
    EXPECT_FALSE(ulvo::endsWith(text, L"Body"));
    EXPECT_FALSE(ulvo::endsWith(L"bc", L"abc"));
}

TEST(String, HashIsXxh64OfUtf16LittleEndian)
{
    // U+1F600 is the surrogate pair D83D DE00, stored low byte first after the two bytes of 'A'.
    // Hashing these bytes with seed 0 makes the result independent of the width of wchar_t.
    const unsigned char bytes[] = {'A', 0, 0x3D, 0xD8, 0x00, 0xDE};
    EXPECT_EQ(ulvo::StringHash{}(String(L"A") + kSmile), XXH64(bytes, sizeof bytes, 0));
    EXPECT_EQ(ulvo::StringHash{}(String()), XXH64(nullptr, 0, 0));

    std::unordered_set<String, ulvo::StringHash> set{L"a", L"b"};
    EXPECT_EQ(set.count(L"a"), 1u);
    EXPECT_EQ(set.count(L"c"), 0u);
}

TEST(String, Split)
{
    struct Case
    {
        const wchar_t* text;
        bool keepEmpty;
        std::vector<String> expected;
    };
    // With keepEmpty, n separators give n + 1 parts, so "a," ends in an empty one. The empty text
    // is the exception and gives no parts in either mode.
    const Case cases[] = {
        {L"a,,b", false, list({L"a", L"b"})},
        {L"a,,b", true, list({L"a", L"", L"b"})},
        {L"a,", true, list({L"a", L""})},
        {L"a,", false, list({L"a"})},
        {L",a", true, list({L"", L"a"})},
        {L",a", false, list({L"a"})},
        {L"", true, {}},
        {L"", false, {}},
        {L"abc", true, list({L"abc"})},
        {L",", false, {}},
    };
    for (const Case& c : cases)
    {
        // The stale entry must vanish, also in the rows that expect no parts.
        std::vector<String> parts = list({L"stale"});
        String::split(parts, c.text, L',', c.keepEmpty);
        EXPECT_EQ(parts, c.expected) << c.text << " keepEmpty=" << c.keepEmpty;
    }
}

TEST(String, SplitAtAny)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<String> expected;
    };
    // Either character separates, and empty parts are dropped, so runs of mixed separators act as
    // one.
    const Case cases[] = {
        {L"a,,b;c", list({L"a", L"b", L"c"})},
        {L";a,b;", list({L"a", L"b"})},
        {L"", {}},
        {L",;,;", {}},
        {L"abc", list({L"abc"})},
    };
    for (const Case& c : cases)
    {
        std::vector<String> parts = list({L"stale"});
        String::splitAtAny(parts, c.text, L",;");
        EXPECT_EQ(parts, c.expected) << c.text;
    }
}

TEST(String, Join)
{
    EXPECT_EQ(String::join({}, L", "), L"");
    EXPECT_EQ(String::join(list({L"a"}), L", "), L"a");
    // An empty item still gets its separators, hence the two commas in a row.
    EXPECT_EQ(String::join(list({L"a", L"", L"b"}), L", "), L"a, , b");
}

TEST(String, CaseMappingIsAsciiOnly)
{
    // The accented letters and the character outside the basic plane must pass through unchanged
    // in both directions.
    const String text = String(L"aBz\u00E9\u00C9") + kSmile;
    EXPECT_EQ(text.toUpperAscii(), String(L"ABZ\u00E9\u00C9") + kSmile);
    EXPECT_EQ(text.toLowerAscii(), String(L"abz\u00E9\u00C9") + kSmile);
    String inPlace = L"MiXeD";
    inPlace.makeLowerAscii();
    EXPECT_EQ(inPlace, L"mixed");

    EXPECT_EQ(ulvo::toLowerAscii("DEADbeef"), "deadbeef");
    // The bytes of a UTF-8 sequence lie outside ASCII, so lowering byte by byte cannot damage
    // them; only the T changes.
    EXPECT_EQ(ulvo::toLowerAscii("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
}

TEST(String, Trimming)
{
    // The explicit length keeps the NULs in the text. trimRight removes them along with the white
    // space, in any mixture, and leaves the leading space alone.
    String right(std::wstring(L" a b \t\n\0 \0", 11));
    right.trimRight();
    EXPECT_EQ(right, L" a b");

    String left = L" \t\r\na ";
    left.trimLeft();
    EXPECT_EQ(left, L"a ");

    EXPECT_EQ(ulvo::trimmed(String(std::wstring(L"\t x y \0", 7))), L"x y");
    EXPECT_EQ(ulvo::trimmed(L"   "), L"");
    // Only ASCII white space counts, whatever the locale says.
    EXPECT_EQ(ulvo::trimmed(L"\u00A0x\u3000"), L"\u00A0x\u3000");
}

TEST(String, RemoveAllNoCase)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* remove;
        const wchar_t* expected;
    };
    // Matches are taken from the left without overlap: in "aaa" the first two letters go and one
    // stays. An empty pattern removes nothing, and case is ignored for ASCII only, so the capital
    // accented letter remains.
    const Case cases[] = {
        {L"FooBARfoobar", L"bar", L"Foofoo"},
        {L"aaa", L"AA", L"a"},
        {L"abAB", L"ab", L""},
        {L"xbarrx", L"bar", L"xrx"},
        {L"keep", L"", L"keep"},
        {L"\u00E9\u00C9", L"\u00E9", L"\u00C9"},
    };
    for (const Case& c : cases)
    {
        String text = c.text;
        text.removeAllNoCase(c.remove);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(String, SplitTrailingNumber)
{
    struct Case
    {
        const wchar_t* text;
        bool split;
        const wchar_t* rest;
        int number;
    };
    // Digits must follow some other text and fit an int: "123" has nothing before it and
    // 2147483648 is one too large, so both are refused. Leading zeros are lost, as 007 becomes 7.
    const Case cases[] = {
        {L"Lap12", true, L"Lap", 12},
        {L"x007", true, L"x", 7},
        {L"a b 2147483647", true, L"a b ", 2147483647},
        {L"123", false, L"123", -1},
        {L"Lap", false, L"Lap", -1},
        {L"12a", false, L"12a", -1},
        {L"", false, L"", -1},
        {L"x2147483648", false, L"x2147483648", -1},
    };
    for (const Case& c : cases)
    {
        String text = c.text;
        // The value -1 shows that a refused split leaves number as it was; the text must stay
        // whole too.
        int number = -1;
        EXPECT_EQ(text.splitTrailingNumber(number), c.split) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

TEST(String, WithNumber)
{
    // Pads with zeros to two characters and never cuts. The minus sign counts, so -3 is already
    // wide enough.
    EXPECT_EQ(String::withNumber(L"Lap", 5), L"Lap05");
    EXPECT_EQ(String::withNumber(L"Lap", 0), L"Lap00");
    EXPECT_EQ(String::withNumber(L"Lap", 10), L"Lap10");
    EXPECT_EQ(String::withNumber(L"Lap", 123), L"Lap123");
    EXPECT_EQ(String::withNumber(L"Lap", -3), L"Lap-3");
}

TEST(String, FitWidth)
{
    struct Case
    {
        const wchar_t* text;
        int width;
        wchar_t fill;
        const wchar_t* expected;
    };
    // The sign of the width picks the side to fill: positive fills on the left, negative on the
    // right. Text that is too long keeps its first characters either way, so 12345 becomes 123 for
    // both 3 and -3.
    const Case cases[] = {
        {L"12345", 3, L' ', L"123"}, {L"12345", -3, L' ', L"123"}, {L"7", 3, L'0', L"007"},
        {L"7", -3, L'.', L"7.."},    {L"abc", 3, L'0', L"abc"},    {L"", -2, L'*', L"**"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ulvo::fitWidth(c.text, c.width, c.fill), c.expected) << c.text << " " << c.width;
        // The member works in place and must agree with the free function on the same rows.
        String inPlace = c.text;
        inPlace.fitWidth(c.width, c.fill);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(String, EraseRangeReturnsNextPosition)
{
    String text = L"abcdef";
    auto next = text.erase(text.begin() + 1, text.begin() + 3);
    EXPECT_EQ(text, L"adef");
    // The result points at the first character after the erased "bc".
    EXPECT_EQ(*next, L'd');
}

TEST(String, EditDistanceCountsUtf16Units)
{
    struct Case
    {
        String a;
        String b;
        int distance;
    };
    // A character outside the basic plane counts as two units, so removing it costs 2. The last
    // pair shares its high surrogate and differs only in the low one, which costs 1.
    const Case cases[] = {
        {L"kitten", L"kitten", 0},
        {L"", L"abc", 3},
        {L"abc", L"", 3},
        {L"Abc", L"abc", 1},
        {L"abc", L"cba", 2},
        {L"kitten", L"sitting", 3},
        {String(L"a") + kSmile, L"a", 2},
        {kSmile, L"\U0001F601", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.editDistance(c.b), c.distance) << c.a << " / " << c.b;
}

TEST(String, Number)
{
    EXPECT_EQ(String::number(4294967295u, 16), L"FFFFFFFF");
    EXPECT_EQ(String::number(-1), L"-1");
    // Outside base 10 a negative number is written as its two's complement in the width of its
    // type: 8 hex digits for int, 16 for long long.
    EXPECT_EQ(String::number(-1, 16), L"FFFFFFFF");
    EXPECT_EQ(String::number(-1LL, 16), L"FFFFFFFFFFFFFFFF");
    // Expects 64 ones, so long must have 64 bits here.
    EXPECT_EQ(String::number(-1L, 2), String(std::wstring(64, L'1')));
    EXPECT_EQ(String::number(5, 2), L"101");
    EXPECT_EQ(String::number(10, 8), L"12");
    EXPECT_EQ(String::number(-8, 8), L"37777777770");
    EXPECT_EQ(String::number(10, 5), L"???10");
    EXPECT_EQ(String::number(-10, 5), L"???"
                                      L"-10");
    EXPECT_EQ(String::number(static_cast<unsigned short>(65535), 16), L"FFFF");
    EXPECT_EQ(String::number(INT32_MIN), L"-2147483648");
    EXPECT_EQ(String::number(INT64_MIN), L"-9223372036854775808");
    EXPECT_EQ(String::number(UINT64_MAX), L"18446744073709551615");
    EXPECT_EQ(String::number(UINT64_MAX, 2), String(std::wstring(64, L'1')));
    EXPECT_EQ(String::number(0xABCDEFULL, 16), L"ABCDEF");
    EXPECT_EQ(String::number(123456789LL), L"123456789");
    // Zero has no significant digits, so a loop that stops at zero would write nothing; one digit
    // is required.
    for (int base : {2, 10, 16})
    {
        EXPECT_EQ(String::number(0, base), L"0");
        EXPECT_EQ(String::number(0u, base), L"0");
        EXPECT_EQ(String::number(0ULL, base), L"0");
    }
}

TEST(String, ToStringInBase)
{
    struct Case
    {
        unsigned long long value;
        int base;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {255, 16, L"FF"},  {255, 2, L"11111111"}, {255, 8, L"377"},
        {255, 10, L"255"}, {255, 3, L"???255"},   {0, 2, L"0"},
        {0, 10, L"0"},     {0, 16, L"0"},         {UINT64_MAX, 16, L"FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases)
    {
        String output;
        ulvo::toStringInBase(c.value, output, c.base);
        EXPECT_EQ(output, c.expected) << c.value << " base " << c.base;
    }
}

TEST(String, Hex)
{
    struct Case
    {
        unsigned long long value;
        const wchar_t* expected;
    };
    // The digits are padded to a whole 1, 2, 4 or 8 bytes: 65536 needs five digits and is written
    // with eight.
    const Case cases[] = {
        {0, L"00"},
        {255, L"FF"},
        {256, L"0100"},
        {65535, L"FFFF"},
        {65536, L"00010000"},
        {0xFFFFFFFFULL, L"FFFFFFFF"},
        {0x100000000ULL, L"0000000100000000"},
        {UINT64_MAX, L"FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(String::hex(c.value), c.expected) << c.value;
}

TEST(String, SetNum)
{
    struct Case
    {
        double value;
        char format;
        int precision;
        const wchar_t* expected;
    };
    // A precision of -1 means up to ten significant digits with trailing zeros dropped, so 100.0
    // in 'f' is "100"; an explicit precision keeps them, as in 2.00. An upper-case format also
    // raises the exponent letter, INF and NAN. The letter 'x' is no known format and still gives a
    // plain number.
    const Case cases[] = {
        {2.5, 'g', -1, L"2.5"},           {3.0, 'f', -1, L"3"},
        {1.5e20, 'g', -1, L"1.5e+20"},    {1.5e20, 'e', -1, L"1.5e+20"},
        {1e20, 'e', -1, L"1e+20"},        {100.0, 'f', -1, L"100"},
        {100.0, 'g', -1, L"100"},         {1.0 / 3.0, 'g', -1, L"0.3333333333"},
        {1.26, 'f', 1, L"1.3"},           {2.0, 'f', 2, L"2.00"},
        {0.5, 'E', 2, L"5.00E-01"},       {1e-5, 'G', -1, L"1E-05"},
        {1e-5, 'g', 3, L"1e-05"},         {-0.25, 'x', -1, L"-0.25"},
        {-0.0, 'g', -1, L"-0"},           {HUGE_VAL, 'G', -1, L"INF"},
        {-HUGE_VAL, 'f', 2, L"-inf"},     {std::nan(""), 'E', 3, L"NAN"},
        {DBL_MAX, 'e', 3, L"1.798e+308"},
    };
    for (const Case& c : cases)
    {
        String text = L"old";
        text.setNum(c.value, c.format, c.precision);
        EXPECT_EQ(text, c.expected) << c.value << " " << c.format << " " << c.precision;
    }
    String wide;
    // The precision is capped: 500 decimals are asked for and 128 are written.
    wide.setNum(1.0, 'f', 500);
    EXPECT_EQ(wide, L"1." + String(std::wstring(128, L'0')));
}

TEST(String, ToStringWithPrecision)
{
    struct Case
    {
        double value;
        int precision;
        const wchar_t* expected;
    };
    // The precision is an upper limit, since trailing zeros are cut, and so is a bare point. The
    // cut must stop at the point, or 100 would shrink to 1. 0.001 with two decimals rounds to 0.00
    // and ends as "0".
    const Case cases[] = {
        {3.14159, 2, L"3.14"}, {2.0, 3, L"2"},   {100.0, 2, L"100"},  {100.0, 0, L"100"},
        {1.10, 2, L"1.1"},     {0.001, 2, L"0"}, {-2.50, 2, L"-2.5"}, {1.0, 500, L"1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ulvo::toString(c.value, c.precision), c.expected) << c.value << " " << c.precision;
}

TEST(String, ToStringPlain)
{
    EXPECT_EQ(ulvo::toString(0.1), L"0.1");
    // Without a precision a double gets six significant digits, so 1234567 is rounded and written
    // with an exponent.
    EXPECT_EQ(ulvo::toString(1234567.0), L"1.23457e+06");
    EXPECT_EQ(ulvo::toString(-42), L"-42");
    EXPECT_EQ(ulvo::toString(size_t{42}), L"42");
    EXPECT_EQ(ulvo::toString(UINT64_MAX), L"18446744073709551615");
}

// A process locale with a decimal comma must not change the texts of numbers.
TEST(String, RealTextsIgnoreGlobalLocale)
{
    // The texts are made inside the block and compared after it, so the checks themselves do not
    // run under the German locale.
    String text, fixed, general, integer;
    {
        ulvo::testing::GermanGlobalLocale german;
        text.setNum(1234.5, 'f', -1);
        fixed = ulvo::toString(1234.5, 2);
        general = ulvo::toString(1234.5);
        // Covers digit grouping as well: a locale-aware writer could put separators into a number
        // this long.
        integer = String::number(1234567, 8);
    }
    EXPECT_EQ(text, L"1234.5");
    EXPECT_EQ(fixed, L"1234.5");
    EXPECT_EQ(general, L"1234.5");
    EXPECT_EQ(integer, L"4553207");
}

TEST(StringStream, WritesStraightIntoTarget)
{
    String target = L">";
    ulvo::StringStream stream(target);
    stream << L"a" << 5;
    // The target is read with no flush or other call in between, so the stream must not hold text
    // back. What the target held before stays in front.
    EXPECT_EQ(target, L">a5");
    stream << kSmile << L' ' << 2.5;
    EXPECT_EQ(target, String(L">a5") + kSmile + L" 2.5");
}

TEST(StringList, TextForm)
{
    struct Case
    {
        std::vector<String> items;
        const wchar_t* text;
        std::vector<String> readBack;
    };
    // Writing joins the items with semicolons and reading drops empty parts, so a list with empty
    // items does not survive the round trip. Spaces in and around items do.
    const Case cases[] = {
        {list({L"a", L"b", L"c"}), L"a;b;c", list({L"a", L"b", L"c"})},
        {{}, L"", {}},
        {list({L""}), L"", {}},
        {list({L"a", L"", L"b"}), L"a;;b", list({L"a", L"b"})},
        {list({L" a ", L"b c"}), L" a ;b c", list({L" a ", L"b c"})},
    };
    for (const Case& c : cases)
    {
        ulvo::StringList items;
        items.assign(c.items.begin(), c.items.end());
        EXPECT_EQ(items.toString(), c.text);
        ulvo::StringList readBack;
        // Reading must replace the old items, even when the text is empty.
        readBack.push_back(L"stale");
        readBack.fromString(c.text);
        EXPECT_EQ(std::vector<String>(readBack.begin(), readBack.end()), c.readBack) << c.text;
    }
    ulvo::StringList separators;
    separators.fromString(L";a;;b;");
    EXPECT_EQ(std::vector<String>(separators.begin(), separators.end()), list({L"a", L"b"}));
}

} // namespace
