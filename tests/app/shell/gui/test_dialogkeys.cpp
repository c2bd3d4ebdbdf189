// The dialogs the menus open, driven with the real keyboard under a window manager, as a user has
// them: Return presses the default button, Escape closes, also with the keyboard focus in a
// single-line text field.
#include "sized_log_frame_fixture.h"

#include "channels_view.h"
#include "logwindow_view.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"

#include "../../project/gui/project_test_frame.h"
#include "active_window.h"
#include "key_for_next_box.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "config_tracedialog.h"
#include "gauges_barviewconfigdialog.h"
#include "gauges_bitgaugeconfigdialog.h"
#include "gauges_numberviewconfigdialog.h"
#include "gauges_radarconfigdialog.h"
#include "log_layers.h"
#include "logwindow_configdialog.h"
#include "logwindow_snapsetupdialog.h"
#include "palette_dialog.h"
#include "playback_ratedialog.h"
#include "project_appproject.h"
#include "project_newprojectdialog.h"
#include "project_projectsetupdialog.h"
#include "shell_aboutbox.h"
#include "shell_preferencesdialog.h"
#include "shell_startpage.h"
#include "tools_layeroffset.h"
#include "tools_layeroffsetdialog.h"
#include "tools_windowslistdialog.h"
#include "views_adjustmentchannelconfig.h"
#include "views_channelproperties.h"
#include "views_channelselectiondialog.h"
#include "views_markerdialog.h"
#include "views_markerfilterdialog.h"
#include "views_markerlist.h"

#include "shown_tooltips.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_modelgridpicker.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

using ulvo::testing::pumpGuiUntil;
using ulvo::testing::XTestKeyboard;

// Hidden windows are left out, so a window that existed hidden and is shown later counts as new
// when two of these sets are compared.
std::set<wxWindow*> shownTopWindows()
{
    std::set<wxWindow*> shown;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown())
            shown.insert(window);
    return shown;
}

// A constructor cannot use the fatal ASSERT macros, so a failed setup shows only as null pointers.
// Each test therefore asserts the views it uses before it touches them.
class DialogKeysTest : public shelltest::SizedLogFrameFixture
{
protected:
    DialogKeysTest()
    {
        openSizedLog();
        if (logView == nullptr)
            return;
        // Runs only once the log view exists, so a null trackView means that either the log or the
        // docked view could not be opened.
        trackView = addDockedView(L"TrackView", project, {});
        settle();
    }

    // The top-level window `open` shows, once the window manager made it the active one.
    wxTopLevelWindow* opened(const std::function<void()>& open)
    {
        // Left where the last step put it, the pointer could lie under the new window and send it
        // hover events that the test never asked for.
        ulvo::testing::XTestPointer::moveTo(0, 0);
        // Must be taken before open() runs, because the new window is recognised only by its
        // absence from this set.
        const std::set<wxWindow*> before = shownTopWindows();
        open();
        wxTopLevelWindow* made = nullptr;
        // Being shown is not enough for keyboard tests. The window manager activates a window some
        // time after it is mapped, and keys sent earlier would reach the window that was active
        // before. So the wait also asks for activation and for a focus whose top-level parent is
        // the new window.
        pumpGuiUntil(
            [&]
            {
                for (wxWindow* window : shownTopWindows())
                    if (before.count(window) == 0)
                        made = dynamic_cast<wxTopLevelWindow*>(window);
                return made != nullptr && made->IsActive() && wxWindow::FindFocus() != nullptr &&
                       wxGetTopLevelParent(wxWindow::FindFocus()) == made;
            });
        settle();
        return made;
    }

    // As a member it is constructed before the constructor body runs, so the window manager is
    // already there when openSizedLog() and the docked view do their work.
    const ulvo::testing::TestWindowManager windowManager;
    AppPanel* trackView = nullptr;
};

struct KeyCase
{
    const char* name;
    // Called once per key, so twice for a window with a default button. It must be able to open
    // the window again after the previous one was closed and destroyed.
    std::function<void()> open;
    // The button Return presses; wxID_NONE where the window has none.
    int defaultId = wxID_OK;
};

// For each window and key, the test listens on the default button and on the accepted signal,
// sends the key through the X server and then checks three things: the window went away, the right
// one of the two outcomes happened, and the main window has the keys again.
TEST_F(DialogKeysTest, ReturnPressesTheDefaultButtonAndEscapeCloses)
{
    ASSERT_TRUE(XTestKeyboard::available());
    ASSERT_NE(logView, nullptr);
    ASSERT_NE(trackView, nullptr);
    // configure(), MarkerConfigDialog::open() and showStartPageFrame() are relied on to show their
    // window themselves. The dialogs made here with new need the explicit Show(), or opened()
    // would find no new window.
    const std::vector<KeyCase> cases = {
        {"Configure Log View", [&] { logView->configure(); }},
        {"Track View Configuration", [&] { trackView->configure(); }},
        {"Trace", [&] { (new ryn::LogLaneConfigTraceDialog(frame, &logView->engine(), 0, 0))->Show(); }},
        {"Snap Setup", [&] { (new SnapSetupDialog(frame, project))->Show(); }},
        {"Preferences", [&] { (new ryn::PreferencesDialog(frame, L"Preferences"))->Show(); }},
        {"Project Setup", [&] { (new ProjectSetupDialog(frame, project))->Show(); }},
        {"New Project", [&] { (new NewProjectDialog(frame))->Show(); }},
        {"Layer Offset", [&] { (new LayerOffsetDialog(frame, project, nullptr))->Show(); }},
        {"Tab Windows", [&] { (new WindowsListDialog(frame, *frame->documentPanel()))->Show(); }},
        {"Add Marker", [&] { (new ryn::MarkerDialog(frame, L"Add Marker"))->Show(); }},
        {"Marker Filter", [&] { (new ryn::MarkerFilterDialog(frame, 0))->Show(); }},
        {"Markers", [&] { MarkerConfigDialog::open(frame, *project, project->logFileAt(0)); }, wxID_CLOSE},
        {"Colour Palette", [&] { (new ryn::PaletteDialog(frame, project->palette()))->Show(); }},
        {"Adjustment Channel",
         [&] { (new ryn::AdjustmentChannelConfigDialog(frame, L"Adjustment Channel", project))->Show(); }},
        {"Channel Properties",
         [&]
         {
             (new ryn::ChannelPropertiesDialog(
                  frame, project, {ryn::LogChannelRef(project->logFileAt(0)->findChannel(L"Index"))}))
                 ->Show();
         }},
        {"Channel Selection",
         [&]
         {
             // The channel is selected before Show(), so the list already has a chosen row when
             // Return arrives.
             auto* dialog = new ryn::ChannelSelectionDialog(frame, project, 0);
             dialog->selectChannel(L"Index");
             dialog->Show();
         }},
        {"Playback Rate", [&] { (new PlaybackRateDialog(frame, 1.0, [](double) {}))->Show(); }},
        {"Quick Start", [&] { ryn::showStartPageFrame(frame); }, wxID_NONE},
        {"Bar View Configuration", [&] { addDockedView(L"BarView", project, L"Index")->configure(); }},
    };
    for (const KeyCase& c : cases)
    {
        for (const char* key : {"Return", "Escape"})
        {
            // A window without a default button has nothing for Return to press, so Quick Start
            // gets only the Escape pass.
            if (c.defaultId == wxID_NONE && std::string(key) == "Return")
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + key);
            wxTopLevelWindow* window = opened(c.open);
            ASSERT_NE(window, nullptr) << "it opens active with the focus inside";
            // Some windows destroy themselves on closing and others only hide. The weak reference
            // turns null in the first case, and every use of the window after the key is sent has
            // to test it first.
            const wxWeakRef<wxWindow> alive(window);
            wxWindow* defaultItem = window->GetDefaultItem();
            // The dialog may destroy its buttons as it closes.
            const int defaultId = defaultItem != nullptr ? defaultItem->GetId() : wxID_NONE;
            bool defaultPressed = false;
            // The handler sits on the button itself, so it sees the click before the event travels
            // up to the dialog. Without Skip() the event would end here, the dialog's own handling
            // would not run and the window would stay open.
            if (defaultItem != nullptr)
                defaultItem->Bind(wxEVT_BUTTON,
                                  [&](wxCommandEvent& event)
                                  {
                                      defaultPressed = true;
                                      event.Skip();
                                  });
            bool accepted = false;
            // The accepted signal belongs to Dialog. For another kind of top-level window the cast
            // gives null and the flag stays false, leaving the button handler as the only witness.
            if (auto* dialog = dynamic_cast<ulvo::gui::wx::Dialog*>(window))
                dialog->accepted.connect(dialog, [&] { accepted = true; });
            // Read before the key is sent, because closing the window moves the focus. It serves
            // only the failure messages, which then tell which kind of control had the key.
            const std::string focus =
                wxString(wxWindow::FindFocus()->GetClassInfo()->GetClassName()).utf8_string();
            XTestKeyboard::tap(key);
            // Destroyed and hidden both count as closed. The test of the weak reference comes
            // first so that IsShown() is not called on a deleted window.
            EXPECT_TRUE(pumpGuiUntil([&] { return !alive || !window->IsShown(); })) << "focus in " << focus;
            if (std::string(key) == "Return")
            {
                // Two separate checks: the id shows that the right button is the default, and the
                // flags show that Return really set something off. A window that merely vanished
                // on Return would pass the first and fail the second.
                EXPECT_EQ(defaultId, c.defaultId) << "the default button";
                // A list's activation of its row ends the dialog as its OK does.
                EXPECT_TRUE(defaultPressed || accepted) << "focus in " << focus;
            }
            else
                EXPECT_FALSE(defaultPressed || accepted) << "focus in " << focus;
            // Also a condition for the next round, which opens its window from the main frame and
            // expects the window manager to move the activation from there.
            EXPECT_TRUE(pumpGuiUntil([&] { return ulvo::testing::isActiveWithFocus(frame); }))
                << "the keys go back to the main window";
            if (alive)
                window->Destroy();
            // Destroying a top-level window only queues its deletion. The handlers above hold the
            // flags of this round by reference, so the events are worked off before those
            // variables go out of scope.
            settle();
        }
    }
}

// Whether the focus is the window or inside it.
bool focusIn(const wxWindow* window)
{
    // Walks up from the focused window, so a composite control counts as focused when an inner
    // child has the keys. The walk does not stop at a top-level window: asked about the main
    // frame, it also answers yes while a dialog whose parent is that frame has the focus.
    for (const wxWindow* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent())
        if (focus == window)
            return true;
    return false;
}

// Used after the << of an expectation, where it is evaluated only on failure and so names the
// focus at that moment.
std::string focusName()
{
    const wxWindow* focus = wxWindow::FindFocus();
    return focus != nullptr ? wxString(focus->GetClassInfo()->GetClassName()).utf8_string() + " " +
                                  focus->GetLabel().utf8_string()
                            : "nothing";
}

// A dialog opens with the keys in the field the user types into: the offset the user types and
// enters is the layer's, and a gauge's configuration starts at its title.
TEST_F(DialogKeysTest, ADialogOpensWithTheKeysInTheFieldTheUserTypesInto)
{
    ASSERT_TRUE(XTestKeyboard::available());
    ASSERT_NE(logView, nullptr);
    ryn::Layer* layer = project->getLayers().getLayer(0);
    ASSERT_NE(layer, nullptr);
    wxTopLevelWindow* offset = opened([&] { showLayerOffsetDialog(frame, project, layer); });
    ASSERT_NE(offset, nullptr);
    // The layer fetched with index 0 is called Layer 1 in the title: the index counts from zero,
    // the title from one.
    EXPECT_EQ(offset->GetTitle(), "Set offset for Layer 1");
    EXPECT_TRUE(focusIn(static_cast<LayerOffsetDialog*>(offset)->timeEdit())) << focusName();
    const wxWeakRef<wxWindow> alive(offset);
    // No click comes before the typing. The digits reach the time field only if the dialog put the
    // focus there itself, which is what the test is about.
    XTestKeyboard::type("500");
    XTestKeyboard::tap("Return");
    // The wait watches the layer and not the window, so it ends when the typed 500 has arrived as
    // 500 milliseconds in the unit the layer keeps. The dialog may still exist then, hence the
    // weak reference check below.
    EXPECT_TRUE(pumpGuiUntil(
        [&] { return layer->getUserTimeOffset() == *ryn::offsetNanosecondsFromMilliseconds(500); }))
        << layer->getUserTimeOffset();
    if (alive)
        offset->Destroy();
    settle();

    // The configuration dialogs are unrelated types here, so each entry brings its own cast to
    // reach the title field. The casts are to references: a wrong dialog type throws std::bad_cast
    // instead of yielding a null that would be dereferenced.
    const struct
    {
        const wchar_t* view;
        std::function<wxWindow*(wxTopLevelWindow*)> title;
    } gauges[] = {
        {L"NumberView",
         [](wxTopLevelWindow* w) -> wxWindow*
         { return &dynamic_cast<ryn::NumberViewConfigDialog&>(*w).titleEdit(); }},
        {L"BitView",
         [](wxTopLevelWindow* w) -> wxWindow*
         { return &dynamic_cast<ryn::BitGaugeConfigDialog&>(*w).titleEdit(); }},
        {L"RadarView",
         [](wxTopLevelWindow* w) -> wxWindow*
         { return &dynamic_cast<ryn::RadarGaugeConfigDialog&>(*w).titleEdit(); }},
        {L"BarView",
         [](wxTopLevelWindow* w) -> wxWindow*
         { return &dynamic_cast<ryn::BarViewConfigDialog&>(*w).titleEdit(); }},
    };
    for (const auto& gauge : gauges)
    {
        SCOPED_TRACE(ulvo::String(gauge.view).utf8_string());
        wxTopLevelWindow* window = opened([&] { addDockedView(gauge.view, project, L"Index")->configure(); });
        ASSERT_NE(window, nullptr);
        // Stricter than focusIn(): the title field itself must have the focus, and a child window
        // inside it would not do.
        EXPECT_EQ(wxWindow::FindFocus(), gauge.title(window)) << focusName();
        window->Destroy();
        settle();
    }
}

// Escape closes the bar view's configuration also while its tab row has the keys: reached with
// Tab, or after a click on a tab took a page, and the control on it that held them, away.
TEST_F(DialogKeysTest, EscapeClosesTheBarViewConfigurationFromItsTabRow)
{
    ASSERT_TRUE(XTestKeyboard::available());
    ASSERT_NE(logView, nullptr);
    for (const bool byClick : {false, true})
    {
        SCOPED_TRACE(byClick ? "a tab clicked" : "Tab");
        // The cast passes a null from opened() through, so the one assertion below covers both a
        // dialog that did not open and one of another type.
        auto* dialog = dynamic_cast<ryn::BarViewConfigDialog*>(
            opened([&] { addDockedView(L"BarView", project, L"Index")->configure(); }));
        ASSERT_NE(dialog, nullptr);
        const wxWeakRef<wxWindow> alive(dialog);
        wxWindow& row = *dialog->tabs().tabBar();
        if (byClick)
        {
            // The focus is first put on a control of the page that the next click hides. Waiting
            // for it matters, because otherwise the tab could be clicked before the page ever held
            // the keys.
            ulvo::testing::clickOn(dialog->generalPage().verticalBox());
            ASSERT_TRUE(pumpGuiUntil([&] { return focusIn(&dialog->generalPage().verticalBox()); }));
            // The widths of the tabs are not known here, so the row is probed at half its height
            // in steps of 10 pixels until tab 1 is selected. In a row 400 pixels wide the clicks
            // fall at 50, 60, 70 and so on, and stop before 400.
            for (int x = row.GetSize().x / 8; x < row.GetSize().x && dialog->tabs().selectedIndex() != 1;
                 x += 10)
            {
                ulvo::testing::clickAt(row.GetScreenRect().GetLeftTop() + wxPoint(x, row.GetSize().y / 2));
                settle();
            }
            // Fails when the probing ran off the end of the row without ever selecting the second
            // tab.
            ASSERT_EQ(dialog->tabs().selectedIndex(), 1);
        }
        else
        {
            // A single Tab has to be enough, so the tab row must directly follow the control that
            // has the focus when the dialog opens.
            XTestKeyboard::tap("Tab");
            ASSERT_TRUE(pumpGuiUntil([&] { return focusIn(&row); })) << focusName();
        }
        XTestKeyboard::tap("Escape");
        EXPECT_TRUE(pumpGuiUntil([&] { return !alive || !dialog->IsShown(); }));
        if (alive)
            dialog->Destroy();
        settle();
    }
}

// The picker opens with the keyboard in its list: Down moves from the proposed channel and Return
// takes the row it moved to.
TEST_F(DialogKeysTest, TheChannelPickerOpensWithTheKeyboardInItsList)
{
    ASSERT_TRUE(XTestKeyboard::available());
    // Kept beside the result of opened(), which returns only the general window type, while the
    // test needs the picker's own methods.
    ryn::ChannelSelectionDialog* dialog = nullptr;
    wxTopLevelWindow* window = opened(
        [&]
        {
            dialog = new ryn::ChannelSelectionDialog(frame, project, 0);
            dialog->selectChannel(L"Index");
            dialog->Show();
        });
    // The lambda has set dialog, so this also fails when opened() returned null, before anything
    // below uses the picker.
    ASSERT_EQ(window, dialog);
    // The keys belong to the grid's viewport, an inner window, so comparing the focus with the
    // grid itself would fail.
    EXPECT_EQ(wxWindow::FindFocus(), dialog->grid().viewport());
    std::vector<ulvo::String> chosen;
    dialog->selectedChannels(chosen);
    ASSERT_EQ(chosen, std::vector<ulvo::String>{L"Index"});
    bool accepted = false;
    dialog->accepted.connect(dialog, [&] { accepted = true; });
    XTestKeyboard::tap("Down");
    // Keys arrive asynchronously, so the test waits until the selection has left Index before it
    // sends Return. Otherwise Return could still take the proposed row. The same vector is filled
    // at each poll, and the size check relies on the call replacing its contents.
    ASSERT_TRUE(pumpGuiUntil(
        [&]
        {
            dialog->selectedChannels(chosen);
            return chosen.size() == 1 && chosen.front() != L"Index";
        }));
    XTestKeyboard::tap("Return");
    EXPECT_TRUE(pumpGuiUntil([&] { return accepted; }));
    dialog->Destroy();
    settle();
}

// The window manager may still be placing the window when the pointer first comes: each try
// enters the control where it is now.
bool hoverUntilTheTipShows(wxWindow* tipped)
{
    // Five tries of up to four seconds each, so a tooltip that never shows costs at most about
    // twenty seconds.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const wxRect rect = tipped->GetScreenRect();
        // Starts just outside the corner so that the next move enters the control. The last move
        // adds motion inside it and ends one pixel further on each try, from 6 to 10 pixels past
        // the left edge.
        ulvo::testing::XTestPointer::moveTo(rect.x - 2, rect.y - 2);
        ulvo::testing::XTestPointer::moveTo(rect.x + 4, rect.y + rect.height / 2);
        ulvo::testing::XTestPointer::moveTo(rect.x + 6 + attempt, rect.y + rect.height / 2);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        // The condition turns true for the tooltip as well as for the deadline, so the result of
        // the wait says nothing and the tooltip is counted again afterwards.
        ulvo::testing::pumpGuiUntil(
            [&] {
                return ulvo::testing::shownToolTipWindows() > 0 || std::chrono::steady_clock::now() > giveUp;
            });
        if (ulvo::testing::shownToolTipWindows() > 0)
            return true;
    }
    return false;
}

// A tooltip shown under the pointer goes with the dialog whose control showed it, however the
// dialog closes.
TEST_F(DialogKeysTest, NoTooltipStaysOnScreenAfterItsDialogCloses)
{
    ASSERT_TRUE(XTestKeyboard::available() && ulvo::testing::XTestPointer::available());
    // The program may also close it itself, as when its project goes.
    for (const std::string key : {"Escape", "Return", "program"})
    {
        SCOPED_TRACE(key);
        wxTopLevelWindow* window =
            opened([&] { MarkerConfigDialog::open(frame, *project, project->logFileAt(0)); });
        ASSERT_NE(window, nullptr);
        wxWindow* tipped = nullptr;
        // Looks only at direct children of the window and knows the button by its tooltip text, so
        // a changed text or a deeper nesting ends in the assertion below.
        for (wxWindow* child : window->GetChildren())
            if (child->GetToolTipText() == L"Edit")
                tipped = child;
        ASSERT_NE(tipped, nullptr);
        const wxWeakRef<wxWindow> alive(window);
        ASSERT_TRUE(hoverUntilTheTipShows(tipped)) << "the tooltip shows";
        if (key == "program")
            window->Close();
        else
            XTestKeyboard::tap(key.c_str());
        ASSERT_TRUE(pumpGuiUntil([&] { return !alive || !window->IsShown(); }));
        settle();
        // Counted before Destroy(), while a dialog that was only hidden still exists: the tooltip
        // has to go when the dialog closes, not merely when it is deleted.
        EXPECT_EQ(ulvo::testing::shownToolTipWindows(), 0);
        if (alive)
            window->Destroy();
        ulvo::testing::XTestPointer::moveTo(0, 0);
        settle();
    }
}

// The same for a modal dialog, which is only hidden when its loop ends.
TEST_F(DialogKeysTest, NoTooltipStaysOnScreenAfterAModalDialogEnds)
{
    ASSERT_TRUE(XTestKeyboard::available() && ulvo::testing::XTestPointer::available());
    for (const char* key : {"Escape", "Return"})
    {
        SCOPED_TRACE(key);
        ryn::MarkerDialog dialog(frame, L"Add Marker");
        bool tipShown = false;
        // ShowModal() does not return until the dialog is answered, so hovering and the key have
        // to happen in this callback, which must be installed before the call.
        const AnswerHook answer(
            [&](wxDialog* modal)
            {
                pumpGuiUntil([&] { return modal->IsActive(); });
                wxWindow* tipped = nullptr;
                for (wxWindow* child : modal->GetChildren())
                    if (tipped == nullptr && child->IsShown() && child->IsEnabled() &&
                        dynamic_cast<wxTextCtrl*>(child) == nullptr && child->AcceptsFocus())
                        tipped = child;
                if (tipped == nullptr)
                    return;
                // The test sets its own tooltip, so it does not depend on the dialog having one on
                // a suitable control.
                tipped->SetToolTip(L"A tip");
                tipShown = hoverUntilTheTipShows(tipped);
                // Sent even when no tooltip showed, so that the modal loop still ends. The failure
                // is reported afterwards through tipShown, since an ASSERT in the lambda would
                // leave only the lambda.
                XTestKeyboard::tap(key);
            });
        dialog.ShowModal();
        ASSERT_TRUE(tipShown);
        settle();
        // The dialog is a local variable and still exists at this point, hidden, so its destructor
        // cannot be what removed the tooltip.
        EXPECT_EQ(ulvo::testing::shownToolTipWindows(), 0);
        ulvo::testing::XTestPointer::moveTo(0, 0);
        settle();
    }
}

TEST_F(DialogKeysTest, AMessageBoxAnswersReturnWithItsFirstButtonAndEscapeWithCancel)
{
    namespace mb = ulvo::gui::wx::msgbox;
    ASSERT_TRUE(XTestKeyboard::available());
    struct BoxCase
    {
        const wchar_t* text;
        long style;
        const char* key;
        int answer;
    };
    // The two "Open file?" rows differ only in wxNO_DEFAULT, which turns the answer to Return from
    // wxID_YES into wxID_NO. The Escape row has wxCANCEL among its buttons and expects
    // wxID_CANCEL.
    const BoxCase cases[] = {
        {L"Cannot find help file.", wxOK | wxICON_ERROR, "Return", wxID_OK},
        {L"Open file?", wxYES_NO | wxICON_QUESTION, "Return", wxID_YES},
        {L"Open file?", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, "Return", wxID_NO},
        {L"Save changes?", wxYES_NO | wxCANCEL | wxICON_QUESTION, "Escape", wxID_CANCEL},
    };
    for (const int theme : {0, 1})
    {
        ulvo::gui::wx::App::setThemeMode(theme);
        for (const BoxCase& c : cases)
        {
            SCOPED_TRACE(wxString::Format("theme %d, %s, %s", theme, c.text, c.key).utf8_string());
            // Has to exist before the box opens, because AppMessageBox() blocks until it is
            // answered. It lives for one round, so each box gets its own key.
            const KeyForNextBox key(frame, c.key);
            EXPECT_EQ(mb::AppMessageBox(c.text, c.style, frame), c.answer);
            settle();
        }
    }
    // The theme is set for the whole application, so it is put back for the tests that follow. The
    // loop uses EXPECT and not ASSERT, so a wrong answer does not skip this line.
    ulvo::gui::wx::App::setThemeMode(0);
}

} // namespace
