#include "tqcore_ehlhistogramview.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>

namespace
{

class FixedColours : public tqcore::IEhlColours
{
public:
    ulvo::gui::wx::Colour systemColour(int number) const override
    {
        switch (number)
        {
        case kWindow:
            return {255, 255, 255};
        case kWindowText:
            return {0, 0, 0};
        default:
            return {200, 200, 200};
        }
    }
};

class EhlHistogramViewTest : public ShownFrameFixture
{
};

TEST_F(EhlHistogramViewTest, BarsFillTheirBinsToTheirHeights)
{
    static const FixedColours colours;
    auto* view = new tqcore::EHLHistogramView(frame, colours);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    tqcore::EHLHistogram histogram;
    histogram.binStart.raw = ulvocom::Var(1000, ulvocom::Var::kU16);
    histogram.binSize.raw = ulvocom::Var(500, ulvocom::Var::kU16);
    // 0 to 11 s with the margin: the second bar reaches 10/11 of the height, the first stays a line.
    histogram.bins = {0, 10000};
    view->setHistogram(histogram);
    view->setTitle(L"Coolant [C]");
    view->Refresh();
    settle();

    const wxImage image = capture(view);
    ASSERT_TRUE(image.IsOk());
    // Plot area from the layout the view shares with its pure function.
    const wxColour fill(109, 184, 255);
    const int mid = image.GetHeight() / 2;
    const int right = image.GetWidth() * 3 / 4;
    const int left = image.GetWidth() / 3;
    EXPECT_EQ(pixel(image, right, mid), fill) << pixelText(image, right, mid);
    EXPECT_NE(pixel(image, left, mid), fill) << pixelText(image, left, mid);
    EXPECT_EQ(pixel(image, 1, 1), wxColour(200, 200, 200));
}

} // namespace
