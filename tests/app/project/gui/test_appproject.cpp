/*
 * Drives a real AppProject whose main frame is a RecordingFrame, and checks what comes out of it:
 * model rows, relayed events, calls on the frame and resolved paths. The log tests open generated
 * files and pump the GUI loop until logLoaded has reported, because loading runs beside the GUI
 * thread and its outcome is announced there. The relay tests hand events straight to handleEvent
 * and compare what listeners and signals receive. The drop tests give file names to AppDropTarget
 * and read the frame's recorded calls or the text of a suppressed message box. Where a test has
 * both, the frame is declared before the project, so it is there for the project's construction
 * and outlives it.
 */
#include "project_appproject.h"
#include "project_droptarget.h"
#include "project_test_frame.h"

#include "maths_mathinfo.h"

#include "settings_usersettings.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_guiqueue.h"

#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "test_sandbox.h"
#include "ulvo_gui_wx_programresources.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace stdfs = std::filesystem;
using projecttest::LogFolder;
using projecttest::RecordingFrame;

// The text passes through c_str(), so it would end at an embedded NUL; the paths used here hold
// none.
ulvo::String text(const std::string& utf8)
{
    return ulvo::fromUtf8(utf8.c_str());
}

class ProjectLogTest : public ::testing::Test
{
protected:
    ProjectLogTest()
    {
        // One signal reports both outcomes and its bool picks the counter. The counters already
        // hold 0 here, since member initialisers run before the constructor's body.
        project_.logLoaded.connect([this](bool success) { ++(success ? loaded_ : failed_); });
    }

    // The count is the total since the fixture was built, failures included, not the number of new
    // loads: after one finished load the next wait must ask for 2. A true result says nothing
    // about success, so tests look at loaded_ or failed_ afterwards.
    bool awaitLoads(int count)
    {
        return ulvo::testing::pumpGuiUntil([&] { return loaded_ + failed_ >= count; });
    }

    // Declaration order matters: members are destroyed in reverse, so the project goes while its
    // frame still exists and before the folder object that holds its log files.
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
    // Read before the test pumps any events, so the mark belongs to the opening itself and not to
    // the end of the load.
    EXPECT_EQ(frame_.count("modified"), 1u);
    ASSERT_TRUE(awaitLoads(1));
    EXPECT_EQ(loaded_, 1);
    EXPECT_EQ(frame_.status, "Ready.");
    // A lower bound only: how many hints one load posts is left open, while the modified mark
    // above must come exactly once.
    EXPECT_GE(frame_.count("log hint"), 1u);
    ASSERT_EQ(project_.logFileCount(), 1u);
    ryn::LogFile* log = project_.logFileAt(0);
    // Lookup by path and by index must give the same object, not an equal one.
    EXPECT_EQ(project_.findLogFile(text(logs_.sized())), log);

    const ProjectModel& model = project_.projectModel();
    ASSERT_EQ(model.rowCount(), 1);
    const ulvo::ModelIndex logRow = model.index(0, 0);
    EXPECT_EQ(model.text(logRow, ulvo::RoleText), L"sized.wnlog");
    EXPECT_EQ(model.text(logRow, ulvo::RoleToolTip), text(logs_.sized()));
    // The log's own row has the laps below it. The first child is the whole log, "All", with its
    // duration in column 1.
    ASSERT_GE(model.rowCount(logRow), 1);
    EXPECT_EQ(model.text(model.index(0, 0, logRow), ulvo::RoleText), L"All");
    EXPECT_FALSE(model.text(model.index(0, 1, logRow), ulvo::RoleText).empty()) << "the log's duration";

    const ryn::TimeRange whole = log->fullTimeRange();
    // The view is converted to distance on the loader before it is announced.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project_.ranges().getViewTime().end.count() > 0; }));
    // The view has to span the whole log exactly: its start is the first element of the full time
    // range, its end the second.
    const ryn::TRange<ryn::TimeValue> view = project_.ranges().getViewTime();
    EXPECT_EQ(view.start.count(), whole.first);
    EXPECT_EQ(view.end.count(), whole.second);
}

// A log that does not load has no length to show: the view stays on the log that did.
TEST_F(ProjectLogTest, ALogThatFailsToLoadLeavesTheViewOnTheLoadedOne)
{
    ASSERT_TRUE(logs_.ok());
    ASSERT_TRUE(project_.openLogFile(text(logs_.sized())));
    ASSERT_TRUE(awaitLoads(1));
    // getView gives a variant, and std::get<0> throws if it holds another alternative, so the next
    // line also checks that the view is held as alternative 0.
    const ryn::RangeVariant before = project_.ranges().getView(0);
    // Without this the final comparison could pass on two empty views and prove nothing.
    ASSERT_GT(std::get<0>(before).end.count(), 0);

    const std::string garbage = logs_.path("garbage.wnlog");
    std::ofstream(garbage) << "this is not a log\n";
    // Opening succeeds even for a file with garbage in it: true means the load was taken on, and
    // the failure arrives later through logLoaded(false).
    ASSERT_TRUE(project_.openLogFile(text(garbage)));
    // Two in total: the good log before and this one.
    ASSERT_TRUE(awaitLoads(2));
    EXPECT_EQ(failed_, 1);
    EXPECT_TRUE(project_.ranges().getView(0) == before);
}

// The GUI thread stays away from its event loop, as while it builds the log's windows: the
// loader gets on without it.
TEST_F(ProjectLogTest, ALogLoadsWhileTheGuiThreadIsBusyElsewhere)
{
    ASSERT_TRUE(logs_.ok());
    ASSERT_TRUE(project_.openLogFile(text(logs_.sized())));
    // The entry exists as soon as openLogFile returns, so the log can be watched while it loads.
    ASSERT_EQ(project_.logFileCount(), 1u);
    const ryn::LogFile* log = project_.logFileAt(0);
    // A plain sleep loop instead of pumpGuiUntil, as pumping would give the loader the very event
    // loop it has to do without. The deadline turns a loader that waits for the GUI thread into a
    // failed check after 5 seconds instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!log->isLoaded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(log->isLoaded());
    // Only now are events pumped, and the announcement of the finished load is counted.
    ASSERT_TRUE(awaitLoads(1));
    EXPECT_EQ(loaded_, 1);
}

// A hard link, a symbolic link and a path with ".." all lead to the same file, though no two of
// the names are spelled alike. The project has to recognise the file itself, not its name.
TEST_F(ProjectLogTest, OneFileOpenedAgainUnderAnotherNameKeepsOneEntry)
{
    ASSERT_TRUE(logs_.ok());
    const std::string original = logs_.sized();
    const std::string hardLink = logs_.path("hard.wnlog");
    const std::string symbolic = logs_.path("soft.wnlog");
    ASSERT_EQ(::link(original.c_str(), hardLink.c_str()), 0);
    stdfs::create_symlink(original, symbolic);
    // The directory must exist: the system walks through "a" before it applies "..", so without it
    // the dotted path would lead nowhere.
    stdfs::create_directories(logs_.path("a"));
    const std::string dotted = logs_.path("a/../sized.wnlog");

    ASSERT_TRUE(project_.openLogFile(text(original)));
    ASSERT_TRUE(awaitLoads(1));
    for (const std::string& alias : {hardLink, symbolic, dotted})
    {
        SCOPED_TRACE(alias);
        // Opening an alias loads the log again, so the wait is for one more success than before
        // this round. Waiting for a fixed total would need the round's number.
        const int before = loaded_;
        ASSERT_TRUE(project_.openLogFile(text(alias)));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return loaded_ > before; }));
        EXPECT_EQ(project_.logFileCount(), 1u);
        EXPECT_EQ(project_.projectModel().rowCount(), 1);
    }
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody does
// here. The loader therefore has to look at the kind of file before it reads, or this test would
// not get past the wait.
TEST_F(ProjectLogTest, AFileThatIsNoRegularFileFailsToLoadWithoutBlocking)
{
    ASSERT_TRUE(logs_.ok());
    const std::string fifo = logs_.path("pipe.wnlog");
    // Mode 0600 lets the owner read and write, so missing permissions cannot be the reason for the
    // failure.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(project_.openLogFile(text(fifo)));
    ASSERT_TRUE(awaitLoads(1));
    EXPECT_EQ(failed_, 1);
    const ProjectModel& model = project_.projectModel();
    const ulvo::ModelIndex logRow = model.index(0, 0);
    // The failed log has one child row instead of laps; its text says that loading failed and its
    // tooltip says why.
    ASSERT_EQ(model.rowCount(logRow), 1);
    const ulvo::ModelIndex placeholder = model.index(0, 0, logRow);
    EXPECT_EQ(model.text(placeholder, ulvo::RoleText), L"Load Failed");
    EXPECT_EQ(model.text(placeholder, ulvo::RoleToolTip), L"Not a regular file");
}

TEST_F(ProjectLogTest, TheStatusTextClearsWhenLoadingEndsHoweverItEnds)
{
    ASSERT_TRUE(logs_.ok());
    const std::string empty = logs_.path("empty.wnlog");
    // Opening the stream and closing it at once leaves a file of zero bytes, which exists but
    // holds no log.
    std::ofstream(empty).close();
    ASSERT_TRUE(project_.openLogFile(text(empty)));
    ASSERT_TRUE(awaitLoads(1));
    EXPECT_EQ(failed_, 1);
    EXPECT_EQ(frame_.status, "Ready.");
    // The failed log stays, its item saying so.
    const ProjectModel& model = project_.projectModel();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.text(model.index(0, 0, model.index(0, 0)), ulvo::RoleText), L"Load Failed");

    ASSERT_TRUE(project_.openLogFile(text(logs_.sized())));
    // The failed load counts towards the total, so the second load brings it to 2.
    ASSERT_TRUE(awaitLoads(2));
    EXPECT_EQ(loaded_, 1);
    EXPECT_EQ(frame_.status, "Ready.");

    // Closed while it may still load: the load ends as a cancel.
    ryn::LogFile* sized = project_.findLogFile(text(logs_.sized()));
    ASSERT_NE(sized, nullptr);
    project_.closeLogFile(sized);
    // The failed log is still listed, so closing the good one brings the count from 2 to 1, not to
    // 0.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project_.logFileCount() == 1; }));
    ASSERT_TRUE(project_.openLogFile(text(logs_.sized())));
    // No events are pumped between opening and closing, so the load may be anywhere between not
    // started and done. The status has to end as "Ready." in each case.
    project_.closeLogFile(project_.findLogFile(text(logs_.sized())));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project_.logFileCount() == 1; }));
    EXPECT_EQ(frame_.status, "Ready.");
}

TEST_F(ProjectLogTest, ClosingRemovesTheEntryAndItsRow)
{
    ASSERT_TRUE(logs_.ok());
    ASSERT_TRUE(project_.openLogFile(text(logs_.sized())));
    ASSERT_TRUE(awaitLoads(1));
    int removed = 0;
    // Connected after the load has ended, so row changes made while the tree was being filled are
    // not counted. One closed log must give one signal, for its own row, with none for the lap
    // rows below it.
    project_.projectModel().rowsRemovedSignal().connect([&](const ulvo::ModelIndex&, int, int)
                                                        { ++removed; });
    project_.closeAllLogFiles();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project_.logFileCount() == 0; }));
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(project_.projectModel().rowCount(), 0);
}

// Writes the project's log list as XML text under a "model" element, the form loadLogList reads
// back.
ulvo::String saveLogList(AppProject& project)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving | ulvo::Archive::kTextForm);
    {
        // The inner block ends the guard, and with it the "model" element, before toString takes
        // the text.
        ulvo::Archive::LeaveChildGuard leave(out);
        out.enterChild(L"model");
        project.projectModel().serialize(out, true);
    }
    ulvo::String saved;
    out.toString(saved, false);
    return saved;
}

// Reads a list written by saveLogList into the project and returns the messages the archive gave
// on the way. If the text has no "model" element, nothing is read and the result is empty.
std::vector<std::string> loadLogList(AppProject& project, const ulvo::String& saved)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading | ulvo::Archive::kTextForm);
    in.fromString(saved);
    std::vector<std::string> messages;
    // Connected before serialize runs, since messages sent earlier would be lost.
    in.messages().connect([&](const ulvo::String& message) { messages.push_back(message.utf8_string()); });
    ulvo::Archive::LeaveChildGuard leave(in);
    if (in.enterChild(L"model"))
        project.projectModel().serialize(in, true);
    return messages;
}

// Three logs are saved, then one is moved and one deleted before the list is read into a second
// project. The moved file must be found without a question, the deleted one asked about once,
// reported and left out.
TEST_F(ProjectLogTest, TheLogListRoundTripsAndMissingFilesAreFoundOrSkipped)
{
    testsupport::Sandbox sandbox;
    ScopedUlvoApp app; // the question's pictures
    app.app().resources().addTable(programImageResources());
    ASSERT_TRUE(logs_.ok());
    const std::string second = logs_.path("second.wnlog");
    const std::string third = logs_.path("third.wnlog");
    // Real copies, not links: other names for one file would share a single entry, and this test
    // needs three.
    stdfs::copy_file(logs_.sized(), second);
    stdfs::copy_file(logs_.sized(), third);
    for (const std::string& path : {logs_.sized(), second, third})
        ASSERT_TRUE(project_.openLogFile(text(path)));
    ASSERT_TRUE(awaitLoads(3));
    const ulvo::String saved = saveLogList(project_);
    EXPECT_NE(saved.find(L"version=\"1\""), ulvo::String::npos) << saved.utf8_string();
    EXPECT_NE(saved.find(L"local_maths"), ulvo::String::npos);

    // The second file moved to the user's log root: found there; the third is gone for good.
    const std::string root = sandbox / "logroot";
    stdfs::create_directories(root);
    // The file keeps its name but leaves its saved path, so it can only be found by looking for
    // that name under the root.
    stdfs::rename(second, root + "/second.wnlog");
    stdfs::remove(third);
    // Set before the list is read, as the search for missing files takes place during reading.
    UserSettings::instance().setLogRootFolder(text(root));
    int dialogs = 0;
    // Stands in for the user: it ends the dialog's modal loop, which would otherwise wait for a
    // click, and counts how many dialogs came up.
    AnswerHook skipAll(
        [&](wxDialog* dialog)
        {
            ++dialogs;
            dialog->EndModal(5101);
        });
    AppProject reread;
    const std::vector<std::string> messages = loadLogList(reread, saved);
    // Two saved paths no longer exist, yet there is one dialog, for the deleted file.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(messages, std::vector<std::string>{"File not found: " + third});
    ASSERT_EQ(reread.logFileCount(), 2u);
    // The entry still at its saved path is not marked as replaced; the one found under the log
    // root is, and its log goes by the new path from then on.
    EXPECT_FALSE(reread.projectModel().entries()[0]->replaced);
    EXPECT_TRUE(reread.projectModel().entries()[1]->replaced);
    EXPECT_EQ(reread.logFileAt(1)->getFileName(), text(root + "/second.wnlog"));
    EXPECT_EQ(reread.projectModel().rowCount(), 2);
}

// A log that never loaded has no laps of its own to work from, so the beacon has to travel through
// the saved text alone. Reading and saving again must not lose it.
TEST_F(ProjectLogTest, ALogThatDoesNotLoadKeepsTheLapBeaconItsProjectStored)
{
    ASSERT_TRUE(logs_.ok());
    const std::string empty = logs_.path("empty.wnlog");
    std::ofstream(empty).close();
    ASSERT_TRUE(project_.openLogFile(text(empty)));
    ASSERT_TRUE(awaitLoads(1));
    ASSERT_EQ(failed_, 1);
    // A beacon nobody has set is not written at all; the attribute appears only after the call
    // below.
    EXPECT_EQ(saveLogList(project_).find(L"lap_start_beacon"), ulvo::String::npos);
    project_.logFileAt(0)->setLapStartBeacon(7);
    const ulvo::String saved = saveLogList(project_);
    EXPECT_NE(saved.find(L"lap_start_beacon=\"7\""), ulvo::String::npos) << saved.utf8_string();

    AppProject reread;
    EXPECT_TRUE(loadLogList(reread, saved).empty());
    ASSERT_EQ(reread.logFileCount(), 1u);
    // Checked without pumping events after the read: the value is there straight away, whatever
    // becomes of the file's load.
    EXPECT_EQ(reread.logFileAt(0)->lapStartBeacon(), 7);
    // The second project writes the same text character for character, so the round trip neither
    // drops nor adds anything.
    EXPECT_EQ(saveLogList(reread), saved);
}

// What a project shows of its loaded logs: the tree's rows, every cell and colour of the channel
// list, the layers, and the channels each file's maths may name.
std::vector<std::string> loadedPicture(AppProject& project)
{
    std::vector<std::string> lines;
    const ProjectModel& tree = project.projectModel();
    for (int r = 0; r < tree.rowCount(); ++r)
    {
        // Gives one line per log with the texts of its child rows, such as "log sized.wnlog | All"
        // followed by the duration and then any further rows.
        const ulvo::ModelIndex row = tree.index(r, 0);
        std::string line = "log " + tree.text(row, ulvo::RoleText).utf8_string();
        for (int c = 0; c < tree.rowCount(row); ++c)
            line += " | " + tree.text(tree.index(c, 0, row), ulvo::RoleText).utf8_string() + " " +
                    tree.text(tree.index(c, 1, row), ulvo::RoleText).utf8_string();
        lines.push_back(line);
    }
    ryn::ChannelsModel& channels = project.channelsModel();
    for (int r = 0; r < channels.rowCount(); ++r)
    {
        std::string line = "channel";
        for (int c = 0; c < channels.columnCount(); ++c)
            line += " | " + channels.text(channels.index(r, c), ulvo::RoleText).utf8_string();
        // The colour goes in as its RGB number, so a row that differs only in colour still makes
        // the pictures unequal.
        line += " | " + std::to_string(ulvo::gui::wx::toWxColour(channels.rowColour(r)).GetRGB());
        lines.push_back(line);
    }
    ryn::Layers& layers = project.getLayers();
    lines.push_back("layers " + std::to_string(layers.getActiveLayerCount()));
    // Without a main log the line is left out, so a project that has one and a project that has
    // none give pictures of different length.
    if (ryn::LogFile* main = layers.getMainLogFile())
        lines.push_back("main " + main->getFileName().utf8_string());
    for (unsigned i = 0; i < project.logFileCount(); ++i)
    {
        ryn::LogFile* file = project.logFileAt(i);
        // Names are looked up: their order is no part of it.
        std::vector<std::string> names;
        // The pointer may be empty, for instance where a log has no maths information; the line
        // for that file then ends at the colon.
        if (const ulvo::RCPtrConst<ryn::MathInfo> maths = file->getMathInfo())
            for (const auto& channel : maths->channels)
                names.push_back(channel->name.utf8_string());
        std::sort(names.begin(), names.end());
        std::string line = "maths of " + file->getFileName().utf8_string() + ":";
        for (const std::string& name : names)
            line += " " + name;
        lines.push_back(line);
    }
    return lines;
}

// The picture once later notifications (laps, limits, cursor values) stopped changing it.
std::vector<std::string> settledPicture(AppProject& project)
{
    // Takes a picture, pumps events for 100 ms, takes another, and stops at the first pair that is
    // equal. After 50 rounds, about 5 seconds, it returns the latest picture even if that is still
    // changing, so a project that never settles shows up as a difference, not as a hang.
    std::vector<std::string> picture = loadedPicture(project);
    for (int round = 0; round < 50; ++round)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        // The condition is only the clock, so this call keeps events flowing for the whole
        // interval and its result carries no news.
        ulvo::testing::pumpGuiUntil([&] { return std::chrono::steady_clock::now() >= until; });
        std::vector<std::string> next = loadedPicture(project);
        if (next == picture)
            break;
        picture = std::move(next);
    }
    return picture;
}

// Holds back the wake-ups of the GUI-thread queue, as a GUI thread busy elsewhere does; what the
// loaders ask the GUI thread still goes through.
class QueueHeldBack : public wxEventFilter
{
public:
    // wxWidgets keeps the address of the filter and asks it about each event the application
    // handles, so the filter must be taken out again when the object goes.
    QueueHeldBack() { wxEvtHandler::AddFilter(this); }
    ~QueueHeldBack() override { wxEvtHandler::RemoveFilter(this); }
    // A copy would never have been added to the filter list, yet its destructor would try to
    // remove it.
    QueueHeldBack(const QueueHeldBack&) = delete;
    QueueHeldBack& operator=(const QueueHeldBack&) = delete;
    int FilterEvent(wxEvent& event) override
    {
        // Event_Ignore drops the event for good, while Event_Skip lets it be handled as usual. A
        // dropped wake-up does not come back, so whoever uses this class has to run the queue by
        // hand afterwards.
        return event.GetEventType() == wxEVT_THREAD ? Event_Ignore : Event_Skip;
    }
};

// Loads the same files twice, once with the announcements held back until every loader is done and
// once each after the other, and expects the same picture of both projects.
TEST(ProjectLoads, LogsThatFinishTogetherAllAppearAsWhenLoadedOneByOne)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("wnlog", {}, "make_wnlog.py"));
    // Other channels in some, a log that fails among them.
    std::vector<std::string> paths;
    for (const char* name : {"little", "tiny", "wrapping", "nodata", "strided", "backwards"})
        paths.push_back(folder.path(std::string(name) + ".wnlog"));
    RecordingFrame frame;
    // The theme's palette colours are there before the first project, as after start-up.
    UserSettings::instance();

    std::vector<std::string> together;
    {
        AppProject project;
        int loads = 0;
        int mathsChanges = 0;
        // Failed loads are counted too, so the total to expect is the number of files.
        project.logLoaded.connect([&](bool) { ++loads; });
        project.logFileModel().mathInfoChanged().connect([&] { ++mathsChanges; });
        {
            // Every loader done before the GUI thread looks: their notifications wait together.
            QueueHeldBack heldBack;
            for (const std::string& path : paths)
                ASSERT_TRUE(project.openLogFile(text(path)));
            // A log is finished when it has loaded or has an error text. Asking only for
            // isLoaded() would wait for the failing log until the deadline.
            const auto finished = [&]
            {
                for (unsigned i = 0; i < project.logFileCount(); ++i)
                    if (!project.logFileAt(i)->isLoaded() && project.logFileAt(i)->getErrorText().empty())
                        return false;
                return true;
            };
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!finished() && std::chrono::steady_clock::now() < deadline)
            {
                // The loaders need some answers from the GUI thread, so events must go on being
                // handled here, with the queue's wake-ups filtered out. With true, a Yield inside
                // another Yield returns quietly instead of raising an assertion.
                wxTheApp->Yield(true);
                wxMilliSleep(1);
            }
            ASSERT_TRUE(finished());
            // A log may read as finished a moment before its loader has posted the announcement.
            // The pause lets the last ones reach the queue while it is still held back.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The wake-ups were dropped, so the queue is run directly. A single call has to deliver
        // the announcements of all six files, which the next line checks before any further
        // pumping.
        ulvo::gui::wx::GuiThreadQueue::runPosted();
        ASSERT_EQ(loads, static_cast<int>(paths.size())) << "not all loads arrived in one run";
        EXPECT_EQ(mathsChanges, 1) << "the files' channel lists changed the maths once";
        together = settledPicture(project);
    }

    std::vector<std::string> oneByOne;
    {
        // The first project is gone by now, so the two do not share the frame or the files at the
        // same time.
        AppProject project;
        int loads = 0;
        project.logLoaded.connect([&](bool) { ++loads; });
        for (const std::string& path : paths)
        {
            const int before = loads;
            ASSERT_TRUE(project.openLogFile(text(path)));
            // Each load has to be announced before the next file is opened, which is what makes
            // this the one-by-one case.
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return loads > before; }));
        }
        oneByOne = settledPicture(project);
    }
    EXPECT_EQ(together, oneByOne);
    // Guards against two pictures that are equal because both lack something: each of the six
    // files, the failed one too, must have its line. The trailing space in "log " keeps the prefix
    // apart from other words.
    EXPECT_EQ(std::count_if(together.begin(), together.end(),
                            [](const std::string& line) { return line.rfind("log ", 0) == 0; }),
              static_cast<long>(paths.size()));
}

// Listens to the project and removes itself at its first event.
class LeavingListener : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LimitsChanged>
{
public:
    explicit LeavingListener(AppProject& project) : m_project(project) {}
    void handleEvent(const ryn::events::LimitsChanged&) override
    {
        // The order matters: the listener removes itself before it sends the nested event. If it
        // were still registered then, the nested event would call it again, and so on without end.
        ++calls;
        m_project.removeEventHandler(this);
        m_project.handleEvent(ryn::events::LimitsChanged{}); // a nested dispatch
    }
    int calls = 0;

private:
    AppProject& m_project;
};

// Handles two kinds of event, with the overload chosen by the event's type, and changes nothing in
// the project, so its counts show plainly how often it was reached.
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

// One event is sent, and the leaving listener sends a second from inside it. The counting listener
// hears both, whichever of the two is called first, and the signal fires for both, while the one
// that left is called once.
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
    // A fresh event after the dispatch is over shows that the removal lasts, beyond the dispatch
    // in which it was made.
    project.handleEvent(ryn::events::LimitsChanged{});
    EXPECT_EQ(leaving.calls, 1);
}

// Records the name of every event the project relays, in order.
template<class... E>
class EventRecorder : public ulvo::GuardedObject, public ulvo::EventHandler<E>...
{
public:
    using ulvo::EventHandler<E>::handleEvent...;
    // In order of arrival; the test empties it before each event it sends.
    std::vector<std::string> names;
};

// Defines the handler for one event type. The # operator turns the macro's argument into a string,
// so RYN_RECORD(LogLoaded) handles ryn::events::LogLoaded and records "LogLoaded".
#define RYN_RECORD(Event)                                                                                    \
    void handleEvent(const ryn::events::Event&) override                                                     \
    {                                                                                                        \
        names.push_back(#Event);                                                                             \
    }

// The base list and the RYN_RECORD lines have to name the same events. An extra line does not
// compile, because override finds nothing to override; an event that is only in the base list
// would at best go unrecorded.
class AllEvents
    : public EventRecorder<
          ryn::events::LogLoaded, ryn::events::LogClosed, ryn::events::DistanceScaleChanged,
          ryn::events::CursorChanged, ryn::events::CursorData, ryn::events::CursorDataAll,
          ryn::events::LapDataChanged, ryn::events::ChannelChanged, ryn::events::ChannelsChanged,
          ryn::events::PeakDataChanged, ryn::events::BaseUnitsChanged, ryn::events::LimitsChanged,
          ryn::events::OffsetsChanged, ryn::events::MarkersChanged, ryn::events::LogFileRenamed,
          ryn::events::TrackChanged, ryn::events::GpsLapBeaconsChanged, ryn::events::LayersChanged,
          ryn::events::LayerConfigChanged, ryn::events::PlotModeChanged, ryn::events::ChannelSelected,
          ryn::events::SelectionTime, ryn::events::SelectionDistance, ryn::events::SelectionCorrelated,
          ryn::events::ViewTime, ryn::events::ViewDistance, ryn::events::ViewCorrelated,
          ryn::events::LayerSelectionCorrelatedAll, ryn::events::ChannelPropertiesChanged,
          ryn::events::ViewChanged, ryn::events::AlarmsChanged>
{
public:
    RYN_RECORD(LogLoaded)
    RYN_RECORD(LogClosed)
    RYN_RECORD(DistanceScaleChanged)
    RYN_RECORD(CursorChanged)
    RYN_RECORD(CursorData)
    RYN_RECORD(CursorDataAll)
    RYN_RECORD(LapDataChanged)
    RYN_RECORD(ChannelChanged)
    RYN_RECORD(ChannelsChanged)
    RYN_RECORD(PeakDataChanged)
    RYN_RECORD(BaseUnitsChanged)
    RYN_RECORD(LimitsChanged)
    RYN_RECORD(OffsetsChanged)
    RYN_RECORD(MarkersChanged)
    RYN_RECORD(LogFileRenamed)
    RYN_RECORD(TrackChanged)
    RYN_RECORD(GpsLapBeaconsChanged)
    RYN_RECORD(LayersChanged)
    RYN_RECORD(LayerConfigChanged)
    RYN_RECORD(PlotModeChanged)
    RYN_RECORD(ChannelSelected)
    RYN_RECORD(SelectionTime)
    RYN_RECORD(SelectionDistance)
    RYN_RECORD(SelectionCorrelated)
    RYN_RECORD(ViewTime)
    RYN_RECORD(ViewDistance)
    RYN_RECORD(ViewCorrelated)
    RYN_RECORD(LayerSelectionCorrelatedAll)
    RYN_RECORD(ChannelPropertiesChanged)
    RYN_RECORD(ViewChanged)
    RYN_RECORD(AlarmsChanged)
};

#undef RYN_RECORD

// Sends events one at a time and compares the complete list of names heard, so an extra, missing
// or reordered event fails the row.
TEST(ProjectRelay, EveryEventReachesTheListenersWithTheProjectsOwnAfterIt)
{
    RecordingFrame frame;
    AppProject project;
    AllEvents heard;
    project.addEventHandler(&heard);
    struct Row
    {
        std::function<void()> send;
        std::vector<std::string> relayed;
    };
    namespace ev = ryn::events;
    // The expected names stand in order of delivery. Events the project adds can come before the
    // one sent, as ViewChanged does for DistanceScaleChanged, or after it, as ViewChanged does for
    // LayersChanged. AlarmsChanged is in no row, so hearing it would fail whichever row was
    // running.
    const std::vector<Row> rows = {
        {[&] { project.handleEvent(ev::LogLoaded{}); }, {"LogLoaded"}},
        {[&] { project.handleEvent(ev::LogClosed{}); }, {"LogClosed"}},
        {[&] { project.handleEvent(ev::DistanceScaleChanged{}); }, {"ViewChanged", "DistanceScaleChanged"}},
        {[&] { project.handleEvent(ev::CursorChanged{}); }, {"CursorChanged"}},
        {[&] { project.handleEvent(ev::CursorData{}); }, {"CursorData"}},
        {[&] { project.handleEvent(ev::CursorDataAll{}); }, {"CursorDataAll"}},
        {[&] { project.handleEvent(ev::LapDataChanged{}); }, {"LapDataChanged"}},
        {[&] { project.handleEvent(ev::ChannelChanged{}); }, {"ChannelChanged"}},
        {[&] { project.handleEvent(ev::ChannelsChanged{}); },
         {"ChannelPropertiesChanged", "ViewChanged", "ChannelsChanged"}},
        {[&] { project.handleEvent(ev::PeakDataChanged{}); }, {"PeakDataChanged"}},
        {[&] { project.handleEvent(ev::BaseUnitsChanged{}); },
         {"ChannelPropertiesChanged", "ViewChanged", "BaseUnitsChanged"}},
        {[&] { project.handleEvent(ev::LimitsChanged{}); }, {"LimitsChanged"}},
        {[&] { project.handleEvent(ev::OffsetsChanged{}); }, {"OffsetsChanged"}},
        {[&] { project.handleEvent(ev::MarkersChanged{}); }, {"MarkersChanged"}},
        {[&] { project.handleEvent(ev::LogFileRenamed{}); }, {"LogFileRenamed"}},
        {[&] { project.handleEvent(ev::TrackChanged{}); }, {"TrackChanged"}},
        {[&] { project.handleEvent(ev::GpsLapBeaconsChanged{}); }, {"GpsLapBeaconsChanged"}},
        {[&] { project.handleEvent(ev::LayersChanged{}); }, {"LayersChanged", "ViewChanged"}},
        {[&] { project.handleEvent(ev::LayerConfigChanged{}); },
         {"LayerConfigChanged", "ChannelPropertiesChanged"}},
        {[&] { project.handleEvent(ev::PlotModeChanged{}); }, {"PlotModeChanged"}},
        {[&] { project.handleEvent(ev::ChannelSelected{}); }, {"ChannelSelected"}},
        {[&] { project.handleEvent(ev::SelectionTime{}); }, {"SelectionTime"}},
        {[&] { project.handleEvent(ev::SelectionDistance{}); }, {"SelectionDistance"}},
        {[&] { project.handleEvent(ev::SelectionCorrelated{}); }, {"SelectionCorrelated"}},
        {[&] { project.handleEvent(ev::ViewTime{}); }, {"ViewTime"}},
        {[&] { project.handleEvent(ev::ViewDistance{}); }, {"ViewDistance"}},
        {[&] { project.handleEvent(ev::ViewCorrelated{}); }, {"ViewCorrelated"}},
        {[&] { project.handleEvent(ev::LayerSelectionCorrelatedAll{}); }, {"LayerSelectionCorrelatedAll"}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        heard.names.clear();
        // Nothing is pumped after sending, so the names compared are those delivered before the
        // call returned.
        rows[i].send();
        // Selections set by the relay come back as events of their own once converted.
        std::vector<std::string> relayed;
        // rfind(prefix, 0) == 0 tests for a prefix. Names starting with "Selection" are dropped
        // unless the row's first expected name starts that way too: a SelectionTime heard in the
        // LayersChanged row is ignored, in its own row it counts. LayerSelectionCorrelatedAll
        // starts with "Layer" and is never dropped.
        for (const std::string& name : heard.names)
            if (name.rfind("Selection", 0) != 0 || rows[i].relayed.front().rfind("Selection", 0) == 0)
                relayed.push_back(name);
        EXPECT_EQ(relayed, rows[i].relayed) << "row " << i;
    }
}

// Values at the cursor arrive many times a second: only the views showing them repaint, each on
// its own signal, not every window of the program.
TEST(ProjectRelay, CursorDataRepaintsNoWindowThatShowsNoCursorValues)
{
    RecordingFrame frame;
    int heard = 0;
    AppProject project;
    auto* top = new wxFrame(nullptr, wxID_ANY, "top", wxDefaultPosition, wxSize(320, 240));
    // The application object is shared with the other tests in this process, so its top window is
    // put back at the end.
    wxWindow* const previousTop = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(top);
    // An ordinary window with no tie to the project: only a repaint of everything below the top
    // window would reach it.
    auto* plain = new wxWindow(top, wxID_ANY);
    int paints = 0;
    plain->Bind(wxEVT_PAINT,
                [&](wxPaintEvent&)
                {
                    // A paint handler has to create a wxPaintDC even when it draws nothing; on
                    // some platforms the area otherwise stays invalid and paint events keep
                    // coming.
                    wxPaintDC dc(plain);
                    ++paints;
                });
    top->Show();
    // Showing the frame causes paints of its own. They have to be seen and the counter set back to
    // 0 before the event is sent, or they would be taken for its effect.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return paints > 0; }));
    paints = 0;
    project.cursorDataChanged.connect([&](ryn::LogFile*) { ++heard; });
    project.handleEvent(ryn::events::CursorData{});
    EXPECT_EQ(heard, 1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Ends at the first paint or after 300 ms, so a failure shows quickly and only a pass takes
    // the whole time.
    ulvo::testing::pumpGuiUntil([&] { return paints > 0 || std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(paints, 0);
    wxTheApp->SetTopWindow(previousTop);
    // A window is not deleted directly: Destroy() lets wxWidgets remove a frame once its pending
    // events are dealt with.
    top->Destroy();
}

// The listener is declared outside the inner block so that it is still alive when the project's
// destructor tells it about the end.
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
    ryn::Track track;
    track.name = L"Club";
    project.logFileModel().setTrack(track);
    // A calculation's news of the same track again changes nothing to save.
    project.handleEvent(ryn::events::TrackChanged{});
    project.handleEvent(ryn::events::GpsLapBeaconsChanged{});
    project.handleEvent(ryn::events::PlotModeChanged{1});
    project.handleEvent(ryn::events::CursorDataAll{});
    // A total over the five steps above, which is fewer marks than steps: not all of them change
    // something that is saved.
    EXPECT_EQ(frame.count("modified"), 3u);
}

// What the logs work out by themselves, however late it comes in, is nothing a save would write.
TEST(ProjectRelay, ResultsOfTheLogsOwnWorkLeaveItUnmodified)
{
    RecordingFrame frame;
    AppProject project;
    project.handleEvent(ryn::events::DistanceScaleChanged{});
    project.handleEvent(ryn::events::LimitsChanged{});
    project.handleEvent(ryn::events::LapDataChanged{});
    project.handleEvent(ryn::events::ChannelsChanged{});
    project.handleEvent(ryn::events::PeakDataChanged{});
    project.handleEvent(ryn::events::CursorData{});
    // Only the modified mark is ruled out; these events may still cause other calls on the frame.
    EXPECT_EQ(frame.count("modified"), 0u);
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
    // The third case is why whole components are compared: "/data/logs" is a plain text prefix of
    // "/data/logs2/run1.vmf", but the folder is another one. The fourth shows that letter case
    // counts, the second that a trailing slash on the folder changes nothing, and the last that an
    // empty folder leaves the path as it is.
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
        // Resolving has to undo the shortening: "day2/run1.vmf" becomes "/data/logs/day2/run1.vmf"
        // again, and a path that stayed absolute comes back unchanged.
        EXPECT_EQ(project.resolveLogPath(project.makeLogPathRelative(text(c.path))), text(c.path));
    }
}

TEST(ProjectPaths, TheLogsFolderFollowsTheProjectAndItsSettings)
{
    RecordingFrame frame;
    AppProject project;
    project.setLogsFolder(L"logs");
    // A relative folder needs the project's folder to start from. Until there is one the answer is
    // empty, not the bare "logs".
    EXPECT_EQ(project.logsFolder(), L"") << "an unsaved project has no folder";
    EXPECT_EQ(project.projectFileFolder(), L"");
    project.setProjectPath(L"/work/p/a.rynp");
    // The project file's folder comes with a trailing slash, the logs folder below without one.
    EXPECT_EQ(project.projectFileFolder(), L"/work/p/");
    EXPECT_EQ(project.logsFolder(), L"/work/p/logs");
    // The text is \logs\..\runs. Its backslashes are read as separators, the leading one does not
    // make it absolute, and "logs/.." cancels out, which leaves "runs" below /work/p.
    project.setLogsFolder(L"\\logs\\..\\runs");
    EXPECT_EQ(project.logsFolder(), L"/work/p/runs") << "a leading backslash reads relative";
    // An explicitly set project folder takes the place of the project file's folder as the base
    // for a relative logs folder.
    project.setProjectFolder(L"/elsewhere");
    EXPECT_EQ(project.logsFolder(), L"/elsewhere/runs");
    project.setLogsFolder(L"/abs/logs");
    // An absolute logs folder stands by itself, and neither project folder is put in front of it.
    EXPECT_EQ(project.logsFolder(), L"/abs/logs");
    EXPECT_EQ(project.resolveLogPath(L"\\x.vmf"), L"/abs/logs/x.vmf");
    // Still based on the project file's folder, /work/p, even though setProjectFolder has moved
    // the base of the logs folder to /elsewhere.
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
    // Four calls but two marks, since setting the same value again does nothing. The count is
    // taken before the snap settings change, so it makes no claim about them.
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
    // The test held the only owning pointer. The project finds the image while somebody else keeps
    // it alive but holds no share itself, so the bitmap goes here and the lookup below gives null.
    logo.reset();
    EXPECT_EQ(project.findImage(L"LOGO.png"), nullptr);
}

// The view starts 1000 units wide, but there is no main log and so the end it is kept within is 0.
// The result is the empty range from 0 to 0, without a negative start.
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
    // The extension in capitals checks that letter case does not matter for it; the project file
    // below does the same with ".RYNP".
    const std::string wnlogUpper = logs.path("RUN.WNLOG");
    stdfs::copy_file(logs.sized(), wnlogUpper);
    // Without an extension only the content can tell that this is a log.
    const std::string noExtension = logs.path("sniffed");
    stdfs::copy_file(logs.sized(), noExtension);
    const std::string project = logs.path("Trip.RYNP");
    std::ofstream(project) << "<project/>";
    // A desktop link must be followed: the expected call names the project its URL points to, not
    // the link file.
    const std::string link = logs.path("to-project.desktop");
    std::ofstream(link) << "[Desktop Entry]\nType=Link\nName=Trip\nURL=file://" << project << "\n";
    // Nobody writes to this FIFO, so looking into it to find out its kind would block the test. It
    // has to be turned away unread.
    const std::string fifo = logs.path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The content is no real definition. RecordingFrame accepts the file for its ".ort" ending
    // alone, so this case shows only that the frame was asked.
    std::ofstream(logs.path("engine.ort")) << "ECU definition";
    std::ofstream(logs.path("README")) << "Read me";
    struct Case
    {
        std::vector<std::string> files;
        std::string call;
    };
    // An empty call means that nothing may be opened. The first case drops two files, and the
    // project in second place must not appear among the calls.
    const std::vector<Case> cases = {
        {{wnlogUpper, project}, "log " + wnlogUpper},
        {{noExtension}, "log " + noExtension},
        {{project}, "project " + project},
        {{link}, "project " + project},
        {{logs.path("engine.ort")}, "ecu " + logs.path("engine.ort")},
        {{logs.path("README")}, ""},
        {{fifo}, ""},
    };
    // The refused files lead to a message, and a real message box would wait for someone to close
    // it.
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.files.front());
        frame.calls.clear();
        wxArrayString names;
        for (const std::string& file : c.files)
            names.push_back(text(file));
        AppDropTarget::handleFiles(frame, 0, 0, names);
        // The whole list is compared, so opening the right file and then something else would fail
        // as well.
        EXPECT_EQ(frame.calls,
                  c.call.empty() ? std::vector<std::string>() : std::vector<std::string>{c.call});
    }
}

TEST(DropTarget, EveryFileOfTheCommandLineOpensTheLogsTogether)
{
    LogFolder logs;
    ASSERT_TRUE(logs.ok());
    RecordingFrame frame;
    const std::string second = logs.path("second.wnlog");
    stdfs::copy_file(logs.sized(), second);
    const std::string project = logs.path("trip.rynp");
    std::ofstream(project) << "<project/>";
    wxArrayString names;
    for (const std::string& file : {logs.sized(), project, second})
        names.push_back(text(file));
    AppDropTarget::handleCommandLineFiles(frame, names);
    // The files are given as log, project, log. The project has to be opened first all the same,
    // then the logs in the order they were given.
    EXPECT_EQ(frame.calls,
              (std::vector<std::string>{"project " + project, "log " + logs.sized(), "log " + second}));
    // A drop takes only its first file.
    frame.calls.clear();
    AppDropTarget::handleFiles(frame, 0, 0, names);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"log " + logs.sized()});
}

TEST(DropTarget, AFileThatCannotBeReadIsReportedAsSuchNotAsOfTheWrongType)
{
    LogFolder logs;
    ASSERT_TRUE(logs.ok());
    const std::string missing = logs.path("missing.wnlog");
    const std::string empty = logs.path("empty.wnlog");
    // The braces matter: with parentheses the statement would declare a stream variable called
    // empty instead of creating the file.
    std::ofstream{empty};
    const std::string locked = logs.path("locked.wnlog");
    stdfs::copy_file(logs.sized(), locked);
    // Takes away all rights, the owner's too, so the file is there but cannot be opened.
    stdfs::permissions(locked, stdfs::perms::none);
    struct Case
    {
        std::string file;
        std::string message;
    };
    std::vector<Case> cases = {
        {missing, "File not found: " + missing},
        {empty, "Failed to read from stream: End of stream\n\n" + empty},
    };
    // Permissions do not keep the superuser out.
    if (::geteuid() != 0)
        cases.push_back({locked, "Failed to open file '" + locked + "'"});
    RecordingFrame frame;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Made anew for each file and kept alive until the message has been read at the end of the
        // round.
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        AppDropTarget::handleFiles(frame, 0, 0, wxArrayString(1, text(c.file)));
        // Only the beginning is compared, so the message may go on after the reason and the path.
        EXPECT_TRUE(ulvo::gui::wx::msgbox::pendingMessage().utf8_string().starts_with(c.message))
            << ulvo::gui::wx::msgbox::pendingMessage();
        EXPECT_TRUE(frame.calls.empty());
    }
}

TEST(DropTarget, AnUnknownKindIsRefusedByNameAndNothingIsOpenedInAModalLoop)
{
    // Nothing is generated here; the folder only serves as a private place for the text file.
    ulvo::testing::FixtureFolder folder;
    const std::string notes = folder.path("Notes.TXT");
    std::ofstream(notes) << "Some notes, and more of them than a first read takes.";
    RecordingFrame frame;
    {
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        AppDropTarget::handleFiles(frame, 0, 0, wxArrayString(1, text(notes)));
        // The type is quoted as the file name spells it, in capitals.
        EXPECT_TRUE(
            ulvo::gui::wx::msgbox::pendingMessage().StartsWith(L"You cannot drop files of type '.TXT' onto"));
    }
    // A depth of 2 stands for a modal loop running inside the window procedure. The drop must be
    // ignored without a word: message boxes are no longer suppressed here, and the path named
    // below need not exist.
    frame.depth = 2;
    AppDropTarget::handleFiles(frame, 0, 0, wxArrayString(1, wxString(L"/tmp/a.wnlog")));
    EXPECT_TRUE(frame.calls.empty());
    // The target is given no frame, so it has to find this one through the services that
    // RecordingFrame registers for its lifetime.
    AppDropTarget target;
    EXPECT_EQ(target.OnDragOver(0, 0, wxDragCopy), wxDragNone);
    // Depth 1 is the ordinary handling of a single event, and the drop is welcome again. The
    // answer is a link even though a copy was offered.
    frame.depth = 1;
    EXPECT_EQ(target.OnDragOver(0, 0, wxDragCopy), wxDragLink);
}

} // namespace
