/*
 * Drops, hands over, closes and replaces log files in a running main frame, and checks which
 * questions come up and how many logs the project then holds. The fixtures put their logs into a
 * fixture folder first and start the frame afterwards. Loading goes on after an open has returned,
 * so tests pump the GUI loop until a condition holds before they check what needs a loaded log.
 * Modal dialogs are answered by hooks that have to exist before the action that raises the dialog.
 * The last test replaces a long log by a shorter one beneath an imported track.
 */
#include "shell_frame_fixture.h"

#include "project_appproject.h"
#include "trackmap_panel.h"
#include "trackmap_view.h"
#include "workspace_addview.h"
#include "workspace_statusbar.h"

#include "log_file.h"
#include "log_fileimpl.h"
#include "log_logfilemodel.h"
#include "track_gpsfilereader.h"
#include "track_gpsimport.h"

#include "active_window.h"
#include "key_for_next_box.h"
#include "modal_answer_hook.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_fs_folders.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_shutdowncheck.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Offers three paths: `first` is the log that tests really load, `second` is only dropped and then
// cancelled, and `broken` is a file whose load fails.
class OpenLogsTest : public shelltest::MainFrameFixture
{
protected:
    OpenLogsTest()
    {
        // The checker belongs to the process and not to the frame, so the fixture sets its file
        // before startup() runs.
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        // A constructor cannot use ASSERT, so a failed generation just leaves `first` and `second`
        // empty, and the tests fail at their own checks.
        if (m_logs.generate("sized", {"400", "1000"}, "make_wnlog.py"))
        {
            first = ulvo::fromUtf8(m_logs.path("sized.wnlog").c_str());
            second = ulvo::fromUtf8(m_logs.path("second.wnlog").c_str());
        }
        // Six bytes of text under the log extension: the file exists, so openLogFile() accepts it
        // and the failure comes later, from the load.
        m_logs.write("broken.wnlog", {'n', 'o', ' ', 'l', 'o', 'g'});
        broken = ulvo::fromUtf8(m_logs.path("broken.wnlog").c_str());
        frame->startup();
    }

    std::size_t logCount() const { return std::size_t(frame->project()->logFileCount()); }
    // Counts afresh at each poll and is content with more than `count`: with two logs of which one
    // is loaded, awaitLoaded(1) already holds. The result has to be checked, since the wait can
    // end without success.
    bool awaitLoaded(std::size_t count)
    {
        return ulvo::testing::pumpGuiUntil(
            [&]
            {
                std::size_t loaded = 0;
                for (unsigned i = 0; i < frame->project()->logFileCount(); ++i)
                    loaded += frame->project()->logFileAt(i)->isLoaded() ? 1 : 0;
                return loaded >= count;
            });
    }

    ulvo::String first;
    ulvo::String second;
    ulvo::String broken;

protected:
    ulvo::testing::FixtureFolder m_logs;
};

TEST_F(OpenLogsTest, ADropOntoAProjectWithoutLogsOpensWithoutAQuestion)
{
    ASSERT_TRUE(frame->startupFinished());
    AnswerHook hook(
        [](wxDialog* dialog)
        {
            // Reaching the hook at all is the failure. The dialog is still ended, as its modal
            // loop would otherwise hold up the test.
            ADD_FAILURE() << "asked";
            dialog->EndModal(ChoiceCancel);
        });
    frame->loadDroppedLogFile(first);
    // The project counts the log as soon as the drop returns; only its loading needs the pumped
    // loop.
    EXPECT_EQ(1u, logCount());
    EXPECT_TRUE(awaitLoaded(1));
}

TEST_F(OpenLogsTest, ADropOntoAProjectWithLogsOffersTheCurrentProjectWithCancelAsDefault)
{
    frame->loadDroppedLogFile(first);
    ASSERT_TRUE(awaitLoaded(1));
    std::vector<int> offered;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            // Probes by id, so `offered` follows the order of this list and not the layout of the
            // dialog. The two last-project ids are probed although they are not expected, so that
            // their presence would break the comparison below.
            for (int id : {DropAdd, DropCloseOthers, DropLastProject, DropLastProjectOnly, DropNewProject,
                           DropExistingProject, ChoiceCancel})
                if (dialog->FindWindow(id) != nullptr)
                    offered.push_back(id);
            dialog->EndModal(ChoiceCancel);
        });
    frame->loadDroppedLogFile(second);
    EXPECT_EQ((std::vector<int>{DropAdd, DropCloseOthers, DropNewProject, DropExistingProject, ChoiceCancel}),
              offered);
    EXPECT_EQ(1u, logCount());
}

TEST_F(OpenLogsTest, TheOpenModeChoiceOffersOnlyWhatItsOptionsName)
{
    std::vector<int> offered;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            for (int id : {ChoiceCloseOthers, ChoiceAdd, ChoiceNewProject, ChoiceBlankProject,
                           ChoiceExistingProject, ChoiceCancel})
                if (dialog->FindWindow(id) != nullptr)
                    offered.push_back(id);
            dialog->EndModal(ChoiceCancel);
        });
    // The same file is asked about twice and only the mode differs: this one leaves three of the
    // six probed choices, OpenModeAll leaves all six.
    frame->chooseOpenMode(first, OpenModeInCurrent, ulvo::String());
    EXPECT_EQ((std::vector<int>{ChoiceCloseOthers, ChoiceAdd, ChoiceCancel}), offered);
    // The hook appends, so without this the second call's ids would follow the first three.
    offered.clear();
    frame->chooseOpenMode(first, OpenModeAll, ulvo::String());
    EXPECT_EQ((std::vector<int>{ChoiceCloseOthers, ChoiceAdd, ChoiceNewProject, ChoiceBlankProject,
                                ChoiceExistingProject, ChoiceCancel}),
              offered);
    // Cancel opens nothing.
    EXPECT_EQ(0u, logCount());
}

// What another instance hands over is told apart as a command line's files are: an ECU definition
// archive is offered for installation and a missing file is named, and neither becomes a log.
TEST_F(OpenLogsTest, AHandedOverFileIsOpenedAsItsKindAsks)
{
    const std::string archive = m_logs.path("engine.zoraza");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is handed over.
    std::ofstream(archive, std::ios::binary) << "EcuArc01";
    const ulvo::String gone = ulvo::fromUtf8(m_logs.path("gone.wnlog").c_str());
    // An empty `question` or `message` means that none may come; `logs` is the project's total
    // after the case, not what the case adds.
    struct Case
    {
        ulvo::String path;
        ulvo::String question;
        ulvo::String message;
        std::size_t logs;
    };
    // All cases share one frame and its project, so the real log comes last: placed earlier, it
    // would raise the count of 0 that the other two expect.
    const Case cases[] = {
        {ulvo::fromUtf8(archive.c_str()), L"Install ECU definition file?", L"", 0},
        {gone, L"", L"File not found: " + gone, 0},
        {first, L"", L"", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path.utf8_string());
        ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
        ulvo::String asked;
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                // Only a task dialog leaves its text in `asked`; any other dialog is cancelled
                // without a trace there.
                if (auto* task = dynamic_cast<ulvo::gui::wx::TaskDialog*>(dialog))
                    asked = task->instructionLabel()->GetLabel();
                dialog->EndModal(wxID_CANCEL);
            });
        ASSERT_TRUE(shelltest::handOverAsAnotherInstance(c.path));
        // Where no question is expected this holds at once, because `asked` starts empty. It is
        // then settle() that lets the hand-over run before the message and the count are read.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return asked == c.question; }));
        settle();
        EXPECT_EQ(c.message, ulvo::gui::wx::msgbox::pendingMessage());
        EXPECT_EQ(c.logs, logCount());
    }
}

// A log closed wherever its load is shows no box: its close is no failed load, and nothing waits
// for it afterwards.
TEST_F(OpenLogsTest, ALogClosedAtAnyPointOfItsLoadShowsNoBoxAndIsGone)
{
    // The stages of a load at which the close is tried, from a load just begun to one whose result
    // the frame has already received.
    enum class Point
    {
        RightAfterTheOpen,
        LoadedResultQueued,
        FailureQueued,
        LoadAnnounced,
    };
    // Notes the text of each dialog and answers it with OK, so an unwanted box shows up in the
    // check below instead of blocking the loop.
    class Boxes : public TestModalHook
    {
    public:
        std::vector<std::string> texts;

    protected:
        int Enter(wxDialog* dialog) override
        {
            texts.push_back(dialogText(dialog));
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
    } shown;
    for (const Point point :
         {Point::RightAfterTheOpen, Point::LoadedResultQueued, Point::FailureQueued, Point::LoadAnnounced})
    {
        SCOPED_TRACE(static_cast<int>(point));
        const ulvo::String path = point == Point::FailureQueued ? broken : first;
        ASSERT_TRUE(frame->project()->openLogFile(path));
        // Held beyond closeLogFile(), so that the log can still be asked for its state after the
        // project has let it go.
        const ryn::LogFilePtr log(frame->logAtPath(path));
        ASSERT_TRUE(log);
        // The loader's questions are answered here, outside the event loop, where its result
        // then waits.
        const auto withoutDelivery = [&](const std::function<bool()>& done)
        {
            // Polls without pumping GUI events, which is what keeps the loader's result queued.
            // The limit of 120 s turns a load that never ends into a failed assertion.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!done() && std::chrono::steady_clock::now() < deadline)
            {
                log->impl().getMathInfo();
                wxMilliSleep(1);
            }
            // Asked once more after the loop, so a state reached just as the time ran out still
            // counts.
            return done();
        };
        if (point == Point::LoadedResultQueued)
        {
            // The log itself already says it is loaded, while the event that tells the frame is
            // still waiting.
            ASSERT_TRUE(withoutDelivery([&] { return log->isLoaded(); }));
        }
        if (point == Point::FailureQueued)
        {
            ASSERT_TRUE(withoutDelivery([&] { return !log->getErrorText().empty(); }));
        }
        if (point == Point::LoadAnnounced)
        {
            // Here the loop does run, so the result is delivered and announced before the close.
            ASSERT_TRUE(awaitLoaded(1));
            settle();
        }
        // For RightAfterTheOpen none of the branches above ran, so the close meets a load that has
        // only begun. The settle() that follows delivers whatever was queued, and a box raised by
        // such a late result would be recorded.
        frame->project()->closeLogFile(log.get());
        settle();
        EXPECT_EQ(shown.texts, std::vector<std::string>{});
        EXPECT_EQ(0u, logCount());
        EXPECT_TRUE(log->isClosed());
        EXPECT_FALSE(log->isLoaded());
        // `shown` outlives the round, so a box from one point must not be counted against the
        // next.
        shown.texts.clear();
    }
}

// A car round a circle of 150 m, five laps and a quarter, and the same car for three laps: the
// longer log a project holds and the one that replaces it.
class ReplaceLogTest : public shelltest::MainFrameFixture
{
protected:
    ReplaceLogTest()
    {
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        m_ok = m_logs.generate("gps", {}, "make_wnlog.py") && m_logs.generate("drive", {}, "make_wnlog.py");
        frame->startup();
    }

    // The name is compared as well as the loaded state, because during a replacement the old log
    // may still be the main one, and loaded. There may also be no main log for a while, hence the
    // null check.
    bool awaitMainLog(const std::string& name)
    {
        return ulvo::testing::pumpGuiUntil(
            [&]
            {
                const ryn::LogFile* main = frame->project()->getMainLogFile();
                return main && main->isLoaded() &&
                       std::filesystem::path(main->getFileName().utf8_string()).filename() == name;
            });
    }
    // The field at `index` must be a Label, as the result of the cast is used directly.
    std::string field(int index) const
    {
        return dynamic_cast<ulvo::gui::wx::Label*>(frame->statusBar()->fieldWindow(index))
            ->GetLabel()
            .utf8_string();
    }

    // Whether both logs were generated; the constructor cannot assert it, so the test does so
    // first.
    bool m_ok = false;
    ulvo::testing::FixtureFolder m_logs;
};

// File > Open Log (Replace In Project) by its keys, over a project whose track was imported from
// a GPX file: the track stays drawn as imported, the cursor comes within the shorter log and the
// status bar measures it along that log.
TEST_F(ReplaceLogTest, AnImportedTrackStaysDrawnAndTheCursorComesWithinTheShorterLog)
{
    ASSERT_TRUE(m_ok);
    const ulvo::testing::TestWindowManager windowManager;
    ASSERT_TRUE(frame->openLogFile(ulvo::fromUtf8(m_logs.path("gps.wnlog").c_str())));
    ASSERT_TRUE(awaitMainLog("gps.wnlog"));
    AppProject& project = *frame->project();
    auto* view = dynamic_cast<ryn::TrackView*>(addDockedView(L"TrackView", &project));
    ASSERT_NE(view, nullptr);

    // What the track editor applies after its import.
    std::ifstream gpx(ulvo::testing::FixtureFolder::fixturesFolder() / "app/shell/ring.gpx");
    ryn::GPSImportData data;
    ASSERT_TRUE(ryn::readGpx(gpx, data));
    ryn::Track imported;
    imported.setSourceLogFile(project.getMainLogFile());
    ryn::applyToTrack(data, {true}, true, imported);
    imported.name = ryn::importedTrackName(data, {true}, L"ring.gpx");
    ASSERT_GT(imported.points.size(), 30u);
    project.setTrack(imported);
    ryn::TrackPanel& panel = view->panel();
    // Used before and after the replacement: the panel must hold a custom track with as many
    // points as `imported` and have no status text to show.
    const auto drawn = [&]
    {
        return panel.track() && panel.track()->customData &&
               panel.track()->points.size() == imported.points.size() && panel.statusText().empty();
    };
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil(drawn)) << panel.statusText().utf8_string();
    constexpr std::int64_t kSecond = 1000000000;
    // Times count nanoseconds. 200 s lies within the five and a quarter laps of the first log, at
    // about 40 s a lap, but beyond the 119.9 s of the second, so the replacement has to move the
    // cursor.
    project.logFileModel().setCursorWithFlag(ryn::LogCursor{true, 1, ryn::TimeValue(200 * kSecond), 0.0});

    UserSettings::instance().setLogFolder(ulvo::fromUtf8(m_logs.path("").c_str()));
    frame->Raise();
    // XTest keys go to whichever window has the focus, so the frame must be active before they are
    // sent.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([this] { return ulvo::testing::isActiveOnDisplay(frame); }));
    {
        // Made before the keys are tapped, since they bring up the box it answers, and kept until
        // the new log is loaded.
        KeyForNextBox choose(frame, "Return", "drive.wnlog");
        ulvo::testing::XTestKeyboard::tapWith("Control_L", "l");
        ASSERT_TRUE(awaitMainLog("drive.wnlog"));
    }
    // Still one log: the new one took the place of the old instead of joining it.
    EXPECT_EQ(project.logFileCount(), 1u);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(drawn)) << panel.statusText().utf8_string();
    EXPECT_EQ(panel.track()->name, L"Ring");

    // The log ends at 119.9 s, three laps round, 1199 steps of 2.356 m.
    const ryn::TimeValue end(119900000000);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.logFileModel().getCursor().time == end; }))
        << project.logFileModel().getCursor().time.count();
    // 1200 samples make 1199 steps: 1199 * 2.356 m is about 2825 m, and the check allows 1 %, some
    // 28 m. atof() reads the leading number of the field and stops at any text after it.
    const double distance = 1199 * 2 * M_PI * 150 / 400;
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&]
        {
            return field(4) == StatusBar::cursorTimeText(end).utf8_string() &&
                   std::abs(std::atof(field(5).c_str()) - distance) < 0.01 * distance;
        }))
        << field(4) << " " << field(5);
    frame->setModified(false);
}

} // namespace
