#include "ulvo_gui_wx_bufferedpaintdc.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace
{

using ulvo::gui::wx::BufferedPaintDC;

wxBitmap bitmapOf(wxSize size, double scale)
{
    wxBitmap bitmap;
    bitmap.CreateWithDIPSize(size, scale, 32);
    return bitmap;
}

TEST(BufferedPaintDC, BufferGrowsButNeverShrinks)
{
    const struct
    {
        wxSize existing; // 0 x 0: no bitmap yet
        double existingScale;
        wxSize client;
        double scale;
        bool recreated;
        wxSize result;
    } cases[] = {
        {{0, 0}, 1.0, {0, 0}, 1.0, true, {16, 16}},        {{0, 0}, 1.0, {5, 300}, 1.0, true, {16, 300}},
        {{100, 50}, 1.0, {80, 40}, 1.0, false, {100, 50}}, {{100, 50}, 1.0, {100, 50}, 1.0, false, {100, 50}},
        {{100, 50}, 1.0, {101, 50}, 1.0, true, {101, 50}}, {{100, 50}, 1.0, {100, 51}, 1.0, true, {100, 51}},
        {{100, 50}, 1.0, {100, 50}, 2.0, true, {100, 50}},
    };
    for (const auto& c : cases)
    {
        wxBitmap buffer = c.existing.x ? bitmapOf(c.existing, c.existingScale) : wxBitmap();
        EXPECT_EQ(BufferedPaintDC::prepareBuffer(buffer, c.client, c.scale), c.recreated);
        ASSERT_TRUE(buffer.IsOk());
        EXPECT_EQ(buffer.GetLogicalSize(), c.result);
        EXPECT_EQ(buffer.GetScaleFactor(), c.scale);
    }
}

TEST(BufferedPaintDC, PaintHandlerDrawsThroughTheKeptBuffer)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "paint", wxDefaultPosition, wxSize(200, 120));
    auto* window = new wxWindow(frame, wxID_ANY);
    wxBitmap buffer;
    int paints = 0;
    window->Bind(wxEVT_PAINT,
                 [&](wxPaintEvent&)
                 {
                     BufferedPaintDC dc(buffer, window);
                     dc.SetBackground(*wxRED_BRUSH);
                     dc.Clear();
                     ++paints;
                 });
    frame->Show();
    window->Refresh();
    wxStopWatch watch;
    while (paints == 0 && watch.Time() < 5000)
    {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_GT(paints, 0);
    ASSERT_TRUE(buffer.IsOk());
    const wxSize client = window->GetClientSize();
    EXPECT_GE(buffer.GetLogicalSize().x, std::max(client.x, 16));
    EXPECT_GE(buffer.GetLogicalSize().y, std::max(client.y, 16));
    frame->Destroy();
    wxYield();
}

} // namespace
