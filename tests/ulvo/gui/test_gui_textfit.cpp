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

} // namespace
