#include "project_appproject.h"
#include "project_droptarget.h"
#include "project_test_frame.h"

#include "ulvo_gui_wx_msgbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace stdfs = std::filesystem;
using projecttest::LogFolder;
using projecttest::RecordingFrame;

ulvo::String text(const std::string& utf8)
{
    return ulvo::fromUtf8(utf8.c_str());
}

class ProjectLogTest : public ::testing::Test
{
protected:
    ProjectLogTest()
    {
        project_.logLoaded.connect([this](bool success) { ++(success ? loaded_ : failed_); });
    }

    bool awaitLoads(int count)
    {
        return ulvo::testing::pumpGuiUntil([&] { return loaded_ + failed_ >= count; });
    }

    LogFolder logs_;
    RecordingFrame frame_;
    AppProject project_;
    int loaded_ = 0;
    int failed_ = 0;
};

TEST_F(ProjectLogTest, AnOpenedLogLoadsIntoTheTreeWithItsLapsAndSetsTheView)
{
    ASSERT_TRUE(logs_.ok());
    ASSERT_TRUE(project_.openLogFile(text(logs_.sized())));
    EXPECT_EQ(frame_.count("modified"), 1u);
    ASSERT_TRUE(awaitLoads(1));
    EXPECT_EQ(loaded_, 1);
    EXPECT_EQ(frame_.status, "Ready.");
    EXPECT_GE(frame_.count("log hint"), 1u);
    ASSERT_EQ(project_.logFileCount(), 1u);
    ryn::LogFile* log = project_.logFileAt(0);
    EXPECT_EQ(project_.findLogFile(text(logs_.sized())), log);

    const ProjectModel& model = project_.projectModel();
    ASSERT_EQ(model.rowCount(), 1);
    const ulvo::ModelIndex logRow = model.index(0, 0);
    EXPECT_EQ(model.text(logRow, ulvo::RoleText), L"sized.wnlog");
    EXPECT_EQ(model.text(logRow, ulvo::RoleToolTip), text(logs_.sized()));
    ASSERT_GE(model.rowCount(logRow), 1);
    EXPECT_EQ(model.text(model.index(0, 0, logRow), ulvo::RoleText), L"All");
    EXPECT_FALSE(model.text(model.index(0, 1, logRow), ulvo::RoleText).empty()) << "the log's duration";

    const ryn::TimeRange whole = log->fullTimeRange();
    // The view is converted to distance on the loader before it is announced.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project_.ranges().getViewTime().end.count() > 0; }));
    const ryn::TRange<ryn::TimeValue> view = project_.ranges().getViewTime();
    EXPECT_EQ(view.start.count(), whole.first);
    EXPECT_EQ(view.end.count(), whole.second);
}

TEST_F(ProjectLogTest, OneFileOpenedAgainUnderAnotherNameKeepsOneEntry)
{
    ASSERT_TRUE(logs_.ok());
    const std::string original = logs_.sized();
    const std::string hardLink = logs_.path("hard.wnlog");
    const std::string symbolic = logs_.path("soft.wnlog");
    ASSERT_EQ(::link(original.c_str(), hardLink.c_str()), 0);
    stdfs::create_symlink(original, symbolic);
    stdfs::create_directories(logs_.path("a"));
    const std::string dotted = logs_.path("a/../sized.wnlog");

    ASSERT_TRUE(project_.openLogFile(text(original)));
    ASSERT_TRUE(awaitLoads(1));
    for (const std::string& alias : {hardLink, symbolic, dotted})
    {
        SCOPED_TRACE(alias);
        const int before = loaded_;
        ASSERT_TRUE(project_.openLogFile(text(alias)));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return loaded_ > before; }));
        EXPECT_EQ(project_.logFileCount(), 1u);
        EXPECT_EQ(project_.projectModel().rowCount(), 1);
    }
}

TEST_F(ProjectLogTest, AFileThatIsNoRegularFileFailsToLoadWithoutBlocking)
{
    ASSERT_TRUE(logs_.ok());
    const std::string fifo = logs_.path("pipe.wnlog");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(project_.openLogFile(text(fifo)));
    ASSERT_TRUE(awaitLoads(1));
    EXPECT_EQ(failed_, 1);
    const ProjectModel& model = project_.projectModel();
    const ulvo::ModelIndex logRow = model.index(0, 0);
    ASSERT_EQ(model.rowCount(logRow), 1);
    const ulvo::ModelIndex placeholder = model.index(0, 0, logRow);
    EXPECT_EQ(model.text(placeholder, ulvo::RoleText), L"Load Failed");
    EXPECT_EQ(model.text(placeholder, ulvo::RoleToolTip), L"Not a regular file");
}

TEST_F(ProjectLogTest, ClosingRemovesTheEntryAndItsRow)
{
    ASSERT_TRUE(logs_.ok());
    ASSERT_TRUE(project_.openLogFile(text(logs_.sized())));
    ASSERT_TRUE(awaitLoads(1));
    int removed = 0;
    project_.projectModel().rowsRemovedSignal().connect([&](const ulvo::ModelIndex&, int, int)
                                                        { ++removed; });
    project_.closeAllLogFiles();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project_.logFileCount() == 0; }));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(project_.projectModel().rowCount(), 0);
}

// Listens to the project and removes itself at its first event.
class LeavingListener : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LimitsChanged>
{
public:
    explicit LeavingListener(AppProject& project) : m_project(project) {}
    void handleEvent(const ryn::events::LimitsChanged&) override
    {
        ++calls;
        m_project.removeEventHandler(this);
        m_project.handleEvent(ryn::events::LimitsChanged{}); // a nested dispatch
    }
    int calls = 0;

private:
    AppProject& m_project;
};

class CountingListener : public ulvo::GuardedObject,
                         public ulvo::EventHandler<ryn::events::LimitsChanged>,
                         public ulvo::EventHandler<ryn::events::ContextDestroyed>
{
public:
    void handleEvent(const ryn::events::LimitsChanged&) override { ++limits; }
    void handleEvent(const ryn::events::ContextDestroyed&) override { ++destroyed; }
    int limits = 0;
    int destroyed = 0;
};

TEST(ProjectRelay, AListenerThatLeavesDuringADispatchIsNotCalledAgain)
{
    RecordingFrame frame;
    AppProject project;
    LeavingListener leaving(project);
    CountingListener counting;
    project.addEventHandler(&leaving);
    project.addEventHandler(&counting);
    int signalled = 0;
    project.limitsChanged.connect([&] { ++signalled; });
    project.handleEvent(ryn::events::LimitsChanged{});
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(counting.limits, 2) << "the nested dispatch and the outer one";
    EXPECT_EQ(signalled, 2);
    project.handleEvent(ryn::events::LimitsChanged{});
    EXPECT_EQ(leaving.calls, 1);
}

TEST(ProjectRelay, ListenersHearTheProjectGo)
{
    CountingListener counting;
    {
        AppProject project;
        project.addEventHandler(&counting);
    }
    EXPECT_EQ(counting.destroyed, 1);
}

TEST(ProjectRelay, EventsThatChangeTheProjectMarkItModified)
{
    RecordingFrame frame;
    AppProject project;
    project.handleEvent(ryn::events::TrackChanged{});
    project.handleEvent(ryn::events::GpsLapBeaconsChanged{});
    project.handleEvent(ryn::events::PlotModeChanged{1});
    project.handleEvent(ryn::events::CursorDataAll{});
    EXPECT_EQ(frame.count("modified"), 3u);
}

TEST(ProjectPaths, LogPathsAreRelativeToTheLogsFolderByWholeComponents)
{
    RecordingFrame frame;
    AppProject project;
    struct Case
    {
        const char* logsFolder;
        const char* path;
        const char* relative;
    };
    const Case cases[] = {
        {"/data/logs", "/data/logs/run1.vmf", "run1.vmf"},
        {"/data/logs/", "/data/logs/day2/run1.vmf", "day2/run1.vmf"},
        {"/data/logs", "/data/logs2/run1.vmf", "/data/logs2/run1.vmf"},
        {"/data/logs", "/data/Logs/run1.vmf", "/data/Logs/run1.vmf"},
        {"", "/data/logs/run1.vmf", "/data/logs/run1.vmf"},
    };
    for (const Case& c : cases)
    {
        project.setLogsFolder(text(c.logsFolder));
        EXPECT_EQ(project.makeLogPathRelative(text(c.path)), text(c.relative))
            << c.logsFolder << " " << c.path;
        EXPECT_EQ(project.resolveLogPath(project.makeLogPathRelative(text(c.path))), text(c.path));
    }
}

TEST(ProjectPaths, TheLogsFolderFollowsTheProjectAndItsSettings)
{
    RecordingFrame frame;
    AppProject project;
    project.setLogsFolder(L"logs");
    EXPECT_EQ(project.logsFolder(), L"") << "an unsaved project has no folder";
    EXPECT_EQ(project.projectFileFolder(), L"");
    project.setProjectPath(L"/work/p/a.rynp");
    EXPECT_EQ(project.projectFileFolder(), L"/work/p/");
    EXPECT_EQ(project.logsFolder(), L"/work/p/logs");
    project.setLogsFolder(L"\\logs\\..\\runs");
    EXPECT_EQ(project.logsFolder(), L"/work/p/runs") << "a leading backslash reads relative";
    project.setProjectFolder(L"/elsewhere");
    EXPECT_EQ(project.logsFolder(), L"/elsewhere/runs");
    project.setLogsFolder(L"/abs/logs");
    EXPECT_EQ(project.logsFolder(), L"/abs/logs");
    EXPECT_EQ(project.resolveLogPath(L"\\x.vmf"), L"/abs/logs/x.vmf");
    EXPECT_EQ(project.resolveProjectRelative(L"pics/a.png"), L"/work/p/pics/a.png");
}

TEST(ProjectState, NotesAndSettingsMarkTheProjectOnlyWhenTheyChange)
{
    RecordingFrame frame;
    AppProject project;
    project.setNotes(L"wet track");
    project.setNotes(L"wet track");
    project.setLogsFolder(L"/l");
    project.setLogsFolder(L"/l");
    EXPECT_EQ(frame.count("modified"), 2u);
    project.setSnapSettings({false, 2, 4});
    EXPECT_EQ(frame.count("toggles"), 1u);
    EXPECT_FALSE(project.snap().enabled);
    EXPECT_EQ(project.snap().divisor, 4u);
}

TEST(ProjectState, ImagesAreFoundWithoutRegardToCaseWhileAlive)
{
    AppProject project;
    auto logo = std::make_shared<wxBitmap>(4, 4);
    project.registerImage(L"Logo.PNG", logo);
    EXPECT_EQ(project.findImage(L"logo.png"), logo);
    logo.reset();
    EXPECT_EQ(project.findImage(L"LOGO.png"), nullptr);
}

TEST(ProjectState, CentringKeepsTheViewWidthInsideTheLog)
{
    AppProject project;
    project.setViewTimeRange({ryn::TimeValue(0), ryn::TimeValue(1000)});
    project.centreToCursor();
    const auto view = project.ranges().getViewTime();
    EXPECT_EQ(view.start.count(), 0);
    EXPECT_EQ(view.end.count(), 0) << "no main log: the end is 0";
}

TEST(DropTarget, TheFirstFileOpensAsItsKindAsks)
{
    LogFolder logs;
    ASSERT_TRUE(logs.ok());
    RecordingFrame frame;
    const std::string wnlogUpper = logs.path("RUN.WNLOG");
    stdfs::copy_file(logs.sized(), wnlogUpper);
    const std::string noExtension = logs.path("sniffed");
    stdfs::copy_file(logs.sized(), noExtension);
    const std::string project = logs.path("Trip.RYNP");
    std::ofstream(project) << "<project/>";
    const std::string link = logs.path("to-project.desktop");
    std::ofstream(link) << "[Desktop Entry]\nType=Link\nName=Trip\nURL=file://" << project << "\n";
    const std::string fifo = logs.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        std::vector<std::string> files;
        std::string call;
    };
    const std::vector<Case> cases = {
        {{wnlogUpper, project}, "log " + wnlogUpper},
        {{noExtension}, "log " + noExtension},
        {{project}, "project " + project},
        {{link}, "project " + project},
        {{logs.path("engine.ort")}, "ecu " + logs.path("engine.ort")},
        {{logs.path("README")}, ""},
        {{fifo}, ""},
    };
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.files.front());
        frame.calls.clear();
        wxArrayString names;
        for (const std::string& file : c.files)
            names.push_back(text(file));
        AppDropTarget::handleFiles(frame, 0, 0, names);
        EXPECT_EQ(frame.calls,
                  c.call.empty() ? std::vector<std::string>() : std::vector<std::string>{c.call});
    }
}

TEST(DropTarget, AnUnknownKindIsRefusedByNameAndNothingIsOpenedInAModalLoop)
{
    RecordingFrame frame;
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        AppDropTarget::handleFiles(frame, 0, 0, wxArrayString(1, wxString(L"/tmp/Notes.TXT")));
        EXPECT_TRUE(
            ulvo::gui::wx::msgbox::pendingMessage().StartsWith(L"You cannot drop files of type '.TXT' onto"));
    }
    frame.depth = 2;
    AppDropTarget::handleFiles(frame, 0, 0, wxArrayString(1, wxString(L"/tmp/a.wnlog")));
    EXPECT_TRUE(frame.calls.empty());
    AppDropTarget target;
    EXPECT_EQ(target.OnDragOver(0, 0, wxDragCopy), wxDragNone);
    frame.depth = 1;
    EXPECT_EQ(target.OnDragOver(0, 0, wxDragCopy), wxDragLink);
}

} // namespace
