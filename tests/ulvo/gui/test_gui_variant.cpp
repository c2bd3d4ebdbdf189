/*
 * Stores bitmaps, fonts, colours and icons in a Variant and reads them back, checking what
 * survives copying and conversion and which comparisons are allowed. Reading a value of another
 * kind yields an empty or invalid object rather than an exception, while asking for an order
 * between bitmaps, fonts or icons throws ComparisonException.
 */
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>

#include "ulvo_gui_wx_iconsources.h"
#include "ulvo_variant.h"

#include <memory>

namespace
{

using ulvo::ComparisonException;
using ulvo::Variant;

TEST(VariantToolkit, BitmapsAreKeptButNeverEqualOrOrdered)
{
    // Width and height differ so that the two checks below cannot pass with the dimensions
    // swapped.
    const wxBitmap bitmap(8, 4);
    const Variant value(bitmap);
    const Variant copy = value;
    EXPECT_EQ(Variant::Kind::Bitmap, copy.kind());
    // Even a direct copy is unequal, so equals() cannot be used to find out whether a bitmap has
    // changed.
    EXPECT_FALSE(value.equals(copy));
    EXPECT_THROW(value.compare(copy), ComparisonException);
    EXPECT_EQ(8, copy.toBitmap().GetWidth());
    wxBitmap out;
    EXPECT_TRUE(copy.toBitmap(out));
    EXPECT_EQ(4, out.GetHeight());
    // The overload with an out parameter reports a wrong kind through its result; the one
    // returning a bitmap reports it through an invalid bitmap.
    EXPECT_FALSE(Variant(1).toBitmap(out));
    EXPECT_FALSE(Variant(1).toBitmap().IsOk());
}

TEST(VariantToolkit, FontsEqualWhenTheToolkitSaysSo)
{
    const wxFont font(wxFontInfo(12).Bold());
    const Variant value(font);
    // Unlike bitmaps, fonts do compare equal, but asking for their order still throws.
    EXPECT_TRUE(value.equals(Variant(value)));
    EXPECT_FALSE(value.equals(Variant(wxFont(wxFontInfo(9)))));
    EXPECT_THROW(value.compare(Variant(font)), ComparisonException);
    EXPECT_EQ(font, value.toFont());
    EXPECT_FALSE(Variant("x").toFont().IsOk());
}

TEST(VariantToolkit, ToolkitColoursKeepTheirChannels)
{
    const Variant value(wxColour(0x10, 0x20, 0x30, 0xFF));
    EXPECT_EQ(Variant::Kind::Colour, value.kind());
    // The text puts alpha first, while the wxColour constructor takes it last: 0xFF moves from the
    // end to the front.
    EXPECT_EQ(ulvo::String("#FF102030"), value.toString());
    const auto colour = Variant(value.toString()).toColour();
    EXPECT_EQ((ulvo::ColourRgba<unsigned char>{0x10, 0x20, 0x30, 0xFF}), colour);
    // Six digits carry no alpha, and the result is 0, not 0xFF.
    EXPECT_EQ(0u, Variant("#102030").toColour().alpha);
}

// Icon sources draw with the toolkit, so icons in Variants are tried here.
TEST(VariantToolkit, IconsAreKeptButNeverEqualOrOrdered)
{
    // Shared ownership lets the test count the holders and recognise the same source after
    // copying.
    const auto source = std::make_shared<ulvo::gui::wx::IconSourceFixed>(wxBitmap(4, 4));
    const ulvo::gui::wx::Icon icon(source, "name");
    const Variant value(icon);
    const Variant copy = value;
    EXPECT_EQ(source, copy.toIcon().source());
    EXPECT_EQ(ulvo::String("name"), copy.toIcon().name());
    // Temporary icons from the two checks above are gone by now, so only lasting owners are
    // counted.
    EXPECT_EQ(4, source.use_count()); // ours, the icon and one per Variant
    EXPECT_FALSE(value.equals(copy));
    EXPECT_THROW(value.compare(copy), ComparisonException);
    ulvo::gui::wx::Icon out;
    EXPECT_TRUE(value.toIcon(out));
    EXPECT_EQ(source, out.source());
    EXPECT_FALSE(Variant(1).toIcon(out));
    EXPECT_TRUE(Variant(1).toIcon().isEmpty());
}

} // namespace
