/*
 * Checks how a work page is drawn into a bitmap. Solid-coloured panes are put at known places and
 * the picture is sampled at fractions of its size, so the same points serve at any scale. Other
 * tests compare the page's state before and after, and the last one tries the highlight's blend
 * alone on a bare image.
 */
#include "workspace_gui_support.h"
#include "workspace_windowbitmap.h"

#include "dock_dockedwindow.h"

#include "ulvo_aggsurface.h"

#include <gtest/gtest.h>
#include <wx/scrolwin.h>

namespace
{

class WindowBitmapTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        makeDocumentPanel();
        page = document->currentWorkPage();
        ASSERT_NE(page, nullptr);
    }

    DockedWindow* colouredPane(const wxRect& rect, const wxColour& colour)
    {
        auto* view = new wstest::TestView(page->clientWindow());
        view->SetBackgroundColour(colour);
        auto* pane = new DockedWindow(view, L"pane");
        page->add(pane, DockPositionInside);
        pane->setRect(rect.x, rect.y, rect.width, rect.height, 3);
        page->layout();
        settle();
        return pane;
    }
    // Maps 0 to 1 onto the first to the last pixel: at a width of 1024, 0.05 gives x = 51.
    static wxColour at(const wxImage& image, double fx, double fy)
    {
        const int x = static_cast<int>(fx * (image.GetWidth() - 1));
        const int y = static_cast<int>(fy * (image.GetHeight() - 1));
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    static bool near(const wxColour& a, const wxColour& b)
    {
        return std::abs(a.Red() - b.Red()) < 40 && std::abs(a.Green() - b.Green()) < 40 &&
               std::abs(a.Blue() - b.Blue()) < 40;
    }

    WorkPage* page = nullptr;
};

TEST_F(WindowBitmapTest, APageIsCutToItsViewsScrolledOutOnesIncludedAndScaledKeepingItsAspect)
{
    const int visible = page->clientWindow()->GetClientSize().x;
    colouredPane({0, 0, 300, 200}, *wxRED);
    colouredPane({visible + 100, 200, 300, 200}, *wxBLUE);
    const wxRect bounds = page->layoutBounds();
    ASSERT_EQ(bounds.GetRight() + 1, visible + 400);

    // The width decides the scale and the height of 1 is not a limit. With a visible width of 624,
    // for instance, the content is 1024 by 400 and the picture 400 high.
    const wxBitmap shot = renderWindowToBitmap(page, wxSize(1024, 1));
    ASSERT_TRUE(shot.IsOk());
    EXPECT_EQ(shot.GetWidth(), 1024);
    EXPECT_EQ(shot.GetHeight(), static_cast<int>(1024.0 / (visible + 400) * 400));
    const wxImage image = shot.ConvertToImage();
    EXPECT_TRUE(near(at(image, 0.05, 0.1), *wxRED));
    EXPECT_TRUE(near(at(image, 0.97, 0.9), *wxBLUE));
    // Below the red view and left of the blue one lies the page itself.
    EXPECT_FALSE(near(at(image, 0.05, 0.9), *wxRED));
    EXPECT_FALSE(near(at(image, 0.05, 0.9), *wxBLUE));
}

TEST_F(WindowBitmapTest, AHiddenScrolledPageComesBackHiddenSizedAndScrolled)
{
    colouredPane({0, 0, 300, 200}, *wxRED);
    colouredPane({1500, 900, 300, 200}, *wxGREEN);
    auto* canvas = dynamic_cast<wxScrolledWindow*>(page->clientWindow());
    ASSERT_NE(canvas, nullptr);
    canvas->Scroll(5, 7);
    // Read back rather than taken as 5 and 7, because the canvas may limit the scroll to its
    // content.
    const wxPoint scrolled = canvas->GetViewStart();
    const wxSize size = page->GetSize();
    page->Hide();
    EXPECT_TRUE(renderWindowToBitmap(page, wxSize(640, 1)).IsOk());
    EXPECT_FALSE(page->IsShown());
    EXPECT_EQ(page->GetSize(), size);
    EXPECT_EQ(canvas->GetViewStart(), scrolled);
    EXPECT_FALSE(page->IsFrozen());
    EXPECT_FALSE(renderWindowToBitmap(page, wxSize(0, 1)).IsOk());
    EXPECT_FALSE(renderWindowToBitmap(nullptr, wxSize(640, 1)).IsOk());
}

// A tab never opened is still at the toolkit's default size, where GTK cannot fit its scroll bars.
TEST_F(WindowBitmapTest, APageNeverShownIsPicturedAtTheSizeOfThePageArea)
{
    WorkPage* background = document->createWorkPageTab(L"Background", {}, false, false);
    auto* pane = new DockedWindow(new wstest::TestView(background->clientWindow()), L"pane");
    background->add(pane, DockPositionInside);
    pane->setRect(0, 0, 300, 200, 3);
    ASSERT_FALSE(background->IsShown());
    EXPECT_TRUE(renderWindowToBitmap(background, wxSize(640, 1)).IsOk());
    EXPECT_FALSE(background->IsShown());
    // Unlike the hidden page above, which keeps its size, this one takes on the size of the
    // current page.
    EXPECT_EQ(background->GetSize(), page->GetSize());
}

TEST_F(WindowBitmapTest, TheHighlightedViewIsTintedBlue)
{
    DockedWindow* grey = colouredPane({0, 0, 300, 200}, wxColour(200, 200, 200));
    colouredPane({320, 0, 300, 200}, wxColour(200, 200, 200));
    const wxRect bounds = page->layoutBounds();
    // Asking for the layout's own width of 620 px keeps the scale at 1. The samples at 0.2 and 0.8
    // fall at x = 123 and 495, one inside each pane.
    const wxImage image = renderWindowToBitmap(page, wxSize(bounds.GetRight() + 1, 1), grey).ConvertToImage();
    const wxColour tinted = at(image, 0.2, 0.5);
    const wxColour plain = at(image, 0.8, 0.5);
    EXPECT_LT(tinted.Red(), plain.Red());
    EXPECT_GT(tinted.Blue(), tinted.Red() + 40);
}

TEST(SnapshotBlend, TheHighlightBlendsHalfTransparentBlueOverEachPixel)
{
    wxImage image(8, 8);
    image.SetRGB(wxRect(0, 0, 8, 8), 200, 100, 50);
    ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Rgb24);
    // The surface draws straight into the image's memory, at 24 bytes a row for 8 RGB pixels, so
    // the image has to outlive it.
    ASSERT_TRUE(surface.attach(image.GetData(), 8, 8, 8 * 3));
    // The edges at 2.5 and 6.5 cover pixels 3 to 5 fully and pixels 2 and 6 by half. With an alpha
    // of 127/255, red goes from 200 to 200 - 73 * 0.498 = 164, green from 100 to 113 and blue from
    // 50 to 152.
    ulvo::gui::fillRectAgg(surface, 2.5, 2.5, 6.5, 6.5, agg::rgba8(127, 127, 255, 127));
    // Inside, a full pixel is covered; outside nothing changes; the edge pixels get half.
    EXPECT_EQ(wxColour(image.GetRed(4, 4), image.GetGreen(4, 4), image.GetBlue(4, 4)),
              wxColour(164, 113, 152));
    EXPECT_EQ(wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)),
              wxColour(200, 100, 50));
    EXPECT_EQ(wxColour(image.GetRed(7, 4), image.GetGreen(7, 4), image.GetBlue(7, 4)),
              wxColour(200, 100, 50));
    // Half coverage halves the alpha, which puts red near 182, between the full blend and the
    // untouched 200.
    const int edge = image.GetRed(2, 4);
    EXPECT_GT(edge, 164);
    EXPECT_LT(edge, 200);
}

} // namespace
