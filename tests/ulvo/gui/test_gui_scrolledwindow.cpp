/*
 * Drives a scrolled window inside a shown GTK frame and checks the bars, corner, border and view
 * position it derives from its style and virtual size. The fixture only builds the frame; a test
 * then calls make() with a style, and the helpers for bar sizes, pictures and clicks work on the
 * window that call leaves behind. With theme mode 1 the tests expect skinned bars, with mode 0 the
 * toolkit's own. Layout in GTK comes later than the calls that ask for it, so tests that depend on
 * pixels or allocations run the event loop before they look.
 */
#include "ulvo_gui_wx_scrolledwindow.h"

#include "ulvo_gui_wx_windowcapture.h"

#include "gui_pump.h"
#include "scoped_theme_mode.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <functional>
#include <utility>

namespace
{

using ulvo::gui::wx::ScrollBarSkin;
using ulvo::gui::wx::ScrolledWindow;

// A scrolled window of 200 x 150 at (10, 10) in a shown frame, scrolling 10 pixels a unit.
class ScrolledWindowTest : public ::testing::Test
{
protected:
    // Mode 1 is the one with skinned bars and a themed border; the native fixture below passes 0
    // instead.
    explicit ScrolledWindowTest(int themeMode = 1) : m_theme(themeMode)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "scrolled", wxPoint(40, 40), wxSize(320, 240));
        m_parent = new wxPanel(m_frame);
        m_frame->Show();
        // Lets the pending show and layout events run, so that a test starts from a frame that is
        // already up.
        wxYield();
    }
    ~ScrolledWindowTest() override
    {
        // A top-level window is deleted later, not inside this call, and takes the panel and any
        // scrolled window left in it along. That is why the tests free nothing themselves.
        m_frame->Destroy();
        wxYield();
    }

    // The panel owns the result. A second call only replaces m_window, so a test that makes
    // several windows has to destroy the earlier one itself.
    ScrolledWindow* make(long style)
    {
        m_window = new ScrolledWindow(m_parent, style);
        m_window->SetSize(10, 10, 200, 150);
        m_window->SetScrollRate(10, 10);
        // Bound after the first SetSize(), so the counter is not raised by the call above.
        m_window->Bind(wxEVT_SIZE,
                       [this](wxSizeEvent& event)
                       {
                           ++m_sizeEvents;
                           // A handler bound at run time is asked before the class's own event
                           // table; without Skip() the window would not see its own size events
                           // and could not lay out its bars there.
                           event.Skip();
                       });
        return m_window;
    }

    // Both helpers dereference the bar, so they may be called only while that bar exists; the
    // tests assert this first.
    int barWidth() const { return m_window->verticalBar()->GetSize().x; }
    int barHeight() const { return m_window->horizontalBar()->GetSize().y; }
    // The size the toolkit laid the window out at; 1 x 1 until it has.
    static wxSize allocatedSize(wxWindow* window)
    {
        GtkAllocation allocation;
        // GetSize() answers with the size that was asked for, while the allocation changes only
        // when GTK has run a layout pass. Comparing the two tells whether that pass has happened.
        gtk_widget_get_allocation(window->GetHandle(), &allocation);
        return wxSize(allocation.width, allocation.height);
    }

    // The picture covers the whole window with border and bars, so its pixels are addressed from
    // the window's outer corner and not from the client origin.
    wxImage picture() const
    {
        // The toolkit draws a window only once its layout is settled.
        for (int round = 0; round < 5; ++round)
        {
            wxYield();
            wxMilliSleep(10);
        }
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(m_window, bitmap, 24);
        return bitmap.ConvertToImage();
    }
    // Colours are compared as #RRGGBB text so that a failed check prints something readable.
    static wxString pixel(const wxImage& image, const wxPoint& at)
    {
        return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y))
            .GetAsString(wxC2S_HTML_SYNTAX);
    }
    static wxString html(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX); }

    // The events go straight to the window's handler and are processed before this returns, so the
    // effect can be checked on the next line. The point is relative to the clicked window.
    void click(wxWindow* window, const wxPoint& point)
    {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent event(type);
            event.SetPosition(point);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
    }

    // Declared first, so the mode is set before the constructor's body creates any window, and it
    // is given up only after the destructor's body has run.
    ScopedThemeMode m_theme;
    wxFrame* m_frame;
    wxPanel* m_parent;
    // Not owned, and null until make() is called.
    ScrolledWindow* m_window = nullptr;
    // Tests set this to zero right before the step whose size events they count.
    int m_sizeEvents = 0;
};

TEST_F(ScrolledWindowTest, BarComesAndGoesAsTheContentsCrossTheClientSize)
{
    make(wxVSCROLL | wxBORDER_NONE);
    EXPECT_EQ(m_window->verticalBar(), nullptr);
    EXPECT_EQ(m_window->GetClientSize(), wxSize(200, 150));

    m_sizeEvents = 0;
    // At 10 pixels a unit the height of 400 gives a range of 40 units, and the visible 150 pixels
    // give a thumb of 15. The width of 100 fits into 200, so no horizontal bar appears.
    m_window->SetVirtualSize(100, 400);
    ASSERT_NE(m_window->verticalBar(), nullptr);
    EXPECT_TRUE(m_window->verticalBar()->isSkinned());
    EXPECT_EQ(m_window->horizontalBar(), nullptr);
    EXPECT_EQ(m_window->GetClientSize(), wxSize(200 - barWidth(), 150));
    // The bar takes its width from the client area in one step: handlers that lay out contents on
    // a size event must run once, not once per intermediate size.
    EXPECT_EQ(m_sizeEvents, 1);
    EXPECT_EQ(m_window->verticalBar()->GetPosition(), wxPoint(200 - barWidth(), 0));
    EXPECT_EQ(m_window->verticalBar()->GetSize().y, 150);
    EXPECT_EQ(m_window->GetScrollRange(wxVERTICAL), 40);
    EXPECT_EQ(m_window->GetScrollThumb(wxVERTICAL), 15);

    m_sizeEvents = 0;
    // A height of 100 fits into 150 again, so the bar goes, its width returns to the client area
    // and the range falls back to 0.
    m_window->SetVirtualSize(100, 100);
    EXPECT_EQ(m_window->verticalBar(), nullptr);
    EXPECT_EQ(m_window->GetClientSize(), wxSize(200, 150));
    EXPECT_EQ(m_sizeEvents, 1);
    EXPECT_EQ(m_window->GetScrollRange(wxVERTICAL), 0);
}

TEST_F(ScrolledWindowTest, CornerBetweenTwoBarsIsFilled)
{
    make(wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
    // Red differs from the skin's background, so a corner left unpainted would show up in the
    // picture.
    m_window->SetBackgroundColour(*wxRED);
    m_window->SetVirtualSize(400, 400);
    ASSERT_NE(m_window->verticalBar(), nullptr);
    ASSERT_NE(m_window->horizontalBar(), nullptr);
    ASSERT_NE(m_window->corner(), nullptr);
    // The rectangle at the bottom right that neither bar reaches, as wide as the vertical bar and
    // as high as the horizontal one.
    const wxPoint corner(200 - barWidth(), 150 - barHeight());
    EXPECT_EQ(m_window->corner()->GetPosition(), corner);
    EXPECT_EQ(m_window->corner()->GetSize(), wxSize(barWidth(), barHeight()));
    EXPECT_EQ(m_window->GetClientSize(), wxSize(corner.x, corner.y));

    const wxImage image = picture();
    const wxString skinBackground = html(ScrollBarSkin::colour(ScrollBarSkin::Background));
    EXPECT_EQ(pixel(image, corner + wxPoint(barWidth() / 2, barHeight() / 2)), skinBackground);
    EXPECT_EQ(pixel(image, wxPoint(199, 149)), skinBackground);
    EXPECT_EQ(pixel(image, wxPoint(20, 20)), html(*wxRED));

    // Without a border the client origin is the window's outer corner, so the points used for the
    // picture serve for the hit test as well.
    EXPECT_EQ(m_window->HitTest(corner + wxPoint(2, 2)), wxHT_WINDOW_CORNER);
    EXPECT_EQ(m_window->HitTest(wxPoint(corner.x + 2, 20)), wxHT_WINDOW_VERT_SCROLLBAR);
    EXPECT_EQ(m_window->HitTest(wxPoint(20, corner.y + 2)), wxHT_WINDOW_HORZ_SCROLLBAR);
    EXPECT_EQ(m_window->HitTest(wxPoint(20, 20)), wxHT_WINDOW_INSIDE);

    // A width of 100 no longer needs the horizontal bar. The corner exists only between two bars,
    // so it goes too, and the vertical bar gets the full height of 150 back.
    m_window->SetVirtualSize(100, 400);
    EXPECT_EQ(m_window->horizontalBar(), nullptr);
    EXPECT_EQ(m_window->corner(), nullptr);
    EXPECT_EQ(m_window->verticalBar()->GetSize().y, 150);
}

// A window squeezed below the width or height of its bars before its page is laid out.
TEST_F(ScrolledWindowTest, AWindowSmallerThanItsBarsGivesThemNoNegativeExtent)
{
    make(wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
    m_window->SetVirtualSize(400, 400);
    ASSERT_NE(m_window->verticalBar(), nullptr);
    ASSERT_NE(m_window->horizontalBar(), nullptr);
    // At a height of 3 the vertical bar would get 3 less the horizontal bar's height, which is
    // negative for any bar thicker than 3 pixels; the extent has to stop at 0. The second size
    // does the same to the horizontal bar, the third to both.
    for (const wxSize size : {wxSize(200, 3), wxSize(3, 150), wxSize(0, 0)})
    {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        m_window->SetSize(size);
        EXPECT_GE(m_window->verticalBar()->GetSize().y, 0);
        EXPECT_GE(m_window->horizontalBar()->GetSize().x, 0);
    }
}

TEST_F(ScrolledWindowTest, AlwaysShownVerticalBarStaysDisabled)
{
    make(wxVSCROLL | wxALWAYS_SHOW_SB | wxBORDER_NONE);
    // The bar must be there even before a virtual size is set. While the contents fit it is
    // disabled rather than removed, and its width stays taken from the client area.
    ASSERT_NE(m_window->verticalBar(), nullptr);
    m_window->SetVirtualSize(100, 100);
    ASSERT_NE(m_window->verticalBar(), nullptr);
    EXPECT_FALSE(m_window->verticalBar()->IsEnabled());
    EXPECT_EQ(m_window->GetClientSize().x, 200 - barWidth());
    m_window->SetVirtualSize(100, 400);
    EXPECT_TRUE(m_window->verticalBar()->IsEnabled());
}

TEST_F(ScrolledWindowTest, BorderedWindowDrawsItsFrameInsideTheBars)
{
    // No border style is given, yet under this theme mode the window gets a frame one pixel wide.
    // It takes 2 pixels from each direction: 200 x 150 leaves 198 x 148.
    make(wxVSCROLL);
    m_window->SetBackgroundColour(*wxRED);
    ASSERT_TRUE(m_window->hasBorder());
    EXPECT_EQ(m_window->GetClientAreaOrigin(), wxPoint(1, 1));
    EXPECT_EQ(m_window->GetWindowBorderSize(), wxSize(2, 2));
    EXPECT_EQ(m_window->GetClientSize(), wxSize(198, 148));
    m_window->SetVirtualSize(100, 400);
    ASSERT_NE(m_window->verticalBar(), nullptr);
    EXPECT_EQ(m_window->GetClientSize(), wxSize(198 - barWidth(), 148));

    const wxImage image = picture();
    const wxString frame = html(wxColour(62, 62, 66));
    EXPECT_EQ(pixel(image, wxPoint(70, 0)), frame);
    EXPECT_EQ(pixel(image, wxPoint(0, 70)), frame);
    // The right frame line runs to the left of the bar, not around it: the client area ends at x =
    // 198 - barWidth(), the frame is the next column and the bar starts at 200 - barWidth().
    EXPECT_EQ(pixel(image, wxPoint(199 - barWidth(), 70)), frame);
    EXPECT_EQ(pixel(image, wxPoint(50, 149)), frame);
    EXPECT_EQ(pixel(image, wxPoint(5, 5)), html(*wxRED));

    // The way back from client to outer size has to add frame and bar again: 150 + 2 + barWidth()
    // wide and 100 + 2 high, since contents 400 high still need the vertical bar but no horizontal
    // one.
    m_window->SetClientSize(150, 100);
    EXPECT_EQ(m_window->GetClientSize(), wxSize(150, 100));
    EXPECT_EQ(m_window->GetSize(), wxSize(152 + barWidth(), 102));
}

TEST_F(ScrolledWindowTest, BarsAndWheelScrollTheViewWhileTheBarsStayPut)
{
    make(wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
    m_window->SetVirtualSize(400, 400);
    auto* vertical = m_window->verticalBar();
    const wxPoint barPosition = vertical->GetPosition();
    const wxPoint cornerPosition = m_window->corner()->GetPosition();

    // Three pixels from the lower end the bar steps by one line, which moves the view by one unit
    // of 10 pixels.
    click(vertical, wxPoint(5, vertical->GetSize().y - 3));
    EXPECT_EQ(m_window->GetViewStart(), wxPoint(0, 1));
    EXPECT_EQ(vertical->GetThumbPosition(), 1);
    EXPECT_EQ(vertical->GetPosition(), barPosition);
    EXPECT_EQ(m_window->corner()->GetPosition(), cornerPosition);

    // Scroll() takes units, not pixels. Scrolling a window in wxWidgets normally shifts its child
    // windows with the contents, so the bars and the corner need to be checked for staying where
    // they were.
    m_window->Scroll(3, 10);
    EXPECT_EQ(m_window->GetViewStart(), wxPoint(3, 10));
    EXPECT_EQ(m_window->horizontalBar()->GetThumbPosition(), 3);
    EXPECT_EQ(vertical->GetPosition(), barPosition);
    m_window->ScrollWindow(0, 0);
    EXPECT_EQ(m_window->GetViewStart(), wxPoint(3, 10));

    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // A rotation of -120 at a delta of 120 is one notch down, and 3 lines per action turn it into
    // 3 units: the view goes from 10 to 13.
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetEventObject(m_window);
    m_window->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(m_window->GetViewStart(), wxPoint(3, 13));
}

TEST_F(ScrolledWindowTest, WithoutOwnBarsNothingIsShown)
{
    make(wxHSCROLL | wxVSCROLL | wxBORDER_NONE);
    m_window->SetVirtualSize(400, 400);
    m_sizeEvents = 0;
    // Both bars and the corner go in one step with a single size event, and the client area is the
    // full 200 x 150 again.
    m_window->setUseOwnScrollBars(false);
    EXPECT_EQ(m_window->verticalBar(), nullptr);
    EXPECT_EQ(m_window->horizontalBar(), nullptr);
    EXPECT_EQ(m_window->corner(), nullptr);
    EXPECT_EQ(m_sizeEvents, 1);
    EXPECT_EQ(m_window->GetClientSize(), wxSize(200, 150));
    // Larger contents must not bring the bars back. Range and position read 0 although the
    // contents overflow.
    m_window->SetVirtualSize(500, 500);
    EXPECT_EQ(m_window->verticalBar(), nullptr);
    EXPECT_EQ(m_window->GetScrollRange(wxVERTICAL), 0);
    EXPECT_EQ(m_window->GetScrollPos(wxVERTICAL), 0);
}

// Changes the scrolled window's bars inside the first layout pass of the parent it is connected to.
struct ChangeInLayout
{
    std::function<void()> change;
    // The signal can be emitted many times; this limits the change to the first emission and also
    // tells the waiting test that it has happened.
    bool done = false;
};

void changeInLayout(GtkWidget*, GdkRectangle*, gpointer data)
{
    auto* change = static_cast<ChangeInLayout*>(data);
    // The flag is set before the change runs, so a further allocation triggered from inside the
    // change cannot start it again.
    if (!std::exchange(change->done, true))
        change->change();
}

class NativeScrolledWindowTest : public ScrolledWindowTest
{
protected:
    NativeScrolledWindowTest() : ScrolledWindowTest(0) {}
};

// Under the system theme the bars are the toolkit's; their events scroll the view, while those
// of another scroll control inside the window do not.
TEST_F(NativeScrolledWindowTest, ToolkitBarEventsScrollTheView)
{
    make(wxVSCROLL);
    // The same style gets a border under mode 1; under the system theme it does not.
    EXPECT_FALSE(m_window->hasBorder());
    m_window->SetVirtualSize(100, 400);
    ASSERT_NE(m_window->verticalBar(), nullptr);
    EXPECT_FALSE(m_window->verticalBar()->isSkinned());

    wxScrollEvent down(wxEVT_SCROLL_LINEDOWN, m_window->verticalBar()->GetId(), 1, wxVERTICAL);
    down.SetEventObject(m_window->verticalBar());
    // Scroll events are command events and climb from the bar to its parents, so the scrolled
    // window receives them without being addressed itself.
    m_window->verticalBar()->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(m_window->GetViewStart(), wxPoint(0, 1));
    EXPECT_EQ(m_window->GetScrollPos(wxVERTICAL), 1);

    // Events of this child climb to the scrolled window just the same. They must be told apart by
    // their source, or the view would move on to (0, 2).
    auto* other = new wxScrollBar(m_window, wxID_ANY, wxPoint(0, 0), wxSize(100, 15));
    wxScrollEvent foreign(wxEVT_SCROLL_LINEDOWN, other->GetId(), 1, wxVERTICAL);
    foreign.SetEventObject(other);
    other->GetEventHandler()->ProcessEvent(foreign);
    EXPECT_EQ(m_window->GetViewStart(), wxPoint(0, 1));
}

// GTK cannot make a native bar shorter than its steppers and slider: one that does not fit
// waits hidden until the window is long enough for it again.
TEST_F(NativeScrolledWindowTest, ANativeBarLongerThanItsWindowWaitsHidden)
{
    make(wxHSCROLL | wxBORDER_NONE);
    m_window->SetVirtualSize(400, 100);
    ASSERT_NE(m_window->horizontalBar(), nullptr);
    ASSERT_FALSE(m_window->horizontalBar()->isSkinned());
    // The least length comes from the toolkit's theme, so the test asks for it and checks both
    // sides of the limit: one pixel less hides the bar, the exact length shows it.
    const int least = m_window->horizontalBar()->GetBestSize().x;
    m_window->SetSize(least - 1, 150);
    EXPECT_FALSE(m_window->horizontalBar()->IsShown());
    // Gives GTK layout passes with the bar hidden before the window grows again.
    for (int round = 0; round < 5; ++round)
        wxYield();
    m_window->SetSize(least, 150);
    EXPECT_TRUE(m_window->horizontalBar()->IsShown());
    EXPECT_EQ(m_window->horizontalBar()->GetSize().x, least);
}

// GTK drops the resize a native bar asks for when its values change while the toolkit lays out
// the window's parent, and later resizes beneath the bar's window stop at the marks it left: a
// window placed in the scrolled window afterwards is still laid out.
TEST_F(NativeScrolledWindowTest, ABarChangedWhileItsParentIsLaidOutLeavesTheWindowToLayOutLater)
{
    // The two ways to alter a bar: new contents change its range, scrolling changes only its
    // position.
    const struct
    {
        const char* name;
        std::function<void(ScrolledWindow&)> change;
    } cases[] = {
        {"new contents", [](ScrolledWindow& window) { window.SetVirtualSize(600, 700); }},
        {"scrolled", [](ScrolledWindow& window) { window.Scroll(0, 12); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        make(wxHSCROLL | wxVSCROLL);
        m_window->SetVirtualSize(400, 400);
        ASSERT_NE(m_window->verticalBar(), nullptr);
        ASSERT_FALSE(m_window->verticalBar()->isSkinned());
        // The first layout has to be finished, so that the change falls into the pass caused by
        // the frame's resize below and not into an earlier one.
        ASSERT_TRUE(
            ulvo::testing::pumpGuiUntil([this] { return allocatedSize(m_window) == m_window->GetSize(); }));
        ScrolledWindow& window = *m_window;
        // Lives on the stack while GTK holds a bare pointer to it, so the handler has to be
        // disconnected before this scope ends.
        ChangeInLayout change{[&] { c.change(window); }};
        const gulong handler =
            g_signal_connect(m_parent->GetHandle(), "size-allocate", G_CALLBACK(changeInLayout), &change);
        // The panel is the frame's only child and is resized with it, which makes GTK allocate it
        // anew and emit the signal.
        m_frame->SetSize(m_frame->GetSize() + wxSize(20, 20));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return change.done; }));
        g_signal_handler_disconnect(m_parent->GetHandle(), handler);

        // Its allocation becomes 50 x 40 only if GTK still passes layout down through the scrolled
        // window; otherwise the wait below runs out.
        auto* late = new wxPanel(m_window, wxID_ANY, wxPoint(5, 5), wxSize(50, 40));
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([late] { return allocatedSize(late) == wxSize(50, 40); }))
            << allocatedSize(late).x << "x" << allocatedSize(late).y;
        m_window->Destroy();
    }
}

} // namespace

namespace
{

// One creation style under one theme mode, with the bars and the border expected of it.
struct CreationStyleCase
{
    int themeMode;
    long style;
    bool horizontal;
    bool vertical;
    bool border;
};

TEST_F(ScrolledWindowTest, CreationStylesGainBarsAndThemeBorders)
{
    // Style 0 gains both bars, while a style that names one direction gets that one only. A theme
    // border counts as a border under mode 1.
    const CreationStyleCase cases[] = {
        {0, 0, true, true, false},
        {0, wxVSCROLL, false, true, false},
        {1, wxBORDER_THEME | wxVSCROLL, false, true, true},
        {1, wxBORDER_NONE | wxHSCROLL, true, false, false},
    };
    for (const CreationStyleCase& c : cases)
    {
        // Overrides the fixture's mode for this round, and lasts until after the window's
        // Destroy() below.
        const ScopedThemeMode theme(c.themeMode);
        auto* window =
            new ulvo::gui::wx::ScrolledWindow(m_parent, 77, wxPoint(5, 5), wxSize(50, 50), c.style);
        window->SetSize(0, 0, 100, 100);
        window->SetScrollRate(10, 10);
        // Contents of 1000 x 1000 overflow 100 x 100 in both directions, so a bar that is absent
        // is absent because of the style.
        window->SetVirtualSize(1000, 1000);
        // A bar that exists but is hidden counts as absent.
        EXPECT_EQ(window->horizontalBar() != nullptr && window->horizontalBar()->IsShown(), c.horizontal)
            << c.style;
        EXPECT_EQ(window->verticalBar() != nullptr && window->verticalBar()->IsShown(), c.vertical)
            << c.style;
        EXPECT_EQ(window->hasBorder(), c.border) << c.style;
        // The id given to the constructor is not taken over by the window.
        EXPECT_NE(window->GetId(), 77);
        window->Destroy();
    }
}

} // namespace
