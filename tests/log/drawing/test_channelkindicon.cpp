#include "log_channelkindicon.h"

#include "ulvo_gui_wx_programresources.h"

#include "icon_test_images.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace
{

TEST(ChannelKindIconLayout, ShiftsTheTextAndPlacesSwatchAndIcon)
{
    const wxRect cell(10, 20, 200, 30);
    const struct
    {
        unsigned scale;
        int indent;
        int kind;
        bool showSwatch;
        int textX;
        wxRect swatch;
        int iconY;
    } cases[] = {
        // Logged channel with swatch: icon space 19, swatch 10 at x + indent + 19.
        {100, 2, 2, true, 10 + 19 + 2 + 10 + 2, wxRect(10 + 2 + 19, 30, 10, 10), 25},
        {100, 0, 3, false, 10 + 19, wxRect(), 25},
        // No kind: neither drawn, the text still moves by icon space and indent.
        {100, 4, 1, true, 10 + 19 + 4, wxRect(), 25},
        {100, 4, -1, true, 10 + 19 + 4, wxRect(), 25},
        // The time row takes room for a swatch but draws none.
        {100, 0, 8, true, 10 + 19 + 10, wxRect(), 25},
        // At 150 %: icon space 28, swatch 15, the indent scaled for the shift only.
        {150, 2, 5, true, 10 + 28 + 3 + 15 + 3, wxRect(10 + 2 + 28, 27, 15, 15), 21},
    };
    for (const auto& c : cases)
    {
        const ryn::ChannelKindIconLayout layout =
            ryn::layoutChannelKindIcon(c.scale, c.indent, c.kind, c.showSwatch, cell);
        EXPECT_EQ(layout.text.x, c.textX) << c.scale << " kind " << c.kind;
        EXPECT_EQ(layout.text.GetRight(), cell.GetRight()) << c.kind;
        EXPECT_EQ(layout.swatch, c.swatch) << c.scale << " kind " << c.kind;
        EXPECT_EQ(layout.icon, wxPoint(10, c.iconY)) << c.kind;
        EXPECT_EQ(ryn::channelKindIconWidth(c.scale, c.kind, c.indent),
                  c.kind == -1
                      ? c.textX - cell.x
                      : c.scale * 19 / 100 + c.scale * 10 / 100 + 2 * (c.indent * int(c.scale) / 100))
            << c.kind;
    }
}

TEST(ChannelKindIconNames, SixKindsHaveIcons)
{
    const struct
    {
        int kind;
        const char* name;
    } cases[] = {{2, "log-channel.png"}, {3, "formula.png"}, {4, "distance.png"}, {5, "adjustment.png"},
                 {6, "channels.png"},    {8, "timer.png"},   {9, "distance.png"}, {0, nullptr},
                 {1, nullptr},           {-1, nullptr},      {7, nullptr}};
    for (const auto& c : cases)
    {
        const char* name = ryn::channelKindIconName(c.kind);
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.kind;
        else
            EXPECT_EQ(name, nullptr) << c.kind;
    }
}

class ChannelKindBitmaps : public ulvo::testing::IconAppTest
{
protected:
    ChannelKindBitmaps() { app().resources().addTable(programImageResources()); }
};

TEST_F(ChannelKindBitmaps, ComeFromTheProgramPicturesAtEachScale)
{
    for (int kind : {2, 3, 4, 5, 6, 8, 9})
    {
        const wxBitmap normal = ryn::channelKindBitmap(kind, 100);
        ASSERT_TRUE(normal.IsOk()) << kind;
        EXPECT_EQ(normal.GetWidth(), 16) << kind;
        EXPECT_EQ(ryn::channelKindBitmap(kind, 150).GetWidth(), 24) << kind;
    }
    EXPECT_FALSE(ryn::channelKindBitmap(0, 100).IsOk());
}

TEST(ChannelSwatch, FramesTheColourWithBevels)
{
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    ryn::drawChannelSwatch(dc, wxRect(2, 2, 10, 10), wxColour(100, 0, 200));
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    const auto rgb = [&image](int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))
            .GetAsString(wxC2S_HTML_SYNTAX);
    };
    // Away from the corners, which the toolkit smooths: a black frame, the light bevel at the top
    // left, the dark one at the bottom right, the colour inside, white around.
    EXPECT_EQ(rgb(2, 6), "#000000");
    EXPECT_EQ(rgb(11, 6), "#000000");
    EXPECT_EQ(rgb(6, 11), "#000000");
    EXPECT_EQ(rgb(3, 6), "#A266DE");
    EXPECT_EQ(rgb(6, 3), "#A266DE");
    EXPECT_EQ(rgb(10, 6), "#5000A0");
    EXPECT_EQ(rgb(6, 10), "#5000A0");
    EXPECT_EQ(rgb(6, 6), "#6400C8");
    EXPECT_EQ(rgb(12, 6), "#FFFFFF");
}

} // namespace
