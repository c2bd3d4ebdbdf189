#include "ulvo_gui_wx_dpi.h"

#include <cmath>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

namespace
{

namespace uw = ulvo::gui::wx;

struct DpiScaleCase
{
    unsigned dpi;
    unsigned percent;
    unsigned scaled4;
    unsigned scaled5;
    unsigned scaled20;
};

class DpiScaleTable : public ::testing::TestWithParam<DpiScaleCase>
{
};

// Percentages and lengths truncate; nothing rounds to the nearest pixel.
TEST_P(DpiScaleTable, PercentAndLengthsTruncate)
{
    const DpiScaleCase& c = GetParam();
    uw::FixedDpiSource source(c.dpi);
    uw::ScopedDpiSource installed(source);
    wxBitmap bitmap(4, 4);
    wxMemoryDC dc(bitmap);
    EXPECT_EQ(uw::DcScalePercent(dc), c.percent);
    EXPECT_EQ(uw::BitmapScalePercent(nullptr), c.percent);
    EXPECT_EQ(uw::ScaleForDpi(nullptr, 0), 0u);
    EXPECT_EQ(uw::ScaleForDpi(nullptr, 4), c.scaled4);
    EXPECT_EQ(uw::ScaleForDpi(nullptr, 5), c.scaled5);
    EXPECT_EQ(uw::ScaleForDpi(nullptr, 20), c.scaled20);
    EXPECT_EQ(uw::ScaleSizeForDc(dc, wxSize(4, 20)), wxSize(int(c.scaled4), int(c.scaled20)));
    EXPECT_EQ(uw::StandardSpacing(), int(c.scaled5));
}

INSTANTIATE_TEST_SUITE_P(Displays, DpiScaleTable,
                         ::testing::Values(DpiScaleCase{96, 100, 4, 5, 20}, DpiScaleCase{100, 104, 4, 5, 20},
                                           DpiScaleCase{120, 125, 5, 6, 25}, DpiScaleCase{144, 150, 6, 7, 30},
                                           DpiScaleCase{168, 175, 7, 8, 35},
                                           DpiScaleCase{192, 200, 8, 10, 40}));

TEST(DpiScaling, SizesKeepDefaultComponentsAndRealsScaleBothWays)
{
    uw::FixedDpiSource source(144);
    uw::ScopedDpiSource installed(source);
    EXPECT_EQ(uw::ScaleSizeForDpi(nullptr, wxSize(-1, 20)), wxSize(-1, 30));
    EXPECT_DOUBLE_EQ(uw::ScaleValueForDpi(nullptr, 10.0), 15.0);
    EXPECT_DOUBLE_EQ(uw::UnscaleForDpi(nullptr, 15.0), 10.0);
    EXPECT_DOUBLE_EQ(uw::UnscaleByPercent(7.5, 0), 7.5);
    EXPECT_DOUBLE_EQ(uw::UnscaleByPercent(30.0, 150), 20.0);
}

TEST(DpiScaling, StandardSpacingKeepsItsFirstValueWhenTheDisplayChanges)
{
    uw::FixedDpiSource source(120);
    uw::ScopedDpiSource installed(source);
    EXPECT_EQ(uw::StandardSpacing(), 6);
    source.setDpi(192);
    EXPECT_EQ(uw::ScaleForDpi(nullptr, 5), 10u);
    EXPECT_EQ(uw::StandardSpacing(), 6);
}

// GTK lays windows out in logical pixels; only bitmaps follow the content scale.
TEST(DpiScaling, ToolkitLaysOutAtDesignSizeAndScalesBitmapsByContentScale)
{
    wxFrame frame(nullptr, wxID_ANY, wxS("dpi"));
    EXPECT_EQ(uw::GetScreenDpi(), 96u);
    EXPECT_EQ(uw::GetWindowDpi(&frame), 96u);
    EXPECT_EQ(uw::ScaleForDpi(&frame, 17), 17u);
    EXPECT_EQ(uw::StandardSpacing(), 5);
    const auto expected = static_cast<unsigned>(std::lround(100 * frame.GetContentScaleFactor()));
    EXPECT_EQ(uw::BitmapScalePercent(&frame), expected);
}

TEST(TextMetrics, MeasureInTheContextsFont)
{
    const uw::MeasuringDC dc = uw::MakeMeasuringDC();
    const int height = uw::DefaultTextHeight();
    EXPECT_GT(height, 0);
    EXPECT_EQ(uw::TextHeightOnDc(dc), height);
    EXPECT_EQ(uw::PaddedTextWidth(dc, wxString()), uw::TextWidth(dc, wxS("XXXX")) + 8);
    EXPECT_EQ(uw::TextWidthWithMargin(dc, wxS("Tp")), uw::TextWidth(dc, wxS("Tp")) + 8);

    wxFont big = dc.GetFont();
    big.SetPointSize(big.GetPointSize() * 3);
    EXPECT_GT(uw::TextHeightOnDc(uw::MakeMeasuringDC(big)), height * 2);
}

TEST(TextMetrics, TabStripIsTheTextWithScaledMarginsButNeverBelowTwentyScaled)
{
    uw::FixedDpiSource source(192);
    uw::ScopedDpiSource installed(source);
    EXPECT_EQ(uw::TabStripHeight(nullptr), std::max(40, uw::DefaultTextHeight() + 16));
}

} // namespace
