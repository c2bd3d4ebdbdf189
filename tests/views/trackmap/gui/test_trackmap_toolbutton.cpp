/*
 * Checks how a tool button is drawn: the highlight colour, the place of the icon, and the pixels
 * that result. The two calculations are tested on plain values first; the drawing tests then paint
 * into a memory bitmap and read single pixels at the edges of the button and its icon.
 */
#include "trackmap_toolbutton.h"

#include "icon_test_images.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

namespace
{

using ryn::TrackToolButton;

TEST(TrackToolButtonHighlight, TakesThirtyPercentTowardTheForegroundTruncated)
{
    struct Case
    {
        wxColour background, foreground, expected;
    };
    // Each channel moves by 0.3 of the difference and drops the fraction: 255 - 76.5 = 178.5 gives
    // 178, 0 + 76.5 gives 76, and 200 - 30 gives 170.
    const Case cases[] = {
        {*wxWHITE, *wxBLACK, wxColour(178, 178, 178)},
        {*wxBLACK, *wxWHITE, wxColour(76, 76, 76)},
        {wxColour(10, 200, 0), wxColour(20, 100, 255), wxColour(13, 170, 76)},
    };
    for (const Case& c : cases)
    {
        const wxColour highlight = ryn::toolButtonHighlight(c.background, c.foreground);
        EXPECT_EQ(highlight, c.expected) << highlight.GetAsString(wxC2S_HTML_SYNTAX);
        EXPECT_EQ(highlight.Alpha(), wxALPHA_OPAQUE);
    }
}

TEST(TrackToolButtonIcon, CentresTheBitmapRoundingTowardZero)
{
    struct Case
    {
        int x, y, width, height, bitmap;
        wxPoint expected;
    };
    // The inset is half the spare room: (24 - 16) / 2 = 4 and (23 - 16) / 2 = 3, added to the
    // button's own corner, so 10 + 4 = 14 and 20 + 3 = 23.
    const Case cases[] = {
        {0, 0, 24, 24, 16, {4, 4}},
        {0, 0, 23, 23, 16, {3, 3}},
        {10, 20, 24, 23, 16, {14, 23}},
        // A bitmap larger than its button hangs over both sides; -1 / 2 rounds to 0, not -1.
        {0, 0, 15, 14, 16, {0, -1}},
    };
    for (const Case& c : cases)
    {
        TrackToolButton button;
        button.x = c.x;
        button.y = c.y;
        button.width = c.width;
        button.height = c.height;
        EXPECT_EQ(ryn::toolButtonIconOrigin(button, wxSize(c.bitmap, c.bitmap)), c.expected)
            << c.width << "x" << c.height;
    }
}

class TrackToolButtonDrawing : public ShownFrameFixture
{
protected:
    // The button drawn on a white window with black text, read back from the bitmap.
    wxImage drawn(const TrackToolButton& button)
    {
        frame->SetBackgroundColour(*wxWHITE);
        frame->SetForegroundColour(*wxBLACK);
        wxBitmap bitmap(40, 40, 24);
        {
            // The inner scope destroys the DC, which releases the bitmap before it is converted to
            // an image.
            wxMemoryDC dc(bitmap);
            // Blue is neither the window's colour nor the highlight, so a blue pixel is one that
            // the button left alone.
            dc.SetBackground(*wxBLUE_BRUSH);
            dc.Clear();
            ryn::drawToolButton(button, dc, frame);
        }
        return bitmap.ConvertToImage();
    }

    static TrackToolButton buttonAt(int x, int y, int size, bool highlighted)
    {
        TrackToolButton button;
        button.x = x;
        button.y = y;
        button.width = size;
        button.height = size;
        button.highlighted = highlighted;
        return button;
    }
};

TEST_F(TrackToolButtonDrawing, AnEmptyHighlightedButtonFillsOnlyItsRectangle)
{
    const TrackToolButton button = buttonAt(8, 8, 24, true);
    EXPECT_EQ(button.icon.getSize(frame), wxSize(0, 0));
    const wxImage image = drawn(button);
    EXPECT_EQ(pixel(image, 8, 8), wxColour(178, 178, 178)) << pixelText(image, 8, 8);
    // A button at 8 with a size of 24 covers pixels 8 to 31, so 7 and 32 must stay blue.
    EXPECT_EQ(pixel(image, 31, 31), wxColour(178, 178, 178)) << pixelText(image, 31, 31);
    EXPECT_EQ(pixel(image, 20, 20), wxColour(178, 178, 178)) << pixelText(image, 20, 20);
    EXPECT_EQ(pixel(image, 7, 8), *wxBLUE) << "no border is drawn";
    EXPECT_EQ(pixel(image, 32, 31), *wxBLUE);
}

TEST_F(TrackToolButtonDrawing, TheIconSitsCentredOverTheHighlightWithItsMaskKept)
{
    // A 16-pixel red icon whose top-left quarter is transparent.
    wxImage picture = ulvo::testing::solidIconImage(16, 16, *wxRED);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.SetAlpha(x, y, 0);
    struct Case
    {
        int size, inset;
        bool highlighted;
    };
    for (const Case c : {Case{24, 4, true}, Case{23, 3, true}, Case{24, 4, false}})
    {
        TrackToolButton button = buttonAt(5, 5, c.size, c.highlighted);
        button.icon = ulvo::gui::wx::Icon(wxBitmap(picture));
        ASSERT_EQ(button.icon.getSize(frame), wxSize(16, 16));
        const wxImage image = drawn(button);
        const wxColour under = c.highlighted ? wxColour(178, 178, 178) : *wxBLUE;
        // For size 24 the icon covers 5 + 4 = 9 to 24, for size 23 it covers 8 to 23. The pixels
        // just outside still lie within the button, so they show the highlight, or blue without
        // one.
        const int first = 5 + c.inset;
        const int last = first + 15;
        EXPECT_EQ(pixel(image, last, last), *wxRED) << c.size << ": " << pixelText(image, last, last);
        // The transparent quarter covers columns 0 to 7, so column 8 of the top row is the first
        // red one.
        EXPECT_EQ(pixel(image, first + 8, first), *wxRED) << c.size;
        EXPECT_EQ(pixel(image, first, first), under) << c.size << ": the mask shows what lies below";
        EXPECT_EQ(pixel(image, last + 1, last), under) << c.size << ": " << pixelText(image, last + 1, last);
        EXPECT_EQ(pixel(image, last, last + 1), under) << c.size;
        EXPECT_EQ(pixel(image, first - 1, first + 8), under) << c.size;
    }
}

} // namespace
