#include "ulvo_gui_textfit.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

using namespace ulvo;

namespace
{

// Fitting on a drawing context measures with the context's own font.
TEST(FitTextOnDC, ResultFitsTheMeasuredWidth)
{
    wxBitmap bitmap(100, 20);
    wxMemoryDC dc(bitmap);
    const String text = L"A label much too long for its column";
    const int width = dc.GetTextExtent(text).GetWidth() / 2;
    const String fitted = fitTextToWidth(text, width, dc);
    EXPECT_TRUE(fitted.EndsWith(L"\u2026"));
    EXPECT_LE(dc.GetTextExtent(fitted).GetWidth(), width);
    EXPECT_GT(fitted.length(), 2u);
    EXPECT_EQ(fitTextToWidth(L"Fits", 1000, dc), String(L"Fits"));
}

TEST(FitPathOnDC, KeepsTheFileName)
{
    wxBitmap bitmap(100, 20);
    wxMemoryDC dc(bitmap);
    const String path = L"/home/user/measurements/2024/spring/run.log";
    const int width = dc.GetTextExtent(path).GetWidth() * 2 / 3;
    const String fitted = fitPathToWidth(path, width, dc, TrimSide::End);
    EXPECT_TRUE(fitted.EndsWith(L"\u2026/run.log"));
    EXPECT_TRUE(fitted.StartsWith(L"/"));
    EXPECT_LE(dc.GetTextExtent(fitted).GetWidth(), width + 2);
}

// A caption's title loses only its last character first and keeps one character even without
// room, where label fitting drops two at once and gives nothing in a width of 0.
TEST(ShortenToWidth, CutsOneCharacterAtATimeDownToOne)
{
    // Ten pixels a character, five for the ellipsis.
    const TextWidth measure = [](const String& text)
    { return int(text.length()) * 10 - (text.EndsWith(L"\u2026") ? 5 : 0); };
    struct Case
    {
        const wchar_t* text;
        int width;
        const wchar_t* shortened;
    };
    const Case cases[] = {
        {L"Channels", 80, L"Channels"},
        {L"Channels", 79, L"Channel\u2026"},
        {L"Channels", 35, L"Cha\u2026"},
        {L"Channels", 0, L"C\u2026"},
        {L"Channels", -1, L""},
        {L"C", 0, L"C"},
        {L"", 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::wx::shortenToWidth(String(c.text), c.width, measure), String(c.shortened))
            << c.text << " in " << c.width;
    EXPECT_EQ(fitTextToWidth(String(L"Channels"), 79, measure), String(L"Channe\u2026"));
    EXPECT_EQ(fitTextToWidth(String(L"Channels"), 0, measure), String());
}

} // namespace
