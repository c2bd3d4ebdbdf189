/*
 * Tests the panel's focus rules, its background colour and its themed edit frame, plus the tree
 * expander drawing. Drawing is checked by painting into bitmaps and comparing single pixels or
 * whole images, with distances instead of fixed colours where the theme decides. Two small
 * subclasses switch the frame on and give access to it. The fixture sets up an application object
 * before the frame and removes it after, since focus changes reach the panels through it.
 */
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_paintoverride.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_themedborder.h"

#include "app_beside_suite.h"
#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace
{

namespace uw = ulvo::gui::wx;

// A panel with the edit frame, whose focus the test decides.
class FramedPanel : public uw::Panel
{
public:
    explicit FramedPanel(wxWindow* parent) : uw::Panel(parent, 0L) { m_themedBorder.enabled = true; }
    // Answering from a plain field lets a test draw the focused frame without real keyboard focus.
    bool HasFocus() const override { return focused; }
    const uw::ThemedBorder& border() const { return m_themedBorder; }
    bool focused = false;
};

// Unlike FramedPanel, this one leaves HasFocus to the base class and counts focus in its children
// as its own.
class FocusTrackingPanel : public uw::Panel
{
public:
    explicit FocusTrackingPanel(wxWindow* parent) : uw::Panel(parent, 0L)
    {
        m_themedBorder.enabled = true;
        m_focusIncludesChildren = true;
    }
    const uw::ThemedBorder& border() const { return m_themedBorder; }
};

// Adds up the differences of the three channels, from 0 for equal colours to 765 for black against
// white. The tests ask for more than 30, a clear difference under any theme colours.
int colourDistance(const wxColour& a, const wxColour& b)
{
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
}

// Compares three bytes per pixel and takes the length from the first image alone, so both must
// have the same size. Transparency is not compared.
bool panelImagesDiffer(const wxImage& a, const wxImage& b)
{
    const std::size_t bytes = std::size_t(a.GetWidth()) * a.GetHeight() * 3;
    return !std::equal(a.GetData(), a.GetData() + bytes, b.GetData());
}

class PanelTest : public ShownFrameFixture
{
protected:
    // An application object beside the suite's own, so panels hear focus changes.
    void SetUp() override
    {
        // The application object must exist before the frame and outlive it, so TearDown goes in
        // the opposite order.
        app.emplace();
        ShownFrameFixture::SetUp();
    }
    void TearDown() override
    {
        ShownFrameFixture::TearDown();
        app.reset();
    }

    // The frame drawn into a white picture of the panel's size.
    static wxImage drawnFrame(FramedPanel& panel)
    {
        wxBitmap bitmap(panel.GetClientSize());
        {
            // The inner block ends the device context and so releases the bitmap before it is
            // converted to an image.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            panel.border().paint(panel, dc);
        }
        return bitmap.ConvertToImage();
    }

    std::optional<AppBesideSuite<uw::App>> app;
};

TEST_F(PanelTest, FocusModeOverridesTheContainer)
{
    auto* panel = new uw::Panel(frame, 0L);
    // A child that can take focus matters here, because a wxPanel with such a child usually leaves
    // the focus to it; mode 0 has to override that.
    new wxTextCtrl(panel, wxID_ANY);
    panel->setFocusMode(1);
    EXPECT_FALSE(panel->AcceptsFocus());
    EXPECT_FALSE(panel->AcceptsFocusFromKeyboard());
    panel->setFocusMode(0);
    EXPECT_TRUE(panel->AcceptsFocus());
    EXPECT_TRUE(panel->AcceptsFocusFromKeyboard());
    panel->setFocusMode(-1);
    // Mode -1 returns to the toolkit's own rule, so the expected answer comes from an ordinary
    // panel with the same kind of child.
    auto* plain = new wxPanel(frame);
    new wxTextCtrl(plain, wxID_ANY);
    EXPECT_EQ(panel->AcceptsFocus(), plain->AcceptsFocus());
}

TEST_F(PanelTest, FollowsItsColourSourceUntilGivenAPlainColour)
{
    auto* panel = new uw::Panel(frame, 0L);
    uw::SmartColour preference(wxColour(10, 20, 30));
    // Passing the address ties the panel to the preference instead of copying its present colour.
    // Two later changes show that the tie outlasts the first update.
    panel->setBackground(uw::SmartColour(&preference));
    EXPECT_EQ(panel->GetBackgroundColour(), wxColour(10, 20, 30));

    preference.setColour(wxColour(200, 0, 0));
    EXPECT_EQ(panel->GetBackgroundColour(), wxColour(200, 0, 0));
    preference.setColour(wxColour(0, 200, 0));
    EXPECT_EQ(panel->GetBackgroundColour(), wxColour(0, 200, 0));
    EXPECT_EQ(panel->effectiveBackgroundColour(), wxColour(0, 200, 0));

    // Setting a plain colour cuts the tie, so the change to blue below must not reach the panel.
    panel->SetBackgroundColour(wxColour(1, 2, 3));
    preference.setColour(wxColour(0, 0, 200));
    EXPECT_EQ(panel->GetBackgroundColour(), wxColour(1, 2, 3));
}

TEST_F(PanelTest, InheritingColoursPaintsWithTheParentsBackground)
{
    frame->SetBackgroundColour(wxColour(40, 50, 60));
    auto* panel = new uw::Panel(frame, 0L);
    // Inheriting is off by default; once on, the effective colour is the frame's, although the
    // panel was given none itself.
    EXPECT_FALSE(panel->ShouldInheritColours());
    panel->setInheritColours(true);
    EXPECT_TRUE(panel->ShouldInheritColours());
    EXPECT_EQ(panel->effectiveBackgroundColour(), wxColour(40, 50, 60));
}

TEST_F(PanelTest, EditFrameShowsFocusedNormalAndDisabledStatesOnlyAtTheEdge)
{
    auto* panel = new FramedPanel(frame);
    // At 80 by 40, x 0 at half height lies on the left edge and (40, 20) in the middle, which must
    // stay white in all three states.
    panel->SetSize(80, 40);
    const wxImage normal = drawnFrame(*panel);
    panel->focused = true;
    const wxImage focused = drawnFrame(*panel);
    panel->focused = false;
    panel->Disable();
    const wxImage disabled = drawnFrame(*panel);

    // The frame covers the edge in a colour of its state and leaves the inside alone.
    const int mid = 20;
    EXPECT_GT(colourDistance(pixel(normal, 0, mid), *wxWHITE), 30);
    EXPECT_GT(colourDistance(pixel(normal, 0, mid), pixel(focused, 0, mid)), 30);
    // One differing byte is enough here, a weaker demand than the distance asked of the focused
    // frame.
    EXPECT_TRUE(panelImagesDiffer(normal, disabled));
    for (const wxImage* image : {&normal, &focused, &disabled})
        EXPECT_EQ(pixel(*image, 40, mid), *wxWHITE);
}

TEST_F(PanelTest, CapturedPanelShowsItsPaintHandlerInsideTheFrame)
{
    auto* panel = new FramedPanel(frame);
    panel->SetSize(80, 40);
    // The handler fills the whole panel with red, edge included, so an edge pixel that isn't red
    // proves that the frame still shows over the handler's drawing.
    panel->setPaintHandler(
        [](wxDC& dc)
        {
            dc.SetBrush(*wxRED_BRUSH);
            dc.SetPen(*wxRED_PEN);
            dc.DrawRectangle(0, 0, 80, 40);
        });
    settle();
    wxBitmap bitmap(80, 40);
    wxMemoryDC dc(bitmap);
    // The override is a local that lives to the end of the test, so it is in force while the panel
    // is captured.
    const uw::PaintOverride held(nullptr, panel, dc);
    const wxImage image = capture(panel);
    EXPECT_EQ(pixel(image, 40, 20), *wxRED);
    EXPECT_GT(colourDistance(pixel(image, 0, 20), *wxRED), 30);
}

TEST_F(PanelTest, FrameRedrawsWhenFocusEntersOrLeavesItsChildren)
{
    auto* panel = new FocusTrackingPanel(frame);
    auto* inside = new wxTextCtrl(panel, wxID_ANY);
    auto* outside = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 100));
    inside->SetFocus();
    settle();
    // Without real keyboard focus the checks below would say nothing about the panel, so the test
    // is skipped.
    if (wxWindow::FindFocus() != inside)
        GTEST_SKIP() << "the X server gives no keyboard focus";
    (*app)->focusChanged(outside, inside);
    // The focus is in the text control, yet the panel reports it as its own; lastFocusState shows
    // that the frame has taken note of it too.
    EXPECT_TRUE(panel->HasFocus());
    EXPECT_TRUE(panel->border().lastFocusState);

    outside->SetFocus();
    settle();
    (*app)->focusChanged(inside, outside);
    EXPECT_FALSE(panel->HasFocus());
    EXPECT_FALSE(panel->border().lastFocusState);
}

TEST_F(PanelTest, TreeExpanderIsTenPixelsScaledAndShowsItsState)
{
    EXPECT_EQ(uw::treeExpanderSize(frame), wxSize(10, 10));
    {
        // 144 dpi is one and a half times the usual 96, so 10 pixels become 15. The block limits
        // the changed resolution to this one check.
        uw::FixedDpiSource source(144);
        uw::ScopedDpiSource installed(source);
        EXPECT_EQ(uw::treeExpanderSize(frame), wxSize(15, 15));
    }
    const auto drawn = [this](int flags)
    {
        wxBitmap bitmap(16, 16);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            // The expander gets the pixels 3 to 12 of a 16-pixel bitmap, which leaves a margin;
            // the corner must therefore stay white.
            uw::drawTreeExpander(frame, dc, wxRect(3, 3, 10, 10), flags);
        }
        return bitmap.ConvertToImage();
    };
    const wxImage collapsed = drawn(0);
    const wxImage expanded = drawn(wxCONTROL_EXPANDED);
    EXPECT_TRUE(panelImagesDiffer(collapsed, expanded));
    EXPECT_EQ(pixel(collapsed, 0, 0), *wxWHITE);
}

} // namespace
