#include "project_newprojectdialog.h"

#include "scoped_ulvo_app.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_programresources.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

TEST(NewProjectFolder, TheFolderFollowsTheNameWhileItEndsWithIt)
{
    struct Case
    {
        const wchar_t* folder;
        const wchar_t* previous;
        const wchar_t* name;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"/p", L"", L"A", L"/p/A"},
        {L"/p/A", L"A", L"AB", L"/p/AB"},
        {L"/q", L"AB", L"ABC", L"/q/ABC"},
        {L"/p/AB", L"AB", L"", L"/p/"},
        {L"/p/AB/x", L"AB", L"ABC", L"/p/AB/x"},
        {L"", L"", L"A", L"A"},
        {L"/p/A/A", L"A", L"B", L"/p/A/B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(projectFolderForName(c.folder, c.previous, c.name), c.result)
            << c.folder << " " << c.previous << " -> " << c.name;
}

class NewProjectDialogTest : public ::testing::Test
{
protected:
    NewProjectDialogTest() { app.app().resources().addTable(programImageResources()); }
    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
};

TEST_F(NewProjectDialogTest, WithoutAnOwnFolderOkClosesWithEmptyResults)
{
    NewProjectDialog dialog(nullptr);
    dialog.folderEdit()->setValue(L"/somewhere");
    dialog.nameEdit()->setText(L"run");
    EXPECT_FALSE(dialog.nameEdit()->IsEnabled());
    EXPECT_TRUE(dialog.templatePath().empty());
    dialog.Show();
    dialog.accept();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_TRUE(dialog.projectFolder().empty());
    EXPECT_TRUE(dialog.projectName().empty());
    EXPECT_TRUE(dialog.logsFolder().empty());
}

TEST_F(NewProjectDialogTest, AnOwnFolderNeedsAFolderAndANameWithoutSeparators)
{
    NewProjectDialog dialog(nullptr);
    dialog.useOwnFolder()->SetValue(true);
    dialog.Show();
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    dialog.folderEdit()->setValue(L"");
    dialog.accept();
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"You must specify a project folder.");

    dialog.folderEdit()->setValue(ulvo::String(sandbox / "fresh"));
    dialog.nameEdit()->setText(L"sub/run");
    dialog.accept();
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), L"The project name must not contain '/'.");

    dialog.nameEdit()->setText(L"run.rynp");
    dialog.folderEdit()->setValue(ulvo::String(sandbox / "fresh"));
    dialog.accept();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.projectName(), L"run.rynp");
    EXPECT_EQ(dialog.logsFolder(), L"logs");
}

} // namespace
