/*
 * Checks how a path is shortened to a pixel width and how numbers are read one after another from
 * a text. The first takes the measuring function as an argument, so a fake one makes widths
 * countable; the second carries its state in a position passed by reference.
 */
#include "ulvo_pathtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One pixel per character keeps the expected widths readable.
int pathTextCharWidth(const ulvo::String& text)
{
    return static_cast<int>(text.length());
}

int pathTextWidthOf(const wchar_t* text)
{
    return static_cast<int>(std::wstring(text).size());
}

} // namespace

// The full path measures 25. At 26 it is returned whole, but at 25 it is already shortened, since
// room for the ellipsis is required. At 11, "C:\" no longer fits beside the ellipsis and the file
// name, so it is dropped and the spare two pixels show "23". A negative width gives an empty text.
TEST(ShortenPath, KeepsTheLastAndFirstComponentsAndTrimsTheMiddleFromItsStart)
{
    const ulvo::String path(L"C:\\Data\\Logs\\2023\\run.log");
    const struct
    {
        int width;
        const wchar_t* expected;
    } cases[] = {
        {pathTextWidthOf(L"C:\\Data\\Logs\\2023\\run.log") + 1, L"C:\\Data\\Logs\\2023\\run.log"},
        {pathTextWidthOf(L"C:\\\u20262023\\run.log"), L"C:\\\u20262023\\run.log"},
        // The middle keeps one character even when that is too wide.
        {pathTextWidthOf(L"C:\\\u2026\\run.log"), L"C:\\\u20263\\run.log"},
        // The whole text fits, but not together with an ellipsis.
        {pathTextWidthOf(L"C:\\Data\\Logs\\2023\\run.log"), L"C:\\\u2026ata\\Logs\\2023\\run.log"},
        // Only the file name fits beside the ellipsis.
        {pathTextWidthOf(L"\u2026\\run.log") + 2, L"\u202623\\run.log"},
        // No component fits: the end of the text stays.
        {3, L"\u2026og"},
        {-1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulvo::String(c.expected), ulvo::gui::wx::ShortenPath(path, c.width, pathTextCharWidth))
            << c.width;

    // Without a separator the end of the text is kept: the ellipsis and six characters fill the
    // width of 7.
    EXPECT_EQ(ulvo::String(L"\u2026456789"), ulvo::gui::wx::ShortenPath("0123456789", 7, pathTextCharWidth));
    EXPECT_EQ(ulvo::String("a/b"), ulvo::gui::wx::ShortenPath("a/b", 4, pathTextCharWidth));
}

TEST(NextNumber, ReadsEachRunOfDigitsAndPoints)
{
    const ulvo::String text(L"51\u00B0 30' 26.5\" N");
    int position = 0;
    std::vector<double> read;
    for (int i = 0; i < 3; ++i)
        read.push_back(ulvo::gui::wx::nextNumber(text, position));
    EXPECT_EQ((std::vector<double>{51, 30, 26.5}), read);
    // When no number is left, the result is 0 and the position becomes -1, and further calls keep
    // it there. Callers must test the position, because 0 can also be a number that was read.
    EXPECT_EQ(0, ulvo::gui::wx::nextNumber(text, position));
    EXPECT_EQ(-1, position);
    EXPECT_EQ(0, ulvo::gui::wx::nextNumber(text, position));
    EXPECT_EQ(-1, position);
}

// The whole run is consumed even if only its start is a number: "1.2.3" gives 1.2 and position 5.
// A run that reaches the end of the text leaves the position at length + 1, so ".5" gives 3.
TEST(NextNumber, RunsThatAreNoNumberEndTheScanInsteadOfThrowing)
{
    const struct
    {
        const char* text;
        double value;
        int position;
    } cases[] = {
        {"1.2.3 x", 1.2, 5}, {".5", 0.5, 3}, {"7.", 7, 3},   {".", 0, -1},
        {"..", 0, -1},       {"", 0, -1},    {"abc", 0, -1},
    };
    for (const auto& c : cases)
    {
        int position = 0;
        EXPECT_EQ(c.value, ulvo::gui::wx::nextNumber(c.text, position)) << c.text;
        EXPECT_EQ(c.position, position) << c.text;
    }
    int position = 0;
    const ulvo::String text("12 . 5");
    EXPECT_EQ(12, ulvo::gui::wx::nextNumber(text, position));
    // The lone point ends the scan, so the 5 behind it is never read.
    EXPECT_EQ(0, ulvo::gui::wx::nextNumber(text, position));
    EXPECT_EQ(-1, position);
}
