/*
 * Runs the mode question as a real modal dialog and compares, for different answers, the code
 * ShowModal returns, the modes handed to the callback and the flag for showing the question again.
 * ShowModal blocks, so a test creates its AnswerHook beforehand; the hook receives the shown
 * dialog and ends it, or types into it, from inside the modal loop. The settings are one shared
 * instance, so each loop turn sets the flag again before it builds the dialog.
 */
#include "project_quickmodeselectdialog.h"

#include "settings_usersettings.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "test_sandbox.h"
#include "test_window_manager.h"
#include "ulvo_gui_wx_programresources.h"
#include "x_test_keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(QuickModeSelect, AChoiceIsAppliedOnceAndTheCloseBoxChangesNothing)
{
    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    app.app().resources().addTable(programImageResources());
    UserSettings& settings = UserSettings::instance();
    const struct
    {
        int code;
        // The exact sequence of callback arguments: one element means a single call, while the
        // empty vector for wxID_CANCEL demands no call at all.
        std::vector<bool> switched;
        bool askAgain;
    } cases[] = {
        {QuickModeSelectDialog::kQuickMode, {true}, false},
        {QuickModeSelectDialog::kProjectMode, {false}, false},
        {wxID_CANCEL, {}, true},
    };
    for (const auto& c : cases)
    {
        settings.showModeSelectionDialog = true;
        std::vector<bool> switched;
        QuickModeSelectDialog dialog(nullptr, [&](bool quick) { switched.push_back(quick); });
        AnswerHook answer([&](wxDialog* shown) { shown->EndModal(c.code); });
        EXPECT_EQ(dialog.ShowModal(), c.code);
        EXPECT_EQ(switched, c.switched) << c.code;
        EXPECT_EQ(settings.showModeSelectionDialog, c.askAgain) << c.code;
    }
}

// Escape from the keyboard is an answer: the mode stays as it is and the question is not asked again.
TEST(QuickModeSelect, EscapeKeepsTheCurrentModeAndAnswersTheQuestion)
{
    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    app.app().resources().addTable(programImageResources());
    const ulvo::testing::TestWindowManager windowManager;
    UserSettings& settings = UserSettings::instance();
    for (const bool quick : {false, true})
    {
        settings.quickModeEnabled = quick;
        settings.showModeSelectionDialog = true;
        std::vector<bool> switched;
        QuickModeSelectDialog dialog(nullptr, [&](bool mode) { switched.push_back(mode); });
        AnswerHook answer(
            [](wxDialog* shown)
            {
                // XTest keys go to whichever window has the keyboard focus, not to a given dialog,
                // so the tap has to wait until this one is active.
                ASSERT_TRUE(ulvo::testing::pumpGuiUntil([shown] { return shown->IsActive(); }));
                ulvo::testing::XTestKeyboard::tap("Escape");
            });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << quick;
        // The return code is the same as for the close box, but here the callback does run, with
        // the mode already in force: {false} when quick is false, {true} when it is true.
        EXPECT_EQ(switched, std::vector<bool>{quick}) << quick;
        EXPECT_FALSE(settings.showModeSelectionDialog) << quick;
    }
    // The last turn leaves the shared setting at true, so it is put back for the tests that
    // follow.
    settings.quickModeEnabled = false;
}

// The question is answered from the keyboard as any dialog is: the first choice has the focus,
// Return and Space press the focused choice and Tab moves to the next.
TEST(QuickModeSelect, ReturnSpaceAndTabAnswerFromTheKeyboard)
{
    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    app.app().resources().addTable(programImageResources());
    const ulvo::testing::TestWindowManager windowManager;
    UserSettings& settings = UserSettings::instance();
    const struct
    {
        // Pressed in this order within one dialog; a single Tab is enough to move from the project
        // choice to the quick one.
        std::vector<const char*> keys;
        int code;
    } cases[] = {
        {{"Return"}, QuickModeSelectDialog::kProjectMode},
        {{"space"}, QuickModeSelectDialog::kProjectMode},
        {{"Tab", "space"}, QuickModeSelectDialog::kQuickMode},
        {{"Tab", "Return"}, QuickModeSelectDialog::kQuickMode},
    };
    for (const auto& c : cases)
    {
        settings.showModeSelectionDialog = true;
        QuickModeSelectDialog dialog(nullptr, [](bool) {});
        AnswerHook answer(
            [&c](wxDialog* shown)
            {
                ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*shown));
                for (const char* key : c.keys)
                    ulvo::testing::XTestKeyboard::tap(key);
                // A key that answered nothing leaves the box open: close it so the test ends.
                ulvo::testing::pumpGuiUntil([shown] { return !shown->IsModal(); });
                if (shown->IsModal())
                    shown->EndModal(wxID_CANCEL);
            });
        EXPECT_EQ(dialog.ShowModal(), c.code) << c.keys.front() << " " << c.keys.size();
    }
    settings.quickModeEnabled = false;
}

} // namespace
