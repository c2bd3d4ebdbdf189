/*
 * Checks how FittedFont picks a point size for a rectangle, using a measurer that decides by point
 * size alone in place of real text metrics. A fit takes an upper bound from the height, searches
 * below it, remembers the unstretched result in fittedSize and sets the stretched, truncated size
 * on the font. The last test repeats the check with a wxMemoryDC.
 */
#include "ulvo_gui_fittedfont.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <vector>

namespace
{

// Fits every size up to `largest`; counts the sizes it measured.
struct SizeLimitMeasurer : ulvo::gui::IFontMeasurer
{
    int largest = 1000;
    int ppi = 96;
    std::vector<int> measured;

    int verticalPixelsPerInch() const override { return ppi; }
    wxSize textExtent(const wxFont& font, const wxString&) override
    {
        // Sizes pile up across fits, so a test that counts them must look before the next fit or
        // clear the list first.
        measured.push_back(font.GetPointSize());
        return font.GetPointSize() <= largest ? wxSize(1, 1) : wxSize(100000, 100000);
    }
};

int fittedPointSize(ulvo::gui::FittedFont& font, const wxRect& rect, SizeLimitMeasurer& measurer)
{
    font.fit(rect, measurer, "42");
    return font.font.GetPointSize();
}

TEST(FittedFont, BoundComesFromTheHeightAtTheContextsPixelsPerInch)
{
    ulvo::gui::FittedFont font;
    SizeLimitMeasurer measurer;
    // 30 pixels at 96 per inch are 30 * 72 / 96 = 22.5 points, cut to 22.
    EXPECT_EQ(fittedPointSize(font, wxRect(0, 0, 500, 30), measurer), 22);
    EXPECT_EQ(font.fittedSize, 22);
    // Halving the range 1 to 22 takes at most five measurements.
    EXPECT_LE(measurer.measured.size(), 5u);

    ulvo::gui::FittedFont stretched;
    stretched.stretch = 2;
    EXPECT_EQ(fittedPointSize(stretched, wxRect(0, 0, 500, 30), measurer), 44);
    EXPECT_EQ(stretched.fittedSize, 22);
}

TEST(FittedFont, FindsTheLargestSizeThatFits)
{
    // The loop runs one past the height's bound, so 23 still gives 22.
    for (int largest = 1; largest <= 23; ++largest)
    {
        ulvo::gui::FittedFont font;
        SizeLimitMeasurer measurer;
        measurer.largest = largest;
        int expected = std::clamp(largest, 1, 22);
        EXPECT_EQ(fittedPointSize(font, wxRect(0, 0, 500, 30), measurer), expected) << largest;
        EXPECT_EQ(font.fittedSize, expected);
    }
}

// Size 1 is the floor before and after the stretch: 1 * 3.5 truncates to 3, while 1 * 0.2 would
// truncate to 0 and is raised to 1. Heights of 0 and -40 end at 1 as well.
TEST(FittedFont, NothingFitsGivesSizeOneTimesTheStretch)
{
    struct Case
    {
        int largest;
        int height;
        double stretch;
        int pointSize;
    };
    for (const Case& c : {Case{1, 30, 1, 1}, Case{1, 30, 3.5, 3}, Case{100, 2, 1, 1}, Case{100, 0, 0.2, 1},
                          Case{100, -40, 1, 1}})
    {
        ulvo::gui::FittedFont font;
        font.stretch = c.stretch;
        SizeLimitMeasurer measurer;
        measurer.largest = c.largest;
        EXPECT_EQ(fittedPointSize(font, wxRect(0, 0, 500, c.height), measurer), c.pointSize) << c.height;
        EXPECT_EQ(font.fittedSize, 1);
    }
}

TEST(FittedFont, RememberedSizeCapsTheSearchUntilReset)
{
    ulvo::gui::FittedFont font;
    font.fittedSize = 10;
    SizeLimitMeasurer measurer;
    // The height allows 300 * 72 / 96 = 225, but the remembered 10 caps the search until
    // fittedSize is set back to 0.
    EXPECT_EQ(fittedPointSize(font, wxRect(0, 0, 900, 300), measurer), 10);
    font.fittedSize = 0;
    EXPECT_EQ(fittedPointSize(font, wxRect(0, 0, 900, 300), measurer), 225);
}

TEST(FittedFont, StretchAndFixedSizesTruncate)
{
    ulvo::gui::FittedFont stretched;
    stretched.stretch = 1.5;
    SizeLimitMeasurer measurer;
    measurer.largest = 7;
    // 7 * 1.5 = 10.5, cut to 10.
    EXPECT_EQ(fittedPointSize(stretched, wxRect(0, 0, 500, 30), measurer), 10);

    ulvo::gui::FittedFont fixed;
    fixed.fixed = true;
    fixed.fontSize = 8.9;
    // The fit above filled the list; it must start empty to show that a fixed size is set without
    // measuring.
    measurer.measured.clear();
    EXPECT_EQ(fittedPointSize(fixed, wxRect(0, 0, 500, 30), measurer), 8);
    EXPECT_TRUE(measurer.measured.empty());
    fixed.fontSize = 0.3;
    EXPECT_EQ(fittedPointSize(fixed, wxRect(0, 0, 500, 30), measurer), 1);
}

TEST(FittedFont, ApplySetsTheFixedOrRememberedSizeWithoutMeasuring)
{
    ulvo::gui::FittedFont font;
    int original = font.font.GetPointSize();
    font.apply();
    // With no fixed size and fittedSize at 0, apply leaves the font as it was.
    EXPECT_EQ(font.font.GetPointSize(), original);
    font.fittedSize = 13;
    font.apply();
    EXPECT_EQ(font.font.GetPointSize(), 13);
    // The fixed size takes precedence over the remembered 13.
    font.fixed = true;
    font.fontSize = 6.7;
    font.apply();
    EXPECT_EQ(font.font.GetPointSize(), 6);
}

TEST(FittedFont, FittedTextFitsOnARealContext)
{
    wxBitmap bitmap(200, 100);
    wxMemoryDC dc(bitmap);
    ulvo::gui::FittedFont font;
    const wxRect rect(0, 0, 120, 40);
    font.fit(rect, dc, "1234.5");
    dc.SetFont(font.font);
    wxSize extent = dc.GetTextExtent("1234.5");
    EXPECT_LE(extent.x, rect.width);
    EXPECT_LE(extent.y, rect.height);
    // Size 1 is also the result when nothing fits, so at least 2 is required here.
    ASSERT_GE(font.fittedSize, 2);
    wxFont larger = font.font;
    larger.SetPointSize(font.fittedSize + 1);
    dc.SetFont(larger);
    wxSize largerExtent = dc.GetTextExtent("1234.5");
    // The result is the largest possible if it equals the height's bound or if one point more
    // overflows the rectangle.
    EXPECT_TRUE(font.fittedSize == rect.height * 72 / dc.GetPPI().y || largerExtent.x > rect.width ||
                largerExtent.y > rect.height);
}

} // namespace
