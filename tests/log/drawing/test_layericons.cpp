/*
 * Draws layer icons and reads their pixels back, so that shape, text contrast and size per scale
 * are checked on real bitmaps. The parameterised tests take the pixel positions they expect from a
 * small table; the later ones go through the layers object, which asks an installed painter for
 * its icons. That painter is shared state, so the code that installs one sets it back to null when
 * it is done. A painter that counts its calls shows when an icon is redrawn and at which scale.
 */
#include "log_layericondrawing.h"
#include "log_layers.h"

#include "ulvo_gui_wx_dpi.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/rawbmp.h>
#include <wx/settings.h>

#include <algorithm>

namespace
{

using ryn::Colour;

const Colour kMaroon{128, 0, 0, 255};
const Colour kBurlywood{222, 184, 135, 255};

// Expected pixel positions for one scale, measured from the edges of the square bitmap.
struct IconGeometry
{
    // In percent: 150 means a bitmap scale factor of 1.5.
    unsigned scale;
    int side;
    // The outline fills the pixel at inset - 1 on the left, so at 100 % with inset 2 it is column
    // 1.
    int inset;
    // From here inwards each pixel is opaque, corners included; it exceeds the inset because the
    // corners are rounded.
    int opaqueInset;
};

class LayerIconScales : public ::testing::TestWithParam<IconGeometry>
{
};

// Brightest and darkest pixel of the rows and columns [from, to).
std::pair<int, int> lightnessRange(const wxImage& image, int from, int to)
{
    // Both start at the opposite extreme so that the first pixel replaces them. An empty range
    // would return {0, 255}.
    int lightest = 0, darkest = 255;
    for (int y = from; y < to; ++y)
        for (int x = from; x < to; ++x)
        {
            // A plain mean, not a luma: maroon gives 128 / 3 = 42 and burlywood 541 / 3 = 180, the
            // numbers behind the limits in the contrast test.
            const int grey = (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y)) / 3;
            lightest = std::max(lightest, grey);
            darkest = std::min(darkest, grey);
        }
    return {lightest, darkest};
}

TEST_P(LayerIconScales, SquareSitsInsideItsInsetWithAnOpaqueInterior)
{
    const IconGeometry g = GetParam();
    // Half transparent: the interior is made opaque regardless.
    const wxBitmap bitmap = ryn::drawLayerNumberedBitmap(g.scale, 0, Colour{0, 0, 255, 128});
    // Fatal, because the pixel reads below use g.side for their coordinates and a smaller image
    // would be read out of bounds.
    ASSERT_EQ(bitmap.GetWidth(), g.side);
    ASSERT_EQ(bitmap.GetHeight(), g.side);
    EXPECT_DOUBLE_EQ(bitmap.GetScaleFactor(), g.scale / 100.0);
    const wxImage image = bitmap.ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    // Half way along a side the rounded corners play no part.
    const int middle = g.side / 2;
    // The outline runs on the half-pixel edge, so it fills the pixel row just outside the inset;
    // nothing lies beyond.
    for (int edge = 0; edge + 1 < g.inset; ++edge)
    {
        // The left and the bottom margin. Inset 2 tests edge 0 alone, inset 3 tests edges 0 and 1.
        EXPECT_EQ(image.GetAlpha(edge, middle), 0) << edge;
        EXPECT_EQ(image.GetAlpha(middle, g.side - 1 - edge), 0) << edge;
    }
    EXPECT_EQ(image.GetAlpha(g.inset - 1, middle), 255);
    // Low blue tells the dark outline from the blue fill, which is just as opaque.
    EXPECT_LT(image.GetBlue(g.inset - 1, middle), 30);
    // The right side is not the mirror of the left: at 100 % the square covers columns 1 to 13, so
    // column 13 is opaque and column 14 is already clear.
    EXPECT_EQ(image.GetAlpha(g.side - g.inset - 1, middle), 255);
    EXPECT_EQ(image.GetAlpha(g.side - g.inset, middle), 0);
    for (int y = g.opaqueInset; y < g.side - g.opaqueInset; ++y)
        for (int x = g.opaqueInset; x < g.side - g.opaqueInset; ++x)
            ASSERT_EQ(image.GetAlpha(x, y), 255) << x << "," << y;
}

TEST_P(LayerIconScales, TheNumberContrastsWithTheColour)
{
    const IconGeometry g = GetParam();
    // Keeps the outline and the clear margin out of the range: 3 to 13 for the 16 pixel icon, 4 to
    // 20 for the 24 pixel one.
    const int from = g.opaqueInset, to = g.side - g.opaqueInset;
    // White digits on maroon, black ones on burlywood.
    const auto [onDarkLightest, onDarkDarkest] =
        lightnessRange(ryn::drawLayerNumberedBitmap(g.scale, 2, kMaroon).ConvertToImage(), from, to);
    // Maroon averages 42, so a value above 200 can come from the digit alone, while the limit of
    // 60 shows that background remains around it.
    EXPECT_GT(onDarkLightest, 200);
    EXPECT_LE(onDarkDarkest, 60);
    // The digit stands within its font's pixel height, 60 % of the side.
    const wxImage digit = ryn::drawLayerNumberedBitmap(g.scale, 2, kMaroon).ConvertToImage();
    // Counts rows with at least one light pixel; the break keeps a row from counting twice. Maroon
    // has no green, so the background does not pass the test.
    int digitRows = 0;
    for (int y = 0; y < g.side; ++y)
        for (int x = 0; x < g.side; ++x)
            if (digit.GetRed(x, y) > 200 && digit.GetGreen(x, y) > 150)
            {
                ++digitRows;
                break;
            }
    // In whole pixels the limits are 4 to 9 rows at 100 % and 7 to 14 at 150 %.
    EXPECT_LE(digitRows, g.side * 60 / 100);
    EXPECT_GE(digitRows, g.side * 30 / 100);
    const auto [onLightLightest, onLightDarkest] =
        lightnessRange(ryn::drawLayerNumberedBitmap(g.scale, 2, kBurlywood).ConvertToImage(), from, to);
    // The colours trade places here: the dark value is the digit, and the light one is burlywood
    // with its mean of 180.
    EXPECT_LT(onLightDarkest, 60);
    EXPECT_GE(onLightLightest, 170);
    // The swatch carries no number: its middle is the colour alone.
    const wxImage swatch = ryn::drawLayerSwatchBitmap(g.scale, kMaroon).ConvertToImage();
    EXPECT_EQ(swatch.GetRed(g.side / 2, g.side / 2), 128);
    EXPECT_EQ(swatch.GetAlpha(g.side / 2, g.side / 2), 255);
}

INSTANTIATE_TEST_SUITE_P(Scales, LayerIconScales,
                         ::testing::Values(IconGeometry{100, 16, 2, 3}, IconGeometry{150, 24, 3, 4}));

// For a grey, luma equals the channel value whatever the weights are, so 127 and 128 test the two
// sides of the limit exactly.
TEST(LayerIconText, BlackOnlyAboveMidLuma)
{
    EXPECT_EQ(ryn::layerIconTextColour(Colour{255, 255, 255, 255}), (Colour{0, 0, 0, 255}));
    EXPECT_EQ(ryn::layerIconTextColour(kMaroon), (Colour{255, 255, 255, 255}));
    // Luma 127 exactly stays white.
    EXPECT_EQ(ryn::layerIconTextColour(Colour{127, 127, 127, 255}), (Colour{255, 255, 255, 255}));
    EXPECT_EQ(ryn::layerIconTextColour(Colour{128, 128, 128, 255}), (Colour{0, 0, 0, 255}));
}

// The numbers are drawn at the size the toolkit's own pixel-size search picks, below the default
// font's size and above it, at every bitmap scale's height.
TEST(LayerIconText, TheNumberFontIsTheSizeTheToolkitPicksForTheHeight)
{
    const wxFont base = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // 9, 12, 14, 19, 28 and 38 are 60 % of the icon sides 16, 20, 24, 32, 48 and 64, rounded down;
    // 3 and 60 lie beyond them.
    for (const int height : {3, 9, 12, 14, 19, 28, 38, 60})
    {
        wxFont expected = base;
        // A width of 0 leaves the width to the toolkit, so the height alone decides the size.
        expected.SetPixelSize(wxSize(0, height));
        const wxFont font = ryn::layerNumberFont(height);
        EXPECT_EQ(font.GetPointSize(), expected.GetPointSize()) << height;
        EXPECT_EQ(font.GetFaceName(), base.GetFaceName()) << height;
        EXPECT_EQ(font.GetWeight(), base.GetWeight()) << height;
    }
}

TEST(LayerIconAt, DrawsOverAnExistingBitmapAtTheGivenPoint)
{
    wxBitmap target(40, 20, 32);
    // The pixel access below needs an alpha channel to write to.
    target.UseAlpha();
    {
        // Lives in its own block: raw access has to end before anything else draws on the bitmap.
        wxAlphaPixelData data(target);
        ASSERT_TRUE(data);
        wxAlphaPixelData::Iterator pixel(data);
        for (int y = 0; y < 20; ++y)
        {
            // Each row is addressed anew, since rows may be padded and stepping past the last
            // column need not reach the next one.
            pixel.MoveTo(data, 0, y);
            for (int x = 0; x < 40; ++x, ++pixel)
            {
                pixel.Red() = 0;
                pixel.Green() = 255;
                pixel.Blue() = 0;
                pixel.Alpha() = 255;
            }
        }
    }
    // The 16 pixel icon covers columns 20 to 35 and rows 2 to 17 of the target.
    ryn::drawLayerIconAt(target, 20, 2, 100, 0, Colour{255, 0, 0, 255});
    const wxImage image = target.ConvertToImage();
    // Left of the icon the green stays; in its square, red.
    EXPECT_EQ(image.GetGreen(10, 10), 255);
    EXPECT_EQ(image.GetRed(10, 10), 0);
    // Four pixels into the icon both ways, which is past the outline and its rounded corner.
    EXPECT_GT(image.GetRed(24, 6), 200);
    EXPECT_LT(image.GetGreen(24, 6), 50);
    // The corner outside the rounded square keeps the background.
    EXPECT_EQ(image.GetGreen(20, 2), 255);
}

TEST(GenericLayerIcon, HoldsAWhiteOneAtEveryBitmapScale)
{
    ryn::installLayerIconDrawing();
    const ulvo::gui::wx::Icon icon = ryn::Layers::genericLayerIcon();
    ASSERT_FALSE(icon.isEmpty());
    // Both calls hand out the same source object, not two equal ones.
    EXPECT_EQ(icon.source().get(), ryn::Layers::genericLayerIcon().source().get());
    const struct
    {
        int percent;
        int side;
    } scales[] = {{100, 16}, {125, 20}, {150, 24}, {200, 32}, {300, 48}, {400, 64}};
    // The side is 16 * percent / 100, for example 20 at 125 %.
    for (const auto& s : scales)
        EXPECT_EQ(icon.source()->bitmap(s.percent).GetWidth(), s.side) << s.percent;
    // Leaves no painter behind for the tests that follow.
    ryn::setLayerIconPainter(nullptr);
}

TEST(GenericLayerIcon, ScalesBetweenTheBitmapsComeFromTheLargest)
{
    ryn::installLayerIconDrawing();
    const ulvo::gui::wx::Icon icon = ryn::Layers::genericLayerIcon();
    EXPECT_EQ(400, icon.source()->nativePercent());
    // Expected widths are 8, 28 and 80: the 64 pixel bitmap is shrunk for the first two and
    // enlarged for the last.
    for (const int percent : {50, 175, 500})
        EXPECT_EQ(percent * 64 / 400, icon.source()->bitmap(percent).GetWidth()) << percent;
    EXPECT_TRUE(icon.source()->equals(*ryn::Layers::genericLayerIcon().source()));
    ryn::setLayerIconPainter(nullptr);
}

// Counts the drawings the layers object asks for.
class CountingDrawing final : public ryn::LayerIconPainter
{
public:
    unsigned screenScale() const override { return m_drawing.screenScale(); }
    ulvo::gui::wx::Icon swatch(unsigned scale, const Colour& colour) const override
    {
        return m_drawing.swatch(scale, colour);
    }
    ulvo::gui::wx::Icon numbered(unsigned scale, unsigned index, const Colour& colour) const override
    {
        // Numbered icons alone are counted, so a redraw of one layer adds 1 although its swatch
        // may be drawn too.
        ++drawn;
        lastScale = scale;
        return m_drawing.numbered(scale, index, colour);
    }
    const ulvo::gui::wx::Icon& generic() const override { return m_drawing.generic(); }

    // Mutable because the painter's methods are const.
    mutable int drawn = 0;
    mutable unsigned lastScale = 0;

private:
    ryn::LayerIconDrawing m_drawing;
};

class LayersIconTest : public ::testing::Test
{
protected:
    // The layers object is built before the painter is installed, so it has to look the painter up
    // when it needs an icon.
    LayersIconTest() : layers(nullptr) { ryn::setLayerIconPainter(&drawing); }
    // Runs before the members are destroyed, so the painter is uninstalled while it still exists.
    ~LayersIconTest() override { ryn::setLayerIconPainter(nullptr); }

    // Declared before the layers so that it outlives them.
    CountingDrawing drawing;
    ryn::Layers layers;
};

TEST_F(LayersIconTest, IconsAreRedrawnOnlyWhenTheirColourMoved)
{
    const ryn::LayerIcons& first = layers.getLayerIcons(2);
    EXPECT_FALSE(first.numbered.isEmpty());
    EXPECT_FALSE(first.swatch.isEmpty());
    // Every index up to the one asked for.
    EXPECT_EQ(drawing.drawn, 3);
    layers.getLayerIcons(1);
    EXPECT_EQ(drawing.drawn, 3);

    // Black, red, black again: each change redraws index 1 once.
    ulvo::gui::wx::SmartColour black(Colour{0, 0, 0, 255});
    ulvo::gui::wx::SmartColour red(Colour{255, 0, 0, 255});
    layers.setLayerColour(1, black);
    // The redraw happens inside setLayerColour: no icon has been asked for since the last count.
    EXPECT_EQ(drawing.drawn, 4);
    EXPECT_EQ(layers.getLayerIcons(1).colour, (Colour{0, 0, 0, 255}));
    layers.setLayerColour(1, red);
    EXPECT_EQ(drawing.drawn, 5);
    EXPECT_EQ(layers.getLayerIcons(1).colour, (Colour{255, 0, 0, 255}));
    layers.setLayerColour(1, black);
    EXPECT_EQ(drawing.drawn, 6);

    // A change of the observed source redraws through the observer.
    black.setColour(Colour{0, 0, 255, 255});
    EXPECT_EQ(drawing.drawn, 7);
    EXPECT_EQ(layers.getLayerIcons(1).colour, (Colour{0, 0, 255, 255}));
}

TEST_F(LayersIconTest, IconsFollowTheScreenScale)
{
    // 144 dpi against the standard 96 is a scale of 150 %.
    const ulvo::gui::wx::FixedDpiSource dpi(144);
    // Declared after the source it refers to, so it is undone first.
    const ulvo::gui::wx::ScopedDpiSource scoped(dpi);
    const wxBitmap bitmap = layers.getLayerIcons(0).numbered.source()->bitmap(150);
    EXPECT_EQ(drawing.lastScale, 150u);
    EXPECT_EQ(bitmap.GetWidth(), 24);
    EXPECT_EQ(ryn::Layers::iconSize(150), (std::pair<unsigned, unsigned>(24, 24)));
    EXPECT_EQ(ryn::Layers::iconSize(100), (std::pair<unsigned, unsigned>(16, 16)));
}

TEST_F(LayersIconTest, ALayerOutsideTheCurrentSetHasNoIcon)
{
    const ryn::LayerPtr stranger(new ryn::Layer(nullptr, -1));
    // A layer the set does not hold gives an empty icon, and the lookup draws nothing.
    EXPECT_TRUE(layers.layerIcon(stranger.get()).isEmpty());
    EXPECT_TRUE(layers.layerSwatch(stranger.get()).isEmpty());
    EXPECT_EQ(drawing.drawn, 0);
}

} // namespace
