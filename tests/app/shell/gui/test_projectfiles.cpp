/*
 * Drives the application's main window through saving, opening, closing and restarting, and checks
 * what survives: logs, tabs, docked views, layers, the project path and the modified mark.
 * ProjectFilesTest generates a small log and starts the frame, and savedProject turns that into a
 * project file beside the log. Loading and window destruction finish on the GUI event loop, so
 * tests wait with awaitLoaded, pumpGuiUntil or settle before they read state. Questions are
 * answered through AnswerHook and the saveAnswers queue, while SuppressMessageBoxes keeps error
 * boxes readable through pendingMessage. User settings, dialog hooks and the shutdown checker are
 * process-wide, so they must be set before the startup call that reads them.
 */
#include "held_log_loads.h"
#include "shell_frame_fixture.h"

#include "workspace_addview.h"
#include "workspace_maindocumentpanel.h"
#include "workspace_statusbar.h"
#include "workspace_windowtypes.h"
#include "workspace_workpage.h"

#include "dock_dockingpanel.h"

#include "project_appproject.h"

#include "../../project/gui/project_test_frame.h"
#include "modal_answer_hook.h"
#include "scratch_folder.h"

#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_shutdowncheck.h"

#include "log_channelinfo.h"
#include "log_file.h"
#include "log_fileimpl.h"
#include "log_layer.h"
#include "log_layers.h"
#include "log_logfilemodel.h"
#include "log_track.h"
#include "log_trackcreator.h"
#include "maths_function.h"
#include "maths_lookuptable.h"
#include "theme_mode_back.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace
{

namespace stdfs = std::filesystem;

// Reads in binary so that the comparison sees the bytes as they are on disk. A file that cannot be
// opened gives an empty string, not an error.
std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A tab's thumbnail is a grab of its pixels, which depend on when the page last painted.
std::string withoutThumbnails(std::string text)
{
    const std::string open = "<thumbnail><data><![CDATA[";
    // The opening tag stays in the text, so the search resumes one character past it; resuming at
    // the same place would find the same tag for ever. Two texts therefore still differ if one has
    // a thumbnail element more than the other.
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1))
    {
        const std::size_t from = at + open.size();
        text.erase(from, text.find("]]>", from) - from);
    }
    return text;
}

// Where two texts part, with a little of each around it: enough to tell which element differs.
std::string firstDifference(const std::string& a, const std::string& b)
{
    // The four-iterator form stops at the end of the shorter text, so texts of different length
    // are fine. If one is a prefix of the other, the position is the shorter length.
    const auto parts = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const std::size_t at = std::size_t(parts.first - a.begin());
    // Starts up to 120 characters before the difference: at 500 it shows 380 to 619, at 50 it
    // starts from 0. The start never passes the end of either text, which is what keeps both
    // substr calls from throwing.
    const std::size_t from = at > 120 ? at - 120 : 0;
    return "at " + std::to_string(at) + ":\n" + a.substr(from, 240) + "\n" + b.substr(from, 240);
}

// Goes through c_str, so the text ends at the first null character.
ulvo::String wide(const std::string& utf8)
{
    return ulvo::fromUtf8(utf8.c_str());
}

// The registered kinds of the windows below the root, in window order; the document panel's
// contents are left out unless the root is the panel itself.
void collectKinds(wxWindow* root, wxWindow* window, std::vector<std::string>& kinds)
{
    for (wxWindow* child : window->GetChildren())
    {
        // Skips the panel and, because the recursion comes later, everything inside it. The test
        // is made on children, so a walk that starts at the panel still sees its contents.
        if (child != root && dynamic_cast<MainDocumentPanel*>(child) != nullptr)
            continue;
        // IsShown is the window's own flag, not that of its parents. A hidden window is not
        // listed, but its children are still visited and may be.
        if (const ulvo::String kind = windowTypeName(child); !kind.empty() && child->IsShown())
            kinds.push_back(kind.utf8_string());
        collectKinds(root, child, kinds);
    }
}

// Sorted, so that two layouts compare equal when they hold the same kinds in a different window
// order. Duplicates stay, which lets tests count how many views of one kind there are.
std::vector<std::string> kindsBelow(wxWindow* root)
{
    std::vector<std::string> kinds;
    collectKinds(root, root, kinds);
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// Gives each test a started frame, a generated log and scripted answers for the save dialog. A
// test that replaces the frame must store the new one in the inherited frame pointer, because the
// helpers here reach the project through it.
class ProjectFilesTest : public shelltest::MainFrameFixture
{
protected:
    ProjectFilesTest()
    {
        // Comes before startup, so that the checker works on a file in the test's user data folder
        // by the time the frame starts.
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        // GoogleTest's fatal assertions cannot be used in a constructor, so the result is kept and
        // the test bodies assert it first.
        m_ok = m_logs.generate("sized", {"400", "1000"}, "make_wnlog.py");
        frame->startup();
        // Replaces the file dialog that asks for a project path. An empty string stands for a
        // cancelled dialog, and that is also the answer when the queue has run out, so an
        // unexpected request cannot block the run.
        dialogs().saveProjectPath = [this](const ulvo::String&, const ulvo::String&)
        {
            ++saveDialogs;
            return saveAnswers.empty() ? ulvo::String() : nextAnswer();
        };
    }
    // The hook captured this fixture and is held in process-wide state, so it has to be cleared
    // before the fixture goes.
    ~ProjectFilesTest() override { dialogs() = {}; }

    static ProjectDialogHooks& dialogs() { return AppMainFrame::projectDialogs(); }
    // Takes answers in the order they were queued. The queue must not be empty, which the hook
    // checks before calling.
    ulvo::String nextAnswer()
    {
        const ulvo::String answer = saveAnswers.front();
        saveAnswers.erase(saveAnswers.begin());
        return answer;
    }
    // Projects are written next to the generated log, so that the log can be named relative to the
    // project.
    std::string folder() const { return stdfs::path(m_logs.path("sized.wnlog")).parent_path().string(); }
    std::string log() const { return m_logs.path("sized.wnlog"); }
    // A car round a circle, with GPS positions and speed: empty when it could not be written.
    std::string gpsLog() const
    {
        return m_logs.generate("gps", {}, "make_wnlog.py") ? m_logs.path("gps.wnlog") : std::string();
    }
    // Pumps the event loop until all logs of the current project are loaded. A project without
    // logs does not meet the condition, so do not call this where none is expected. The project is
    // fetched again at each poll because opening may replace it.
    bool awaitLoaded()
    {
        return ulvo::testing::pumpGuiUntil(
            [&]
            {
                AppProject* project = frame->project();
                for (unsigned i = 0; i < project->logFileCount(); ++i)
                    if (!project->logFileAt(i)->isLoaded())
                        return false;
                return project->logFileCount() > 0;
            });
    }
    // A project of the log and two tabs, saved as run.rynp beside it.
    std::string savedProject()
    {
        // These are EXPECTs because a fatal assertion cannot be used in a function that returns a
        // value. After a failure the path is still returned and the caller goes on.
        EXPECT_TRUE(frame->openLogFile(wide(log())));
        EXPECT_TRUE(awaitLoaded());
        // Set before the save, so that the file names the log as sized.wnlog rather than by its
        // full path; the tests on the file's outline and on the moved folder rest on that.
        frame->project()->setLogsFolder(wide(folder()));
        frame->documentPanel()->newUntitledTab();
        const std::string path = folder() + "/run.rynp";
        EXPECT_TRUE(frame->saveProject(wide(path)));
        settle();
        return path;
    }

    std::vector<ulvo::String> saveAnswers;
    int saveDialogs = 0;
    bool m_ok = false;

private:
    ulvo::testing::FixtureFolder m_logs;
};

// Saves, reopens and saves again, twice over. The second and third files are the pair compared
// byte for byte.
TEST_F(ProjectFilesTest, ASavedProjectReopensWithItsLogsAndTabsAndSavesTheSameBytes)
{
    ASSERT_TRUE(m_ok);
    const std::string path = savedProject();
    const int tabs = frame->documentPanel()->pageCount();
    EXPECT_FALSE(frame->isModified());
    EXPECT_EQ(frame->project()->projectPath(), wide(path));

    // An independent reader sees the outline, the log list's version and a relative log name.
    const std::string check = "import sys, xml.etree.ElementTree as ET\n"
                              "root = ET.parse(sys.argv[1]).getroot()\n"
                              "assert root.tag == 'project' and [c.tag for c in root] == ['workspace', "
                              "'data', 'layout'], [c.tag for c in root]\n"
                              "data = [c.tag for c in root.find('data')]\n"
                              "assert data[:3] == ['images', 'snap', 'notes'] and data[-3:] == "
                              "['view_range', 'main_palette', 'project_settings'], data\n"
                              "files = root.find('data/model/files')\n"
                              "assert files.get('version') == '1'\n"
                              "names = [f.get('name') for f in files.findall('file')]\n"
                              "assert names == ['sized.wnlog'], names\n";
    const std::string script = folder() + "/check.py";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before Python reads it.
    std::ofstream(script) << check;
    // A failed assert in the script makes Python exit with a non-zero status, and its message
    // shows the tags that were found. Needs python3 on the search path.
    EXPECT_EQ(std::system(("python3 " + script + " " + path).c_str()), 0);

    ASSERT_TRUE(frame->closeProject());
    // Proves that the close emptied the project, so the log counted after the reopen must have
    // come from the file.
    EXPECT_EQ(frame->project()->logFileCount(), 0u);
    ASSERT_TRUE(frame->openProjectFile(wide(path), true, false));
    ASSERT_TRUE(awaitLoaded());
    settle();
    EXPECT_EQ(frame->project()->logFileCount(), 1u);
    EXPECT_EQ(frame->documentPanel()->pageCount(), tabs);
    EXPECT_FALSE(frame->isModified());
    const std::string again = folder() + "/again.rynp";
    ASSERT_TRUE(frame->saveProject(wide(again)));
    // The first save came before the log was the main layer; from then on the bytes stay.
    ASSERT_TRUE(frame->closeProject());
    ASSERT_TRUE(frame->openProjectFile(wide(again), true, false));
    ASSERT_TRUE(awaitLoaded());
    settle();
    const std::string third = folder() + "/third.rynp";
    ASSERT_TRUE(frame->saveProject(wide(third)));
    const std::string thirdText = withoutThumbnails(fileText(third));
    const std::string againText = withoutThumbnails(fileText(again));
    // Compared as a truth value, so a failure prints the short excerpts from firstDifference and
    // not two whole project files.
    EXPECT_TRUE(thirdText == againText) << firstDifference(thirdText, againText);
}

TEST_F(ProjectFilesTest, TheDockedPanelsAndThePagesViewsComeBackWithTheProject)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(frame->openLogFile(wide(log())));
    ASSERT_TRUE(awaitLoaded());
    // The first log brings its channel list and trace view before the test adds its own.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            const std::vector<std::string> kinds = kindsBelow(frame->documentPanel());
            // Waits for the view itself, since a loaded log does not mean that its views are
            // already placed. Saving or counting too early would miss them.
            return std::count(kinds.begin(), kinds.end(), "LogView") == 1;
        }));
    frame->displayProperties();
    ASSERT_NE(addDockedView(L"ChannelsView", frame->project()), nullptr);
    frame->documentPanel()->newUntitledTab();
    settle();
    const std::vector<std::string> panels = kindsBelow(frame->dockPanel());
    const std::vector<std::string> pageViews = kindsBelow(frame->documentPanel());
    ASSERT_EQ(panels, (std::vector<std::string>{"ProjectExplorer", "PropertiesPanel"}));
    // One ChannelsView came with the log and one was added above. The count also proves that both
    // are on pages, because the dock's list holds just the two panels.
    ASSERT_EQ(std::count(pageViews.begin(), pageViews.end(), "ChannelsView"), 2);
    const int tabs = frame->documentPanel()->pageCount();
    const std::string path = folder() + "/docked.rynp";
    ASSERT_TRUE(frame->saveProject(wide(path)));

    ASSERT_TRUE(frame->closeProject());
    // Closing the project leaves the docked panels as they are, so the workspace is reset as well.
    // Otherwise PropertiesPanel could pass the later check without having been read from the file.
    frame->doResetWorkspace();
    settle();
    EXPECT_EQ(kindsBelow(frame->dockPanel()), std::vector<std::string>{"ProjectExplorer"});

    ASSERT_TRUE(frame->openProjectFile(wide(path), true, false));
    ASSERT_TRUE(awaitLoaded());
    settle();
    EXPECT_EQ(frame->project()->logFileCount(), 1u);
    EXPECT_EQ(frame->documentPanel()->pageCount(), tabs);
    EXPECT_EQ(kindsBelow(frame->dockPanel()), panels);
    EXPECT_EQ(kindsBelow(frame->documentPanel()), pageViews);
    EXPECT_TRUE(frame->documentPanel()->IsShownOnScreen());
    // The restored dock layout must hold this very document panel as its document, not a second
    // component in its place.
    EXPECT_EQ(frame->documentPanel()->dockDocument(), frame->dockPanel()->documentComponent());
    EXPECT_FALSE(frame->isModified());

    // A workspace without a dock layout, or one that lost the document, gets the default panels.
    const std::pair<const char*, std::vector<std::string>> bareCases[] = {
        {"<workspace/>", {"ProjectExplorer"}},
        {"<workspace><layout/></workspace>", {}},
    };
    // With no dock layout at all ProjectExplorer comes up; with an empty one no panel does. In
    // both cases the document panel must be visible, hold one page and be the dock's document.
    for (const auto& [workspace, expected] : bareCases)
    {
        SCOPED_TRACE(workspace);
        const std::string bare = folder() + "/bare.rynp";
        // Opening the stream truncates the file, so the second case replaces the first under the
        // same name.
        std::ofstream(bare) << "<project>" << workspace << "<layout/></project>";
        ASSERT_TRUE(frame->openProjectFile(wide(bare), true, false));
        settle();
        EXPECT_TRUE(frame->documentPanel()->IsShownOnScreen());
        EXPECT_EQ(frame->documentPanel()->pageCount(), 1);
        EXPECT_EQ(kindsBelow(frame->dockPanel()), expected);
        EXPECT_EQ(frame->documentPanel()->dockDocument(), frame->dockPanel()->documentComponent());
    }
}

// The project and its log move together, so the saved full location no longer exists and the log
// has to be found relative to the opened file.
TEST_F(ProjectFilesTest, AMovedFolderStillFindsItsLogs)
{
    ASSERT_TRUE(m_ok);
    const std::string path = savedProject();
    // The project is closed before the folder under it is renamed.
    ASSERT_TRUE(frame->closeProject());
    const std::string moved = folder() + "-moved";
    stdfs::rename(folder(), moved);
    ASSERT_TRUE(frame->openProjectFile(wide(moved + "/run.rynp"), true, false));
    ASSERT_TRUE(awaitLoaded());
    EXPECT_EQ(frame->project()->logFileAt(0)->getFileName(), wide(moved + "/sized.wnlog"));
    // The fixture's paths still name the old folder, so it is put back before the fixture is torn
    // down.
    stdfs::rename(moved, folder());
}

// The last project, its log named within its logs folder, reopened at start-up with the log where
// it was saved, then with the log moved to the user's log root: both times its layers, its view
// and the status bar's figures are the saved ones.
TEST_F(ProjectFilesTest, ALogFoundElsewhereAtStartUpComesBackAsItWasSaved)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(frame->openLogFile(wide(log())));
    ASSERT_TRUE(awaitLoaded());
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return frame->project()->getMainLogFile() != nullptr; }));
    frame->project()->setLogsFolder(wide(folder()));
    ryn::Layers& layers = frame->project()->getLayers();
    // Adds the same log a second time, so that there are two layers and the offset set below
    // belongs to one of them. A restart that rebuilt just the default layer would come up one row
    // short.
    layers.addLayer(layers.getMainLogFile(), 0);
    layers.getCurrentSetLayers().element(1)->setUserOffset(1500000000, 0);
    const ryn::TRange<ryn::TimeValue> view{ryn::TimeValue(10000000), ryn::TimeValue(20000000)};
    frame->project()->setViewTimeRange(view);
    // The new view range is not taken for granted as soon as it is set; saving before it shows in
    // ranges() could store the old one.
    ASSERT_TRUE(
        ulvo::testing::pumpGuiUntil([&] { return frame->project()->ranges().getViewTime() == view; }));
    // The project lies in a folder of its own, away from the log, so a log found beside the
    // project file cannot make this test pass.
    ulvo::testing::ScratchFolder elsewhere;
    const std::string path = elsewhere.write("projects/run.rynp");
    ASSERT_TRUE(frame->saveProject(wide(path)));
    const std::string root = elsewhere / "root";
    stdfs::create_directories(root);
    UserSettings::instance().setLogRootFolder(wide(root));
    UserSettings::instance().openLastFileAtStartup = true;

    // Replaces the frame as a restart would and returns what the user then sees: the log's path at
    // index 0, the view range at 1, status bar fields 2 to 5 at the same indexes, then one entry
    // for each layer row.
    const auto startAgain = [&]
    {
        frame->setModified(false);
        // Destroy on a top-level window defers the deletion, so the loop runs once to finish it
        // before a new frame is made.
        frame->Destroy();
        settle();
        frame = new AppMainFrame;
        frame->Show();
        settle();
        frame->startup();
        EXPECT_TRUE(awaitLoaded());
        // Loaded is not enough here: the work that follows a load must also end before the figures
        // and layers are read.
        EXPECT_TRUE(projecttest::awaitLogWork(*frame->project()));
        settle();
        AppProject& project = *frame->project();
        const ryn::TRange<ryn::TimeValue> shown = project.ranges().getViewTime();
        std::vector<std::string> seen = {project.logFileAt(0)->getFileName().utf8_string(),
                                         std::to_string(shown.start.count()) + ".." +
                                             std::to_string(shown.end.count())};
        for (int field = 2; field < 6; ++field)
            seen.push_back(dynamic_cast<ulvo::gui::wx::Label*>(frame->statusBar()->fieldWindow(field))
                               ->GetLabel()
                               .utf8_string());
        const ryn::LayerListModel& set = project.getLayers().getCurrentSetLayers();
        for (int row = 0; row < set.rowCount(); ++row)
            seen.push_back(set.text(set.index(row, 0), ulvo::RoleText).utf8_string() + " | " +
                           set.text(set.index(row, 1), ulvo::RoleText).utf8_string());
        return seen;
    };
    std::vector<std::string> saved = startAgain();
    // Path and range make 2, the four status bar fields 4 and the two layer rows 2, so 8 in all.
    ASSERT_EQ(saved.size(), 8u);
    EXPECT_EQ(saved[1], "10000000..20000000");
    // The span is 20000000 - 10000000 = 10000000, formatted by the status bar's own function, so
    // the test does not fix its wording.
    EXPECT_EQ(saved[2], StatusBar::deltaTimeText(view.end - view.start).utf8_string());

    stdfs::rename(log(), root + "/sized.wnlog");
    // The path is the one entry allowed to change when the log moves; the other seven must match
    // the first restart.
    saved[0] = root + "/sized.wnlog";
    EXPECT_EQ(startAgain(), saved);
    // Puts the log back where the fixture's log() names it.
    stdfs::rename(root + "/sized.wnlog", log());
    frame->setModified(false);
}

TEST_F(ProjectFilesTest, TheSaveQuestionGuardsEveryWayOut)
{
    ASSERT_TRUE(m_ok);
    // Each modal dialog in turn gets the next answer: the question, or the failed save's error box.
    struct Case
    {
        const char* name;
        // The number of answers is also the number of dialogs expected. By the case names, 5101
        // cancels, 5104 discards and 5103 saves.
        std::vector<int> answers;
        // Answers for the path dialog, kept apart from the modal ones because that dialog is
        // replaced by a hook. In the last case the empty path cancels the naming, the question
        // returns, and 5104 then discards: two answers used, project closed.
        std::vector<std::string> savePaths;
        bool closes;
    };
    const std::string good = folder() + "/asked.rynp";
    const Case cases[] = {
        {"cancel keeps the project", {5101}, {}, false},
        {"discard drops it", {5104}, {}, true},
        {"save without a path asks for one", {5103}, {good}, true},
        {"cancelling the name asks again", {5103, 5104}, {""}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Succeeds without a question because the round before it ended by clearing the modified
        // mark.
        ASSERT_TRUE(frame->newProject());
        frame->markModified();
        saveAnswers.clear();
        for (const std::string& p : c.savePaths)
            saveAnswers.push_back(wide(p));
        std::size_t shown = 0;
        // A box may be answered before its loop runs; the answer then waits for the loop.
        std::function<void(wxDialog*)> respond = [&](wxDialog* dialog)
        {
            if (!dialog->IsModal())
            {
                // Captures respond by reference, so the function must outlive any call still
                // queued; it is declared before the hook and lives to the end of the round.
                dialog->CallAfter([&respond, dialog] { respond(dialog); });
                return;
            }
            // A dialog beyond the listed answers is cancelled and not counted, so the loop ends
            // instead of waiting for an answer.
            dialog->EndModal(shown < c.answers.size() ? c.answers[shown++] : 5101);
        };
        AnswerHook answer(respond);
        // Kept to compare addresses: a refused close must leave the same project object, not an
        // equal new one.
        const AppProject* before = frame->project();
        EXPECT_EQ(frame->closeProject(), c.closes);
        EXPECT_EQ(shown, c.answers.size());
        if (!c.closes)
        {
            EXPECT_EQ(frame->project(), before);
            EXPECT_TRUE(frame->isModified());
            EXPECT_TRUE(frame->project()->projectPath().empty());
        }
        frame->setModified(false);
        settle();
    }
    // Of the four cases, just the third supplies this path, so the file's existence shows that
    // answering save really wrote the project before closing it.
    EXPECT_TRUE(stdfs::exists(good));
}

TEST_F(ProjectFilesTest, TheStartUpChoicesOfTheLastProjectOpenIt)
{
    ASSERT_TRUE(m_ok);
    // Saving also makes this the last project, which the start-ups below offer to reopen.
    const std::string path = savedProject();
    const int tabs = frame->documentPanel()->pageCount();
    const std::string second = folder() + "/second.wnlog";
    // Copies under other names, so that the list of logs shows which came from the project and
    // which from the command line.
    stdfs::copy_file(log(), second);
    const std::string third = folder() + "/third.wnlog";
    stdfs::copy_file(log(), third);
    UserSettings::instance().openLastFileAtStartup = true;
    // The program's own message box, which a test can answer (the toolkit's native one it cannot).
    ulvo::gui::wx::App::setThemeMode(1);
    const ThemeModeBack themeBack;
    struct Case
    {
        const char* name;
        bool crashed;
        std::vector<ulvo::String> arguments;
        int answer;
        // The file names expected afterwards, in order: the project's own log first, then the
        // command line's in the order given.
        std::vector<std::string> logs;
    };
    const Case cases[] = {
        {"yes to the crash question", true, {}, wxID_YES, {"sized.wnlog"}},
        {"a command-line log into the last project",
         false,
         {wide(second)},
         DropLastProject,
         {"sized.wnlog", "second.wnlog"}},
        {"a command-line log alone in the last project",
         false,
         {wide(second)},
         DropLastProjectOnly,
         {"second.wnlog"}},
        {"two command-line logs under one question",
         false,
         {wide(second), wide(third)},
         DropLastProject,
         {"sized.wnlog", "second.wnlog", "third.wnlog"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The old frame is gone before the shutdown file is touched and before the next frame is
        // made, so one frame exists at a time.
        frame->Destroy();
        settle();
        if (c.crashed)
        {
            // A run that left its line behind and holds no lock any more.
            std::ofstream(ulvo::fs::userDataPath(L"shutdown_check.txt").utf8_string(), std::ios::app)
                << "0f8c4a52-7d0e-4c1b-9a57-2f3a8e6b1d90\n";
            ulvo::ShutdownChecker::process().SetShutdownOK(true);
            // Checks the set-up: if the extra line did not read as a crash, the question this case
            // answers would have no reason to appear.
            ASSERT_FALSE(ulvo::ShutdownChecker::process().wasShutdownOK());
        }
        frame = new AppMainFrame;
        frame->Show();
        settle();
        int asked = 0;
        std::function<void(wxDialog*)> respond = [&](wxDialog* dialog)
        {
            if (!dialog->IsModal())
            {
                dialog->CallAfter([&respond, dialog] { respond(dialog); });
                return;
            }
            ++asked;
            dialog->EndModal(c.answer);
        };
        {
            // The hook lives for the start-up alone, so asked counts the questions of startup and
            // nothing later.
            AnswerHook answer(respond);
            frame->startup(c.arguments);
        }
        // One question in all cases, also for the two command-line logs, which must share it.
        EXPECT_EQ(asked, 1);
        ASSERT_NE(frame->project(), nullptr);
        // Read without its logs, the project keeps no path that a save would write over.
        EXPECT_EQ(frame->project()->projectPath(),
                  c.answer == DropLastProjectOnly ? ulvo::String() : wide(path));
        // Tabs come back under all the choices, even when the project's own logs are left out.
        EXPECT_EQ(frame->documentPanel()->pageCount(), tabs);
        std::vector<std::string> names;
        for (unsigned i = 0; i < frame->project()->logFileCount(); ++i)
            names.push_back(
                stdfs::path(frame->project()->logFileAt(i)->getFileName().utf8_string()).filename().string());
        EXPECT_EQ(names, c.logs);
        // Lets the loads finish before the next round destroys this frame. The names were compared
        // before this, since the list is filled before loading ends.
        awaitLoaded();
        frame->setModified(false);
    }
}

// A failed save must change nothing: not the old file, not the path, not the modified mark, and no
// temporary file may stay behind.
TEST_F(ProjectFilesTest, AFailedSaveKeepsTheOldFileThePathAndTheMark)
{
    ASSERT_TRUE(m_ok);
    const std::string path = savedProject();
    const std::string before = fileText(path);
    frame->markModified();
    // The parent folders do not exist, so the file cannot be created there.
    const std::string unwritable = folder() + "/no/such/folder/x.rynp";
    // Holds the error box back, since nobody could close it here, and keeps its text for
    // pendingMessage. It must exist before the save that fails.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    EXPECT_FALSE(frame->saveProject(wide(unwritable)));
    EXPECT_FALSE(ulvo::gui::wx::msgbox::pendingMessage().empty());
    EXPECT_TRUE(frame->isModified());
    EXPECT_EQ(frame->project()->projectPath(), wide(path));
    EXPECT_FALSE(stdfs::exists(unwritable));
    EXPECT_EQ(fileText(path), before);
    // Looks at the project's own folder, not below it, for leftovers with .tmp in the name.
    for (const auto& entry : stdfs::directory_iterator(folder()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    frame->setModified(false);
}

TEST_F(ProjectFilesTest, ATemplateOrAFailedReadLeavesNoPathToSaveOver)
{
    ASSERT_TRUE(m_ok);
    const std::string path = savedProject();
    const std::string templ = folder() + "/layout.rynt";
    ASSERT_TRUE(frame->saveProjectTemplateF(wide(templ)));
    // sys.exit gets the result of the comparison: equal lists give False and status 0, different
    // ones True and status 1. So a template holds workspace and layout, and no data element.
    EXPECT_EQ(std::system(
                  ("python3 -c \"import sys, xml.etree.ElementTree as E; "
                   "sys.exit([c.tag for c in E.parse(sys.argv[1]).getroot()] != ['workspace', 'layout'])\" " +
                   templ)
                      .c_str()),
              0);
    const std::size_t logs = frame->project()->logFileCount();

    ASSERT_TRUE(frame->loadProjectTemplateF(wide(templ)));
    // A template changes the layout alone: the open project keeps its logs and its path, so a
    // later save still goes to run.rynp.
    EXPECT_EQ(frame->project()->logFileCount(), logs);
    EXPECT_EQ(frame->project()->projectPath(), wide(path));

    ASSERT_TRUE(frame->newProject());
    const std::string broken = folder() + "/broken.rynp";
    // The XML is well formed, so the failure comes while the value is read, after the file has
    // been accepted. A file that does not parse is a different case, in which the open project
    // stays.
    std::ofstream(broken) << "<project><data><view_range min=\"5 ms\"/></data></project>";
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    EXPECT_FALSE(frame->openProjectFile(wide(broken), true, false));
    EXPECT_NE(ulvo::gui::wx::msgbox::pendingMessage().Find(L"unknown suffix"), wxNOT_FOUND);
    // With no path, a later save cannot silently overwrite the file that could not be read.
    EXPECT_TRUE(frame->project()->projectPath().empty());
}

TEST_F(ProjectFilesTest, AProjectJustOpenedStaysUnmodifiedOnceItsLogsHaveLoaded)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(frame->openLogFile(wide(log())));
    ASSERT_TRUE(awaitLoaded());
    frame->documentPanel()->newUntitledTab();
    ASSERT_NE(addDockedView(L"ChannelsView", frame->project()), nullptr);
    // Gives the page a second kind of view, so the reopen has more than one to bring back before
    // the mark is checked.
    ASSERT_NE(addDockedView(L"LogView", frame->project(), L"Index"), nullptr);
    const std::string path = folder() + "/views.rynp";
    ASSERT_TRUE(frame->saveProject(wide(path)));
    ASSERT_TRUE(frame->closeProject());
    settle();

    // Runs with and without logs, because the views settle on their own in one case and together
    // with a load in the other.
    for (const bool withLogs : {true, false})
    {
        SCOPED_TRACE(withLogs ? "with its logs" : "without its logs");
        ASSERT_TRUE(frame->openProjectFile(wide(path), withLogs, false));
        if (withLogs)
        {
            ASSERT_TRUE(awaitLoaded());
        }
        settle();
        EXPECT_FALSE(frame->isModified());
        EXPECT_EQ(frame->GetTitle().Find(L"[Modified]"), wxNOT_FOUND) << frame->GetTitle();
        // The block lifts by itself once the windows have caught up: a change then counts.
        int change = 0;
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
            [&]
            {
                // Names a new folder at each poll, elsewhere1, then elsewhere2, so that a later
                // try is a real change and not the value already set.
                frame->project()->setLogsFolder(wide(folder() + "/elsewhere" + std::to_string(++change)));
                return frame->isModified();
            }));
        frame->setModified(false);
    }
}

// What a project holds besides its views is read back as it was written: a track built again
// from its log on the track worker, its GPS lap beacons, a lookup table and a maths channel. The
// log's load and the track's computation are held until the user has begun, as a long log's
// would take that long: the distances, laps, limits and maths the load brings, and the track,
// come in after the open has stopped keeping the project unmodified.
TEST_F(ProjectFilesTest, AProjectWithATrackBeaconsAndMathsOpensUnmodifiedAndAChangeStillCounts)
{
    const std::string gps = gpsLog();
    ASSERT_FALSE(gps.empty());
    // Projects made from here on calculate through it; they may outlive the test's body.
    struct HeldComputation
    {
        // Members are initialised before this body runs, so compute already holds the previous
        // hook and held its flag. The replacement copies both, which keeps it valid in a project
        // that outlives this object.
        HeldComputation() : compute(AppProject::hooks().trackComputation)
        {
            AppProject::hooks().trackComputation =
                [held = held, compute = compute](const ryn::TrackCreator::Job& job)
            {
                // Runs on the track worker, so the wait blocks no GUI events and the flag must be
                // atomic. The cancel check lets a held job end when its project closes.
                while (*held && !job.isCancelled())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return compute(job);
            };
        }
        ~HeldComputation() { AppProject::hooks().trackComputation = compute; }
        const ryn::TrackCreator::Computation compute;
        // Starts as false, so the first track, built before the save, is computed at once. The
        // flag is raised later, just before the project is reopened.
        const std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(false);
    } computation;
    ASSERT_TRUE(frame->openLogFile(wide(gps)));
    ASSERT_TRUE(awaitLoaded());
    AppProject& project = *frame->project();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.getMainLogFile() != nullptr; }));
    ryn::LogFile* log = project.getMainLogFile();
    ryn::Track track;
    track.name = L"Circle";
    track.params.applyDefaults(log);
    track.params.useGpsTrackMapping = true;
    track.params.lapOrMode = -1;
    ryn::GpsLapBeacon lap;
    // 150 / 6371072 is about 0.0000235, a small step from 0.9 that puts the beacon 150 m away
    // along that coordinate, for the 150 m circle the log drives. The 20 metre range below is how
    // near counts.
    lap.geo = {0.1, 0.9 + 150 / 6371072.0, 0};
    track.params.gpsLapBeacons.beacons = {lap};
    track.params.gpsLapBeacons.rangeMetres = 20;
    track.setSourceLogFile(log);
    project.setTrack(track);
    // Setting the track does not stand in for building it; the calculation is asked for here and
    // awaited below.
    project.logFileModel().recalculateTrack();
    const auto built = [&]
    {
        // Asks the frame for its project at each call, so the same check serves again after the
        // project has been closed and reopened.
        const ryn::TrackPtr now = frame->project()->getTrack();
        return now && now->hasPoints() && now->statusText.empty();
    };
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(built));
    auto channel = std::make_shared<ryn::LogChannelInfo>();
    channel->initMaths();
    channel->flags.maths = 1;
    channel->name = L"Speed x2";
    channel->script = L"Speed * 2";
    project.logFileModel().addGlobalChannel(channel);
    ulvo::RCPtr<ryn::MathLookupTable> table(new ryn::MathLookupTable);
    table->setAxisCount(1);
    table->setAxisLength(0, 2);
    // Fills a straight line through two points: axis value 0 gives 0 and axis value 100 gives 1.
    for (std::size_t i = 0; i < 2; ++i)
    {
        table->setAxisValue(0, i, 100.0 * static_cast<double>(i));
        // The cell is addressed by a list of axis indexes; with one axis, the address of i is a
        // list of length 1.
        table->setCell(&i, 1, static_cast<double>(i));
    }
    ryn::MathFunction function(L"gain", table, L"User Lookup Table");
    function.uuid = ulvo::Uuid(true);
    function.enabled = true;
    project.logFileModel().addGlobalFunction(function);
    ASSERT_NE(addDockedView(L"TrackView", frame->project()), nullptr);
    const std::string path = folder() + "/journey.rynp";
    ASSERT_TRUE(frame->saveProject(wide(path)));
    ASSERT_TRUE(frame->closeProject());
    settle();

    *computation.held = true;
    // Made before the open, so that the log cannot finish loading before the user's first input
    // below.
    HeldLogLoads loads(*frame);
    ASSERT_TRUE(frame->openProjectFile(wide(path), true, false));
    settle();
    // From here on changes count as the user's. The load and the track, both still held, must
    // nevertheless arrive without marking the project.
    frame->onUserInput();
    // The log comes first and the track stays held until the load is through, so the two arrive
    // separately and after the input.
    loads.release();
    ASSERT_TRUE(awaitLoaded());
    *computation.held = false;
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(built));
    ASSERT_TRUE(projecttest::awaitLogWork(*frame->project()));
    settle();
    EXPECT_FALSE(frame->isModified());
    EXPECT_EQ(frame->GetTitle().Find(L"[Modified]"), wxNOT_FOUND) << frame->GetTitle();
    // The counterpart to the checks above: the mark must still react, first to cleared beacons and
    // then to a replaced track.
    frame->project()->logFileModel().setGpsLapBeacons({});
    EXPECT_TRUE(frame->isModified()) << "the beacons are the user's";
    frame->setModified(false);
    // A copy with just its name changed, so the mark cannot be put down to new points or
    // parameters.
    ryn::Track renamed(*frame->project()->getTrack());
    renamed.name = L"Ring";
    frame->project()->logFileModel().setTrack(renamed);
    EXPECT_TRUE(frame->isModified()) << "a track loaded in its place";
    frame->setModified(false);
}

TEST_F(ProjectFilesTest, ADamagedProjectLeavesTheOpenOneAndItsTitle)
{
    ASSERT_TRUE(m_ok);
    const std::string path = savedProject();
    const std::string damaged = folder() + "/damaged.rynp";
    // The elements are never closed, so the file fails as XML before any of it can be applied.
    std::ofstream(damaged) << "<project><workspace><layout>";
    // The file is read before anything closes, so a changed project is not even asked about.
    AnswerHook never(
        [](wxDialog* dialog)
        {
            ADD_FAILURE() << "asked";
            // The dialog is still ended after the failure is recorded, or the test would hang in
            // its modal loop.
            dialog->EndModal(5101);
        });
    // The second round marks the project first: that is the state in which closing would ask, and
    // the hook above fails the test if it does.
    for (const bool modified : {false, true})
    {
        SCOPED_TRACE(modified ? "modified" : "saved");
        if (modified)
            frame->markModified();
        settle();
        const AppProject* before = frame->project();
        const wxString title = frame->GetTitle();
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        EXPECT_FALSE(frame->openProjectFile(wide(damaged), true, false));
        EXPECT_NE(ulvo::gui::wx::msgbox::pendingMessage().Find(L"Corrupted XML Archive"), wxNOT_FOUND);
        settle();
        // The same object must still be open; a project closed and built again with equal contents
        // would not do.
        EXPECT_EQ(frame->project(), before);
        EXPECT_EQ(frame->project()->projectPath(), wide(path));
        EXPECT_EQ(frame->project()->logFileCount(), 1u);
        EXPECT_EQ(frame->isModified(), modified);
        EXPECT_EQ(frame->GetTitle(), title);
    }
    frame->setModified(false);
}

// A log cut inside its last record loads its whole records and tells the user, once, how much of
// it was read; a whole log opens without a word.
TEST_F(ProjectFilesTest, ALogCutInsideARecordSaysOnceHowMuchWasRead)
{
    ASSERT_TRUE(m_ok);
    std::ifstream in(log(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string cut = folder() + "/cut.wnlog";
    // Five bytes short, so the file ends partway through its last record.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 5);
    // A whole record less: with 12 bytes to the record, cutting 5 leaves 7 loose bytes that cannot
    // be used. The message must give this size and 399 records, one fewer than the 400 asked of
    // the generator.
    const std::size_t kept = bytes.size() - 12;
    const struct
    {
        std::string path;
        std::string told;
    } cases[] = {
        {log(), ""},
        {cut, "'" + cut + "' ends inside a record: read 399 records (" + std::to_string(kept) + " of " +
                  std::to_string(bytes.size() - 5) + " bytes)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(frame->newProject());
        {
            // The inner scope ends this catcher before the next one starts, so the check for a
            // second message begins afresh.
            ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
            ASSERT_TRUE(frame->openLogFile(wide(c.path)));
            ASSERT_TRUE(awaitLoaded());
            settle();
            EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage().utf8_string(), c.told);
        }
        ulvo::gui::wx::msgbox::SuppressMessageBoxes again;
        // Makes the loaded log work again after the message was shown; a cut file must not be
        // reported a second time.
        frame->project()->logFileAt(0)->setLapMode(1);
        settle();
        EXPECT_TRUE(ulvo::gui::wx::msgbox::pendingMessage().empty()) << "told twice";
        // The log opened marked the project; the next one starts without asking.
        frame->setModified(false);
    }
}

// Exit, the close box and the session's end all ask about a changed project; each answer is
// the next modal dialog's.
TEST_F(ProjectFilesTest, EveryWayOfEndingTheProgramAsksAboutAChangedProject)
{
    ASSERT_TRUE(m_ok);
    std::vector<int> answers;
    int asked = 0;
    std::function<void(wxDialog*)> respond = [&](wxDialog* dialog)
    {
        if (!dialog->IsModal())
        {
            dialog->CallAfter([&respond, dialog] { respond(dialog); });
            return;
        }
        ++asked;
        // Takes the next answer, or cancels when none is left, so an extra question shows in asked
        // and does not hang the test.
        dialog->EndModal(answers.empty() ? 5101 : answers.front());
        if (!answers.empty())
            answers.erase(answers.begin());
    };
    AnswerHook answer(respond);
    const auto exitCommand = [this]
    {
        // Triggers the command as the menu would, through the frame's own action. It gives no
        // result to check, so true is a placeholder and the loop below ignores the return values.
        ulvo::gui::wx::ActionEventArgs args(frame->actions()[FrameAction::FileExit]);
        frame->actions()[FrameAction::FileExit].trigger(args);
        return true;
    };
    const auto closeBox = [this] { return frame->Close(); };
    const auto queryEndSession = [this]
    {
        wxCloseEvent query(wxEVT_QUERY_END_SESSION);
        // The query may be refused, and a veto is how the application passes on the user's cancel.
        query.SetCanVeto(true);
        wxTheApp->ProcessEvent(query);
        return !query.GetVeto();
    };
    const std::pair<const char*, std::function<bool()>> ways[] = {
        {"Exit", exitCommand}, {"close box", closeBox}, {"query end session", queryEndSession}};
    // Marked once for all three ways, so a way that cleared the mark despite the cancel would also
    // fail the next one's count.
    frame->markModified();
    for (const auto& [name, end] : ways)
    {
        SCOPED_TRACE(name);
        asked = 0;
        answers = {5101};
        end();
        // Destruction is deferred, so a frame that was wrongly closed would go here, before the
        // checks below.
        settle();
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(frame->isModified());
        EXPECT_TRUE(frame->IsShown());
    }

    // The session's end cannot be refused: it asks, then the frame goes whatever the answer.
    asked = 0;
    answers = {5101};
    wxCloseEvent end(wxEVT_END_SESSION);
    end.SetCanVeto(false);
    // A weak reference turns null when the window is destroyed, so it can be tested after the
    // frame has gone; the plain pointer could not.
    const wxWeakRef<wxWindow> alive(frame);
    wxTheApp->ProcessEvent(end);
    EXPECT_EQ(asked, 1);
    settle();
    EXPECT_EQ(alive.get(), nullptr);
    // The weak reference is null by now, so the fixture's pointer becomes null too and is not left
    // pointing at a deleted frame.
    frame = static_cast<AppMainFrame*>(alive.get());
}

TEST_F(ProjectFilesTest, QuickModeKeepsItsProjectInItsOwnFileWithoutLogs)
{
    ASSERT_TRUE(m_ok);
    ASSERT_TRUE(frame->openLogFile(wide(log())));
    ASSERT_TRUE(awaitLoaded());
    frame->documentPanel()->newUntitledTab();
    const int tabs = frame->documentPanel()->pageCount();

    // Entering asks about the changed project; cancelling leaves quick mode off.
    {
        AnswerHook cancel([](wxDialog* dialog) { dialog->EndModal(5101); });
        frame->setQuickMode(true);
    }
    // Cancelling has to leave both the mode and the open project alone, the log included.
    EXPECT_FALSE(AppMainFrame::isQuickMode());
    EXPECT_EQ(frame->project()->logFileCount(), 1u);

    {
        AnswerHook discard([](wxDialog* dialog) { dialog->EndModal(5104); });
        frame->setQuickMode(true);
    }
    ASSERT_TRUE(AppMainFrame::isQuickMode());
    frame->documentPanel()->newUntitledTab();
    frame->documentPanel()->newUntitledTab();
    const int quickTabs = frame->documentPanel()->pageCount();
    // Called without a path: in quick mode this writes to quickModeFilePath and opens no dialog.
    ASSERT_TRUE(frame->saveProject());
    const std::string quickFile = AppMainFrame::quickModeFilePath().utf8_string();
    ASSERT_TRUE(stdfs::exists(quickFile));
    // The log list is left out of the file, and the project path stays empty, so the quick-mode
    // file never becomes a project the user has named.
    EXPECT_EQ(fileText(quickFile).find("<files"), std::string::npos);
    EXPECT_TRUE(frame->project()->projectPath().empty());

    // A new quick-mode project comes back with the layout and no logs, without a question.
    AnswerHook never(
        [](wxDialog* dialog)
        {
            ADD_FAILURE() << "asked";
            dialog->EndModal(5101);
        });
    // Gives the project a log first, so that the count of zero below shows it was dropped.
    ASSERT_TRUE(frame->openLogFile(wide(log())));
    ASSERT_TRUE(frame->newProject());
    settle();
    EXPECT_EQ(frame->project()->logFileCount(), 0u);
    EXPECT_EQ(frame->documentPanel()->pageCount(), quickTabs);
    // Entering quick mode began with one tab fewer than before, and two were added: with 2 tabs
    // before, it starts at 1 and ends at 3.
    EXPECT_EQ(quickTabs, tabs + 1);
    // The hook that fails on a question is still in place, so leaving quick mode must not ask
    // either.
    frame->setQuickMode(false);
    EXPECT_FALSE(AppMainFrame::isQuickMode());
}

// The current page's views' rectangles where they lie outside its canvas.
std::vector<std::string> viewsOutsideThePage(MainDocumentPanel& panel)
{
    // An empty result means that the views lie wholly inside. Without a page the result is a
    // single entry, so that comparing with an empty list fails rather than passes on nothing.
    std::vector<std::string> outside;
    WorkPage* page = panel.currentWorkPage();
    if (page == nullptr)
        return {"no page"};
    // Comes before the children are listed, so a page whose contents are not loaded yet is not
    // taken for an empty one.
    page->ensureLoaded();
    const wxRect canvas(wxPoint(), page->clientWindow()->GetClientSize());
    DockComponentList components;
    page->children(components);
    for (const DockComponentRef& component : components)
    {
        const wxRect r = component->rect();
        // Contains wants the whole rectangle: a view at x 200 that is 700 wide reaches 900 and is
        // reported on a canvas 800 wide.
        if (!canvas.Contains(r))
            outside.push_back(component->title().utf8_string() + " at " + std::to_string(r.x) + "," +
                              std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                              std::to_string(r.height) + " on " + std::to_string(canvas.width) + "x" +
                              std::to_string(canvas.height));
    }
    return outside;
}

TEST_F(ProjectFilesTest, APagesViewsStayWhereTheyWereThroughSaveAndReopenAtEveryFrameSize)
{
    ASSERT_TRUE(m_ok);
    for (const wxSize size : {wxSize(800, 600), wxSize(1024, 768), wxSize(1400, 1000)})
    {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        ASSERT_TRUE(frame->newProject());
        // The size is set before the log and the views arrive, so they are laid out for it from
        // the start.
        frame->SetSize(size);
        settle();
        ASSERT_TRUE(frame->openLogFile(wide(log())));
        ASSERT_TRUE(awaitLoaded());
        frame->project()->setLogsFolder(wide(folder()));
        frame->documentPanel()->newUntitledTab();
        for (const wchar_t* kind : {L"ChannelsView", L"LogView", L"NotesView"})
            ASSERT_NE(addDockedView(kind, frame->project()), nullptr) << ulvo::String(kind).utf8_string();
        settle();
        ASSERT_EQ(viewsOutsideThePage(*frame->documentPanel()), std::vector<std::string>{});

        std::vector<std::string> texts;
        // Each round saves what the previous reopen produced, so a view that shifts a little each
        // time shows up as a changed file.
        for (int round = 0; round < 3; ++round)
        {
            const std::string path = folder() + "/round" + std::to_string(round) + ".rynp";
            ASSERT_TRUE(frame->saveProject(wide(path)));
            texts.push_back(withoutThumbnails(fileText(path)));
            ASSERT_TRUE(frame->closeProject());
            ASSERT_TRUE(frame->openProjectFile(wide(path), true, false));
            ASSERT_TRUE(awaitLoaded());
            settle();
            EXPECT_EQ(viewsOutsideThePage(*frame->documentPanel()), std::vector<std::string>{});
        }
        // Neighbouring rounds are compared, so the message tells whether the first or the second
        // reopen changed the layout.
        EXPECT_TRUE(texts[1] == texts[0]) << firstDifference(texts[0], texts[1]);
        EXPECT_TRUE(texts[2] == texts[1]) << firstDifference(texts[1], texts[2]);
        frame->setModified(false);
    }
}

// A log named on the command line, in project and in quick mode, whose user begins the moment it
// has come in and its first views stand: what its load works out afterwards (its distances and
// their extent, its laps and limits) is no change to save; a change of the user's still is.
class CommandLineLogTest : public shelltest::MainFrameFixture, public ::testing::WithParamInterface<bool>
{
protected:
    CommandLineLogTest()
    {
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        // Must be set before the test body calls startup. The parameter runs the same test in both
        // modes.
        UserSettings::instance().quickModeEnabled = GetParam();
        // Earlier tests' logs stay in the process's recent list, which quick mode would reopen.
        UserSettings::instance().openLastFileAtStartup = false;
        // Nor is there a last project to offer the log to, as on a first start.
        const std::string none = logs.path("recent_projects.xml");
        // Written and closed in one statement, so that the list loaded next is complete and empty.
        std::ofstream(none) << "<recent_files><files/></recent_files>";
        UserSettings::instance().recentProjects().load(wide(none));
    }

    ulvo::testing::FixtureFolder logs;
};

// Begins as a user does once a log has come in, after the frame has placed the views for it.
class UserBeginsOnLoad : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    // Registers with the project that is open now, so it has to be made after startup has created
    // that project and before the log is released.
    explicit UserBeginsOnLoad(AppMainFrame& frame) : m_frame(frame)
    {
        frame.project()->addEventHandler(this);
    }
    // Runs inside the load's own notification, the earliest moment at which a user could begin.
    void handleEvent(const ryn::events::LogLoaded&) override { m_frame.onUserInput(); }

private:
    // Held by reference, so the frame must outlive this object.
    AppMainFrame& m_frame;
};

TEST_P(CommandLineLogTest, AGpsLogStaysUnmodifiedWhileItsDistancesComeInAndAChangeStillCounts)
{
    ASSERT_TRUE(logs.generate("gps", {}, "make_wnlog.py"));
    // Holds the load back while startup runs, so the LogLoaded event cannot be sent before the
    // handler below is listening.
    HeldLogLoads loads(*frame);
    frame->startup({wide(logs.path("gps.wnlog"))});
    ASSERT_NE(frame->project(), nullptr);
    UserBeginsOnLoad user(*frame);
    settle();
    loads.release();
    AppProject& project = *frame->project();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] { return project.logFileCount() == 1 && project.logFileAt(0)->isLoaded(); }));
    ASSERT_TRUE(projecttest::awaitLogWork(project));
    settle();
    // Shows that the distances did come in, without which the unmodified check would prove
    // nothing. Five laps give about 2356 m even if 150 m is the diameter, well above 1000.
    EXPECT_GT(project.logFileModel().getDistanceExtent().end, 1000.0) << "five laps of a 150 m circle";
    EXPECT_FALSE(frame->isModified());
    EXPECT_EQ(frame->GetTitle().Find(L"[Modified]"), wxNOT_FOUND) << frame->GetTitle();

    ryn::DistanceChannelSettings distance = project.logFileModel().getDistanceSettings();
    // Flips the current setting, so the configuration differs from the old one whichever way it
    // stood.
    distance.useGps = !distance.useGps;
    project.setDistanceConfig(distance);
    EXPECT_TRUE(frame->isModified());
    frame->setModified(false);
}

// Bool supplies false and true, so the test runs twice, with names ending in ProjectMode and
// QuickMode.
INSTANTIATE_TEST_SUITE_P(Modes, CommandLineLogTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "QuickMode" : "ProjectMode"; });

} // namespace
