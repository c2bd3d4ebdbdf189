/*
 * Checks the scroll bar skin as plain geometry and then as pixels, and the arrow bitmaps apart
 * from it. A skin is set up from a rectangle, an orientation, a range with a page and a position;
 * arrows, track, thumb and page areas are all derived from these. The paint tests draw such a skin
 * into a bitmap and compare single pixels with the skin's own colour table, so they hold no colour
 * values themselves.
 */
#include "ulvo_gui_wx_scrollarrows.h"
#include "ulvo_gui_wx_scrollbarskin.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace
{

using ulvo::gui::wx::ScrollBarSkin;

ScrollBarSkin skinOf(const wxRect& rect, int orientation, int position, int minimum, int maximum, int page)
{
    ScrollBarSkin skin;
    skin.setRect(rect);
    skin.setOrientation(orientation);
    skin.setRange(minimum, maximum, page);
    skin.setPosition(position);
    return skin;
}

TEST(ScrollBarSkin, GeometryOfATallBar)
{
    ScrollBarSkin skin = skinOf(wxRect(0, 0, 17, 100), wxVERTICAL, 0, 0, 99, 10);
    EXPECT_EQ(skin.thickness(), 17);
    // Both ends of the range count: 99 - 0 + 1 = 100.
    EXPECT_EQ(skin.count(), 100);
    EXPECT_EQ(skin.startArrowRect(), wxRect(0, 0, 17, 17));
    EXPECT_EQ(skin.endArrowRect(), wxRect(0, 83, 17, 17));
    EXPECT_EQ(skin.trackRect(), wxRect(0, 17, 17, 66));
    // In proportion the thumb would be 66 x 10 / 100 = 6 pixels long; it is drawn with 8 so that
    // it stays large enough.
    EXPECT_EQ(skin.thumbRect(), wxRect(0, 17, 17, 8));
    skin.setPosition(90);
    // At the last position the thumb ends flush with the track: 66 - 8 = 58.
    EXPECT_EQ(skin.thumbRect(), wxRect(0, 17 + 58, 17, 8));
    // Each page area shares one row with the thumb, which covers y 75..82: the area before it
    // covers y 17..75 and the one after it just y 82.
    EXPECT_EQ(skin.pageBeforeRect(), wxRect(0, 17, 17, 59));
    EXPECT_EQ(skin.pageAfterRect(), wxRect(0, 82, 17, 1));

    // A grabbed thumb sits at the drag offset.
    skin.setGrabbed(true);
    skin.setDragOffset(20);
    // The drag offset alone counts now, 17 + 20 = 37; the position is still 90.
    EXPECT_EQ(skin.thumbRect(), wxRect(0, 37, 17, 8));
}

TEST(ScrollBarSkin, GeometryOfAWideBarMirrorsTheTallOne)
{
    const ScrollBarSkin skin = skinOf(wxRect(10, 5, 100, 17), wxHORIZONTAL, 45, 0, 99, 10);
    EXPECT_EQ(skin.startArrowRect(), wxRect(10, 5, 17, 17));
    EXPECT_EQ(skin.endArrowRect(), wxRect(93, 5, 17, 17));
    EXPECT_EQ(skin.trackRect(), wxRect(27, 5, 66, 17));
    // Position 45 is half of the 90 possible ones, so the thumb moves half of its 58 pixels, 29.
    EXPECT_EQ(skin.thumbRect(), wxRect(27 + 29, 5, 8, 17));
}

TEST(ScrollBarSkin, ShortBarsKeepATrackInTheMiddle)
{
    // Below three times the thickness, 51 pixels here, the arrows give way: a 40-pixel bar would
    // keep only 6 for the track between full arrows, so they shrink to 11 and leave 18. At 10
    // pixels the track starts at 0.
    const struct
    {
        wxRect rect;
        int orientation;
        wxRect track;
    } cases[] = {
        {{0, 0, 17, 40}, wxVERTICAL, {0, 11, 17, 18}},
        {{0, 0, 40, 17}, wxHORIZONTAL, {11, 0, 18, 17}},
        {{0, 0, 17, 10}, wxVERTICAL, {0, 0, 17, 11}},
        {{0, 0, 17, 51}, wxVERTICAL, {0, 17, 17, 17}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skinOf(c.rect, c.orientation, 0, 0, 99, 10).trackRect(), c.track) << c.rect.height;
}

TEST(ScrollBarSkin, ScrollableOnlyWithARangeAsLargeAsThePage)
{
    // Maximum less minimum must be above zero and at least the page: 0..9 gives 9, too little for
    // a page of 10, while 0..10 is just enough. 5..5 is not scrollable even with page 0.
    const struct
    {
        int minimum, maximum, page;
        bool scrollable;
    } cases[] = {{0, 9, 10, false}, {0, 10, 10, true}, {5, 5, 0, false}, {0, 99, 10, true}, {0, 0, 0, false}};
    for (const auto& c : cases)
    {
        const ScrollBarSkin skin = skinOf(wxRect(0, 0, 17, 100), wxVERTICAL, 0, c.minimum, c.maximum, c.page);
        EXPECT_EQ(skin.isScrollable(), c.scrollable) << c.minimum << ".." << c.maximum << " page " << c.page;
    }
}

TEST(ScrollBarSkin, PositionsAndOffsetsConvertBothWays)
{
    // These conversions take the proportional thumb length of 6, not the drawn 8, so position 45
    // gives offset 30 here but 29 in thumbRect.
    const ScrollBarSkin skin = skinOf(wxRect(0, 0, 17, 100), wxVERTICAL, 0, 0, 99, 10);
    // Travel 66 - 10 x 66 / 100 = 60 pixels for 90 positions.
    const struct
    {
        int position, offset;
    } cases[] = {{0, 0}, {45, 30}, {90, 60}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(skin.offsetOfPosition(c.position), c.offset);
        EXPECT_EQ(skin.positionAtOffset(c.offset), c.position);
    }
    // Offsets count from the minimum, so position 5 of 5..104 lies at the track's start.
    const ScrollBarSkin shifted = skinOf(wxRect(0, 0, 17, 100), wxVERTICAL, 0, 5, 104, 10);
    EXPECT_EQ(shifted.offsetOfPosition(5), 0);
    EXPECT_EQ(shifted.positionAtOffset(0), 5);

    // Nothing to travel: everything is 0.
    const ScrollBarSkin full = skinOf(wxRect(0, 0, 17, 100), wxVERTICAL, 0, 0, 9, 10);
    EXPECT_EQ(full.offsetOfPosition(5), 0);
    EXPECT_EQ(full.positionAtOffset(30), 0);
}

// Paints a 17 x 100 bar on white and reads pixels back.
class ScrollBarSkinPaintTest : public ::testing::Test
{
protected:
    ScrollBarSkinPaintTest() : m_frame(new wxFrame(nullptr, wxID_ANY, "skin")) {}
    ~ScrollBarSkinPaintTest() override { m_frame->Destroy(); }

    wxImage paint(const ScrollBarSkin& skin, const wxPoint& pointer)
    {
        wxBitmap bitmap(17, 100, 24);
        {
            // The inner block ends the DC before the bitmap is converted, since a bitmap still
            // selected into a memory DC must not be read.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            skin.paint(m_frame, dc, pointer);
        }
        return bitmap.ConvertToImage();
    }

    static wxColour at(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    static const wxColour& colour(int index) { return ScrollBarSkin::colour(index); }

    wxFrame* m_frame;
};

TEST_F(ScrollBarSkinPaintTest, ThumbColourFollowsTheShrunkThumb)
{
    ScrollBarSkin skin = skinOf(wxRect(0, 0, 17, 100), wxVERTICAL, 0, 0, 99, 10);
    const wxPoint away(-50, -50);
    // The thumb spans y 17..24, shrunk by 3 pixels on each side.
    const wxImage plain = paint(skin, away);
    EXPECT_EQ(at(plain, 8, 20), colour(ScrollBarSkin::Thumb));
    EXPECT_EQ(at(plain, 1, 20), colour(ScrollBarSkin::Background));
    EXPECT_EQ(at(plain, 8, 50), colour(ScrollBarSkin::Background));
    EXPECT_EQ(at(paint(skin, wxPoint(8, 20)), 8, 20), colour(ScrollBarSkin::ThumbHot));
    // The side margin is outside the thumb.
    EXPECT_EQ(at(paint(skin, wxPoint(1, 20)), 8, 20), colour(ScrollBarSkin::Thumb));
    // The pointer is away on purpose: during a drag the grabbed colour stays wherever the pointer
    // goes. Offset 0 keeps the thumb under the probed pixel.
    skin.setGrabbed(true);
    skin.setDragOffset(0);
    EXPECT_EQ(at(paint(skin, away), 8, 20), colour(ScrollBarSkin::ThumbGrabbed));
}

TEST_F(ScrollBarSkinPaintTest, ArrowsTakeTheHotColourUnderThePointer)
{
    const ScrollBarSkin skin = skinOf(wxRect(0, 0, 17, 100), wxVERTICAL, 0, 0, 99, 10);
    // Inside the up arrow's triangle (3,11) (8,6) (13,11) and the down arrow's at the bottom.
    const wxImage hotStart = paint(skin, wxPoint(2, 2));
    EXPECT_EQ(at(hotStart, 8, 10), colour(ScrollBarSkin::ArrowHot));
    EXPECT_EQ(at(hotStart, 8, 83 + 6), colour(ScrollBarSkin::ArrowColour));
    const wxImage hotEnd = paint(skin, wxPoint(2, 98));
    EXPECT_EQ(at(hotEnd, 8, 10), colour(ScrollBarSkin::ArrowColour));
    EXPECT_EQ(at(hotEnd, 8, 83 + 6), colour(ScrollBarSkin::ArrowHot));
}

TEST_F(ScrollBarSkinPaintTest, ABarWithNothingToScrollDrawsNothing)
{
    // Not even the background is painted, so the caller's white remains. The pointer at (0,0) is
    // over the start arrow, which stays undrawn too.
    const wxImage image = paint(skinOf(wxRect(0, 0, 17, 100), wxVERTICAL, 0, 0, 9, 10), wxPoint());
    for (const wxPoint& probe : {wxPoint(0, 0), wxPoint(8, 10), wxPoint(8, 20), wxPoint(16, 99)})
        EXPECT_EQ(at(image, probe.x, probe.y), *wxWHITE);
}

TEST(ScrollArrows, EachArrowIsOnePathBuiltOncePerColour)
{
    using ulvo::gui::wx::ScrollArrow;
    // The pairs after the first are relative: 3,11 then 5,-5 then 5,5 visits (3,11), (8,6) and
    // (13,11).
    EXPECT_STREQ(ulvo::gui::wx::scrollArrowPath(ScrollArrow::Up), "m 3,11 5,-5 5,5 z");
    EXPECT_STREQ(ulvo::gui::wx::scrollArrowPath(ScrollArrow::Down), "m 3,5 5,5 5,-5 z");
    EXPECT_STREQ(ulvo::gui::wx::scrollArrowPath(ScrollArrow::Left), "m 11,3 -5,5 5,5 z");
    EXPECT_STREQ(ulvo::gui::wx::scrollArrowPath(ScrollArrow::Right), "m 5,3 5,5 -5,5 z");

    const wxBitmap first = ulvo::gui::wx::scrollArrowBitmap(ScrollArrow::Right, *wxRED, nullptr);
    ASSERT_TRUE(first.IsOk());
    EXPECT_EQ(first.GetLogicalSize(), wxSize(16, 16));
    // IsSameAs compares shared bitmap data, not pixels, so it holds only if the second call
    // returns the stored bitmap. Another colour must get its own.
    EXPECT_TRUE(first.IsSameAs(ulvo::gui::wx::scrollArrowBitmap(ScrollArrow::Right, *wxRED, nullptr)));
    EXPECT_FALSE(first.IsSameAs(ulvo::gui::wx::scrollArrowBitmap(ScrollArrow::Right, *wxBLUE, nullptr)));

    // The right arrow points right: filled at its base, clear beyond its tip.
    const wxImage image = first.ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    // The triangle is (5,3), (10,8), (5,13): x 6 lies just inside the base, x 12 beyond the tip.
    EXPECT_GT(image.GetAlpha(6, 8), 200);
    EXPECT_EQ(image.GetRed(6, 8), 255);
    EXPECT_EQ(image.GetAlpha(12, 8), 0);
    EXPECT_EQ(image.GetAlpha(1, 1), 0);
}

} // namespace
