/*
 * Covers the pixel transforms behind recoloured icons and the sources that wrap another source to
 * change its look. The first tests feed small images to the transforms and compare pixels. The
 * later ones wrap fixed sources, whose bitmaps do not change with the scale, so that a difference
 * in the output comes from the wrapper. They also settle which wrappers can fit a pixel box, how
 * equality looks through to the wrapped source, and how the automatic theme follows the
 * application's theme mode.
 */
#include "ulvo_exception.h"
#include "ulvo_gui_wx_iconcolours.h"
#include "ulvo_gui_wx_iconsources.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_smartcolour.h"

#include "icon_test_images.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <memory>

namespace
{

using ulvo::gui::wx::Colour;
using ulvo::gui::wx::Icon;
using ulvo::gui::wx::IconSourceAutoTheme;
using ulvo::gui::wx::IconSourceBackground;
using ulvo::gui::wx::IconSourceFixed;
using ulvo::gui::wx::SmartColour;
using ulvo::testing::IconAppTest;
using ulvo::testing::solidIconImage;

using IconWrappers = IconAppTest;

std::shared_ptr<IconSourceFixed> fixedIconSource(const wxImage& image)
{
    // Depth 32 preserves the alpha channel. The result is shared because wrappers hold their inner
    // source through a shared pointer.
    return std::make_shared<IconSourceFixed>(wxBitmap(image, 32));
}

TEST(IconColourTransforms, InvertLightnessKeepsHueSaturationAndAlpha)
{
    // Lightness L becomes 1 - L in the HSL sense. Dark blue 0,0,128 has lightness 64 / 255, which
    // turns into 191 / 255; with full saturation kept, that is 127,127,255. Pure red lies at half
    // lightness and maps to itself.
    const struct
    {
        wxColour in;
        wxColour out;
    } cases[] = {
        {wxColour(0, 0, 0), wxColour(255, 255, 255)},   {wxColour(255, 255, 255), wxColour(0, 0, 0)},
        {wxColour(255, 0, 0), wxColour(255, 0, 0)},     {wxColour(64, 64, 64), wxColour(191, 191, 191)},
        {wxColour(0, 0, 128), wxColour(127, 127, 255)},
    };
    for (const auto& c : cases)
    {
        wxImage image = solidIconImage(2, 2, c.in);
        // One pixel gets its own alpha, to show that the transform passes transparency through
        // untouched.
        image.SetAlpha(1, 1, 40);
        const wxImage out = ulvo::gui::wx::InvertLightness(wxBitmap(image, 32)).ConvertToImage();
        EXPECT_EQ(c.out.Red(), out.GetRed(0, 0)) << c.in.GetAsString();
        EXPECT_EQ(c.out.Green(), out.GetGreen(0, 0)) << c.in.GetAsString();
        EXPECT_EQ(c.out.Blue(), out.GetBlue(0, 0)) << c.in.GetAsString();
        EXPECT_EQ(40, out.GetAlpha(1, 1));
    }
    EXPECT_FALSE(ulvo::gui::wx::InvertLightness(wxBitmap()).IsOk());
}

// Runs of one colour, colours coming back and single pixels each turn out as that colour alone.
TEST(IconColourTransforms, InvertLightnessOfMixedRowsMatchesEachColourAlone)
{
    // The row aims at results reused from one pixel to the next: dark blue returns after another
    // colour, and 64,64,65 differs from its neighbour by one step of blue. Too loose a comparison
    // with the previous pixel would show up here.
    const wxColour row[] = {wxColour(0, 0, 128),  wxColour(0, 0, 128),    wxColour(200, 10, 30),
                            wxColour(0, 0, 128),  wxColour(64, 64, 64),   wxColour(64, 64, 64),
                            wxColour(64, 64, 65), wxColour(255, 255, 255)};
    wxImage image(static_cast<int>(std::size(row)), 1);
    for (int x = 0; x < image.GetWidth(); ++x)
        image.SetRGB(x, 0, row[x].Red(), row[x].Green(), row[x].Blue());
    const wxImage out = ulvo::gui::wx::InvertLightness(wxBitmap(image, 32)).ConvertToImage();
    for (int x = 0; x < image.GetWidth(); ++x)
    {
        // The expected value comes from the same transform on a single pixel, where there is no
        // neighbour to reuse.
        const wxImage alone =
            ulvo::gui::wx::InvertLightness(wxBitmap(solidIconImage(1, 1, row[x]), 32)).ConvertToImage();
        EXPECT_EQ(alone.GetRed(0, 0), out.GetRed(x, 0)) << "pixel " << x;
        EXPECT_EQ(alone.GetGreen(0, 0), out.GetGreen(x, 0)) << "pixel " << x;
        EXPECT_EQ(alone.GetBlue(0, 0), out.GetBlue(x, 0)) << "pixel " << x;
    }
}

TEST(IconColourTransforms, ColourizeKeepsTransparencyAndMasks)
{
    wxImage image = solidIconImage(4, 1, wxColour(10, 20, 30));
    // Pixel 0 is clear, pixel 1 partly transparent and the rest opaque; recolouring must replace
    // the colour and leave these three levels as they are.
    image.SetAlpha(0, 0, 0);
    image.SetAlpha(1, 0, 100);
    const wxColour grey(109, 109, 109);
    const Icon disabled = ulvo::gui::wx::DisabledIcon(Icon(fixedIconSource(image)));
    ASSERT_FALSE(disabled.isEmpty());
    const wxImage out = disabled.source()->bitmap(100).ConvertToImage();
    EXPECT_EQ(0, out.GetAlpha(0, 0));
    EXPECT_EQ(100, out.GetAlpha(1, 0));
    EXPECT_EQ(255, out.GetAlpha(2, 0));
    // The expected grey is read at run time, since it depends on the desktop's colours.
    const ulvo::gui::wx::Colour grayText = SmartColour::SystemColour(17);
    EXPECT_EQ(grayText.red, out.GetRed(2, 0));
    EXPECT_EQ(grayText.blue, out.GetBlue(1, 0));
    EXPECT_TRUE(ulvo::gui::wx::DisabledIcon(Icon()).isEmpty());

    // A masked bitmap keeps its holes; a plain one is left alone.
    wxImage masked(2, 1);
    masked.SetRGB(0, 0, 255, 0, 255);
    masked.SetRGB(1, 0, 1, 2, 3);
    masked.SetMaskColour(255, 0, 255);
    // Built without alpha, this bitmap carries its transparency in the mask alone, so the
    // recolouring has to preserve the mask.
    const wxImage recoloured = ulvo::gui::wx::ColourizeBitmap(wxBitmap(masked), grey).ConvertToImage();
    EXPECT_TRUE(recoloured.IsTransparent(0, 0));
    EXPECT_FALSE(recoloured.IsTransparent(1, 0));
    EXPECT_EQ(109, recoloured.GetGreen(1, 0));
    const wxBitmap plain(wxImage(2, 2));
    // With neither alpha nor mask there is no shape to colour, and the input bitmap itself comes
    // back.
    EXPECT_TRUE(ulvo::gui::wx::ColourizeBitmap(plain, grey).IsSameAs(plain));
}

TEST(IconWrapperKinds, BackgroundBorderGrowsWithTheScale)
{
    // The picture is fully transparent, so whatever appears in the results was drawn as background
    // or border.
    wxImage clear = solidIconImage(6, 6, wxColour(0, 0, 0, 0));
    const SmartColour fill(Colour{0, 0, 255, 255});
    const SmartColour border(Colour{255, 0, 0, 255});
    IconSourceBackground small(fixedIconSource(clear), fill, border, 1);
    // At 100 % the border is one pixel and the fill takes the whole picture.
    const wxImage at100 = small.bitmap(100).ConvertToImage();
    EXPECT_EQ(255, at100.GetRed(0, 0));
    EXPECT_EQ(255, at100.GetRed(5, 3));
    EXPECT_EQ(255, at100.GetBlue(2, 2));
    EXPECT_EQ(255, at100.GetAlpha(0, 0));
    // At 300 % the border is three pixels: the filled rectangle is inset by one.
    const wxImage at300 = small.bitmap(300).ConvertToImage();
    EXPECT_EQ(0, at300.GetAlpha(0, 0));
    EXPECT_EQ(255, at300.GetRed(1, 1));
    EXPECT_EQ(255, at300.GetRed(4, 2));
    EXPECT_EQ(255, at300.GetBlue(2, 2));

    // The picture is drawn over the background.
    wxImage dot = clear.Copy();
    // A single opaque green pixel must survive on top, while the clear pixels around it let the
    // blue through.
    dot.SetRGB(3, 3, 0, 255, 0);
    dot.SetAlpha(3, 3, 255);
    const wxImage over = ulvo::gui::wx::IconOnBackground(Icon(fixedIconSource(dot)), wxColour(0, 0, 255))
                             .source()
                             ->bitmap(100)
                             .ConvertToImage();
    EXPECT_EQ(255, over.GetGreen(3, 3));
    EXPECT_EQ(255, over.GetBlue(0, 0));
    EXPECT_EQ(255, over.GetAlpha(0, 0));
}

TEST(IconWrapperKinds, OnlyResourceAndAutoThemeFitASize)
{
    const auto inner = fixedIconSource(solidIconImage(4, 4, *wxRED));
    // These three wrappers refuse a pixel box even though their inner source could fit one;
    // callers have to ask them by percentage. The resource wrapper accepts the box.
    EXPECT_THROW(ulvo::gui::wx::IconSourceColourized(inner, *wxBLUE).scaledInside(wxSize(4, 4)),
                 ulvo::Exception);
    EXPECT_THROW(ulvo::gui::wx::IconSourceInvertLightness(inner).scaledInside(wxSize(4, 4)), ulvo::Exception);
    EXPECT_THROW(IconSourceBackground(inner, SmartColour(), SmartColour(), 0).scaledInside(wxSize(4, 4)),
                 ulvo::Exception);
    EXPECT_TRUE(ulvo::gui::wx::IconSourceResource(inner, "r").scaledInside(wxSize(4, 4)).IsOk());

    // Wrappers of the empty icon give nothing and throw nothing.
    ulvo::gui::wx::IconSourceColourized empty(nullptr, *wxBLUE);
    EXPECT_FALSE(empty.bitmap(100).IsOk());
    EXPECT_FALSE(empty.scaledInside(wxSize(4, 4)).IsOk());
    EXPECT_EQ(100, empty.nativePercent());
    EXPECT_TRUE(empty.name().empty());
}

TEST(IconWrapperKinds, EqualityFollowsTheWrappedSources)
{
    const wxImage red = solidIconImage(4, 4, *wxRED);
    ulvo::gui::wx::IconSourceColourized one(fixedIconSource(red), wxColour(1, 2, 3, 255));
    EXPECT_TRUE(
        one.equals(ulvo::gui::wx::IconSourceColourized(fixedIconSource(red), wxColour(1, 2, 3, 255))));
    // The colours differ by one step of alpha alone, which must already make the wrappers unequal.
    EXPECT_FALSE(
        one.equals(ulvo::gui::wx::IconSourceColourized(fixedIconSource(red), wxColour(1, 2, 3, 254))));
    EXPECT_FALSE(one.equals(ulvo::gui::wx::IconSourceColourized(
        fixedIconSource(solidIconImage(4, 4, *wxBLUE)), wxColour(1, 2, 3, 255))));
    // Both sides wrap separate objects with the same pixels, so comparing inner pointers would not
    // be enough. A wrapper and a bare source of the same pixels remain unequal.
    EXPECT_TRUE(IconSourceAutoTheme(fixedIconSource(red)).equals(IconSourceAutoTheme(fixedIconSource(red))));
    EXPECT_FALSE(IconSourceAutoTheme(fixedIconSource(red)).equals(*fixedIconSource(red)));
}

TEST_F(IconWrappers, AutoThemeInvertsWhileTheDarkThemeRuns)
{
    const auto base = fixedIconSource(solidIconImage(4, 4, wxColour(20, 20, 20)));
    IconSourceAutoTheme themed(base);
    // In the light theme the inner bitmap is handed through as the same object, not as a copy.
    EXPECT_TRUE(themed.bitmap(100).IsSameAs(base->bitmap(100)));
    ulvo::gui::wx::App::setThemeMode(1);
    // The grey 20,20,20 inverts to 255 - 20 = 235.
    EXPECT_EQ(235, themed.bitmap(100).ConvertToImage().GetRed(1, 1));
    EXPECT_EQ(235, themed.scaledInside(wxSize(4, 4)).ConvertToImage().GetRed(1, 1))
        << "no fitting for inverted";
    // The mode is set through a static function and outlives this test's icons, so it has to go
    // back to 0. The last check also shows that the inverted bitmap is not kept after the switch.
    ulvo::gui::wx::App::setThemeMode(0);
    EXPECT_TRUE(themed.bitmap(100).IsSameAs(base->bitmap(100)));
}

TEST(IconWrapperKinds, TintedIconColoursAtTheWindowScale)
{
    ulvo::gui::wx::TintedIcon tinted(Icon(fixedIconSource(solidIconImage(4, 4, *wxRED))),
                                     wxColour(0, 128, 0));
    const wxBitmap bitmap = tinted.getBitmap(nullptr);
    EXPECT_EQ(128, bitmap.ConvertToImage().GetGreen(0, 0));
    // A second request at an unchanged scale must return the kept bitmap instead of colouring
    // again.
    EXPECT_TRUE(tinted.getBitmap(nullptr).IsSameAs(bitmap));
    EXPECT_FALSE(ulvo::gui::wx::TintedIcon().getBitmap(nullptr).IsOk());
}

} // namespace
