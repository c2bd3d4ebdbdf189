/*
 * Builds a small tree of overlapping panels on a real frame and checks both the screen positions
 * computed for them and which window is found under a point. The search is then repeated with a
 * window excluded, after the stacking order changes, under an overlay, and with a replacement
 * function installed.
 */
#include "dock_overlay.h"
#include "dock_windowatpoint.h"

#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/panel.h>

namespace
{

class WindowAtPointTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // The borders make a window's corner and its client origin differ, so mixing the two up
        // would fail the position test.
        outer = new wxPanel(frame, wxID_ANY, wxPoint(10, 20), wxSize(300, 200), wxBORDER_SIMPLE);
        inner = new wxPanel(outer, wxID_ANY, wxPoint(30, 40), wxSize(100, 80), wxBORDER_SUNKEN);
        // Added last, so on top where it overlaps the inner panel.
        above = new wxPanel(outer, wxID_ANY, wxPoint(100, 100), wxSize(60, 60));
        settle();
    }

    wxPanel* outer = nullptr;
    wxPanel* inner = nullptr;
    wxPanel* above = nullptr;
};

TEST_F(WindowAtPointTest, PlacesWindowsAsTheServerDoes)
{
    WindowScreenPositions positions;
    for (wxWindow* window : {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(outer),
                             static_cast<wxWindow*>(inner), static_cast<wxWindow*>(above)})
    {
        SCOPED_TRACE(window->GetClassInfo()->GetClassName());
        if (window != frame)
        {
            EXPECT_EQ(positions.rectOf(window), window->GetScreenRect());
        }
        EXPECT_EQ(positions.clientOriginOf(window), window->ClientToScreen(wxPoint(0, 0)));
    }
}

TEST_F(WindowAtPointTest, FindsTheTopmostInnermostWindowAndSkipsOverlaysAndTheExcluded)
{
    const wxPoint inInner = inner->ClientToScreen(wxPoint(10, 10));
    // In outer's client area inner spans x 30 to 129 and y 40 to 119, above 100 to 159 on both
    // axes. This point is (105, 105), inside both.
    const wxPoint inBoth = above->ClientToScreen(wxPoint(5, 5));
    const wxPoint inOuterOnly = outer->ClientToScreen(wxPoint(250, 10));
    EXPECT_EQ(windowAtPoint(inInner), inner);
    EXPECT_EQ(windowAtPoint(inBoth), above);
    EXPECT_EQ(windowAtPoint(inBoth, above), inner);
    EXPECT_EQ(windowAtPoint(inOuterOnly), outer);
    // Excluding a window rules out its children too, so neither outer nor inner is found.
    EXPECT_EQ(windowAtPoint(inInner, outer), frame);
    // Raised, the inner panel is on top where the two overlap.
    inner->Raise();
    settle();
    EXPECT_EQ(windowAtPoint(inBoth), inner);
    EXPECT_EQ(windowAtPoint(above->ClientToScreen(wxPoint(55, 55))), above);
    above->Raise();
    settle();

    forceDockOverlayCompositing(false);
    auto* overlay = new DockOverlay(frame, "DockHintFrame");
    overlay->SetSize(wxRect(inInner - wxPoint(5, 5), wxSize(20, 20)));
    overlay->Show();
    settle();
    EXPECT_EQ(windowAtPoint(inInner), inner);
    overlay->Destroy();
    forceDockOverlayCompositing(std::nullopt);

    setWindowAtPoint([this](const wxPoint&, const wxWindow*) { return above; });
    EXPECT_EQ(windowAtPoint(inOuterOnly), above);
    // An empty function brings the real search back; the lambda captures this and mustn't outlast
    // the test.
    setWindowAtPoint({});
    EXPECT_EQ(windowAtPoint(inOuterOnly), outer);
}

} // namespace
