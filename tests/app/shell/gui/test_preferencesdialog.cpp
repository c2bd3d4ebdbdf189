#include "shell_frame_fixture.h"

#include "shell_preferencesdialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_settings.h"

namespace
{

class PreferencesDialogTest : public shelltest::MainFrameFixture
{
protected:
    ~PreferencesDialogTest() override
    {
        for (ryn::PreferencesDialog* dialog : made)
            dialog->Destroy();
        settle();
    }
    ryn::PreferencesDialog* open()
    {
        made.push_back(new ryn::PreferencesDialog(frame, L"Preferences"));
        made.back()->Show();
        settle();
        return made.back();
    }

    std::vector<ryn::PreferencesDialog*> made;
};

TEST_F(PreferencesDialogTest, TheDialogOpensOnThePageLastLeftWithCancelOrOk)
{
    ryn::PreferencesDialog* first = open();
    EXPECT_EQ(first->currentPage(), 0) << "General first";
    EXPECT_EQ(first->GetSize(), ulvo::gui::wx::ScaleSizeForDpi(first, wxSize(640, 640)));
    first->selectPage(2);
    first->reject();
    EXPECT_FALSE(first->IsShown()) << "hidden, kept";
    EXPECT_EQ(open()->currentPage(), 2);
    made.back()->selectPage(4);
    made.back()->accept();
    settle();
    EXPECT_EQ(open()->currentPage(), 4);
}

TEST_F(PreferencesDialogTest, CancelPutsBackWhatChangedSinceTheLastApplyOrShow)
{
    UserSettings& settings = UserSettings::instance();
    const bool start = settings.showStartPage;
    const bool last = settings.openLastFileAtStartup;
    ryn::PreferencesDialog* dialog = open();
    settings.showStartPage = !start;
    dialog->onApply();
    settings.openLastFileAtStartup = !last;
    dialog->reject();
    settle();
    EXPECT_EQ(settings.showStartPage, !start) << "applied";
    EXPECT_EQ(settings.openLastFileAtStartup, last) << "undone";

    // A change made while the dialog is hidden is not the dialog's to undo.
    settings.openLastFileAtStartup = !last;
    dialog->Show();
    dialog->reject();
    settle();
    EXPECT_EQ(settings.openLastFileAtStartup, !last);
    settings.showStartPage = start;
    settings.openLastFileAtStartup = last;
}

TEST_F(PreferencesDialogTest, ApplyWaitsForTheNextChangeAndItsOwnBroadcastLeavesItOff)
{
    ryn::PreferencesDialog* dialog = open();
    EXPECT_FALSE(dialog->applyButton()->IsEnabled());
    ulvo::gui::wx::SettingsChangedEvent::broadcast()();
    EXPECT_TRUE(dialog->applyButton()->IsEnabled());
    dialog->onApply();
    settle();
    EXPECT_FALSE(dialog->applyButton()->IsEnabled());
    ulvo::gui::wx::SettingsChangedEvent::broadcast()();
    EXPECT_TRUE(dialog->applyButton()->IsEnabled());
}

} // namespace
