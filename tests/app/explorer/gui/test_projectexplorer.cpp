/*
 * Drives the project explorer in a shown frame, over a project whose logs are copies of one sample
 * file cut into laps by beacon markers. The fixture opens the logs and turns a log and lap number
 * into a model row, which the tests then select, click or collapse. Results are read back from the
 * project's layers and logs, from the grid or from a context menu. Loading, lap cutting and
 * closing finish in the event loop, so the code pumps or settles before it checks them.
 */
#include "explorer_projectexplorer.h"

#include "../../project/gui/project_test_frame.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "project_itemlog.h"
#include "settings_usersettings.h"
#include "workspace_windowtypes.h"

#include "log_laps.h"
#include "log_layericondrawing.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_programresources.h"

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace
{

// Factor from the tests' milliseconds to marker time: 20 becomes 20000000.
constexpr std::int64_t kExplorerMs = 1000000;
constexpr std::uint8_t kExplorerLapBeacon = 32;

// GetItemLabelText strips mnemonics and accelerators, so callers can compare with the bare label.
// Entries inside submenus are not collected.
std::vector<ulvo::String> explorerMenuLabels(wxMenu& menu)
{
    std::vector<ulvo::String> labels;
    for (wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator())
            labels.push_back(item->GetItemLabelText());
    return labels;
}

// Every shown row leads to a project-model index and back, and the rows are the visible items.
void checkShownRows(ProjectTreeGrid& grid, const ProjectModel& model)
{
    ulvo::Model* shown = grid.viewModel();
    // An ASSERT leaves just this helper, so the calling test runs on after a failure here.
    ASSERT_NE(shown, nullptr);
    int visible = 0;
    // A std::function because the lambda has to call itself by name.
    std::function<void(const ulvo::ModelIndex&)> count = [&](const ulvo::ModelIndex& parent)
    {
        for (int row = 0; row < model.rowCount(parent); ++row)
        {
            const ulvo::ModelIndex item = model.index(row, 0, parent);
            ++visible;
            // Children count only below an expanded item. A log with two laps that is collapsed
            // adds 1 to the total, however many children it has.
            if (grid.isRootIndexExpanded(item))
                count(item);
        }
    };
    count(ulvo::ModelIndex::invalid);
    ASSERT_EQ(shown->rowCount(), visible);
    for (int row = 0; row < shown->rowCount(); ++row)
        for (int column = 0; column < shown->columnCount(); ++column)
        {
            const ulvo::ModelIndex index = shown->index(row, column);
            // The mapping is checked both ways: view cell to project index, then back to the same
            // view row. Comparing the text as well catches a mapping that is consistent but points
            // at the wrong item.
            const ulvo::ModelIndex root = shown->mapToRoot(index);
            ASSERT_TRUE(root.isValid()) << row << "," << column;
            EXPECT_EQ(root.column(), column);
            EXPECT_EQ(shown->mapFromRoot(root).row(), row);
            EXPECT_EQ(shown->text(index, ulvo::RoleText), model.text(root, ulvo::RoleText));
            EXPECT_NE(grid.itemAtGridIndex(index), nullptr);
        }
}

// The explorer in a shown frame over a project with logs cut into laps.
class ProjectExplorerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because everything below needs the frame.
        ShownFrameFixture::SetUp();
        app.app().resources().addTable(programImageResources());
        ryn::installLayerIconDrawing();
        // With this setting off, a double click on a lap toggles its layer, which the double-click
        // test depends on.
        setDoubleClickSetsMainLayer(false);
        frame->SetSize(wxSize(500, 600));
        explorer = new ProjectExplorer(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(explorer, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        explorer->setProject(&project);
        settle();
    }
    void TearDown() override
    {
        // Detaches the explorer while the project still exists; the project is a member and is
        // destroyed only after TearDown has run.
        explorer->setProject(nullptr);
        ShownFrameFixture::TearDown();
    }

    // Opens a fresh copy of the sample log and returns once its laps and rows are ready. Each
    // marker is a cut, so n markers give n + 1 laps: {10, 30} yields laps 0, 1 and 2.
    ryn::LogFile* openLog(const std::vector<int>& markerMs)
    {
        EXPECT_TRUE(logs.ok());
        // The counter gives each copy its own name, which lets the search by path below find
        // exactly this log.
        const std::string path = logs.path("explore" + std::to_string(++files) + ".wnlog");
        std::filesystem::copy_file(logs.sized(), path);
        EXPECT_TRUE(project.openLogFile(ulvo::fromUtf8(path.c_str())));
        ryn::LogFile* log = nullptr;
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                // Looked up again on each round, since the log may not be in the model yet and
                // must also have finished loading.
                log = project.projectModel().findLogFile(ulvo::fromUtf8(path.c_str()));
                return log && log->isLoaded();
            }));
        std::deque<ryn::Marker> markers;
        for (int ms : markerMs)
        {
            ryn::Marker marker(ryn::MarkerType::Beacon, ms * kExplorerMs);
            marker.beacon = kExplorerLapBeacon;
            markers.push_back(marker);
        }
        if (!markers.empty())
            log->addMarkers(markers);
        const auto laps = static_cast<unsigned>(markerMs.size() + 1);
        // The laps are recut through the event loop, so the new count has to be awaited before the
        // rows are rebuilt.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return log->getLapCount() == laps; }));
        // Brings the log's child items in line with the new laps; indexes taken by rowOf before
        // this could point at outdated rows.
        project.projectModel().itemOfLogFile(log)->rebuildChildren();
        settle();
        return log;
    }

    // Without a lap number, the default -2 selects the log's own row. Otherwise the child row is
    // the lap index plus one, because lap index -1 occupies child row 0: rowOf(log, 2) is child
    // row 3.
    ulvo::ModelIndex rowOf(ryn::LogFile* log, int lapIndex = -2)
    {
        ProjectModel& model = project.projectModel();
        const ulvo::ModelIndex logRow = model.index(model.indexOfLogFile(log), 0);
        return lapIndex < -1 ? logRow : model.index(lapIndex + 1, 0, logRow);
    }

    void select(const std::vector<ulvo::ModelIndex>& rows)
    {
        ulvo::ModelSelection selection;
        for (const ulvo::ModelIndex& row : rows)
            selection.add(row);
        explorer->treeGrid()->setRootSelection(selection);
        // Focus matters as much as the selection: the explorer reports no current item while
        // another control has it.
        explorer->treeGrid()->SetFocus();
        settle();
    }

    // True if this lap of this log is among the active layers, whether as main layer or as an
    // additional one.
    bool inLayers(ryn::LogFile* log, int lap)
    {
        ryn::Layers& layers = project.getLayers();
        for (unsigned i = 0; i < layers.getActiveLayerCount(); ++i)
            if (layers.getLayer(i)->getLogFile() == log && layers.getLayer(i)->getLapIndex() == lap)
                return true;
        return false;
    }

    // Members are destroyed in reverse order, so the project goes before the folder that holds its
    // log files, and the application object goes last.
    ScopedUlvoApp app;
    projecttest::LogFolder logs;
    projecttest::RecordingFrame services;
    AppProject project;
    ProjectExplorer* explorer = nullptr;
    int files = 0;
};

TEST_F(ProjectExplorerTest, NewLogsOpenExpandedAndKeepTheSelectionAndTheRowsMapBackToTheModel)
{
    ryn::LogFile* first = openLog({20});
    ProjectTreeGrid& grid = *explorer->treeGrid();
    EXPECT_TRUE(grid.isRootIndexExpanded(rowOf(first)));
    // Lap 0 is selected before the second log is opened, so the checks below show that new rows
    // neither clear nor shift the selection.
    select({rowOf(first, 0)});
    ryn::LogFile* second = openLog({10, 30});
    EXPECT_TRUE(grid.isRootIndexExpanded(rowOf(second)));
    ASSERT_EQ(grid.selectedItems().size(), 1u);
    EXPECT_EQ(grid.selectedItems().front()->lapIndex(), 0);
    EXPECT_EQ(grid.selectedItems().front()->logFile(), first);
    checkShownRows(grid, project.projectModel());
    EXPECT_EQ(ProjectTreeGrid::iconBoxSize(&grid), 18);

    // Sorting by either column keeps logs and laps in their model order.
    ulvo::Model* shown = grid.viewModel();
    // View row 1 is the first child below the expanded first log, a row that a descending sort
    // would move if it were applied to the items.
    const ulvo::String before = shown->text(shown->index(1, 0), ulvo::RoleText);
    static_cast<ulvo::ModelProxySort*>(shown)->setSort(1, ulvo::ModelSortMode::Descending);
    EXPECT_EQ(shown->text(shown->index(1, 0), ulvo::RoleText), before);
    checkShownRows(grid, project.projectModel());
}

TEST_F(ProjectExplorerTest, ACollapsedLogStaysCollapsedWhenItsProjectIsShownAgain)
{
    ryn::LogFile* log = openLog({20});
    ProjectTreeGrid& grid = *explorer->treeGrid();
    grid.setRootIndexExpanded(rowOf(log), false);
    // The expanded state is kept on the project's own item, which is how it survives the grid
    // showing another project in between.
    EXPECT_FALSE(project.projectModel().itemOfLogFile(log)->isExpanded());

    // This project lives only inside the test, so the explorer must be switched back before the
    // test ends.
    AppProject other;
    explorer->setProject(&other);
    EXPECT_EQ(grid.viewModel()->rowCount(), 0);
    explorer->setProject(&project);
    EXPECT_FALSE(grid.isRootIndexExpanded(rowOf(log)));
    // One row for the log alone, as its laps stay hidden below it.
    EXPECT_EQ(grid.viewModel()->rowCount(), 1);
    checkShownRows(grid, project.projectModel());
}

TEST_F(ProjectExplorerTest, EnterTogglesTheFirstSelectedLapAndADoubleClickRunsTheLapsOwnAction)
{
    // Three markers give laps 0 to 3.
    ryn::LogFile* log = openLog({10, 25, 30});
    // Settled first: the project may still move the main layer to the new fastest lap.
    settle();
    // Lap 2 becomes the main layer, so the selection below mixes one main lap with two that are
    // not shown yet.
    project.getLayers().setMainLayer(log, 2);
    select({rowOf(log, 1), rowOf(log, 2), rowOf(log, 3)});
    // The key event goes straight to the viewport, without depending on native keyboard input.
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    explorer->treeGrid()->viewport()->ProcessWindowEvent(enter);
    // Enter acts on the first selected lap alone: lap 1 is added, while lap 2 stays and lap 3 is
    // not touched.
    EXPECT_TRUE(inLayers(log, 1));
    EXPECT_TRUE(inLayers(log, 2)) << "still the main layer";
    EXPECT_FALSE(inLayers(log, 3));

    // A double click on a lap toggles it (no Alt); on a log row it leaves the lap layers alone.
    ProjectTreeGrid& grid = *explorer->treeGrid();
    const unsigned layersBefore = project.getLayers().getActiveLayerCount();
    // The signal is called directly and expects an index of the view, so the project index is
    // mapped first.
    grid.doubleClicked(grid.viewModel()->mapFromRoot(rowOf(log)));
    EXPECT_EQ(project.getLayers().getActiveLayerCount(), layersBefore);
    grid.doubleClicked(grid.viewModel()->mapFromRoot(rowOf(log, 3)));
    EXPECT_TRUE(inLayers(log, 3));

    // The tool bar's layer commands act on the current item only while the tree has the focus.
    auto* elsewhere = new wxTextCtrl(frame, wxID_ANY);
    elsewhere->SetFocus();
    settle();
    EXPECT_EQ(explorer->currentItem(), nullptr);
    // With the focus in the text control there is no current item, so the command must do nothing.
    // Lap 1 becomes the main layer only after the tree has the focus again.
    explorer->setCurrentAsMainLayer();
    EXPECT_NE(project.getLayers().getMainLayer()->getLapIndex(), 1);
    explorer->treeGrid()->SetFocus();
    settle();
    explorer->setCurrentAsMainLayer();
    EXPECT_EQ(project.getLayers().getMainLayer()->getLapIndex(), 1);
}

TEST_F(ProjectExplorerTest, CloseCommandsActOnTheSelectedOtherOrAllLogs)
{
    ryn::LogFile* first = openLog({20});
    ryn::LogFile* second = openLog({20});
    const ulvo::GuardedPtr<ryn::LogFile> firstAlive(first);
    // Selecting a lap is enough to mark its log as the one to keep when the others are closed.
    select({rowOf(first, 0)});

    ulvo::gui::wx::MenuPopup menu;
    explorer->addContextMenuItems(menu, 0, nullptr);
    const std::vector<ulvo::String> labels = explorerMenuLabels(menu);
    EXPECT_NE(std::find(labels.begin(), labels.end(), L"Set As Main Layer"), labels.end())
        << "the lap's own entries";
    EXPECT_NE(std::find(labels.begin(), labels.end(), L"Close Other Logs"), labels.end());

    explorer->closeOtherLogs();
    // Closing completes in the event loop, so the count is awaited before the remaining log is
    // examined.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.logFileCount() == 1; }));
    EXPECT_EQ(project.logFileAt(0), firstAlive.get());
    checkShownRows(*explorer->treeGrid(), project.projectModel());

    // Adds a second log again, so that closing all has more than one to deal with.
    openLog({20});
    explorer->closeAllLogs();
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.logFileCount() == 0; }));
    (void)second;
}

TEST_F(ProjectExplorerTest, ZoomSpansTheSelectedLapsAndIsOfferedOnlyForRanges)
{
    ryn::LogFile* first = openLog({5, 25});
    ryn::LogFile* second = openLog({10, 30});
    ryn::LogFile* third = openLog({15});
    // The span runs from the earliest start to the latest end of the selected laps. Lap 0 of the
    // second log supplies the start at 0, and lap 1 of the third log, which is its child 2,
    // supplies the end.
    select({rowOf(first, 1), rowOf(second, 0), rowOf(third, 1)});
    const ryn::TRange<ryn::TimeValue> span = explorer->selectedRange();
    EXPECT_EQ(span.start, ryn::TimeValue(0));
    EXPECT_EQ(span.end, project.projectModel().itemOfLogFile(third)->childAt(2)->timeRange().end);

    ulvo::gui::wx::MenuPopup menu;
    explorer->addContextMenuItems(menu, 0, nullptr);
    std::vector<ulvo::String> labels = explorerMenuLabels(menu);
    EXPECT_NE(std::find(labels.begin(), labels.end(), L"Zoom to Selected Range"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), L"Close Selected Logs"), labels.end());

    select({rowOf(first), rowOf(second)});
    // A new menu is needed because the items are added to whatever menu is passed in; the zoom
    // entry from the first call would still be in the old one.
    ulvo::gui::wx::MenuPopup logsOnly;
    explorer->addContextMenuItems(logsOnly, 0, nullptr);
    labels = explorerMenuLabels(logsOnly);
    EXPECT_EQ(std::find(labels.begin(), labels.end(), L"Zoom to Selected Range"), labels.end());
}

TEST_F(ProjectExplorerTest, TheRegistryAnswersTheOneExplorerMovedUnderTheNewParent)
{
    registerExplorerWindowTypes();
    const WindowCreator* creator = windowTypeRegistry().creatorFor(L"ProjectExplorer");
    ASSERT_NE(creator, nullptr);
    auto* elsewhere = new wxPanel(frame);
    // The creator hands out the existing explorer and reparents it instead of building a second
    // one.
    EXPECT_EQ((*creator)(elsewhere), explorer);
    EXPECT_EQ(explorer->GetParent(), elsewhere);
    EXPECT_EQ((*creator)(frame), explorer);
    EXPECT_EQ(explorer->GetParent(), frame);
    // A window cannot become the child of its own descendant, so the creator has to answer null
    // here.
    EXPECT_EQ((*creator)(explorer->treeGrid()), nullptr) << "a parent inside the explorer";
}

} // namespace
