#include "project_quickmodeselectdialog.h"

#include "settings_usersettings.h"

#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_programresources.h"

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

} // namespace
