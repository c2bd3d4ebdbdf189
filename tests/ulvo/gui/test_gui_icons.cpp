/*
 * Exercises the icon sources, which turn PNG resources, text, SVG, bitmaps and ICO data into
 * bitmaps, and the Icon value that wraps them. A source is asked either by percentage, where
 * bitmap(150) means one and a half times the base size, or by a pixel box through scaledInside.
 * The tests pin down sizes, scale factors, sample pixels, equality between sources and the null
 * bitmap or exception given when nothing can be drawn. The last tests cover the conversion to a
 * wxBitmapBundle and count how often the bundle goes back to its source.
 */
#include "ulvo_exception.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconbitmaps.h"
#include "ulvo_gui_wx_iconbundle.h"
#include "ulvo_gui_wx_iconsourcepng.h"
#include "ulvo_gui_wx_iconsources.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_iconsourcetext.h"
#include "ulvo_gui_wx_icoreader.h"
#include "ulvo_icon.h"

#include "icon_test_images.h"

#include <gtest/gtest.h>
#include <wx/bmpbndl.h>
#include <wx/image.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

using ulvo::gui::wx::Icon;
using ulvo::gui::wx::IconSourceBitmaps;
using ulvo::gui::wx::IconSourceFixed;
using ulvo::gui::wx::IconSourceIco;
using ulvo::gui::wx::IconSourcePngResource;
using ulvo::gui::wx::IconSourceScaled;
using ulvo::gui::wx::IconSourceText;
using ulvo::testing::IconAppTest;
using ulvo::testing::solidIconImage;
using ulvo::testing::solidPngBytes;

using IconSources = IconAppTest;

wxBitmap solidIconBitmap(int width, int height, const wxColour& colour = *wxRED)
{
    // The depth of 32 keeps the alpha channel in the bitmap, which the pixel checks and
    // comparisons depend on.
    return wxBitmap(solidIconImage(width, height, colour), 32);
}

TEST_F(IconSources, PngResourceScalesFromTheNearestLargerVariant)
{
    addPng("arrow", 100, 16);
    addPng("arrow", 200, 32);
    IconSourcePngResource source("arrow.png", &app().resources());
    EXPECT_EQ(200, source.nativePercent());
    EXPECT_EQ(ulvo::String("arrow.png"), source.name());
    // The base size is 16 pixels, so 150 % must give 16 * 1.5 = 24. The rows 300 and 50 lie
    // outside the two stored variants and must still come out exact, at 48 and 8 pixels.
    const struct
    {
        int percent;
        int pixels;
    } cases[] = {{100, 16}, {150, 24}, {200, 32}, {300, 48}, {50, 8}};
    for (const auto& c : cases)
    {
        const wxBitmap bitmap = source.bitmap(c.percent);
        ASSERT_TRUE(bitmap.IsOk()) << c.percent;
        EXPECT_EQ(wxSize(c.pixels, c.pixels), bitmap.GetSize()) << c.percent;
        EXPECT_DOUBLE_EQ(c.percent / 100.0, bitmap.GetScaleFactor()) << c.percent;
    }
    // The cache hands out the same bitmap again.
    EXPECT_TRUE(source.bitmap(50).IsSameAs(source.bitmap(50)));
    // A square picture in a 20 x 30 box is bound by the shorter side and becomes 20 x 20. The
    // result counts as plain pixels, so its scale factor stays 1.0.
    EXPECT_EQ(wxSize(20, 20), source.scaledInside(wxSize(20, 30)).GetSize());
    EXPECT_DOUBLE_EQ(1.0, source.scaledInside(wxSize(20, 30)).GetScaleFactor());

    // An unknown name is no error: it yields the null bitmap and a native scale of 100. A null
    // catalogue does throw, but at the first bitmap request and not in the constructor.
    IconSourcePngResource missing("nothing.png", &app().resources());
    EXPECT_FALSE(missing.bitmap(100).IsOk());
    EXPECT_EQ(100, missing.nativePercent());
    IconSourcePngResource detached("arrow.png", nullptr);
    EXPECT_THROW(detached.bitmap(100), std::runtime_error);
}

TEST(IconSourceKinds, TextIconScalesTheBoxAndTheFont)
{
    IconSourceText text(L"\u03a3", wxSize(20, 20), 15);
    const wxBitmap bitmap = text.bitmap(150);
    EXPECT_EQ(wxSize(30, 30), bitmap.GetSize());
    EXPECT_DOUBLE_EQ(1.5, bitmap.GetScaleFactor());
    // The font height follows the box: 15 * 30 / 20 = 22.5, cut to 22. Without a given height, a
    // box of 20 pixels gets a font of 10.
    EXPECT_EQ(22, text.fontPixelHeight(30));
    EXPECT_EQ(10, IconSourceText(L"x", wxSize(20, 20)).fontPixelHeight(20));

    // The glyph is drawn opaque in the text colour, with transparent surroundings.
    IconSourceText box(L"\u2588", wxSize(20, 20), 20,
                       ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{0, 0, 255, 255}));
    // The block glyph covers the middle of the box, so the centre pixel must carry the full text
    // colour while the corner stays transparent.
    const wxImage image = box.bitmap(100).ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(0, image.GetAlpha(0, 0));
    EXPECT_EQ(255, image.GetAlpha(10, 10));
    EXPECT_EQ(255, image.GetBlue(10, 10));
    EXPECT_EQ(0, image.GetRed(10, 10));
}

TEST(IconSourceKinds, SvgIconsDrawAtTheirBaseSize)
{
    const std::string square = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 8\">"
                               "<rect width=\"16\" height=\"8\" fill=\"#0000ff\"/></svg>";
    // The base size sets the width here: a 16 x 8 view box with base 24 becomes 24 x 12, and twice
    // that at 200 %. With -1 the view box itself is the base, so 150 % gives 24 x 12 as well.
    const auto based = ulvo::gui::wx::IconSourceSvg::fromText(square, 24);
    EXPECT_EQ(wxSize(24, 12), based->bitmap(100).GetSize());
    EXPECT_EQ(wxSize(48, 24), based->bitmap(200).GetSize());
    const auto natural = ulvo::gui::wx::IconSourceSvg::fromText(square, -1);
    const wxBitmap at150 = natural->bitmap(150);
    EXPECT_EQ(wxSize(24, 12), at150.GetSize());
    EXPECT_DOUBLE_EQ(1.5, at150.GetScaleFactor());
    const wxImage pixels = at150.ConvertToImage();
    EXPECT_EQ(255, pixels.GetBlue(12, 6));
    EXPECT_EQ(255, pixels.GetAlpha(12, 6));

    // The picture keeps its own size, centred, and the fitting goes into the scale factor.
    const wxBitmap inside = natural->scaledInside(wxSize(32, 32));
    EXPECT_EQ(wxSize(32, 32), inside.GetSize());
    EXPECT_DOUBLE_EQ(2.0, inside.GetScaleFactor());
    const wxImage fitted = inside.ConvertToImage();
    // The 16 x 8 picture sits centred in 32 x 32 and covers columns 8 to 23. Column 2 is therefore
    // empty; had the pixels been enlarged to fill the width, it would be opaque.
    EXPECT_EQ(0, fitted.GetAlpha(2, 16));
    EXPECT_EQ(255, fitted.GetAlpha(16, 16));

    // A box away from the origin still fills the bitmap.
    const auto shifted = ulvo::gui::wx::IconFromSvgPath("M 10,10 H 26 V 26 H 10 Z", *wxRED, {10, 10, 16, 16});
    const wxImage moved = shifted.source()->bitmap(100).ConvertToImage();
    // With the box origin ignored, the square would start at pixel 10,10 and leave this corner
    // empty.
    EXPECT_EQ(255, moved.GetAlpha(1, 1));
    EXPECT_EQ(255, moved.GetRed(14, 14));

    // The unreadable fill colour must be reported by fromText itself, before a bitmap is asked
    // for.
    EXPECT_THROW(
        ulvo::gui::wx::IconSourceSvg::fromText("<svg><path d=\"M 0 0 L 4 4\" fill=\"nocolour\"/></svg>", -1),
        ulvo::Exception);
}

// Equality of path icons depends on both outline and colour: the same triangle in red differs, and
// so does one pointing the other way. For the case without a view box, the path visits 3,11 then
// 8,6 then 13,11, so its bounds are 10 wide and 5 high.
TEST(IconSourceKinds, SvgPathIconsCompareByTheirPicture)
{
    const Icon arrow = ulvo::gui::wx::IconFromSvgPath("m 3,11 5,-5 5,5 z", *wxBLACK);
    EXPECT_EQ(wxSize(16, 16), arrow.source()->bitmap(100).GetSize());
    EXPECT_EQ(wxSize(10, 5), ulvo::gui::wx::IconFromSvgPath("M 8,4 H 2 L 5,1 Z", *wxBLACK, {0, 0, 10, 5})
                                 .source()
                                 ->bitmap(100)
                                 .GetSize());
    EXPECT_TRUE(
        arrow.source()->equals(*ulvo::gui::wx::IconFromSvgPath("m 3,11 5,-5 5,5 z", *wxBLACK).source()));
    EXPECT_FALSE(
        arrow.source()->equals(*ulvo::gui::wx::IconFromSvgPath("m 3,5 5,5 5,-5 z", *wxBLACK).source()));
    EXPECT_FALSE(
        arrow.source()->equals(*ulvo::gui::wx::IconFromSvgPath("m 3,11 5,-5 5,5 z", *wxRED).source()));
    // Without view box the outlines' bounds make the box; an empty drawing has none.
    EXPECT_EQ(wxSize(10, 5), ulvo::gui::wx::IconFromSvgPath("m 3,11 5,-5 5,5 z", *wxBLACK, {0, 0, 0, 0})
                                 .source()
                                 ->bitmap(100)
                                 .GetSize());
    EXPECT_FALSE(ulvo::gui::wx::IconSourceSvg::fromText("<svg/>", -1)->bitmap(100).IsOk());
}

TEST(IconSourceKinds, SizesUnderOnePixelGiveTheNullBitmap)
{
    // GTK reports 0 x 0 before layout.
    IconSourceScaled scaled(solidIconBitmap(16, 16));
    EXPECT_FALSE(scaled.scaledInside(wxSize(0, 0)).IsOk());
    // One percent of 16 pixels is 0.16, which is less than a pixel and so gives no bitmap.
    EXPECT_FALSE(scaled.bitmap(1).IsOk());
    EXPECT_FALSE(IconSourceText(L"A", wxSize(20, 20), 15).scaledInside(wxSize(0, 0)).IsOk());
    EXPECT_FALSE(
        ulvo::gui::wx::IconFromSvgPath("m 3,11 5,-5 5,5 z").source()->scaledInside(wxSize(0, 0)).IsOk());
    EXPECT_FALSE(ulvo::gui::wx::RescaleBitmap(wxBitmap(), 100, 200).IsOk());
}

TEST(IconSourceKinds, ScaledKeepsTheAspectRatioAndTheNativeScale)
{
    const wxBitmap wide = solidIconBitmap(32, 16);
    // The 32 x 16 bitmap is declared as the 200 % picture, so 100 % means 16 x 8. Asking for the
    // native scale must hand back the very same bitmap without resampling.
    IconSourceScaled scaled(wide, 200);
    EXPECT_TRUE(scaled.bitmap(200).IsSameAs(wide));
    EXPECT_EQ(wxSize(16, 8), scaled.bitmap(100).GetSize());
    EXPECT_EQ(wxSize(20, 10), scaled.scaledInside(wxSize(20, 20)).GetSize());
    EXPECT_EQ(200, scaled.nativePercent());
}

TEST(IconSourceKinds, BitmapsResampleTheLargestEntry)
{
    IconSourceBitmaps bitmaps;
    EXPECT_FALSE(bitmaps.bitmap(100).IsOk());
    // The larger scale is added first on purpose: entries() must still list 100 before 200.
    bitmaps.add(200, solidIconBitmap(33, 33));
    bitmaps.add(100, solidIconBitmap(16, 16));
    ASSERT_EQ(2u, bitmaps.entries().size());
    EXPECT_EQ(100, bitmaps.entries().front().percent);
    // Taken from the 200 % entry this is 33 * 125 / 200 = 20.6, cut to 20.
    EXPECT_EQ(wxSize(20, 20), bitmaps.bitmap(125).GetSize());
    EXPECT_EQ(wxSize(16, 16), bitmaps.bitmap(100).GetSize());
    EXPECT_EQ(200, bitmaps.nativePercent());
    // A second picture for 200 % takes over from the first. Now 125 % gives 40 * 125 / 200 = 25,
    // where the 16-pixel entry would give 20 and a kept earlier result would also be 20.
    bitmaps.add(200, solidIconBitmap(40, 40));
    EXPECT_EQ(wxSize(25, 25), bitmaps.bitmap(125).GetSize());
    EXPECT_THROW(bitmaps.scaledInside(wxSize(16, 16)), ulvo::Exception);
}

TEST(IconSourceKinds, IcoImagesBecomeScalesOfTheSmallest)
{
    const auto file =
        ulvo::testing::icoFileOf({solidPngBytes(32, 32), solidPngBytes(16, 16), solidPngBytes(48, 48)});
    // With base -1 the smallest image, 16 pixels, counts as 100 %, so 32 and 48 become 200 % and
    // 300 %. The file lists them as 32, 16, 48, yet the entries come out in ascending order.
    IconSourceIco ico(file, -1);
    EXPECT_EQ(16, ico.baseSize());
    ASSERT_EQ(3u, ico.entries().size());
    const int expected[] = {100, 200, 300};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i], ico.entries()[i].percent);
        EXPECT_DOUBLE_EQ(expected[i] / 100.0, ico.entries()[i].bitmap.GetScaleFactor());
    }
    EXPECT_EQ(300, ico.nativePercent());
    // An explicit base of 32 shifts the scales: the 48-pixel image is now 48 / 32 = 150 %.
    EXPECT_EQ(150, IconSourceIco(file, 32).entries().back().percent);

    try
    {
        IconSourceIco cursor(ulvo::testing::icoFileOf({solidPngBytes(16, 16)}, 2), -1);
        // Reached if the constructor returns normally, which must count as a failure and not pass
        // silently.
        FAIL() << "a cursor file was read";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_STREQ("File is not a recognised ICO format", error.what());
    }
}

TEST(IconSourceKinds, EqualityComparesContentAndIsSymmetric)
{
    const wxBitmap first = solidIconBitmap(16, 16, *wxBLUE);
    const wxBitmap second = solidIconBitmap(16, 16, *wxBLUE);
    // Makes sure the two bitmaps do not share their data, so that the equality below can come from
    // the pixels alone.
    ASSERT_FALSE(first.IsSameAs(second));
    EXPECT_TRUE(IconSourceFixed(first).equals(IconSourceFixed(second)));
    EXPECT_FALSE(IconSourceFixed(first).equals(IconSourceFixed(solidIconBitmap(16, 16, *wxGREEN))));
    // The same bitmap in a different kind of source is not equal, because a fixed and a scaled
    // source answer other scales differently. For two scaled sources the native percentage counts
    // too.
    EXPECT_FALSE(IconSourceFixed(first).equals(IconSourceScaled(first)));
    EXPECT_TRUE(IconSourceScaled(first).equals(IconSourceScaled(second)));
    EXPECT_FALSE(IconSourceScaled(first, 100).equals(IconSourceScaled(second, 200)));

    // A set of bitmaps and an ICO file of the same pictures agree, whichever side asks.
    const auto file = ulvo::testing::icoFileOf({solidPngBytes(16, 16), solidPngBytes(32, 32)});
    IconSourceIco ico(file, -1);
    IconSourceBitmaps bitmaps;
    for (const auto& entry : ico.entries())
        bitmaps.add(entry.percent, entry.bitmap);
    EXPECT_TRUE(bitmaps.equals(ico));
    EXPECT_TRUE(ico.equals(bitmaps));
    EXPECT_TRUE(ico.equals(IconSourceIco(file, -1)));
    // The bytes are the same, but base 32 assigns other percentages to the images, so the sources
    // differ.
    EXPECT_FALSE(ico.equals(IconSourceIco(file, 32)));
    // One extra scale on either side is enough to break equality, and both directions must notice
    // it.
    bitmaps.add(300, solidIconBitmap(48, 48));
    EXPECT_FALSE(bitmaps.equals(ico));
    EXPECT_FALSE(ico.equals(bitmaps));
    // Built from bitmaps, an ICO source has no bytes to compare: its pixels decide.
    EXPECT_FALSE(IconSourceIco(std::vector<wxBitmap>{first}, -1)
                     .equals(IconSourceIco(std::vector<wxBitmap>{solidIconBitmap(16, 16)}, -1)));
}

TEST_F(IconSources, PngResourcesOfOneNameAndCatalogueAreEqual)
{
    addPng("arrow", 100, 16);
    IconSourcePngResource first("arrow.png", &app().resources());
    EXPECT_TRUE(first.equals(IconSourcePngResource("arrow.png", &app().resources())));
    // This name was never added to the catalogue; the comparison has to cope with that and still
    // tell the names apart.
    EXPECT_FALSE(first.equals(IconSourcePngResource("other.png", &app().resources())));
    ulvo::gui::wx::ImageResourceCatalogue other;
    // The catalogue is part of the identity: the same name in another catalogue may stand for
    // another picture.
    EXPECT_FALSE(first.equals(IconSourcePngResource("arrow.png", &other)));
}

TEST(IconValue, BundlesLoadsAndEmpties)
{
    EXPECT_FALSE(Icon().toBitmapBundle().IsOk());
    EXPECT_FALSE(Icon().getBitmap(nullptr).IsOk());

    Icon icon(std::make_shared<IconSourceScaled>(solidIconBitmap(16, 16)));
    const wxBitmapBundle bundle = icon.toBitmapBundle();
    ASSERT_TRUE(bundle.IsOk());
    EXPECT_EQ(wxSize(16, 16), bundle.GetDefaultSize());
    EXPECT_EQ(wxSize(48, 48), bundle.GetBitmap(wxSize(48, 48)).GetSize());
    // The bundle's scale factors are set on copies, not on the source's bitmaps.
    EXPECT_DOUBLE_EQ(1.0, icon.source()->bitmap(100).GetScaleFactor());
    EXPECT_EQ(wxSize(16, 16), icon.getBitmap(nullptr).GetSize());
    {
        // 144 DPI is 1.5 times the usual 96, so the 16-pixel icon becomes 24 pixels. The braces
        // end the life of the installed source, so it does not reach the checks that follow.
        ulvo::gui::wx::FixedDpiSource dpi(144);
        ulvo::gui::wx::ScopedDpiSource installed(dpi);
        EXPECT_EQ(wxSize(24, 24), icon.getBitmap(nullptr).GetSize());
    }

    Icon fixed(solidIconBitmap(8, 8));
    // A fixed source ignores the percentage: its 8 x 8 bitmap stays 8 x 8 even at 300 %.
    EXPECT_EQ(wxSize(8, 8), fixed.source()->bitmap(300).GetSize());
    EXPECT_TRUE(fixed.name().empty());
    fixed.clear();
    EXPECT_TRUE(fixed.isEmpty());
}

// Counts the scales it is asked for; pixels as a scaled source of 16 x 16.
class ScaleCountingSource : public IconSourceScaled
{
public:
    ScaleCountingSource() : IconSourceScaled(solidIconBitmap(16, 16)) {}

    // Notes the request before passing it on, so repeated requests for one scale are counted as
    // well.
    wxBitmap bitmap(int percent) override
    {
        asked.push_back(percent);
        return IconSourceScaled::bitmap(percent);
    }

    // Percentages in the order they were requested, repeats included.
    std::vector<int> asked;
};

TEST(IconValue, BundleMakesOtherScalesOnlyWhenAsked)
{
    const auto source = std::make_shared<ScaleCountingSource>();
    const wxBitmapBundle bundle = Icon(source).toBitmapBundle();
    ASSERT_TRUE(bundle.IsOk());
    EXPECT_EQ(wxSize(16, 16), bundle.GetDefaultSize());
    EXPECT_EQ(wxSize(16, 16), bundle.GetPreferredBitmapSizeAtScale(1.0));
    EXPECT_EQ(wxSize(16, 16), bundle.GetBitmap(wxDefaultSize).GetSize());
    // Building the bundle and the three size questions above may together cost a single request,
    // for 100 %.
    EXPECT_EQ(std::vector<int>{100}, source->asked);

    // Any other size answers as the bundle of every scale.
    IconSourceScaled same(solidIconBitmap(16, 16));
    // The reference bundle gets a separate source, so building it adds nothing to the counted
    // requests.
    const wxBitmapBundle every = ulvo::gui::wx::iconBundleOfAllScales(same);
    for (const double scale : {1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0})
        EXPECT_EQ(every.GetPreferredBitmapSizeAtScale(scale), bundle.GetPreferredBitmapSizeAtScale(scale))
            << scale;
    for (const int pixels : {20, 24, 32, 40, 48, 64, 80})
    {
        const wxBitmap bitmap = bundle.GetBitmap(wxSize(pixels, pixels));
        ASSERT_TRUE(bitmap.IsOk()) << pixels;
        EXPECT_EQ(wxSize(pixels, pixels), bitmap.GetSize()) << pixels;
        // The factor is relative to the 16-pixel base: a 40-pixel bitmap must report 40 / 16 =
        // 2.5.
        EXPECT_DOUBLE_EQ(pixels / 16.0, bitmap.GetScaleFactor()) << pixels;
    }
    // The total includes the first request for 100, so all the scales and sizes asked for above
    // may add just six more.
    EXPECT_EQ(7u, source->asked.size());
}

} // namespace
