/*
 * Draws lines, fills and text into an off-screen bitmap through ChartRendererGC and judges the
 * result by reading pixels back. RendererCanvas opens the renderer on a white bitmap; a test draws
 * through canvas.renderer, then calls image() to finish the drawing and get a readable copy.
 * Pixels with whole coverage are compared exactly, while anti-aliased ones get looser bounds.
 * Measuring and drawing come before image(), since that call ends the renderer.
 */
#include "ulvo_gui_wx_chartrenderer.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace
{

namespace uw = ulvo::gui::wx;

constexpr uw::Colour kWhite{255, 255, 255, 255};
constexpr uw::Colour kBlack{0, 0, 0, 255};
constexpr uw::Colour kRed{255, 0, 0, 255};

struct RendererCanvas
{
    // The white fill gives untouched pixels a known value, which a new bitmap does not promise.
    // The brush stays white afterwards, so a test that fills in another colour sets its own.
    explicit RendererCanvas(int width = 60, int height = 40) : bitmap(width, height, 24)
    {
        renderer.begin(bitmap);
        renderer.setBrush(kWhite);
        renderer.fillAll();
    }
    // end() comes before the conversion so that the image shows finished drawing. Nothing here
    // begins the renderer again, so call this once, last.
    wxImage image()
    {
        renderer.end();
        return bitmap.ConvertToImage();
    }

    // Declared before the renderer so that it is destroyed after it: the renderer is gone before
    // the bitmap it was begun on.
    wxBitmap bitmap;
    uw::ChartRendererGC renderer;
};

bool isWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}
bool isBlack(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
}

TEST(ChartRendererGC, ExactLinesCoverWholePixelsAndStrokedLinesAreAntiAliased)
{
    RendererCanvas canvas;
    canvas.renderer.setPen(kBlack, 1);
    canvas.renderer.drawLine(wxPoint(5, 10), wxPoint(15, 10));
    // A one-pixel stroke along a pixel edge shares its ink between two rows.
    canvas.renderer.strokeLine(wxPoint2DDouble(5, 30), wxPoint2DDouble(15, 30));
    // Drawn upwards: the start pixel at y 5 is inked and the end pixel at y 2 is not, so the ink
    // stops at row 3.
    canvas.renderer.drawLine(wxPoint(40, 5), wxPoint(40, 2));
    const wxImage image = canvas.image();
    for (int x = 5; x < 15; ++x)
    {
        EXPECT_TRUE(isBlack(image, x, 10)) << x;
        EXPECT_TRUE(isWhite(image, x, 9)) << x;
        EXPECT_TRUE(isWhite(image, x, 11)) << x;
    }
    EXPECT_TRUE(isWhite(image, 15, 10)) << "the end point is not drawn";
    EXPECT_TRUE(isWhite(image, 40, 2));
    EXPECT_TRUE(isBlack(image, 40, 3));
    EXPECT_TRUE(isBlack(image, 40, 5));
    // The stroke centred on y 30 spans 29.5 to 30.5, half in row 29 and half in row 30. Both turn
    // grey, and the bounds leave the exact shade open.
    const int upper = image.GetRed(10, 29);
    const int lower = image.GetRed(10, 30);
    EXPECT_GT(upper, 0);
    EXPECT_LT(upper, 255);
    EXPECT_GT(lower, 0);
    EXPECT_LT(lower, 255);
}

TEST(ChartRendererGC, ExactAndAntiAliasedDrawingKeepTheirOrder)
{
    RendererCanvas canvas;
    canvas.renderer.setBrush(kRed);
    canvas.renderer.fillRect(wxRect2DDouble(0, 0, 30, 40));
    canvas.renderer.setPen(kBlack, 1);
    canvas.renderer.drawLine(wxPoint(0, 20), wxPoint(60, 20));
    canvas.renderer.setBrush(kWhite);
    canvas.renderer.fillRect(wxRect2DDouble(40, 0, 20, 40));
    const wxImage image = canvas.image();
    EXPECT_TRUE(isBlack(image, 10, 20)) << "the exact line lies over the earlier fill";
    EXPECT_TRUE(isWhite(image, 50, 20)) << "the later fill lies over the exact line";
    EXPECT_EQ(image.GetRed(10, 5), 255);
    EXPECT_EQ(image.GetGreen(10, 5), 0);
}

TEST(ChartRendererGC, ClipLimitsBothKindsOfDrawing)
{
    RendererCanvas canvas;
    // Set after the canvas was filled white, so pixels outside the 10 by 10 area still read white.
    // Point (20, 5) tests fillAll beyond it; (5, 20) lies on the line's path but below the clip.
    canvas.renderer.setClip(wxRect(0, 0, 10, 10));
    canvas.renderer.setBrush(kBlack);
    canvas.renderer.fillAll();
    canvas.renderer.setPen(kBlack, 1);
    canvas.renderer.drawLine(wxPoint(0, 20), wxPoint(60, 20));
    const wxImage image = canvas.image();
    EXPECT_TRUE(isBlack(image, 5, 5));
    EXPECT_TRUE(isWhite(image, 20, 5));
    EXPECT_TRUE(isWhite(image, 5, 20));
}

TEST(ChartRendererGC, TextAfterAnOutlineIsNeitherOutlinedNorFilled)
{
    RendererCanvas canvas(120, 40);
    canvas.renderer.setPen(kRed, 3);
    canvas.renderer.setBrush(kRed);
    canvas.renderer.strokeRect(wxRect2DDouble(100, 30, 10, 5));
    canvas.renderer.setFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT), kBlack);
    canvas.renderer.drawText("MMMM", wxPoint2DDouble(2, 2));
    const uw::ChartRenderer::Extent extent = canvas.renderer.textExtent("MMMM");
    EXPECT_EQ(canvas.renderer.lineHeight(), canvas.renderer.textExtent("8y").height);
    const wxImage image = canvas.image();
    int inked = 0;
    for (int y = 2; y < 2 + extent.height; ++y)
        for (int x = 2; x < 2 + extent.width; ++x)
        {
            // Black text blended with white gives greys, where red equals green. Red left over
            // from the pen or brush would show as 255 against 0.
            EXPECT_EQ(image.GetRed(x, y), image.GetGreen(x, y)) << "red ink at " << x << "," << y;
            inked += isWhite(image, x, y) ? 0 : 1;
        }
    EXPECT_GT(inked, 0);
}

// Extents are remembered by font, and a font set again in another colour still changes the ink.
TEST(ChartRendererGC, TextFollowsEachFontAndColourSetAgain)
{
    const wxFont small = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont large = small.Scaled(3);
    RendererCanvas canvas(240, 120);
    uw::ChartRenderer& renderer = canvas.renderer;
    renderer.setFont(small, kBlack);
    const auto smallExtent = renderer.textExtent("MMMM");
    renderer.setFont(large, kBlack);
    const auto largeExtent = renderer.textExtent("MMMM");
    EXPECT_GT(largeExtent.width, 2 * smallExtent.width);
    renderer.setFont(wxFont(small.GetNativeFontInfoDesc()), kBlack);
    EXPECT_EQ(renderer.textExtent("MMMM").width, smallExtent.width);
    EXPECT_EQ(renderer.textExtent("MMMM").height, smallExtent.height);
    renderer.setFont(large, kBlack);
    renderer.setFont(large, kRed);
    renderer.drawText("MMMM", wxPoint2DDouble(2, 2));
    const wxImage image = canvas.image();
    // Red ink over white keeps the red channel at 255 while green falls with coverage, so a
    // half-covered pixel, green near 128, is not counted. Black ink would lower red as well and
    // add nothing to the count.
    int red = 0;
    for (int y = 2; y < 2 + largeExtent.height; ++y)
        for (int x = 2; x < 2 + largeExtent.width; ++x)
            red += image.GetRed(x, y) == 255 && image.GetGreen(x, y) < 100;
    EXPECT_GT(red, 0);
}

} // namespace
