/*
 * Checks the overlay windows used for docking feedback, from the pure helpers that compute their
 * ring, shape and blended picture to the live windows. The helper tests need no host frame, while
 * the window tests share one and start with compositing forced off. A test that wants translucency
 * switches the override on before it constructs the overlay.
 */
#include "dock_hints.h"
#include "dock_overlay.h"
#include "dock_rubberband.h"
#include "dock_sashwindow.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace
{

TEST(DockOverlayRing, KeepsABandOfTheWidthInsideTheRectangle)
{
    // The rectangle covers x 10 to 39 and y 20 to 31. A band of 3 leaves a hole from x 13 to 36
    // and y 23 to 28, and the cases probe both sides of those borders.
    const wxRegion ring = dockOverlayRing(wxRect(10, 20, 30, 12), 3);
    struct Case
    {
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {10, 20, true},  {12, 22, true}, {13, 23, false}, {36, 28, false}, {37, 28, true},  {39, 31, true},
        {40, 31, false}, {9, 20, false}, {25, 22, true},  {25, 29, true},  {25, 28, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ring.Contains(c.x, c.y) == wxInRegion, c.inside) << c.x << "," << c.y;
}

TEST(DockOverlayRing, TooSmallForAHoleIsFilledAndEmptyStaysEmpty)
{
    // Two bands of 3 use up the whole width of 6, so no hole remains and the middle column belongs
    // to the region.
    const wxRegion solid = dockOverlayRing(wxRect(0, 0, 6, 40), 3);
    EXPECT_EQ(solid.Contains(3, 20), wxInRegion);
    EXPECT_TRUE(dockOverlayRing(wxRect(0, 0, 0, 5), 3).IsEmpty());
}

TEST(DockOverlayShape, FollowsTheAlphaOfTheBitmap)
{
    wxImage image(4, 2);
    image.InitAlpha();
    for (int x = 0; x < 4; ++x)
    {
        image.SetAlpha(x, 0, x < 2 ? 255 : 0);
        image.SetAlpha(x, 1, 128);
    }
    // Half-transparent pixels count as part of the shape; the fully transparent ones at x 2 and 3
    // of the first row do not.
    const wxRegion shape = dockOverlayShapeOfBitmap(wxBitmap(image));
    EXPECT_EQ(shape.Contains(0, 0), wxInRegion);
    EXPECT_EQ(shape.Contains(1, 0), wxInRegion);
    EXPECT_NE(shape.Contains(2, 0), wxInRegion);
    EXPECT_EQ(shape.Contains(3, 1), wxInRegion);
}

TEST(DockOverlayBlend, MovesEachChannelByTheShare)
{
    wxImage image(1, 1);
    image.SetRGB(0, 0, 0, 100, 255);
    const wxImage blended = dockOverlayBlend(wxBitmap(image), wxColour(255, 0, 255), 159).ConvertToImage();
    EXPECT_EQ(blended.GetRed(0, 0), 159);
    // 100 * 159 / 255 is 62 in whole numbers, so green falls to 38. Written as 100 * 96 / 255 it
    // would truncate to 37, so the form of the expression matters.
    EXPECT_EQ(blended.GetGreen(0, 0), 100 - 100 * 159 / 255);
    EXPECT_EQ(blended.GetBlue(0, 0), 255);
}

class DockOverlayWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forceDockOverlayCompositing(false);
        frame = new wxFrame(nullptr, wxID_ANY, "host");
    }
    void TearDown() override
    {
        frame->Destroy();
        // The override is global and would otherwise carry over into later tests.
        forceDockOverlayCompositing(std::nullopt);
    }
    wxFrame* frame = nullptr;
};

// The third argument is only the fallback, a ring if left out. With a compositor the mode is
// translucent even though Solid was asked for.
TEST_F(DockOverlayWindow, TakesItsFallbackWithoutACompositorAndNeverTheFocus)
{
    auto* ring = new DockOverlay(frame, "DockHintFrame");
    auto* bar = new DockOverlay(frame, "DockSashHint", DockOverlayMode::Solid);
    EXPECT_EQ(ring->mode(), DockOverlayMode::Ring);
    EXPECT_EQ(bar->mode(), DockOverlayMode::Solid);
    EXPECT_FALSE(ring->AcceptsFocus());
    EXPECT_EQ(ring->GetName(), "DockHintFrame");
    forceDockOverlayCompositing(true);
    auto* translucent = new DockOverlay(frame, "DragFrame", DockOverlayMode::Solid);
    EXPECT_EQ(translucent->mode(), DockOverlayMode::Translucent);
    for (wxWindow* w :
         {static_cast<wxWindow*>(ring), static_cast<wxWindow*>(bar), static_cast<wxWindow*>(translucent)})
        w->Destroy();
}

TEST_F(DockOverlayWindow, WithACompositorEachKindTakesItsOwnOpacity)
{
    forceDockOverlayCompositing(true);
    const std::pair<DockOverlay*, int> cases[] = {
        {new DockHintFrame(frame), 159},
        {new RubberHintFrame(frame), 159},
        {new DockSashHint(frame, wxRect(10, 10, 4, 100)), 127},
    };
    for (const auto& [overlay, alpha] : cases)
    {
        EXPECT_EQ(overlay->mode(), DockOverlayMode::Translucent) << overlay->GetName();
        // Reads the opacity from the GTK widget itself, so the value must have reached the native
        // window. 159 is about 0.62 and 127 about 0.50; the tolerance allows for rounding of
        // roughly two alpha steps.
        EXPECT_NEAR(gtk_widget_get_opacity(overlay->GetHandle()), alpha / 255.0, 0.01) << overlay->GetName();
        overlay->Destroy();
    }
}

TEST_F(DockOverlayWindow, StaysHiddenWhileItsAreaIsEmpty)
{
    auto* overlay = new DockOverlay(frame, "RubberHintFrame");
    // The window gets a real size first, so that the empty area alone keeps it hidden.
    overlay->SetSize(0, 0, 100, 80);
    overlay->setArea(wxRect(5, 5, 0, 0));
    overlay->Show();
    EXPECT_FALSE(overlay->IsShown());
    // The earlier Show() is remembered and takes effect once the area has a size. After
    // Show(false) a new area no longer brings the window up.
    overlay->setArea(wxRect(5, 5, 20, 10));
    EXPECT_TRUE(overlay->IsShown());
    overlay->Show(false);
    overlay->setArea(wxRect(5, 5, 30, 10));
    EXPECT_FALSE(overlay->IsShown());
    overlay->Destroy();
}

} // namespace
