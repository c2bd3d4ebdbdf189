/*
 * Holds the text line functions to the results of wxDC, first for measured widths and then for
 * drawn pixels. Each text is run through several fonts, and the toolkit's answer is computed on
 * the spot, so no widths or pictures are stored that would depend on the installed fonts.
 */
#include "ulvo_gui_wx_textline.h"

#include "same_pixels.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

namespace
{

using ulvo::String;
using ulvo::testing::samePixels;

const String kTexts[] = {L"Engine speed", L"0050000.3", L"\u0394p \u00b0C \u2026",
                         L"\u0410\u0411\u0412 mixed \u03b1\u03b2", L"x"};

// The same as the toolkit's own measures, so layouts made with either agree to the pixel.
TEST(TextLineTest, MeasuresAsTheToolkitDoes)
{
    wxBitmap bitmap(200, 40, 24);
    wxMemoryDC dc(bitmap);
    for (const wxFont& font : {*wxNORMAL_FONT, wxFont(wxFontInfo(13).Bold()), wxFont(wxFontInfo(9).Italic())})
    {
        dc.SetFont(font);
        for (const String& text : kTexts)
        {
            EXPECT_EQ(ulvo::gui::wx::textLineExtent(dc, text), dc.GetTextExtent(text)) << text;
            // Entry i is the width of the text up to and including character i, so the widths are
            // cumulative and the vectors must also agree in length.
            wxArrayInt expected;
            dc.GetPartialTextExtents(text, expected);
            EXPECT_EQ(ulvo::gui::wx::textLineHeadWidths(dc, text),
                      std::vector<int>(expected.begin(), expected.end()))
                << text;
        }
    }
}

// Draws the same scene either way; ownDrawing changes nothing but the final call, so any differing
// pixel comes from the text drawing.
wxImage drawnWith(bool ownDrawing, const String& text, const wxFont& font, int mode)
{
    wxBitmap bitmap(220, 40, 24);
    {
        // The inner scope destroys the DC, which releases the bitmap before it is converted to an
        // image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(wxColour(200, 30, 60));
        dc.SetTextBackground(*wxYELLOW);
        dc.SetBackgroundMode(mode);
        // With this origin the text asked for at (7, 5) lands at (10, 7), so drawing that ignored
        // the origin would show up as a difference.
        dc.SetDeviceOrigin(3, 2);
        if (ownDrawing)
            ulvo::gui::wx::drawTextLine(dc, text, 7, 5);
        else
            dc.DrawText(text, 7, 5);
    }
    return bitmap.ConvertToImage();
}

TEST(TextLineTest, DrawsTheToolkitsPixels)
{
    const wxFont underlined = wxFont(wxFontInfo(11).Underlined());
    for (const wxFont& font : {*wxNORMAL_FONT, wxFont(wxFontInfo(13).Bold()), underlined})
        for (const int mode : {wxBRUSHSTYLE_TRANSPARENT, wxBRUSHSTYLE_SOLID})
            for (const String& text : kTexts)
                EXPECT_TRUE(samePixels(drawnWith(true, text, font, mode), drawnWith(false, text, font, mode)))
                    << text << " " << font.GetNativeFontInfoDesc() << " " << mode;
}

} // namespace
