/*
 * Tests the shadow drawing, the placing of toasts, and the life of toasts and notification popups.
 * The shadow and position tests compare pure geometry or pixels. The others put a hand-set clock
 * into the toaster or the notification controller and call the timer handler themselves, so fades
 * and timeouts are checked at exact times without waiting. Work that the controller posts for
 * later takes effect when a test runs the posted events, which is why several checks come in pairs
 * around that call.
 */
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_htmlview.h"
#include "ulvo_gui_wx_notification.h"
#include "ulvo_gui_wx_shadowpainter.h"
#include "ulvo_gui_wx_toaster.h"

#include "app_beside_suite.h"
#include "shown_frame_fixture.h"

#include <wx/html/htmlwin.h>

#include <optional>

namespace
{

namespace uw = ulvo::gui::wx;

// With s = 16 a corner is 31 pixels square. The top edge stretches a strip 2 pixels wide over 100
// - 32 + 1 = 69, so the right corner starts at 31 + 69 = 100 and ends at 130. The frame is 132
// wide, with its last column at 131, which no cell reaches.
TEST(ShadowSlices, CornersCopyOneToOneAndEdgesStretch)
{
    const int s = 16;
    const auto slices = uw::shadowSlices(wxRect(s, s, 100, 50), s);
    ASSERT_EQ(slices.size(), 9u);
    // Top-left corner, top edge, top-right corner.
    EXPECT_EQ(slices[0].destination, wxRect(0, 0, 2 * s - 1, 2 * s - 1));
    EXPECT_EQ(slices[0].source, wxRect(0, 0, 2 * s - 1, 2 * s - 1));
    EXPECT_EQ(slices[1].source, wxRect(2 * s - 1, 0, 2, 2 * s - 1));
    EXPECT_EQ(slices[1].destination, wxRect(2 * s - 1, 0, 100 - 2 * s + 1, 2 * s - 1));
    EXPECT_EQ(slices[2].destination, wxRect(100, 0, 2 * s - 1, 2 * s - 1));
    // The last cell ends one pixel inside the frame.
    EXPECT_EQ(slices[8].destination.GetRight(), s + 100 + s - 2);
    EXPECT_EQ(slices[8].destination.GetBottom(), s + 50 + s - 2);
}

// The middle column is the target's width minus 2 * s - 1 pixels wide. With s = 8 a width of 15
// leaves 0 and the column's three cells go, while 16 leaves 1 and all nine stay. Height works the
// same way, and losing both middles leaves the four corners.
TEST(ShadowSlices, NarrowTargetsLoseTheirMiddleCells)
{
    const int s = 8;
    const struct
    {
        wxSize target;
        std::size_t cells;
    } cases[] = {
        {{2 * s - 1, 100}, 6}, {{100, 2 * s - 1}, 6}, {{2 * s - 1, 2 * s - 1}, 4}, {{2 * s, 2 * s}, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(uw::shadowSlices(wxRect(wxPoint(s, s), c.target), s).size(), c.cells)
            << c.target.x << "x" << c.target.y;
}

TEST(ShadowPainter, TileCoreFollowsTheOpacityAndTheEdgeStaysClear)
{
    const int s = 6;
    // An opacity above 1 is held at full alpha, and a half is cut down from 127.5 to 127. The
    // tolerance used below grows with the expected alpha: 64 for 255, 32 for 127 and 1 for 0.
    const struct
    {
        double opacity;
        int core;
    } cases[] = {{2.5, 255}, {1.0, 255}, {0.5, 127}, {0.0, 0}};
    for (const auto& c : cases)
    {
        uw::ShadowPainter painter(s, c.opacity);
        const wxImage& tile = painter.tile();
        ASSERT_TRUE(tile.IsOk());
        EXPECT_EQ(tile.GetWidth(), 4 * s);
        // The blur keeps the middle of the core near its alpha and fades towards the edge.
        EXPECT_NEAR(tile.GetAlpha(2 * s, 2 * s), c.core, c.core / 4 + 1) << c.opacity;
        EXPECT_LE(tile.GetAlpha(0, 0), tile.GetAlpha(2 * s, 2 * s));
        EXPECT_EQ(tile.GetRed(2 * s, 2 * s), 0);
    }

    uw::ShadowPainter painter(s, 1.0);
    const wxRect target(s, s, 40, 30);
    wxImage content(40 + 2 * s, 30 + 2 * s);
    content.InitAlpha();
    // InitAlpha makes the image opaque, so the alpha is cleared first; otherwise the untouched
    // border could not be told from a painted one.
    std::fill_n(content.GetAlpha(), content.GetWidth() * content.GetHeight(), 0);
    // The image is 52 by 42 and the shadow's cells end at column 50 and row 40, so the last column
    // and row must keep their alpha of 0.
    painter.paint(content, target);
    for (int y = 0; y < content.GetHeight(); ++y)
        EXPECT_EQ(content.GetAlpha(content.GetWidth() - 1, y), 0) << y;
    for (int x = 0; x < content.GetWidth(); ++x)
        EXPECT_EQ(content.GetAlpha(x, content.GetHeight() - 1), 0) << x;
    // This point lies in the margin above the target, halfway across the shadow's width, and shows
    // that something was painted at all.
    EXPECT_GT(content.GetAlpha(s, s / 2), 0);
}

TEST(ToastPosition, CornersEdgesAndIntegerHalves)
{
    const wxRect owner(100, 50, 400, 300);
    const wxSize toast(40, 20);
    // One flag of an axis picks that side, both flags centre the toast, and none falls back to
    // right or bottom. In the third row x is (200 + 400 - 1) / 2 - 20 = 279, with the halving done
    // in integers. The fifth row names no vertical side and lands at the bottom, y = 329.
    const struct
    {
        int placement;
        wxSize margins;
        wxPoint expected;
    } cases[] = {
        {wxRIGHT | wxBOTTOM, {1, 1}, {100 + 400 - 1 - 40 - 1, 50 + 300 - 20 - 1 - 1}},
        {wxLEFT | wxTOP, {3, 4}, {103, 54}},
        {wxLEFT | wxRIGHT | wxBOTTOM, {0, 0}, {(200 + 400 - 1) / 2 - 20, 50 + 300 - 20 - 1}},
        {wxTOP | wxBOTTOM, {0, 2}, {100 + 400 - 40 - 1, 2 + (100 + 300 - 1) / 2 - 10}},
        {wxLEFT, {7, 0}, {107, 50 + 300 - 20 - 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uw::toastPosition(owner, toast, c.margins, c.placement), c.expected) << c.placement;
    // An odd owner width: (101 - 1) / 2 - 20 = 30.
    EXPECT_EQ(uw::toastPosition(wxRect(0, 0, 101, 10), toast, {0, 0}, wxLEFT | wxRIGHT).x, 30);
}

// Time is held through a shared pointer, so a copy handed to a toaster or controller reads the
// same value that the fixture later changes. A plain long member would leave such copies stuck at
// 0.
class SteppedClock
{
public:
    long operator()() const { return *now; }
    std::shared_ptr<long> now = std::make_shared<long>(0);
};

class ToasterTest : public ShownFrameFixture
{
protected:
    uw::SimpleToaster* makeToast()
    {
        auto* toast = new uw::SimpleToaster(frame);
        toast->setClock(clock);
        toast->useToastOpacity();
        toast->setText("Update Available", "A message\nof two lines");
        toast->fitContent();
        return toast;
    }
    // Sets the time and then runs the timer handler directly. The order matters, as the handler
    // reads the clock to work out its step.
    void at(uw::AbstractToaster* toast, long t)
    {
        *clock.now = t;
        toast->onTimer();
    }

    SteppedClock clock;
};

// Full opacity is 239, and halfway through the fade it is 239 * 150 / 300 = 119. The wait starts
// when the fade ends at 300 and must be exceeded, not just reached: 5300 still shows the toast,
// 5301 starts the fade out, and 5601 hides it.
TEST_F(ToasterTest, FadesInWaitsFadesOutAndHides)
{
    uw::SimpleToaster* toast = makeToast();
    toast->showAnimated(300, 1);
    toast->startAutoHide();
    EXPECT_EQ(toast->opacity(), 0);
    EXPECT_TRUE(toast->frame()->IsShown());
    EXPECT_EQ(toast->frame()->GetPosition(), toast->targetPosition());
    at(toast, 150);
    EXPECT_EQ(toast->opacity(), 239 * 150 / 300);
    at(toast, 300);
    EXPECT_EQ(toast->opacity(), 239);
    EXPECT_FALSE(toast->animating());
    EXPECT_TRUE(toast->timerRunning());
    at(toast, 5300);
    EXPECT_FALSE(toast->animating());
    at(toast, 5301);
    EXPECT_TRUE(toast->animating());
    at(toast, 5301 + 150);
    EXPECT_EQ(toast->opacity(), 239 / 2);
    at(toast, 5301 + 300);
    EXPECT_EQ(toast->opacity(), 0);
    EXPECT_FALSE(toast->frame()->IsShown());
    EXPECT_FALSE(toast->timerRunning());
    toast->frame()->Destroy();
}

// Mode 0 shows at full opacity straight away. Mode 2 doesn't fade on hiding but still takes its
// duration: at 299 the toast is fully there, at 300 it is gone. Fading mode 1 with a duration of 0
// also goes straight to full opacity.
TEST_F(ToasterTest, OtherModesShowAndHideAtFullOpacity)
{
    uw::SimpleToaster* toast = makeToast();
    toast->showAnimated(300, 0);
    EXPECT_EQ(toast->opacity(), 239);
    toast->hideAnimated(300, 2);
    at(toast, 299);
    EXPECT_EQ(toast->opacity(), 239);
    EXPECT_TRUE(toast->frame()->IsShown());
    at(toast, 300);
    EXPECT_FALSE(toast->frame()->IsShown());
    toast->showAnimated(0, 1);
    EXPECT_EQ(toast->opacity(), 239);
    toast->frame()->Destroy();
}

TEST_F(ToasterTest, CloseButtonSitsTopRightAndDestroysWhenHidden)
{
    auto* toast = new uw::SimpleToaster(frame);
    toast->setText("", "only a message");
    toast->fitContent();
    const wxSize button = toast->closeButton()->GetSize();
    EXPECT_EQ(toast->closeButton()->GetPosition(), wxPoint(toast->GetSize().x - button.x - 1, 1));
    toast->setDestroyWhenHidden(true);
    // The weak reference turns null when the frame is destroyed, so the outcome can be checked
    // without touching a dead window.
    wxWeakRef<wxFrame> shell(toast->frame());
    toast->showAnimated(0, 0);
    toast->onCloseClicked();
    // A second click before the posted events run must do no harm, so the toast has to outlive the
    // first one.
    toast->onCloseClicked();
    runPosted();
    EXPECT_FALSE(shell);
}

class NotificationTest : public ShownFrameFixture
{
protected:
    // The controller is reset before it gets the frame, because it throws if a main window is
    // already set.
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // Icons come from the application's pictures.
        app.emplace();
        controller().reset();
        controller().setClock(clock);
        controller().setMainWindow(frame);
    }
    // Posted work is run while the frame still exists, and the application goes last because the
    // popups take their icons from it.
    void TearDown() override
    {
        controller().reset();
        runPosted();
        ShownFrameFixture::TearDown();
        app.reset();
    }
    static uw::NotificationController& controller() { return uw::NotificationController::instance(); }
    // Gives null once the popup is gone, even though the notification itself may live on.
    static uw::NotificationPanel* panelOf(const std::shared_ptr<uw::Notification>& n)
    {
        return n->panel.get();
    }
    void at(const std::shared_ptr<uw::Notification>& n, long t)
    {
        *clock.now = t;
        if (uw::NotificationPanel* panel = panelOf(n))
            panel->onTimer();
    }

    SteppedClock clock;
    std::optional<AppBesideSuite<uw::App>> app;
};

// The first popup sits in the lower right corner of the client area and later ones go above it.
// GetBottom and GetRight name the last pixel inside a rectangle, hence the + 1 wherever a gap is
// measured.
TEST_F(NotificationTest, PopupsStackBottomUpInOrderOfAddition)
{
    // SetUp has already set this frame, and setting even the same one again is refused.
    EXPECT_THROW(controller().setMainWindow(frame), ulvo::Exception);
    auto first = uw::showInfoNotification("<b>first</b>");
    auto second = uw::showErrorNotification("second", {uw::NotificationAction("Retry", {})});
    auto third = uw::showInfoNotification("third<br/>of two lines");
    const wxRect a = panelOf(first)->popupFrame()->GetRect();
    const wxRect b = panelOf(second)->popupFrame()->GetRect();
    const wxRect c = panelOf(third)->popupFrame()->GetRect();
    const int gap = static_cast<int>(uw::ScaleForDpi(frame, 10));
    EXPECT_EQ(b.GetBottom() + 1 + gap, a.y);
    EXPECT_EQ(c.GetBottom() + 1 + gap, b.y);
    EXPECT_EQ(a.GetRight(), b.GetRight());
    const wxPoint corner =
        frame->ClientToScreen(wxPoint(frame->GetClientSize().x - 1, frame->GetClientSize().y - 1));
    EXPECT_EQ(a.GetRight() + 1, corner.x - gap);
    EXPECT_EQ(a.GetBottom() + 1, corner.y - gap);
    EXPECT_TRUE(panelOf(first)->actionButtons().empty());
    EXPECT_EQ(panelOf(second)->actionButtons().size(), 1u);

    // Removing one leaves the others where they are until the next layout.
    second->close();
    EXPECT_EQ(panelOf(first)->popupFrame()->GetRect(), a);
    // Asking twice leaves one pending flag, which running the posted events clears. After that
    // layout the third popup rests directly above the first.
    controller().postDeferredUpdate();
    controller().postDeferredUpdate();
    EXPECT_TRUE(controller().relayoutPosted());
    runPosted();
    EXPECT_FALSE(controller().relayoutPosted());
    EXPECT_EQ(panelOf(third)->popupFrame()->GetRect().GetBottom() + 1 + gap, a.y);
}

// Counts the questions of where it is on screen, each a round trip to the display.
class ScreenPositionCountingFrame : public wxFrame
{
public:
    ScreenPositionCountingFrame() : wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(400, 300)) {}
    // Mutable because the overridden function that counts is const.
    mutable int asked = 0;

protected:
    void DoClientToScreen(int* x, int* y) const override
    {
        ++asked;
        wxFrame::DoClientToScreen(x, y);
    }
};

TEST_F(NotificationTest, TheMainWindowIsAskedWhereItIsOnlyWhilePopupsFollowIt)
{
    // Drops the fixture's frame so that the counting frame can be set as main window.
    controller().reset();
    auto* main = new ScreenPositionCountingFrame;
    main->Show();
    settle();
    controller().setMainWindow(main);
    // Sends the move, activation and size events by hand, then runs what the controller posted in
    // answer, so any question it asks has been counted on return.
    const auto sendMainWindowEvents = [main]
    {
        wxMoveEvent moved(wxPoint(20, 30), main->GetId());
        wxActivateEvent activated(wxEVT_ACTIVATE, true, main->GetId());
        wxSizeEvent sized(main->GetSize(), main->GetId());
        for (wxEvent* event : std::initializer_list<wxEvent*>{&moved, &activated, &sized})
        {
            event->SetEventObject(main);
            main->GetEventHandler()->ProcessEvent(*event);
        }
        runPosted();
    };
    sendMainWindowEvents();
    EXPECT_EQ(main->asked, 0);

    auto shown = uw::showInfoNotification("placed");
    ASSERT_NE(panelOf(shown), nullptr);
    const int gap = static_cast<int>(uw::ScaleForDpi(main, 10));
    const wxSize client = main->GetClientSize();
    const wxPoint corner = main->ClientToScreen(wxPoint(client.x - 1, client.y - 1));
    EXPECT_EQ(panelOf(shown)->popupFrame()->GetRect().GetBottomRight() + wxPoint(1, 1),
              corner - wxPoint(gap, gap));
    // Read after the test's own ClientToScreen call, which counts as well, so that the final
    // comparison sees just what the events caused.
    const int placing = main->asked;
    sendMainWindowEvents();
    EXPECT_GT(main->asked, placing);

    controller().reset();
    runPosted();
    main->Destroy();
    runPosted();
}

// The timeout is set at time 0 but counts from the end of the fade in: 300 + 6000 is still within
// it and 6301 starts the fade out, which ends at 6601. Full alpha is 248, so halfway through the
// fade in it is 124.
TEST_F(NotificationTest, TimeoutCountsFromTheEndOfTheFadeIn)
{
    auto n = uw::showInfoNotification("timed");
    n->key = "timed";
    uw::NotificationPanel* panel = panelOf(n);
    EXPECT_EQ(panel->appliedAlpha(), 0);
    n->setTimeout(6000);
    at(n, 150);
    EXPECT_EQ(panel->appliedAlpha(), 248 * 150 / 300);
    at(n, 300);
    EXPECT_EQ(panel->appliedAlpha(), 248);
    at(n, 300 + 6000);
    EXPECT_FALSE(n->isFadingOut());
    at(n, 300 + 6001);
    EXPECT_TRUE(n->isFadingOut());
    at(n, 300 + 6001 + 300);
    EXPECT_FALSE(n->isShown());
    runPosted();
    EXPECT_EQ(panelOf(n), nullptr);
    // Running out of time takes away the popup but not the notification, which the controller
    // still finds by its key until it is closed. Closing an unknown key changes nothing.
    EXPECT_EQ(controller().find("timed"), n);
    controller().closeByKey("nobody");
    EXPECT_EQ(controller().notifications().size(), 1u);
    controller().closeByKey("timed");
    EXPECT_TRUE(controller().notifications().empty());
}

// Buttons follow the order of the actions, so index 1 is the one that stays open. The closing one
// leaves the controller's list at once, while its panel still exists and is fading out, which is
// why the pointer can be used after the click.
TEST_F(NotificationTest, ClosingActionsRemoveAndThenRun)
{
    int downloads = 0;
    int later = 0;
    uw::NotificationAction stay("Details", [&later] { ++later; });
    stay.closes = false;
    auto n = uw::showInfoNotification(
        "update", {uw::NotificationAction("Download", [&downloads] { ++downloads; }), stay});
    uw::NotificationPanel* panel = panelOf(n);
    panel->actionButtons()[1]->clicked();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(controller().notifications().size(), 1u);
    panel->actionButtons()[0]->clicked();
    EXPECT_EQ(downloads, 1);
    EXPECT_TRUE(controller().notifications().empty());
    EXPECT_TRUE(panel->animating());
    EXPECT_FALSE(panel->fadingIn());
}

TEST_F(NotificationTest, LinksGoOnlyToTheHandler)
{
    std::vector<ulvo::String> opened;
    // The launcher is shared by all views, so the earlier one is kept and put back at the end.
    const auto previous = uw::HtmlView::setLauncher(
        [&opened](const ulvo::String& a)
        {
            opened.push_back(a);
            return true;
        });
    auto n = uw::showInfoNotification("<a href='https://x'>x</a>");
    wxHtmlLinkEvent click(panelOf(n)->htmlView()->GetId(), wxHtmlLinkInfo("https://x"));
    click.SetEventObject(panelOf(n)->htmlView());
    // Clicked before a handler is set: the link is dropped and doesn't fall back to the launcher.
    panelOf(n)->htmlView()->ProcessWindowEvent(click);
    std::vector<ulvo::String> handled;
    n->linkHandler = [&handled](const ulvo::String& target) { handled.push_back(target); };
    panelOf(n)->htmlView()->ProcessWindowEvent(click);
    EXPECT_EQ(handled, std::vector<ulvo::String>{"https://x"});
    EXPECT_TRUE(opened.empty());
    uw::HtmlView::setLauncher(previous);
}

} // namespace
