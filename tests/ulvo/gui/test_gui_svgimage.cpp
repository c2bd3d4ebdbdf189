#include "ulvo_exception.h"
#include "ulvo_gui_wx_svgimage.h"
#include "ulvo_svgexception.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/rawbmp.h>


namespace
{

struct SvgProbePixel
{
    int r, g, b, a;
    bool operator==(const SvgProbePixel&) const = default;
};

void PrintTo(const SvgProbePixel& p, std::ostream* out)
{
    *out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// A 32-bit bitmap with every pixel transparent black, as the icon sources hand it over.
wxBitmap transparentSvgBitmap(int width, int height)
{
    wxBitmap bitmap(width, height, 32);
    bitmap.UseAlpha();
    wxAlphaPixelData data(bitmap);
    wxAlphaPixelData::Iterator row(data);
    for (int y = 0; y < height; ++y, row.OffsetY(data, 1))
    {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < width; ++x, ++p)
        {
            p.Red() = p.Green() = p.Blue() = p.Alpha() = 0;
        }
    }
    return bitmap;
}

SvgProbePixel svgPixelAt(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
            image.HasAlpha() ? image.GetAlpha(x, y) : 255};
}

} // namespace

TEST(SvgImage, HalfTransparentRedOverTransparentKeepsStraightAlpha)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    image->setViewBox(0, 0, 8, 8);
    image->addPath("M0 0H8V8H0Z", agg::rgba8(255, 0, 0, 128));
    wxBitmap bitmap = transparentSvgBitmap(8, 8);
    image->render(bitmap, 0, 0, 8, 8);
    const wxImage result = bitmap.ConvertToImage();
    EXPECT_EQ(svgPixelAt(result, 4, 4), (SvgProbePixel{255, 0, 0, 128}));
}

TEST(SvgImage, ViewBoxIsFittedCentredWithItsAspectRatio)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    image->setViewBox(0, 0, 24, 24);
    image->addPath("M0 0H24V24H0Z", agg::rgba8(0, 0, 255, 255));
    wxBitmap bitmap = transparentSvgBitmap(48, 32);
    image->render(bitmap, 0, 0, 48, 32);
    const wxImage result = bitmap.ConvertToImage();
    // Scale 4/3 and offset (8, 0): the 24 units cover x 8..40 and the full height.
    EXPECT_EQ(svgPixelAt(result, 7, 16).a, 0);
    EXPECT_EQ(svgPixelAt(result, 8, 0), (SvgProbePixel{0, 0, 255, 255}));
    EXPECT_EQ(svgPixelAt(result, 39, 31), (SvgProbePixel{0, 0, 255, 255}));
    EXPECT_EQ(svgPixelAt(result, 40, 16).a, 0);
}

TEST(SvgImage, WithoutViewBoxTheOutlinesAreFitted)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    image->load("<svg><rect x='10' y='10' width='20' height='10' fill='lime'/></svg>");
    const ulvo::SvgBounds bounds = image->bounds();
    EXPECT_EQ(bounds.x, 10);
    EXPECT_EQ(bounds.width, 20);
    EXPECT_EQ(bounds.height, 10);
    wxBitmap bitmap = transparentSvgBitmap(20, 20);
    image->render(bitmap, 0, 0, 20, 20);
    const wxImage result = bitmap.ConvertToImage();
    // 20 x 10 fills the width and is centred vertically: rows 5..14.
    EXPECT_EQ(svgPixelAt(result, 0, 4).a, 0);
    EXPECT_EQ(svgPixelAt(result, 0, 5), (SvgProbePixel{0, 255, 0, 255}));
    EXPECT_EQ(svgPixelAt(result, 19, 14), (SvgProbePixel{0, 255, 0, 255}));
    EXPECT_EQ(svgPixelAt(result, 19, 15).a, 0);
}

TEST(SvgImage, EmptyDrawingLeavesTheBitmapAlone)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    image->load("<svg><g/></svg>");
    wxBitmap bitmap = transparentSvgBitmap(4, 4);
    image->render(bitmap, 0, 0, 4, 4);
    EXPECT_EQ(svgPixelAt(bitmap.ConvertToImage(), 2, 2), (SvgProbePixel{0, 0, 0, 0}));
}

TEST(SvgImage, TwentyFourBitBitmapBlendsWithoutGainingAlpha)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    image->setViewBox(0, 0, 4, 4);
    image->addPath("M0 0H4V4H0Z", agg::rgba8(255, 0, 0, 128));
    wxImage white(4, 4);
    white.SetRGB(wxRect(0, 0, 4, 4), 255, 255, 255);
    wxBitmap bitmap(white, 24);
    ASSERT_FALSE(bitmap.HasAlpha());
    image->render(bitmap, 0, 0, 4, 4);
    EXPECT_FALSE(bitmap.HasAlpha());
    const SvgProbePixel blended = svgPixelAt(bitmap.ConvertToImage(), 2, 2);
    EXPECT_EQ(blended.r, 255);
    EXPECT_NEAR(blended.g, 127, 1);
    EXPECT_NEAR(blended.b, 127, 1);
}

TEST(SvgImage, ReaderErrorsBecomeProgramExceptionsWithTheirMessage)
{
    auto image = ulvo::gui::wx::SvgImage::create();
    try
    {
        image->load("<svg><rect fill='Red' width='1' height='1'/></svg>");
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message(), ulvo::String(L"parse_color: Invalid color name 'Red'"));
    }
    EXPECT_TRUE(image->source().empty());
    EXPECT_THROW(image->addPath("M 0 0 L 10", agg::rgba8(0, 0, 0, 255)), agg::svg::exception);
}
