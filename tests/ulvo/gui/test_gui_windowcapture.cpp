/*
 * Captures live windows into bitmaps and checks size and colour at chosen pixels, covering
 * overlapping and hidden children, paint handlers, a fresh resize and the clipboard. The fixture
 * shows a frame with one coloured panel; tests add child panels, let pending events run where the
 * screen has to catch up, then capture and sample. Sample points are relative to the captured
 * window, not to the screen.
 */
#include "ulvo_gui_wx_windowcapture.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <memory>

namespace
{

using ulvo::gui::wx::captureWindow;

// A shown frame whose whole client area is a panel of one colour.
class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "capture", wxDefaultPosition, wxSize(300, 200));
        // A frame stretches its only child over the client area, so this size does not last; tests
        // ask the panel for its actual size.
        panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(240, 160));
        panel->SetBackgroundColour(wxColour(200, 30, 40));
        frame->Show();
        settle();
    }
    // Destroying the frame also destroys the panel and the children made on it, so tests never
    // delete those themselves.
    void TearDown() override { frame->Destroy(); }

    // Showing and painting depend on events that arrive a little later, so one yield may not be
    // enough. Twenty rounds with 5 ms pauses give them at least about 100 ms.
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
        {
            wxYield();
            wxMilliSleep(5);
        }
    }

    // Positions are relative to the panel, and the panel owns the new window. Children made later
    // are expected on top where they overlap.
    wxPanel* child(const wxColour& colour, wxPoint at, wxSize size)
    {
        auto* window = new wxPanel(panel, wxID_ANY, at, size);
        window->SetBackgroundColour(colour);
        return window;
    }

    wxImage capture(wxWindow* window)
    {
        wxBitmap bitmap;
        captureWindow(window, bitmap);
        // An ASSERT cannot be used in a function that returns a value, so a bad bitmap is recorded
        // here and the test carries on.
        EXPECT_TRUE(bitmap.IsOk());
        return bitmap.ConvertToImage();
    }

    // Builds the colour from red, green and blue alone, leaving it opaque like the colours it is
    // compared with.
    static wxColour at(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(CaptureTest, PanelOfOneColourGivesAPictureOfItsSizeInThatColour)
{
    const wxImage image = capture(panel);
    ASSERT_EQ(wxSize(image.GetWidth(), image.GetHeight()), panel->GetSize());
    EXPECT_EQ(at(image, image.GetWidth() / 2, image.GetHeight() / 2), wxColour(200, 30, 40));
}

TEST_F(CaptureTest, UpperChildCoversTheLowerOneAndHiddenChildrenAreLeftOut)
{
    // Blue covers 20 to 119 both ways, green x 70 to 169 and y 70 to 129, so (100, 100) lies in
    // both and (160, 100) in green alone.
    child(wxColour(0, 0, 255), wxPoint(20, 20), wxSize(100, 100));
    child(wxColour(0, 255, 0), wxPoint(70, 70), wxSize(100, 60));
    wxPanel* hidden = child(wxColour(255, 255, 0), wxPoint(150, 10), wxSize(60, 40));
    hidden->Hide();
    settle();

    const wxImage image = capture(panel);
    EXPECT_EQ(at(image, 40, 40), wxColour(0, 0, 255));
    EXPECT_EQ(at(image, 100, 100), wxColour(0, 255, 0)); // where both lie, the later one
    EXPECT_EQ(at(image, 160, 100), wxColour(0, 255, 0));
    // This point is inside the hidden panel's area, x 150 to 209 and y 10 to 49, so the colour of
    // the panel behind must show.
    EXPECT_EQ(at(image, 180, 30), wxColour(200, 30, 40));
}

TEST_F(CaptureTest, PaintHandlersDrawIntoThePicture)
{
    wxPanel* painted = child(*wxWHITE, wxPoint(10, 10), wxSize(50, 50));
    painted->Bind(wxEVT_PAINT,
                  [painted](wxPaintEvent&)
                  {
                      wxPaintDC dc(painted);
                      dc.SetBrush(wxBrush(wxColour(10, 20, 30)));
                      // Without a pen the rectangle has no outline, so it is filled with the brush
                      // colour up to its edge.
                      dc.SetPen(*wxTRANSPARENT_PEN);
                      dc.DrawRectangle(0, 0, 50, 25);
                  });
    settle();
    const wxImage image = capture(panel);
    // The child starts at (10, 10) and its handler fills the upper 25 rows, which are rows 10 to
    // 34 of the picture; row 20 is among them.
    EXPECT_EQ(at(image, 35, 20), wxColour(10, 20, 30));
}

// Printing and thumbnails capture a window right after giving it a size, before any layout pass.
TEST_F(CaptureTest, AWindowResizedJustBeforeIsDrawnAtItsNewSize)
{
    wxPanel* fresh = child(wxColour(0, 0, 255), wxPoint(10, 10), wxSize(40, 40));
    fresh->SetSize(120, 90);
    const wxImage image = capture(fresh);
    ASSERT_EQ(wxSize(image.GetWidth(), image.GetHeight()), wxSize(120, 90));
    // (110, 80) lies outside the old 40 by 40 area, so a picture drawn at the former size would
    // fail here.
    EXPECT_EQ(at(image, 110, 80), wxColour(0, 0, 255));
}

TEST_F(CaptureTest, CopyPutsThePictureOnTheClipboard)
{
    ulvo::gui::wx::copyWindowToClipboard(panel);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject received;
    // The result is kept and asserted only after Close(), because a failing ASSERT returns at once
    // and would leave the clipboard open.
    const bool got = wxTheClipboard->GetData(received);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    const wxImage image = received.GetBitmap().ConvertToImage();
    ASSERT_EQ(wxSize(image.GetWidth(), image.GetHeight()), panel->GetSize());
    EXPECT_EQ(at(image, 120, 80), wxColour(200, 30, 40));
}

} // namespace
