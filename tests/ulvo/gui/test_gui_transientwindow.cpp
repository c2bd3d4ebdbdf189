/*
 * Checks where pop-ups are placed and when the transient windows and frames close. Placement is a
 * plain calculation on rectangles, tested by table. The window tests start with the pop-up already
 * shown, pass events to the application's filter or the pop-up's own handler, and count dismissals
 * through a callback; the frame tests count a closed signal instead. A dismissal ends the
 * watching, so a test that tries several causes must show the pop-up again in between.
 */
#include "ulvo_gui_wx_transientwindow.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <vector>

namespace
{

using ulvo::gui::wx::popupRect;
using ulvo::gui::wx::TransientFrame;
using ulvo::gui::wx::TransientWindow;

// The displays are listed in order of preference for an anchor that lies on none of them: the
// first one is then used.
struct PlacementCase
{
    const char* what;
    std::vector<wxRect> displays;
    wxRect anchor;
    int minimumWidth;
    int height;
    wxRect expected;
};

TEST(PopupPlacement, PlacesAgainstTheAnchorInsideItsDisplay)
{
    const wxRect screen(0, 0, 1000, 800);
    // The width is the largest of 200, the anchor's width and the minimum. Below, the pop-up
    // overlaps the anchor by one pixel: 100 + 20 - 1 = 119. At the right edge x is 999 - 200 =
    // 799, and the left edge of the area wins when the pop-up is wider than the area. On the
    // second monitor 1024 - 969 = 55 pixels remain below, so a height of 300 opens above at 950 -
    // 300 = 650.
    const std::vector<PlacementCase> cases{
        {"room below", {screen}, {100, 100, 150, 20}, 0, 300, {100, 119, 200, 300}},
        {"anchor wider than 200", {screen}, {100, 100, 400, 20}, 0, 50, {100, 119, 400, 50}},
        {"minimum width wins", {screen}, {100, 100, 150, 20}, 320, 50, {100, 119, 320, 50}},
        {"strictly more room above flips", {screen}, {10, 700, 100, 20}, 0, 300, {10, 400, 200, 300}},
        // Above 400, below 800 - 420 + 1 = 381: the height is cut to the larger room.
        {"cut to the larger room", {screen}, {10, 400, 100, 20}, 0, 600, {10, 0, 200, 400}},
        // Equal room (390 each) stays below.
        {"equal room opens below", {screen}, {10, 390, 100, 21}, 0, 100, {10, 410, 200, 100}},
        {"shifted left at the right edge", {screen}, {900, 100, 100, 20}, 0, 50, {799, 119, 200, 50}},
        {"never left of the area", {{0, 0, 150, 800}}, {20, 100, 100, 20}, 0, 50, {0, 119, 200, 50}},
        {"second monitor",
         {screen, {1000, 0, 1280, 1024}},
         {1100, 950, 100, 20},
         0,
         300,
         {1100, 650, 200, 300}},
        {"off every display uses the first",
         {screen, {1000, 0, 1280, 1024}},
         {-500, 100, 100, 20},
         0,
         50,
         {0, 119, 200, 50}},
        {"work area below a top panel", {{0, 30, 1000, 770}}, {0, 60, 100, 20}, 0, 50, {0, 79, 200, 50}},
    };
    for (const PlacementCase& test : cases)
        EXPECT_EQ(test.expected, popupRect(test.displays, test.anchor, test.minimumWidth, test.height))
            << test.what;
}

// The callback is a plain function with a context pointer, so the counter is passed in as that
// context and must outlive the window's use of it.
void countDismissal(void* context)
{
    ++*static_cast<int*>(context);
}

// No window is set on the event, so its position is taken as a screen position.
wxMouseEvent screenMouse(wxEventType type, int x, int y)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    return event;
}

class TransientWindowTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        popup = new TransientWindow(frame);
        popup->m_onDismissed = {&countDismissal, &dismissals};
        child = new wxWindow(popup, wxID_ANY, wxPoint(0, 0), wxSize(20, 20));
        // The pop-up covers x from 300 to 399 and y from 200 to 279, both ends included.
        popup->SetSize(300, 200, 100, 80);
        popup->popup();
    }
    void TearDown() override
    {
        popup->Destroy();
        ShownFrameFixture::TearDown();
    }

    ScopedUlvoApp app;
    TransientWindow* popup = nullptr;
    wxWindow* child = nullptr;
    int dismissals = 0;
};

TEST_F(TransientWindowTest, APressOutsideDismissesOnceAndStopsWatching)
{
    // The last pixel inside, at the bottom right corner; the press at x = 400 further down is the
    // first column outside.
    auto inside = screenMouse(wxEVT_LEFT_DOWN, 399, 279);
    app.filter(inside);
    // Client coordinates of the pop-up's child, converted to the screen.
    wxMouseEvent onChild(wxEVT_RIGHT_DOWN);
    // On the screen this is (305, 205), inside the pop-up. Read as a screen position, (5, 5) would
    // be outside and dismiss it.
    onChild.SetEventObject(child);
    onChild.SetPosition(wxPoint(5, 5));
    app.filter(onChild);
    EXPECT_TRUE(popup->IsShown());

    auto justOutside = screenMouse(wxEVT_MIDDLE_DOWN, 400, 250);
    // A result of -1 lets the event go on to its normal handling, so the press that closes the
    // pop-up still reaches what lies under it.
    EXPECT_EQ(-1, app.filter(justOutside));
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(1, dismissals);

    app.filter(justOutside);
    EXPECT_EQ(1, dismissals);
}

// All of these happen at (10, 10), well outside, so only their type keeps the pop-up open.
TEST_F(TransientWindowTest, WheelAndDoubleClicksOutsideAreNotExamined)
{
    for (wxEventType type : {wxEVT_MOUSEWHEEL, wxEVT_LEFT_DCLICK, wxEVT_AUX1_DOWN, wxEVT_LEFT_UP})
    {
        auto event = screenMouse(type, 10, 10);
        app.filter(event);
    }
    EXPECT_TRUE(popup->IsShown());
}

TEST_F(TransientWindowTest, DeactivationCaptureAndSizeChangesElsewhereDismiss)
{
    // A size change of the pop-up's own child and an activation of the application are no reason
    // to close.
    wxSizeEvent ownSize(wxSize(5, 5));
    ownSize.SetEventObject(child);
    app.filter(ownSize);
    wxActivateEvent activated(wxEVT_ACTIVATE_APP, true);
    app.filter(activated);
    EXPECT_TRUE(popup->IsShown());

    wxSizeEvent otherSize(wxSize(5, 5));
    otherSize.SetEventObject(frame);
    app.filter(otherSize);
    EXPECT_EQ(1, dismissals);

    popup->popup();
    wxMouseCaptureChangedEvent noWindow;
    app.filter(noWindow);
    EXPECT_EQ(2, dismissals);

    popup->popup();
    wxActivateEvent deactivated(wxEVT_ACTIVATE_APP, false);
    app.filter(deactivated);
    EXPECT_EQ(3, dismissals);
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(TransientWindowTest, FocusMovingOutsideDismissesButNotIntoThePopupOrNowhere)
{
    // Focus going into the pop-up or to no window keeps it open; only a new focus window outside
    // it dismisses.
    app.moveFocus(frame, child);
    app.moveFocus(child, nullptr);
    EXPECT_TRUE(popup->IsShown());
    app.moveFocus(nullptr, frame);
    EXPECT_EQ(1, dismissals);
    // The slot went with the dismissal.
    app.moveFocus(frame, frame);
    EXPECT_EQ(1, dismissals);
}

// Here the key goes through the pop-up's own event handler, not the application's filter.
TEST_F(TransientWindowTest, EscapeDismissesUnlessTheOwnerHandlesIt)
{
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    popup->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(1, dismissals);

    auto* owned = new TransientWindow(frame, frame);
    bool ownerTakesEscape = true;
    // Skipping marks the key as not handled. While ownerTakesEscape is true the owner handles it
    // and the pop-up stays; once it is false, the pop-up takes the key and dismisses itself.
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) { event.Skip(!ownerTakesEscape); });
    int ownedDismissals = 0;
    owned->m_onDismissed = {&countDismissal, &ownedDismissals};
    owned->popup();
    wxKeyEvent again(escape);
    owned->GetEventHandler()->ProcessEvent(again);
    EXPECT_TRUE(owned->IsShown());
    EXPECT_EQ(0, ownedDismissals);

    ownerTakesEscape = false;
    wxKeyEvent unhandled(escape);
    owned->GetEventHandler()->ProcessEvent(unhandled);
    EXPECT_EQ(1, ownedDismissals);
    owned->Destroy();
}

// Both events would dismiss the fixture's pop-up too, but the press has already ended its watching
// when the focus moves, so the count is exactly 1.
TEST_F(TransientWindowTest, DestroyingAShownPopupLeavesNoFilterBehind)
{
    auto* shown = new TransientWindow(frame);
    shown->SetSize(0, 0, 50, 50);
    shown->popup();
    delete shown;
    auto press = screenMouse(wxEVT_LEFT_DOWN, 900, 900);
    app.filter(press);
    app.moveFocus(nullptr, frame);
    // Only the fixture's own pop-up reacted.
    EXPECT_EQ(1, dismissals);
}

class TransientFrameTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        popup = new TransientFrame(frame);
        popup->closed->connect([this](TransientFrame*) { ++closings; });
        popup->SetSize(300, 200, 100, 80);
    }
    void TearDown() override
    {
        // Null when the frame was destroyed by the test itself.
        if (popup)
            popup->Destroy();
        ShownFrameFixture::TearDown();
    }

    ScopedUlvoApp app;
    TransientFrame* popup = nullptr;
    int closings = 0;
};

// dismiss() hides the frame without a second notice for the same closing, and takes the filter
// away with it.
TEST_F(TransientFrameTest, ClosingAShownFrameAnnouncesItOnce)
{
    popup->popup();
    EXPECT_TRUE(popup->isFilterInstalled());
    popup->dismiss();
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(popup->isFilterInstalled());
    EXPECT_EQ(1, closings);

    // A hidden frame that is asked to close announces it once too.
    popup->Close();
    EXPECT_EQ(2, closings);
}

TEST_F(TransientFrameTest, AnOwnerDestroyingTheFrameFromTheNoticeHearsItOnce)
{
    // The frame is asked to go both by this setting and by the slot below, and still only one
    // notice may arrive.
    popup->setDestroyOnClose(true);
    popup->closed->connect(
        [this](TransientFrame* closedFrame)
        {
            closedFrame->Destroy();
            // Tells TearDown() that the frame is no longer the fixture's to destroy.
            popup = nullptr;
        });
    popup->popup();
    auto escape = wxKeyEvent(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    // The key is consumed: a result of 1 stops any further handling, unlike the -1 for a press
    // outside.
    EXPECT_EQ(1, app.filter(escape));
    EXPECT_EQ(1, closings);
    runPosted();
}

TEST_F(TransientFrameTest, FilterConsumesCancelAndDismissesOnAnyPressOutside)
{
    popup->popup();
    auto cancel = wxKeyEvent(wxEVT_KEY_DOWN);
    cancel.m_keyCode = WXK_CANCEL;
    EXPECT_EQ(1, app.filter(cancel));
    EXPECT_EQ(1, closings);

    popup->popup();
    auto inside = screenMouse(wxEVT_LEFT_DCLICK, 310, 210);
    app.filter(inside);
    auto wheel = screenMouse(wxEVT_MOUSEWHEEL, 10, 10);
    app.filter(wheel);
    EXPECT_TRUE(popup->IsShown());
    // A double click outside counts as a press for the frame, whereas TransientWindow ignores a
    // left one. The wheel is ignored by both.
    auto outside = screenMouse(wxEVT_RIGHT_DCLICK, 10, 10);
    EXPECT_EQ(-1, app.filter(outside));
    EXPECT_EQ(2, closings);

    popup->popup();
    wxActivateEvent deactivated(wxEVT_ACTIVATE_APP, false);
    app.filter(deactivated);
    EXPECT_EQ(3, closings);
}

// Gives the hooks a say, as the scrolled menu does.
class HookedFrame : public TransientFrame
{
public:
    using TransientFrame::TransientFrame;
    // The hooks return different values, 1 here and 0 for keys, so the test can tell which one
    // gave the filter's answer.
    int onMouseEvent(wxMouseEvent& event) override
    {
        lastMouse = event.GetPosition();
        return 1;
    }
    int onKeyDown(wxKeyEvent&) override { return 0; }
    wxPoint lastMouse;
};

TEST_F(TransientFrameTest, HooksAnswerForOtherKeysAndMouseInScreenCoordinates)
{
    auto* hooked = new HookedFrame(frame);
    hooked->SetSize(300, 200, 100, 80);
    // Relative to the frame at (300, 200) this point would be (20, 20), so lastMouse shows which
    // coordinates the hook receives.
    auto motion = screenMouse(wxEVT_MOTION, 320, 220);
    EXPECT_EQ(-1, app.filter(motion)) << "a hidden frame looks at nothing";
    hooked->popup();
    EXPECT_EQ(1, app.filter(motion));
    EXPECT_EQ(wxPoint(320, 220), hooked->lastMouse);
    auto letter = wxKeyEvent(wxEVT_KEY_DOWN);
    letter.m_keyCode = 'A';
    EXPECT_EQ(0, app.filter(letter));
    hooked->Destroy();
    // The filter must be gone as soon as Destroy() returns, though the frame was still shown.
    EXPECT_FALSE(hooked->isFilterInstalled());
}

} // namespace
