// The log view and the snap setup in the real main frame: the frame's commands reach them, the
// snap dialog is one per project and keeps the frame's check mark current.
#include "shell_frame_fixture.h"

#include "config_channelstatsframe.h"
#include "logwindow_configdialog.h"
#include "logwindow_snapsetupdialog.h"
#include "logwindow_view.h"
#include "shell_framehooks.h"
#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_workpage.h"

#include "../../project/gui/project_test_frame.h"

#include "log_layers.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_windowcapture.h"

#include <wx/imagpng.h>

#include <cstdlib>
#include <filesystem>

namespace
{

using A = FrameAction;

class LogViewInFrameTest : public shelltest::MainFrameFixture
{
protected:
    LogViewInFrameTest()
    {
        frame->newProject();
        settle();
    }
    void run(A id)
    {
        ulvo::gui::wx::ActionEventArgs args(frame->actions()[id]);
        frame->actions()[id].trigger(args);
        settle();
    }
};

TEST_F(LogViewInFrameTest, SnapSetupIsOnePerProjectAndKeepsTheSnapMarkCurrent)
{
    run(A::ViewSnapSetup);
    auto* dialog = dynamic_cast<SnapSetupDialog*>(frame->toolWindow("setupSnap"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    run(A::ViewSnapSetup);
    EXPECT_EQ(frame->toolWindow("setupSnap"), dialog);

    ASSERT_TRUE(frame->actions()[A::ViewSnap].isChecked());
    dialog->enabledBox().SetValue(false);
    dialog->enabledBox().clicked(false);
    EXPECT_FALSE(frame->project()->snap().enabled);
    EXPECT_FALSE(frame->actions()[A::ViewSnap].isChecked());

    // The dialog goes with its project; the edit marked it modified, so no save question here.
    EXPECT_TRUE(frame->isModified());
    frame->setModified(false);
    ASSERT_TRUE(frame->closeProject());
    settle();
    EXPECT_EQ(frame->toolWindow("setupSnap"), nullptr);
}

TEST_F(LogViewInFrameTest, TheFramesViewCommandsReachADockedLogView)
{
    projecttest::LogFolder logs;
    ASSERT_TRUE(logs.ok());
    AppProject* project = frame->project();
    ASSERT_TRUE(project->openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(projecttest::awaitLoaded(*project, 1));
    frame->documentPanel()->newUntitledTab();
    settle();
    auto* view = dynamic_cast<LogView*>(addDockedView(L"LogView", project, L"Index"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->lane(0)->hasChannel(L"Index"));
    view->engine().addLane()->addChannel(L"TimeLow");
    view->refreshTraces();
    settle();
    view->SetFocus();
    settle();
    ASSERT_EQ(AppPanel::fromFocus(), view);

    run(A::ContextConfigure);
    ASSERT_NE(view->configDialog(), nullptr);
    EXPECT_TRUE(view->configDialog()->IsShown());
    view->configDialog()->Close();
    settle();
    view->SetFocus();
    settle();

    view->zoomToAll();
    ulvo::testing::pumpGuiUntil([&] { return !view->lane(0)->isPlotting() && !view->lane(1)->isPlotting(); });
    settle();
    if (const char* folder = std::getenv("RYN_SCREENSHOT_DIR"))
    {
        wxImage::AddHandler(new wxPNGHandler);
        wxBitmap bitmap;
        ulvo::gui::wx::captureWindow(frame, bitmap);
        bitmap.SaveFile((std::filesystem::path(folder) / "logview_in_frame.png").string(), wxBITMAP_TYPE_PNG);
    }
}

} // namespace
