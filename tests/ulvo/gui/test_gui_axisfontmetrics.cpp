#include "ulvo_gui_wx_axisfontmetrics.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace
{

namespace uw = ulvo::gui::wx;

uw::AxisTickGenMetrics::Extent measured(const wxFont& font, const wxString& text)
{
    wxMemoryDC dc;
    dc.SetFont(font);
    const wxSize size = dc.GetTextExtent(text);
    return {size.x, size.y};
}

// Axes share what they measured per font: a label measured by one axis in one font must never
// answer for another font, and a new axis in the first font reads what the first one measured.
TEST(AxisFontMetrics, ExtentsAreThoseOfTheirOwnFontWhicheverAxisMeasuredFirst)
{
    const wxFont plain = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFont large = plain;
    large.SetPointSize(plain.GetPointSize() * 3);
    wxFont bold = plain.Bold();
    const wxString texts[] = {"0", "-12.5", "1000000", "W", "12:34.567"};
    for (const wxString& text : texts)
    {
        const auto first = uw::AxisTickGenMetricsWxFont(plain).textExtent(text);
        EXPECT_EQ(first.width, measured(plain, text).width) << text;
        EXPECT_EQ(first.height, measured(plain, text).height) << text;
        for (const wxFont& font : {large, bold, plain})
        {
            uw::AxisTickGenMetricsWxFont axis(font);
            axis.begin();
            const auto extent = axis.textExtent(text);
            axis.end();
            EXPECT_EQ(extent.width, measured(font, text).width) << text;
            EXPECT_EQ(extent.height, measured(font, text).height) << text;
        }
    }
    EXPECT_NE(uw::AxisTickGenMetricsWxFont(large).textExtent("1000000").width,
              uw::AxisTickGenMetricsWxFont(plain).textExtent("1000000").width);
}

} // namespace
