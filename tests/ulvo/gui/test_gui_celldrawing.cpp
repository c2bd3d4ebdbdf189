/*
 * Checks where a cell's label and check box are placed and how bold fonts are cached. The label
 * test passes in a made-up text measure, so its expected rectangles are plain arithmetic that
 * needs no font. The font test depends on the order of its calls, because a lookup also changes
 * which font is the oldest. The check box test needs a frame to ask the native renderer for the
 * box size.
 */
#include "ulvo_gui_wx_celldrawing.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/renderer.h>

#include <vector>

namespace
{

using ulvo::gui::wx::layoutCellLabel;

// Every character 7 x 13 pixels.
wxSize fakeExtent(const ulvo::String& text)
{
    return {7 * static_cast<int>(text.length()), 13};
}

TEST(CellLabelTest, AlignmentsPlaceTheTextWhereTheCellSays)
{
    const wxRect content(10, 20, 100, 30);
    struct Case
    {
        const char* text;
        int horizontal, vertical;
        bool ellipsize;
        wxRect rect;
        const wchar_t* shown;
    };
    // Alignment 0 is left or top, 1 centred, 2 right or bottom. Right: the 21 pixels of "abc"
    // start at 10 + 100 - 21 - 1 = 88. Bottom: 20 + 30 - 13 - 1 = 36. Centred: (30 - 13) / 2 loses
    // its half, giving 28. Sixteen letters need 112 pixels, so shortening keeps 13 of them and the
    // ellipsis: 14 * 7 = 98.
    const Case cases[] = {
        {"abc", 0, 0, false, content, L"abc"},
        // Right and bottom text end a pixel inside.
        {"abc", 2, 0, false, {88, 20, 21, 30}, L"abc"},
        {"abc", 0, 2, false, {10, 36, 100, 13}, L"abc"},
        {"abc", 2, 2, false, {88, 36, 21, 13}, L"abc"},
        {"abcd", 1, 1, false, {10, 28, 100, 13}, L"abcd"},
        // Too wide: centred text starts left of the content unless it is shortened.
        {"abcdefghijklmnop", 1, 0, false, {4, 20, 112, 30}, L"abcdefghijklmnop"},
        {"abcdefghijklmnop", 1, 0, true, content, L"abcdefghijklm\u2026"},
        {"abcdefghijklmnop", 2, 0, true, {11, 20, 98, 30}, L"abcdefghijklm\u2026"},
        {"abcdefghijklmnop", 0, 0, true, content, L"abcdefghijklm\u2026"},
        {"abc", 1, 1, true, {10, 28, 100, 13}, L"abc"},
    };
    for (const Case& c : cases)
    {
        const auto layout =
            layoutCellLabel(c.text, content, c.horizontal, c.vertical, c.ellipsize, fakeExtent);
        EXPECT_EQ(layout.rect, c.rect) << c.text << " " << c.horizontal << c.vertical << c.ellipsize;
        EXPECT_EQ(layout.text, c.shown) << c.text << " " << c.horizontal << c.vertical << c.ellipsize;
    }
    EXPECT_EQ(layoutCellLabel("a", content, 2, 1, false, fakeExtent).flags,
              wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL);
}

TEST(BoldFontCacheTest, KeepsEightFontsAndDropsTheLeastRecentlyUsed)
{
    std::vector<wxFont> fonts;
    for (int size = 8; size < 17; ++size)
        fonts.push_back(wxFont(wxFontInfo(size).Family(wxFONTFAMILY_SWISS)));
    const wxFont firstBold = ulvo::gui::wx::boldVariant(fonts[0]);
    EXPECT_EQ(firstBold.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(firstBold.GetPointSize(), 8);
    // Equal reference data means that the cached font itself came back, not a second font that
    // looks the same.
    EXPECT_EQ(ulvo::gui::wx::boldVariant(fonts[0]).GetRefData(), firstBold.GetRefData());

    // Seven more keep the first; the ninth pushes it out.
    std::vector<wxFont> bolds{firstBold};
    // Holding the bold fonts keeps their data alive, so a rebuilt font cannot land on the address
    // of a dropped one and pass for it.
    for (int k = 1; k < 8; ++k)
        bolds.push_back(ulvo::gui::wx::boldVariant(fonts[k]));
    // These two hits renew fonts 0 and 1, which leaves font 2 the oldest when font 8 arrives.
    EXPECT_EQ(ulvo::gui::wx::boldVariant(wxFont(fonts[0])).GetRefData(), firstBold.GetRefData());
    EXPECT_EQ(ulvo::gui::wx::boldVariant(fonts[1]).GetRefData(), bolds[1].GetRefData());
    ulvo::gui::wx::boldVariant(fonts[8]);
    EXPECT_EQ(ulvo::gui::wx::boldVariant(fonts[1]).GetRefData(), bolds[1].GetRefData());
    // Font 2 was the least recently used.
    EXPECT_NE(ulvo::gui::wx::boldVariant(fonts[2]).GetRefData(), bolds[2].GetRefData());
}

TEST(CellCheckBoxTest, CentredOrFivePixelsFromTheLeft)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "box");
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(frame);
    const wxRect cell(100, 50, 80, 40);
    const wxRect centred = ulvo::gui::wx::checkBoxRectInCell(cell, 1, frame);
    EXPECT_EQ(centred.GetSize(), box);
    EXPECT_EQ(centred.x, 100 + (80 - box.x) / 2);
    EXPECT_EQ(centred.y, 50 + (40 - box.y) / 2);
    for (int alignment : {0, 2})
    {
        const wxRect left = ulvo::gui::wx::checkBoxRectInCell(cell, alignment, frame);
        EXPECT_EQ(left.x, 105);
        EXPECT_EQ(left.y, centred.y);
    }
    frame->Destroy();
}

} // namespace
