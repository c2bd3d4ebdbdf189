/*
 * Checks how texts and paths are shortened or wrapped to a pixel width, and how text is
 * percent-encoded. The fitting functions get their measurements from callbacks, so the tests
 * replace a real font with ten pixels a character and can work out each result by hand. One form
 * measures each cut; another receives the widths of all heads of a text at once and must reach the
 * same result with few requests.
 */
#include "ulvo_textfit.h"

#include "string_printer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ulvo;

namespace
{

// Every character, the ellipsis included, is 10 pixels wide.
const TextWidth tenPerCharacter = [](const String& text) { return static_cast<int>(text.length()) * 10; };

TEST(FitTextToWidth, CutsAndAppendsTheEllipsis)
{
    // "abcd" plus the ellipsis is 50 pixels, so widths 50 and 59 give the same cut. Very small
    // widths still keep one character and the ellipsis, which makes the result wider than asked:
    // 20 pixels for a width of 5. Width 1 keeps the character alone, and 0 or less gives empty
    // text. The emoji counts as one character and is never split.
    const struct
    {
        const wchar_t* text;
        int width;
        const wchar_t* fitted;
    } cases[] = {
        {L"abcdef", 60, L"abcdef"},
        {L"abcdef", 100, L"abcdef"},
        {L"abcdef", 59, L"abcd\u2026"},
        {L"abcdef", 50, L"abcd\u2026"},
        {L"abcdef", 20, L"a\u2026"},
        {L"abcdef", 5, L"a\u2026"},
        {L"abcdef", 3, L"a\u2026"},
        {L"abcdef", 1, L"a"},
        {L"abcdef", 0, L""},
        {L"abcdef", -1, L""},
        {L"", 50, L""},
        {L"ab", 15, L"a\u2026"},
        {L"x\U0001F600yz", 40, L"x\U0001F600yz"},
        {L"x\U0001F600yz", 39, L"x\U0001F600\u2026"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fitTextToWidth(String(c.text), c.width, tenPerCharacter), String(c.fitted))
            << String(c.text) << " in " << c.width;
    }
}

// Heads of ten pixels a character, counting how often and how long they are asked for.
struct CountedHeads
{
    std::vector<size_t> lengths;
    TextHeadWidths heads()
    {
        // The callback holds a pointer to this object, so the object must outlive each use of it.
        return [this](const String& text)
        {
            lengths.push_back(text.length());
            std::vector<int> widths;
            // Entry i - 1 is the width of the first i characters: three characters give 10, 20,
            // 30.
            for (size_t i = 1; i <= text.length(); ++i)
                widths.push_back(static_cast<int>(i) * 10);
            return widths;
        };
    }
};

TEST(FitTextToWidth, FromHeadWidthsCutsAsMeasuringEveryCutDoes)
{
    // The last two texts are longer than the first prefix measured, so some widths make the search
    // extend it.
    for (const String& text : {String(L"abcdef"), String(L"ab"), String(L"x\U0001F600yz"),
                               String(std::wstring(40, L'w')), String(std::wstring(200, L'w'))})
    {
        for (int width = -1; width < 450; ++width)
        {
            CountedHeads counted;
            String fitted = text;
            fitTextToWidth(fitted, width, tenPerCharacter, counted.heads());
            EXPECT_EQ(fitted, fitTextToWidth(text, width, tenPerCharacter)) << text << " in " << width;
        }
    }
}

TEST(FitTextToWidth, FromHeadWidthsMeasuresOnlyThePrefixItNeeds)
{
    // 100 pixels: the first prefix of 25 characters already overflows.
    CountedHeads counted;
    String text(std::wstring(300, L'w'));
    fitTextToWidth(text, 100, tenPerCharacter, counted.heads());
    EXPECT_EQ(text, String(std::wstring(9, L'w')) + L"\u2026");
    // One request was enough. Its length is the prefix of 25 plus one character; the 300
    // characters are never measured as a whole.
    EXPECT_EQ(counted.lengths, (std::vector<size_t>{26}));

    // Narrow characters: the prefix fits and doubles until the text ends.
    const TextWidth onePerCharacter = [](const String& piece) { return static_cast<int>(piece.length()); };
    std::vector<size_t> lengths;
    const TextHeadWidths narrowHeads = [&lengths](const String& piece)
    {
        lengths.push_back(piece.length());
        std::vector<int> widths;
        for (size_t i = 1; i <= piece.length(); ++i)
            widths.push_back(static_cast<int>(i));
        return widths;
    };
    String narrow(std::wstring(60, L'i'));
    fitTextToWidth(narrow, 100, onePerCharacter, narrowHeads);
    EXPECT_EQ(narrow, String(std::wstring(60, L'i')));
    // The prefix grows 25, 50, 60, each with one character added; the last step stops at the
    // text's end instead of reaching 100.
    EXPECT_EQ(lengths, (std::vector<size_t>{26, 51, 61}));
}

TEST(FitTextToWidth, FromHeadWidthsStepsBackWhenTheCutMeasuresWider)
{
    // The ellipsis kerns two pixels wider after the text than the heads suggest.
    const TextWidth kerned = [](const String& piece)
    {
        const bool cut = !piece.empty() && piece.Last() == L'\u2026';
        // The heads promise 50 pixels for "abcd" with its ellipsis, but the cut text measures 52.
        // The function must measure its result and drop one more character, which gives 42.
        return static_cast<int>(piece.length()) * 10 + (cut ? 2 : 0);
    };
    CountedHeads counted;
    String text = L"abcdefghij";
    fitTextToWidth(text, 50, kerned, counted.heads());
    EXPECT_EQ(text, String(L"abc\u2026"));
}

TEST(FitTextToWidth, FromHeadWidthsOfTheWrongCountMeasuresEachCut)
{
    // One width for a longer text cannot be used, so the function has to fall back on measuring
    // each cut and still find the usual result.
    const TextHeadWidths broken = [](const String&) { return std::vector<int>{1}; };
    String text = L"abcdef";
    fitTextToWidth(text, 50, tenPerCharacter, broken);
    EXPECT_EQ(text, String(L"abcd\u2026"));
}

TEST(FitTextToWidth, InPlaceAndCopyingForms)
{
    const String original = L"abcdefgh";
    // A const text selects the form that returns a shortened copy; the non-const text further down
    // is changed in place.
    EXPECT_EQ(fitTextToWidth(original, 50, tenPerCharacter), String(L"abcd\u2026"));
    EXPECT_EQ(original, String(L"abcdefgh"));
    String text = original;
    fitTextToWidth(text, 50, tenPerCharacter);
    EXPECT_EQ(text, String(L"abcd\u2026"));
}

TEST(FitPathToWidth, KeepsTheFirstFolderAndTheFileName)
{
    // The path has 25 characters, hence 250 pixels. The side says which end of the middle part is
    // lost: at 160 pixels End keeps "Data" and Start keeps "2024", and both results are 3 + 4 + 1
    // + 8 = 16 characters. At width 5 the ellipsis alone remains, though it is 10 pixels wide.
    const String path = L"C:\\Data\\Logs\\2024\\run.log";
    const struct
    {
        int width;
        TrimSide side;
        const wchar_t* fitted;
    } cases[] = {
        {250, TrimSide::End, L"C:\\Data\\Logs\\2024\\run.log"},
        {1000, TrimSide::Start, L"C:\\Data\\Logs\\2024\\run.log"},
        {160, TrimSide::End, L"C:\\Data\u2026\\run.log"},
        {160, TrimSide::Start, L"C:\\\u20262024\\run.log"},
        {130, TrimSide::End, L"C:\\D\u2026\\run.log"},
        // Only the file name fits beside the ellipsis; the first folder is not kept.
        {100, TrimSide::End, L"C\u2026\\run.log"},
        // The file name does not fit; the first folder does.
        {50, TrimSide::End, L"C:\\D\u2026"},
        {50, TrimSide::Start, L"C:\\\u2026g"},
        {5, TrimSide::End, L"\u2026"},
        {-1, TrimSide::End, L""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fitPathToWidth(path, c.width, tenPerCharacter, c.side), String(c.fitted)) << c.width;
    }
}

TEST(FitPathToWidth, ForwardSlashesAndNoSeparator)
{
    EXPECT_EQ(fitPathToWidth(L"/home/user/data/file.txt", 150, tenPerCharacter, TrimSide::End),
              String(L"/home\u2026/file.txt"));
    // Without a separator there is no file name to protect, so the text is cut at its end like any
    // other.
    EXPECT_EQ(fitPathToWidth(L"averyverylongname", 60, tenPerCharacter, TrimSide::End),
              String(L"avery\u2026"));
    EXPECT_EQ(fitPathToWidth(L"short", 60, tenPerCharacter, TrimSide::End), String(L"short"));
}

TEST(WrapTextToWidth, FillsEachLineWithTheWordsThatFit)
{
    // Lines are filled greedily. "'Damper FL'" has 11 characters and just fits 110 pixels; at 100
    // it breaks after "'Damper", and "FL' in the" fills the next line exactly. Empty text and a
    // negative width give no lines at all, not one empty line.
    const struct
    {
        const wchar_t* text;
        int width;
        std::vector<String> lines;
    } cases[] = {
        {L"No channel 'Damper FL' in the log", 400, {L"No channel 'Damper FL' in the log"}},
        {L"No channel 'Damper FL' in the log", 110, {L"No channel", L"'Damper FL'", L"in the log"}},
        {L"No channel 'Damper FL' in the log", 100, {L"No channel", L"'Damper", L"FL' in the", L"log"}},
        // Blanks between words count once; line ends break.
        {L"  a   b  ", 30, {L"a b"}},
        {L"a b\nc", 100, {L"a b", L"c"}},
        // A word too wide for a line of its own is shortened.
        {L"ab abcdefgh cd", 50, {L"ab", L"abcd\u2026", L"cd"}},
        {L"abcdef", 5, {L"a\u2026"}},
        {L"", 50, {}},
        {L"abc", -1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapTextToWidth(String(c.text), c.width, tenPerCharacter), c.lines)
            << String(c.text) << " in " << c.width;
}

TEST(PercentEncode, UnreservedBytesStay)
{
    // A blank becomes %20, not a plus sign.
    EXPECT_EQ(percentEncode("a b&c"), "a%20b%26c");
    EXPECT_EQ(percentEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(percentEncode("A-Z_0.9~"), "A-Z_0.9~");
    // The explicit length keeps the leading zero byte, which would otherwise end the string. The
    // percent sign is encoded too, so encoding a text twice changes it again.
    EXPECT_EQ(percentEncode(std::string("\0/?%", 4)), "%00%2F%3F%25");
    EXPECT_EQ(percentEncode(""), "");
}

TEST(UrlEncode, EncodesTheUtf8Form)
{
    // Encoding works on UTF-8 bytes, not characters: one accented letter becomes two groups, and
    // the emoji below four.
    EXPECT_EQ(urlEncode(L"\u00E9t\u00E9 2024"), String("%C3%A9t%C3%A9%202024"));
    EXPECT_EQ(urlEncode(L"\U0001F600"), String("%F0%9F%98%80"));
}

TEST(AppendEllipsis, AddsOneCharacter)
{
    // The ellipsis is the single character U+2026, not three dots, which is why it counts ten
    // pixels in the width tests.
    EXPECT_EQ(appendEllipsis(L"Lap"), String(L"Lap\u2026"));
    EXPECT_EQ(appendEllipsis(String()), String(L"\u2026"));
}

} // namespace
