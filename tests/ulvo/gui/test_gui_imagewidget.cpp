/*
 * Checks which bitmap an image widget takes from its icon, where it paints it, and how bitmaps
 * pass through the XML archive. The widget tests use an icon source that paints a red square of
 * whatever size is asked for, so the bitmap's size tells which request was made and the colours
 * tell where it landed. The archive tests pair a save helper with a load helper; both enter the
 * same child element, so the text written by one can be read by the other.
 */
#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_bitmapserialize.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_imagewidget.h"

#include "shown_frame_fixture.h"

#include <wx/log.h>
#include <wx/rawbmp.h>

#include <memory>

namespace
{

namespace uw = ulvo::gui::wx;

// A red square of 16 pixels at 100 %, larger at larger scales; any size when fitted.
class SquareIconSource : public uw::IconSource
{
public:
    wxBitmap bitmap(int percent) override { return square(wxSize(16 * percent / 100, 16 * percent / 100)); }
    wxBitmap scaledInside(const wxSize& size) override { return square(size); }
    // Identity comparison: icons from two squareIcon() calls hold different sources and so count
    // as different.
    bool equals(const uw::IconSource& other) const override { return &other == this; }

private:
    static wxBitmap square(const wxSize& size)
    {
        wxImage image(size);
        image.SetRGB(wxRect(size), 255, 0, 0);
        return wxBitmap(image);
    }
};

uw::Icon squareIcon()
{
    return uw::Icon(std::make_shared<SquareIconSource>());
}

class ImageWidgetTest : public ShownFrameFixture
{
};

TEST_F(ImageWidgetTest, NaturalSizeFollowsTheResolutionAndIsTheMinimum)
{
    // 144 dpi is 150 % of the 96 dpi base, so the source is asked for 16 * 150 / 100 = 24 pixels.
    // The scope must be open before the widget is built, and dpi150 is declared first so that it
    // outlives the scope using it.
    const uw::FixedDpiSource dpi150(144);
    const uw::ScopedDpiSource scoped(dpi150);
    auto* widget = new uw::ImageWidget(frame, squareIcon());
    EXPECT_EQ(widget->bitmap().GetSize(), wxSize(24, 24));
    EXPECT_EQ(widget->GetMinSize(), wxSize(24, 24));
}

TEST_F(ImageWidgetTest, StretchingFitsTheWidgetAndLeavesTheMinimumAlone)
{
    // Starting from an empty icon shows that a widget without a picture is valid. The minimum
    // stays wxDefaultSize afterwards because stretching was on before the icon arrived.
    auto* widget = new uw::ImageWidget(frame, uw::Icon());
    EXPECT_FALSE(widget->bitmap().IsOk());
    widget->setStretch();
    widget->setIcon(squareIcon());
    widget->SetSize(40, 30);
    EXPECT_EQ(widget->bitmap().GetSize(), wxSize(40, 30));
    EXPECT_EQ(widget->GetMinSize(), wxDefaultSize);
}

TEST_F(ImageWidgetTest, ThePictureIsDrawnCentred)
{
    auto* widget = new uw::ImageWidget(frame, squareIcon());
    widget->SetBackgroundColour(wxColour(0, 0, 255));
    widget->SetSize(0, 0, 40, 40);
    settle();
    const wxImage image = capture(widget);
    // The 16 pixel square in 40 pixels leaves (40 - 16) / 2 = 12 on each side, so red covers 12 to
    // 27 and the probes sit on both sides of each edge.
    EXPECT_EQ(pixelText(image, 11, 11), "#0000FF");
    EXPECT_EQ(pixelText(image, 12, 12), "#FF0000");
    EXPECT_EQ(pixelText(image, 27, 27), "#FF0000");
    EXPECT_EQ(pixelText(image, 28, 28), "#0000FF");
}

// --- archive form -----------------------------------------------------------------------------

ulvo::String savedBitmapXml(wxBitmap bitmap)
{
    // The parameter is a copy because serialize() takes a modifiable reference, the same function
    // being used for saving and loading.
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"picture");
    ulvo::serialize(out, bitmap);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    return xml;
}

// A template so that one helper loads into a plain wxBitmap as well as into a shared pointer to
// one.
template<class T>
void loadBitmapXml(const ulvo::String& xml, T& bitmap)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"picture");
    ulvo::serialize(in, bitmap);
    in.leaveChild();
}

TEST(BitmapArchive, PixelsAndAlphaSurviveTheRoundTrip)
{
    wxImage image(4, 3);
    image.InitAlpha();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            image.SetRGB(x, y, x * 60, y * 100, 200);
            // Alpha falls by column: 255, 195, 135, 75. Both the opaque and the partly transparent
            // case are therefore in one picture.
            image.SetAlpha(x, y, static_cast<unsigned char>(255 - 60 * x));
        }
    wxBitmap loaded;
    loadBitmapXml(savedBitmapXml(wxBitmap(image, 32)), loaded);
    ASSERT_TRUE(loaded.IsOk());
    EXPECT_EQ(loaded.GetSize(), wxSize(4, 3));
    const wxImage back = loaded.ConvertToImage();
    ASSERT_TRUE(back.HasAlpha());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(back.GetAlpha(x, y), image.GetAlpha(x, y)) << x << "," << y;
            // Colour is compared for opaque pixels alone, here column 0, since bitmaps that store
            // premultiplied colour round it where alpha is lower.
            if (image.GetAlpha(x, y) == 255)
            {
                EXPECT_EQ(back.GetRed(x, y), image.GetRed(x, y)) << x << "," << y;
            }
        }
}

TEST(BitmapArchive, NullEmptyDamagedAndLegacyForms)
{
    EXPECT_EQ(savedBitmapXml(wxBitmap()).Find("data"), wxNOT_FOUND);

    wxBitmap bitmap(5, 5);
    loadBitmapXml(ulvo::String("<picture><data></data></picture>"), bitmap);
    EXPECT_FALSE(bitmap.IsOk()) << "empty data";
    // The load before has cleared the bitmap, so a valid one is needed again to show that a
    // missing element clears it too.
    bitmap = wxBitmap(5, 5);
    loadBitmapXml(ulvo::String("<picture/>"), bitmap);
    EXPECT_FALSE(bitmap.IsOk()) << "no data";
    loadBitmapXml(ulvo::String("<picture><data>bm90IGEgcGljdHVyZQ==</data></picture>"), bitmap);
    EXPECT_FALSE(bitmap.IsOk()) << "not a PNG";
    loadBitmapXml(ulvo::String("<picture><data>!!</data></picture>"), bitmap);
    EXPECT_FALSE(bitmap.IsOk()) << "not Base64";

    bitmap = wxBitmap(5, 5);
    wxLogNull quiet;
    // The same data without a name clears the bitmap above, so it is the name that makes the
    // loader leave the target alone.
    loadBitmapXml(ulvo::String("<picture><name>old_logo</name><data>!!</data></picture>"), bitmap);
    EXPECT_TRUE(bitmap.IsOk()) << "a named resource leaves the bitmap as it was";

    std::shared_ptr<wxBitmap> shared = std::make_shared<wxBitmap>(2, 2);
    loadBitmapXml(ulvo::String("<picture><data>!!</data></picture>"), shared);
    EXPECT_EQ(shared, nullptr);
    // The pointer is null after the failed load, so a good picture must also create the bitmap it
    // is to point to.
    loadBitmapXml(savedBitmapXml(wxBitmap(3, 2)), shared);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetSize(), wxSize(3, 2));
}

} // namespace
