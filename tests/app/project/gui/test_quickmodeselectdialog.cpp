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
                ASSERT_TRUE(ulvo::testing::pumpGuiUntil([shown] { return shown->IsActive(); }));
                ulvo::testing::XTestKeyboard::tap("Escape");
            });
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << quick;
        EXPECT_EQ(switched, std::vector<bool>{quick}) << quick;
        EXPECT_FALSE(settings.showModeSelectionDialog) << quick;
    }
    settings.quickModeEnabled = false;
}

} // namespace
