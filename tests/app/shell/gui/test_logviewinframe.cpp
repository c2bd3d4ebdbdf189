// The log view and the snap setup in the real main frame: the frame's commands reach them, the
// snap dialog is one per project and keeps the frame's check mark current; line and overview
// charts come from the Add menu and from a log's menu in the project explorer.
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
#include "menu_walk.h"

#include "explorer_projectexplorer.h"
#include "explorer_projecttreegrid.h"

#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"

#include "log_file.h"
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

    // A project over the sized log, shown in a line chart of "Index" on a new tab.
    LogView* openLogInALineChart()
    {
        AppProject* project = frame->project();
        if (!logs.ok() || !project->openLogFile(ulvo::fromUtf8(logs.sized().c_str())) ||
            !projecttest::awaitLoaded(*project, 1))
            return nullptr;
        frame->documentPanel()->newUntitledTab();
        settle();
        return dynamic_cast<LogView*>(addDockedView(L"LogView", project, L"Index"));
    }

    // The page's line charts, overview charts included, in the order they were added.
    std::vector<LogView*> charts()
    {
        std::vector<LogView*> found;
        for (const DockComponentRef& component : frame->currentWorkPage()->components())
        {
            DockedWindow* pane = component ? component->asDockedWindow() : nullptr;
            if (auto* view =
                    pane != nullptr ? dynamic_cast<LogView*>(pane->infos().active()->window()) : nullptr)
                found.push_back(view);
        }
        return found;
    }

    projecttest::LogFolder logs;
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

// Wherever the line chart is zoomed, a new overview chart shows the whole log and stays there
// while the line chart moves on.
TEST_F(LogViewInFrameTest, AnOverviewChartFromTheAddMenuShowsTheWholeLogAndKeepsIt)
{
    LogView* trace = openLogInALineChart();
    ASSERT_NE(trace, nullptr);
    AppProject* project = frame->project();
    const std::int64_t end = project->logFileAt(0)->getTimeRange().second;
    using Range = ryn::TRange<ryn::TimeValue>;
    project->setViewTimeRange(Range{ryn::TimeValue(end / 4), ryn::TimeValue(end / 2)});
    settle();
    const ryn::RangeVariant zoomed = trace->engine().viewRange();
    ASSERT_FALSE(zoomed == trace->engine().fullRange());

    const std::size_t before = charts().size();
    ASSERT_TRUE(ulvo::testing::chooseFromMenuBar(*frame, L"Add", "Overview Chart"));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return charts().size() == before + 1; }));
    LogView* overview = charts().back();
    EXPECT_FALSE(overview->engine().trackGlobalViewRange());
    EXPECT_TRUE(overview->engine().viewRange() == overview->engine().fullRange());

    project->setViewTimeRange(Range{ryn::TimeValue(0), ryn::TimeValue(end / 8)});
    settle();
    EXPECT_FALSE(trace->engine().viewRange() == zoomed);
    EXPECT_TRUE(overview->engine().viewRange() == overview->engine().fullRange());
}

// A log's menu in the project explorer adds a line chart and an overview chart to the tab.
TEST_F(LogViewInFrameTest, TheLogsMenuInTheExplorerAddsALineAndAnOverviewChart)
{
    ASSERT_NE(openLogInALineChart(), nullptr);
    frame->displayProjectExplorer();
    settle();
    auto* explorer = dynamic_cast<ProjectExplorer*>(ProjectExplorer::instance());
    ASSERT_NE(explorer, nullptr);
    ProjectTreeGrid& grid = *explorer->treeGrid();
    const auto rightClickTheLog = [&grid]
    {
        const wxRect cell = grid.cellRect(0, 0);
        ulvo::testing::movePointerTo(
            grid.viewport()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2 - grid.scrollPosition()));
        ulvo::testing::XTestPointer::press(3);
        ulvo::testing::XTestPointer::release(3);
    };
    const std::size_t before = charts().size();
    frame->Raise();
    ASSERT_TRUE(ulvo::testing::chooseFromMenu(rightClickTheLog, "Add Line Chart"));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return charts().size() == before + 1; }));
    EXPECT_TRUE(charts().back()->engine().trackGlobalViewRange());
    ASSERT_TRUE(ulvo::testing::chooseFromMenu(rightClickTheLog, "Add Overview Chart"));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return charts().size() == before + 2; }));
    EXPECT_FALSE(charts().back()->engine().trackGlobalViewRange());
}

} // namespace
