#include "project_projectsetupdialog.h"

#include "project_test_frame.h"

#include "settings_usersettings.h"

#include "gui_pump.h"
#include "scoped_ulvo_app.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_programresources.h"

#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_textedit.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class ProjectSetupDialogTest : public ::testing::Test
{
protected:
    ProjectSetupDialogTest()
    {
        app.app().resources().addTable(programImageResources());
        sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
    }
    // Typing as the user does: the edit's own text change.
    static void type(ulvo::gui::wx::DirBrowseEdit* edit, const wchar_t* text)
    {
        edit->edit()->SetValue(text);
    }
    std::size_t modifications() const { return frame.count("modified"); }

    testsupport::Sandbox sandbox;
    ScopedUlvoApp app;
    projecttest::RecordingFrame frame;
};

TEST_F(ProjectSetupDialogTest, EditsGoToTheProjectAtOnceAndTheLogsBrowseFollowsANewFolder)
{
    auto project = std::make_unique<AppProject>();
    const ulvo::String lastProject = UserSettings::instance().projectFolder();
    wxWeakRef<ProjectSetupDialog> dialog = new ProjectSetupDialog(nullptr, project.get());
    // A project without a folder: an empty edit whose browse starts in the last project folder.
    EXPECT_TRUE(dialog->folderEdit()->value().empty());
    EXPECT_EQ(dialog->folderEdit()->defaultPath(), lastProject);
    EXPECT_GE(dialog->GetSize().y, dialog->GetBestSize().y);

    const std::size_t before = modifications();
    type(dialog->folderEdit(), L"/data/p1");
    EXPECT_EQ(project->projectFolder(), ulvo::String(L"/data/p1"));
    EXPECT_EQ(dialog->logsEdit()->defaultPath(), ulvo::String(L"/data/p1"));
    EXPECT_EQ(modifications(), before + 1);

    // Only the logs folder changed: the unchanged project folder marks nothing more.
    type(dialog->logsEdit(), L"logs");
    EXPECT_EQ(project->logsFolderSetting(), ulvo::String(L"logs"));
    EXPECT_EQ(modifications(), before + 2);
    type(dialog->folderEdit(), L"/data/p2");
    // A logs folder of its own keeps the browse where it was.
    EXPECT_EQ(dialog->logsEdit()->defaultPath(), ulvo::String(L"/data/p1"));

    // The dialog goes with its project, and nothing is applied to it afterwards.
    project.reset();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !dialog; }));
}

TEST_F(ProjectSetupDialogTest, TheEditsShowTheFoldersAsStored)
{
    AppProject project;
    project.setProjectFolder(L"/data/run");
    project.setLogsFolder(L"raw");
    auto* dialog = new ProjectSetupDialog(nullptr, &project);
    EXPECT_EQ(dialog->folderEdit()->value(), ulvo::String(L"/data/run"));
    EXPECT_EQ(dialog->logsEdit()->value(), ulvo::String(L"raw"));
    EXPECT_EQ(dialog->logsEdit()->defaultPath(), project.logsFolder());
    dialog->Destroy();
}

} // namespace
