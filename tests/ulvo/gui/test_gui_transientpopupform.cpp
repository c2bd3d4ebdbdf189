/*
 * Checks when a pop-up form hides itself and announces it through its dismissed signal. Events are
 * fed by hand to the application's filter and focus changes are simulated with moveFocus(), so no
 * real input is needed. Each test shows the form itself and compares the running count of
 * dismissals.
 */
#include "ulvo_gui_wx_transientpopupform.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

namespace
{

using ulvo::gui::wx::TransientPopupForm;

class PopupFormTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        form = new TransientPopupForm(frame);
        child = new wxWindow(form, wxID_ANY, wxPoint(0, 0), wxSize(30, 30));
        // On the screen the form covers x from 300 to 419 and y from 200 to 289; the points in the
        // tests are chosen against these edges.
        form->SetSize(300, 200, 120, 90);
        form->dismissed.connect([this] { ++dismissals; });
    }
    void TearDown() override
    {
        // Null when a test has already deleted the form.
        if (form)
            form->Destroy();
        ShownFrameFixture::TearDown();
    }

    static wxMouseEvent press(wxWindow* window, int x, int y)
    {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetEventObject(window);
        event.SetPosition(wxPoint(x, y));
        return event;
    }

    ScopedUlvoApp app;
    TransientPopupForm* form = nullptr;
    wxWindow* child = nullptr;
    int dismissals = 0;
};

// Showing the form twice must not register anything twice: after one dismissal, neither a focus
// change nor a press outside may raise the count again.
TEST_F(PopupFormTest, TwoPopupsOneDismissRemovesTheFilterAndEveryFocusConnection)
{
    form->popup();
    form->popup();
    EXPECT_TRUE(form->isFilterInstalled());
    form->dismiss();
    EXPECT_FALSE(form->IsShown());
    EXPECT_FALSE(form->isFilterInstalled());
    EXPECT_EQ(1, dismissals);
    app.moveFocus(child, frame);
    auto outside = press(nullptr, 5, 5);
    app.filter(outside);
    EXPECT_EQ(1, dismissals);
}

TEST_F(PopupFormTest, DismissAnnouncesEveryTimeAndASlotMayPopUpAgain)
{
    // The form was never shown here, yet each call to dismiss() is announced.
    form->dismiss();
    form->dismiss();
    EXPECT_EQ(2, dismissals);
    EXPECT_FALSE(form->isFilterInstalled());

    // Lets the slot reopen the form once only. Without the flag the dismissal by the focus change
    // below would reopen it too, and it would still be shown.
    bool reopen = true;
    form->dismissed.connect(
        [&]
        {
            if (reopen)
                form->popup();
            reopen = false;
        });
    form->popup();
    form->dismiss();
    EXPECT_TRUE(form->IsShown());
    EXPECT_TRUE(form->isFilterInstalled());
    app.moveFocus(child, frame);
    EXPECT_FALSE(form->IsShown()) << "the reopened form watches the focus again";
}

TEST_F(PopupFormTest, ClicksInsideNeverDismissButClicksElsewhereDo)
{
    form->popup();
    // The point lies outside the form whether it is read as a screen or a child position, so it is
    // the event's window that makes this press count as inside.
    auto onChild = press(child, 200, 200);
    app.filter(onChild);
    auto inside = press(nullptr, 310, 210);
    app.filter(inside);
    app.moveFocus(frame, child);
    EXPECT_TRUE(form->IsShown());
    EXPECT_EQ(0, dismissals);

    // One pixel left of the form's edge at 300.
    auto outside = press(nullptr, 299, 210);
    app.filter(outside);
    EXPECT_EQ(1, dismissals);
}

// The form is shown again before each cause, as every dismissal stops the watching.
TEST_F(PopupFormTest, EscapeDeactivationAndOtherWindowsDismiss)
{
    form->popup();
    wxKeyEvent escape(wxEVT_KEY_UP);
    escape.m_keyCode = WXK_ESCAPE;
    app.filter(escape);
    EXPECT_EQ(1, dismissals);

    form->popup();
    wxActivateEvent away(wxEVT_ACTIVATE_APP, false);
    app.filter(away);
    EXPECT_EQ(2, dismissals);

    form->popup();
    wxSizeEvent otherSize(wxSize(4, 4));
    otherSize.SetEventObject(frame);
    app.filter(otherSize);
    EXPECT_EQ(3, dismissals);

    // In hover mode moves elsewhere and focus changes are not watched.
    form->setHoverMode(1);
    form->popup();
    app.moveFocus(child, frame);
    EXPECT_EQ(3, dismissals);
}

// Disabling covers direct calls to dismiss() as well as outside events.
TEST_F(PopupFormTest, WithDismissDisabledNothingHidesTheForm)
{
    form->setDismissEnabled(false);
    form->popup();
    auto outside = press(nullptr, 5, 5);
    app.filter(outside);
    app.moveFocus(child, frame);
    form->dismiss();
    EXPECT_TRUE(form->IsShown());
    EXPECT_EQ(0, dismissals);
}

TEST_F(PopupFormTest, DestroyingAShownFormLeavesNothingWatching)
{
    form->popup();
    delete form;
    // Keeps TearDown() from destroying the deleted form again. The count of 0 also shows that
    // destruction is not announced as a dismissal.
    form = nullptr;
    auto outside = press(nullptr, 5, 5);
    app.filter(outside);
    app.moveFocus(frame, frame);
    EXPECT_EQ(0, dismissals);
}

} // namespace
