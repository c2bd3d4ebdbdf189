// The first log into an empty workspace, by every road a log comes in, in project and in quick
// mode: a channel list along the page's right-hand edge and a trace view over the rest, both the
// page's full height, the trace view with lanes of the log's channels; the next log adds no views.
#include "shell_frame_fixture.h"

#include "channels_view.h"
#include "logwindow_view.h"
#include "workspace_workpage.h"

#include "dock_dockedwindow.h"
#include "dock_dockedwindowpanel.h"
#include "project_appproject.h"

#include "log_file.h"
#include "log_layers.h"

#include "active_window.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The channels of each lane's traces, lane by lane.
using Lanes = std::vector<std::vector<std::string>>;

Lanes lanesOf(const LogView& view)
{
    Lanes lanes;
    for (std::size_t i = 0; i < view.laneCount(); ++i)
    {
        std::vector<ulvo::String> names;
        view.lane(i)->channelNames(names);
        std::vector<std::string>& lane = lanes.emplace_back();
        for (const ulvo::String& name : names)
            lane.push_back(ulvo::toUtf8(name));
    }
    return lanes;
}

// The page's panes by the kind of their view; null where there is none.
template<class View>
DockedWindow* paneOf(WorkPage& page)
{
    for (const DockComponentRef& component : page.components())
        if (DockedWindow* pane = component ? component->asDockedWindow() : nullptr)
            for (const DockedWindowInfoRef& info : pane->infos().infos())
                if (dynamic_cast<View*>(info->window()) != nullptr)
                    return pane;
    return nullptr;
}

struct Road
{
    const char* name;
    bool quick;
    // Opens the log into a frame whose start-up has not run yet.
    void (*open)(AppMainFrame& frame, const ulvo::String& path);
    // The files named to start with, and the views added for them, are no change to save.
    bool unmodified = false;
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

void fromCommandLine(AppMainFrame& frame, const ulvo::String& path)
{
    frame.startup({path});
}

void dropped(AppMainFrame& frame, const ulvo::String& path)
{
    frame.startup();
    frame.loadDroppedLogFile(path);
}

void added(AppMainFrame& frame, const ulvo::String& path)
{
    frame.startup();
    frame.openLogFiles({path});
}

void replacing(AppMainFrame& frame, const ulvo::String& path)
{
    frame.startup();
    frame.openLogFileReplaceF(path);
}

void fromRecentList(AppMainFrame& frame, const ulvo::String& path)
{
    frame.startup();
    UserSettings::instance().recentLogs().add(path);
    frame.onRecent(RecentList::Logs, 0);
}

void handedOver(AppMainFrame& frame, const ulvo::String& path)
{
    frame.startup();
    EXPECT_TRUE(shelltest::handOverAsAnotherInstance(path));
}

const Road kRoads[] = {
    {"CommandLine", false, fromCommandLine, true},
    {"CommandLineQuick", true, fromCommandLine, true},
    {"Drop", false, dropped},
    {"DropQuick", true, dropped},
    {"OpenAdd", false, added},
    {"OpenReplaceQuick", true, replacing},
    {"RecentList", false, fromRecentList},
    {"RecentListQuick", true, fromRecentList},
    {"Reuse", false, handedOver},
    {"ReuseQuick", true, handedOver},
};

class FirstViewsTest : public shelltest::MainFrameFixture, public ::testing::WithParamInterface<Road>
{
protected:
    FirstViewsTest()
    {
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        if (m_logs.generate("sized", {"400", "1000"}, "make_wnlog.py"))
        {
            std::filesystem::copy_file(m_logs.path("sized.wnlog"), m_logs.path("second.wnlog"));
            first = ulvo::fromUtf8(m_logs.path("sized.wnlog").c_str());
            second = ulvo::fromUtf8(m_logs.path("second.wnlog").c_str());
        }
        UserSettings::instance().quickModeEnabled = GetParam().quick;
        // Earlier tests' logs stay in the process's recent list, which quick mode would reopen.
        UserSettings::instance().openLastFileAtStartup = false;
    }

    ulvo::String first;
    ulvo::String second;

private:
    ulvo::testing::FixtureFolder m_logs;
    // The recent list's question is answered "Add to Current Project"; nothing else may ask.
    AnswerHook m_answer{[](wxDialog* dialog)
                        {
                            const bool choice = dialog->FindWindow(ChoiceAdd) != nullptr;
                            if (!choice)
                                ADD_FAILURE() << "asked: " << dialog->GetTitle();
                            dialog->EndModal(choice ? int(ChoiceAdd) : int(wxID_CANCEL));
                        }};
};

TEST_P(FirstViewsTest, AChannelListAtTheRightAndATraceViewFillingTheRest)
{
    ASSERT_FALSE(first.empty());
    GetParam().open(*frame, first);
    ASSERT_TRUE(awaitLoaded(1));
    settle();

    WorkPage* page = frame->currentWorkPage();
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(2u, page->components().size());
    DockedWindow* list = paneOf<ChannelsView>(*page);
    DockedWindow* trace = paneOf<LogView>(*page);
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, trace);
    const wxSize area = page->clientRect().GetSize();
    const wxRect listRect = list->rect();
    const wxRect traceRect = trace->rect();
    EXPECT_EQ(wxRect(area.x - listRect.width, 0, listRect.width, area.y), listRect);
    EXPECT_EQ(wxRect(0, 0, area.x - listRect.width, area.y), traceRect);
    EXPECT_GE(listRect.width, list->horz().min);
    EXPECT_GE(traceRect.width, trace->horz().min);
    // The panes are laid out where they were placed.
    EXPECT_EQ(page->layoutToClient(listRect).GetPosition(), list->panel()->GetPosition());
    // The log's one channel, in a lane of its own.
    EXPECT_EQ(Lanes{{"Index"}}, lanesOf(dynamic_cast<LogView&>(*trace->infos().active()->window())));
    if (GetParam().unmodified)
    {
        EXPECT_FALSE(frame->isModified());
    }

    frame->openLogFiles({second});
    ASSERT_TRUE(awaitLoaded(2));
    settle();
    EXPECT_EQ(2u, frame->currentWorkPage()->components().size());
}

// The docked channel list opens as wide as its names and values need, wider than other panels.
class DockedChannelListTest : public shelltest::MainFrameFixture
{
protected:
    // The circuit log opened from the command line and the channel list docked beside it.
    ChannelsViewDocked* openLogAndChannelList()
    {
        if (!logs.generate("circuit", {}, "make_wnlog.py"))
            return nullptr;
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        frame->startup({ulvo::fromUtf8(logs.path("circuit.wnlog").c_str())});
        if (!ulvo::testing::pumpGuiUntil([&] { return frame->project()->channelsModel().count() > 0; }))
            return nullptr;
        ulvo::gui::wx::ActionEventArgs args(frame->actions()[FrameAction::ViewChannels]);
        frame->actions()[FrameAction::ViewChannels].trigger(args);
        shelltest::settle();
        return ChannelsViewDocked::instance();
    }

    ulvo::testing::FixtureFolder logs;
};

TEST_F(DockedChannelListTest, OpensWideEnoughForItsNamesAndValues)
{
    ChannelsViewDocked* docked = openLogAndChannelList();
    ASSERT_NE(nullptr, docked);
    ulvo::gui::wx::ModelGrid& grid = *docked->grid();
    ASSERT_GE(grid.columnAxis()->count(), 2);
    EXPECT_GT(docked->GetSize().x, 150);
    EXPECT_LE(grid.columnAxis()->totalSize(), grid.GetClientSize().x);
    EXPECT_GE(grid.columnAxis()->itemSize(0), grid.GetTextExtent(L"Calculated Distance [m]").x);
}

// A lap added as a layer takes a column the list makes room for beside the names.
TEST_F(DockedChannelListTest, ALayerAddedLaterFitsBesideTheNames)
{
    ChannelsViewDocked* docked = openLogAndChannelList();
    ASSERT_NE(nullptr, docked);
    ulvo::gui::wx::ModelGrid& grid = *docked->grid();
    ASSERT_EQ(grid.columnAxis()->count(), 2);

    frame->project()->getLayers().addLayer(frame->project()->getMainLogFile(), 0);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return grid.columnAxis()->count() == 3; }));
    shelltest::settle();
    const int shown = grid.viewport()->GetClientSize().x;
    EXPECT_LE(grid.columnAxis()->totalSize(), shown);
    for (int column = 1; column < 3; ++column)
        for (int row = 0; row < grid.rowCount(); ++row)
            EXPECT_LT(grid.GetTextExtent(grid.cellText(row, column)).x, grid.columnAxis()->itemSize(column))
                << column << " " << grid.cellText(row, column);
    EXPECT_FALSE(frame->isModified()) << "fitting is not an edit";

    // Without the layer the names take their own width again.
    frame->project()->getLayers().removeLayer(frame->project()->getMainLogFile(), 0);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return grid.columnAxis()->count() == 2; }));
    shelltest::settle();
    EXPECT_GE(grid.columnAxis()->itemSize(0), grid.GetTextExtent(L"Calculated Distance [m]").x);
}

// The first log's channel list names the configure shortcut in its menu, and the shortcut typed
// in the list opens its configuration.
TEST_F(DockedChannelListTest, TheConfigureShortcutShowsInItsMenuAndOpensItsConfiguration)
{
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available() && ulvo::testing::XTestPointer::available());
    const ulvo::testing::TestWindowManager windowManager;
    ASSERT_TRUE(logs.generate("circuit", {}, "make_wnlog.py"));
    ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
    UserSettings::instance().openLastFileAtStartup = false;
    frame->startup({ulvo::fromUtf8(logs.path("circuit.wnlog").c_str())});
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return frame->project()->channelsModel().count() > 0; }));
    settle();
    DockedWindow* pane = paneOf<ChannelsView>(*frame->currentWorkPage());
    ASSERT_NE(nullptr, pane);
    auto* list = dynamic_cast<ChannelsView*>(pane->infos().active()->window());
    ASSERT_NE(nullptr, list);
    {
        ulvo::gui::wx::MenuPopup menu;
        list->addContextMenuItems(menu, 0, nullptr);
        EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabel(), wxString(L"Configure Channel List...\tCtrl+Q"));
    }

    frame->Raise();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([this] { return ulvo::testing::isActiveOnDisplay(frame); }));
    const wxRect grid = list->grid()->GetScreenRect();
    ASSERT_TRUE(ulvo::testing::clickAt(grid.GetPosition() + wxPoint(grid.width / 2, 10)));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([list] { return AppPanel::fromFocus() == list; }));
    ulvo::testing::XTestKeyboard::tapWith("Control_L", "q");
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [list] { return list->configDialog() != nullptr && list->configDialog()->IsShown(); }));
    list->configDialog()->Close();
    settle();
}

// The first log's trace view shows that log: a lane for each of its first three measured
// channels in the order the logger recorded them, leaving out the log's time words and the
// channels the logger did not record.
struct FirstLanes
{
    const char* name;
    bool (*make)(const ulvo::testing::FixtureFolder& folder);
    const char* file;
    Lanes lanes;
};

void PrintTo(const FirstLanes& row, std::ostream* out)
{
    *out << row.name;
}

const FirstLanes kFirstLanes[] = {
    // The channel list puts "Gear" first, the file last; the calculated distance and the
    // fourth channel stay out.
    {"RecordedOrder",
     [](const auto& folder) { return folder.generate("drive", {}, "make_wnlog.py"); },
     "drive.wnlog",
     {{"GPS Latitude"}, {"GPS Longitude"}, {"Speed"}}},
    // "TimeHigh" and "TimeLow" come before the values in the list.
    {"TimeWordsLeftOut",
     [](const auto& folder) {
         return folder.generate("wide", {"40", "5"}, "make_wnlog.py");
     },
     "wide.wnlog",
     {{"Value0"}, {"Value1"}, {"Value2"}}},
    {"OneChannel",
     [](const auto& folder) { return folder.generate("wnlog", {}, "make_wnlog.py"); },
     "tiny.wnlog",
     {{"Speed"}}},
    // Time words alone: one lane to drop channels on.
    {"OnlyTimeWords",
     [](const auto& folder) {
         return folder.generate("wide", {"40", "0"}, "make_wnlog.py");
     },
     "wide.wnlog",
     {{}}},
};

class FirstLanesTest : public shelltest::MainFrameFixture, public ::testing::WithParamInterface<FirstLanes>
{
};

TEST_P(FirstLanesTest, EachLaneHoldsOneOfTheFirstMeasuredChannelsTheLogRecorded)
{
    ulvo::testing::FixtureFolder logs;
    ASSERT_TRUE(GetParam().make(logs));
    ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
    UserSettings::instance().openLastFileAtStartup = false;
    frame->startup({ulvo::fromUtf8(logs.path(GetParam().file).c_str())});
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return frame->project()->logFileCount() == 1 && frame->project()->logFileAt(0)->isLoaded(); }));
    settle();

    WorkPage* page = frame->currentWorkPage();
    ASSERT_NE(nullptr, page);
    DockedWindow* trace = paneOf<LogView>(*page);
    ASSERT_NE(nullptr, trace);
    EXPECT_EQ(GetParam().lanes, lanesOf(dynamic_cast<LogView&>(*trace->infos().active()->window())));
}

INSTANTIATE_TEST_SUITE_P(Logs, FirstLanesTest, ::testing::ValuesIn(kFirstLanes),
                         [](const ::testing::TestParamInfo<FirstLanes>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Roads, FirstViewsTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return info.param.name; });

} // namespace
