/*
 * Exercises the KML export dialog on a generated GPS log, from its default choices to runs that
 * finish, fail to open the file or are cancelled. The save chooser, the writer and the file opener
 * are replaceable functions shared by all dialogs, so the fixture swaps them in SetUp and restores
 * them in TearDown. An export runs while the GUI is pumped: onExport() starts it, and run() turns
 * null once it has ended. A modal hook answers the message boxes on the way and keeps their texts
 * for checking.
 */
#include "gps_kmlexportdialog.h"
#include "gps_kmlexportprogressdialog.h"

#include "project_appproject.h"
#include "views_channelpicker.h"
#include "views_datarangeeditor.h"
#include "views_logsourcepicker.h"

#include "log_taskprogress.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_textedit.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "../../../fixtures/fixture_folder.h"
#include "active_window.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Answers every box but the progress dialog, keeping the texts; the answers go in order, the
// last repeating.
class KmlBoxes : public TestModalHook
{
public:
    // The list needs at least one answer, since the last one is looked up by size minus one.
    explicit KmlBoxes(std::vector<int> answers) : m_answers(std::move(answers)) {}

    std::vector<std::string> texts;

protected:
    int Enter(wxDialog* dialog) override
    {
        // wxID_NONE tells wxWidgets to show the dialog as usual. Any other value is returned as
        // the dialog's result without showing it.
        if (dynamic_cast<KmlExportProgressDialog*>(dialog))
            return wxID_NONE;
        // The title stands in for dialogs that are not message boxes; for a message box the next
        // step replaces it with the message.
        texts.push_back(dialog->GetTitle().utf8_string());
        if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog))
            texts.back() = message->GetMessage().utf8_string();
        // With the answers No, Yes, OK the fourth box and later ones get OK, because the index
        // stops at 2.
        const int answer = m_answers[std::min(m_next, m_answers.size() - 1)];
        ++m_next;
        return answer;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<int> m_answers;
    std::size_t m_next = 0;
};

// Reads the bytes unchanged. A file that can't be opened gives an empty string, so a comparison
// with expected text fails rather than throws.
std::string readKmlText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts with a fresh Seen on every call, so an earlier poll has no influence on what this one
// reports.
bool kmlTaskListed()
{
    std::vector<ryn::TaskProgressInfoPtr> tasks;
    ryn::TaskProgressHandler::Seen seen;
    ryn::TaskProgressHandler::instance().poll(tasks, seen);
    for (const ryn::TaskProgressInfoPtr& task : tasks)
        if (task->name() == L"Exporting KML")
            return true;
    return false;
}

class KmlExportDialogTest : public ShownFrameFixture
{
protected:
    KmlExportDialogTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ASSERT_TRUE(folder.generate("gps", {}, "make_wnlog.py"));
        ASSERT_TRUE(project.openLogFile(ulvo::String::FromUTF8(folder.path("gps.wnlog"))));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.getMainLogFile() != nullptr; }));
        // The replacements outlive a single test unless undone, so the old functions are kept
        // before any is overwritten.
        previousChooser = KmlExportDialog::saveChooser();
        previousWriter = KmlExportProgressDialog::writer();
        previousOpener = KmlExportProgressDialog::opener();
        // Reads target when the chooser is called, not now, and reports that the user picked a
        // file.
        KmlExportDialog::saveChooser() = [this](wxWindow*, ulvo::String& path)
        {
            path = ulvo::String::FromUTF8(target);
            return true;
        };
        // Records the path instead of launching a program. A test sets openError beforehand to
        // make opening fail; 0 counts as success.
        KmlExportProgressDialog::opener() = [this](const ulvo::String& path)
        {
            opened.push_back(path.utf8_string());
            return openError;
        };
        dialog = KmlExportDialog::open(frame, &project);
        ASSERT_NE(dialog, nullptr);
        dialog->Show();
        settle();
    }

    void TearDown() override
    {
        // Restored before the dialog is destroyed, as the replacements capture this fixture.
        KmlExportDialog::saveChooser() = previousChooser;
        KmlExportProgressDialog::writer() = previousWriter;
        KmlExportProgressDialog::opener() = previousOpener;
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    // Returns false if the run is still there when the pump gives up, so callers must check the
    // result.
    bool runEnded()
    {
        return ulvo::testing::pumpGuiUntil([&] { return dialog->run() == nullptr; });
    }

    ScopedUlvoApp app;
    ulvo::testing::FixtureFolder folder;
    projecttest::RecordingFrame recording;
    AppProject project;
    KmlExportDialog* dialog = nullptr;
    KmlExportDialog::SaveChooser previousChooser;
    KmlExportProgressDialog::Writer previousWriter;
    KmlExportProgressDialog::Opener previousOpener;
    // Initialised from folder, which therefore has to be declared above it.
    std::string target = folder.path("out.kml");
    std::vector<std::string> opened;
    std::uint32_t openError = 0;
};

TEST_F(KmlExportDialogTest, PicksTheLogsGpsChannelsAndOneSegmentForTheWholeLog)
{
    EXPECT_EQ(dialog->latitudePicker().selectedName(), L"GPS Latitude");
    EXPECT_EQ(dialog->longitudePicker().selectedName(), L"GPS Longitude");
    EXPECT_EQ(dialog->altitudeMode().value(), 1);
    EXPECT_EQ(dialog->altitudePicker().selectedName(), L"");
    ASSERT_EQ(dialog->segments().count(), 1);
    EXPECT_EQ(dialog->segments().element(0).name, L"All");
}

// The range includes both ends: laps 2 to 4 give three segments, named Lap 2, Lap 3 and Lap 4.
TEST_F(KmlExportDialogTest, ALapRangeBecomesOneSegmentPerLapInPaletteColours)
{
    ryn::DataRange laps;
    laps.mode = DataRangeMode::LapRange;
    laps.lap = 2;
    laps.lapEnd = 4;
    dialog->replaceSegments(laps);
    ASSERT_EQ(dialog->segments().count(), 3);
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog->segments().element(i).name, ulvo::String::Format(L"Lap %d", i + 2));
    // Packs a palette colour with red in the lowest byte and alpha in the highest, the layout a
    // segment stores. Opaque pure red would be 0xFF0000FF.
    const auto colour = [&](unsigned entry)
    {
        const auto c = project.getPalette().getColour(entry, 0).colour();
        return std::uint32_t(c.red) | std::uint32_t(c.green) << 8 | std::uint32_t(c.blue) << 16 |
               std::uint32_t(c.alpha) << 24;
    };
    EXPECT_EQ(dialog->segments().element(0).colour, colour(2));
    // Lap 2 took palette entry 2, while lap 31 wraps round to entry 1. One lap in Lap mode goes
    // through the same colour choice as a range.
    laps.lap = laps.lapEnd = 31;
    laps.mode = DataRangeMode::Lap;
    dialog->replaceSegments(laps);
    EXPECT_EQ(dialog->segments().element(0).colour, colour(1));
}

TEST_F(KmlExportDialogTest, ChannelChecksAreCollectedIntoOneMessage)
{
    dialog->latitudePicker().setChannel(L"");
    dialog->longitudePicker().setChannel(L"");
    EXPECT_EQ(dialog->collectOptions(), L"Latitude channel not selected\nLongitude channel not selected");
    dialog->latitudePicker().setChannel(L"GPS Latitude");
    dialog->longitudePicker().setChannel(L"GPS Longitude");
    // Selecting the value here is followed by a direct call of the handler, so the check does not
    // depend on the selection sending an event. This mode needs an altitude channel, unlike the
    // initial one.
    dialog->altitudeMode().selectValue(3);
    dialog->onAltitudeModeChanged(3);
    EXPECT_EQ(dialog->collectOptions(), L"Altitude channel not selected");
}

TEST_F(KmlExportDialogTest, ExportRunsOnACopyThenOffersToOpenTheFile)
{
    KmlBoxes boxes({wxID_YES});
    // Returns with the export still under way, which is why the run and the disabled button can be
    // looked at next.
    dialog->onExport();
    ASSERT_NE(dialog->run(), nullptr);
    EXPECT_FALSE(dialog->exportButton().IsEnabled());
    // The run has its own options: the dialog's may change under it.
    dialog->options().segments.clear();
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Export KML: Succesfully exported. Open file?"}));
    EXPECT_EQ(opened, (std::vector<std::string>{target}));
    // The document is named after the full path of the output file.
    EXPECT_NE(readKmlText(target).find("<name>" + target + "</name>"), std::string::npos);
    EXPECT_TRUE(dialog->exportButton().IsEnabled());
    EXPECT_FALSE(kmlTaskListed());
    // A successful export also leaves the chosen channels in the project's settings.
    EXPECT_EQ(project.projectSetting(L"KmlExportDialog/latitude_channel").toString(), L"GPS Latitude");
}

// Return in the freshly opened dialog exports, as its Export... button does.
TEST_F(KmlExportDialogTest, ReturnInTheFreshDialogExports)
{
    // The key press goes through the X server, so it needs the test extension, and a window
    // manager to make the dialog active.
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    const ulvo::testing::TestWindowManager windowManager;
    // The dialog from SetUp has already been shown and settled. A new one is opened so that its
    // first focus is what receives Return.
    dialog->Destroy();
    dialog = KmlExportDialog::open(frame, &project);
    int exports = 0;
    // Connected before the dialog is shown, so no click can be missed. The count also shows that
    // Return pressed the button once.
    dialog->exportButton().clicked.connect(dialog, [&exports] { ++exports; });
    KmlBoxes boxes({wxID_NO});
    dialog->Show();
    // A key sent before the dialog is active and holds the focus would go to some other window.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return ulvo::testing::isActiveWithFocus(dialog); }));
    ulvo::testing::XTestKeyboard::tap("Return");
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return exports == 1; }));
    EXPECT_TRUE(runEnded());
}

// Two boxes appear: the offer to open the file, answered Yes, and then the warning. The system's
// own text varies, so only the fixed start and the presence of something after it are checked.
TEST_F(KmlExportDialogTest, OpenFailureIsWarnedWithTheSystemText)
{
    openError = 2;
    KmlBoxes boxes({wxID_YES});
    dialog->onExport();
    ASSERT_TRUE(runEnded());
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1].rfind("Export KML: Could not open file. ", 0), 0u) << boxes.texts[1];
    EXPECT_GT(boxes.texts[1].size(), std::string("Export KML: Could not open file. ").size());
}

// A writer that waits until told, so the run's states can be seen.
struct HeldWriter
{
    // Both flags are shared pointers because the writer function copies them. It can go on using
    // them after this object has gone.
    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> checks = std::make_shared<std::atomic<int>>(0);

    KmlExportProgressDialog::Writer writer() const
    {
        return [release = release, checks = checks](ryn::KmlExportOptions& options) -> ryn::ExportError
        {
            while (!release->load())
            {
                // Counted before the cancel test, so a value above zero proves that the writer is
                // running.
                ++*checks;
                if (options.isCancelled())
                    return L"Track Error: User cancelled.";
                std::this_thread::yield();
            }
            // An empty error means success.
            return {};
        };
    }
};

TEST_F(KmlExportDialogTest, AbortAsksAndOnlyYesStopsTheWriter)
{
    // Gives the output file known contents, so that a cancelled export can be seen to leave it
    // untouched.
    std::ofstream(target) << "previous";
    HeldWriter held;
    KmlExportProgressDialog::writer() = held.writer();
    // No answers the first abort and Yes the second, and OK dismisses the message with the
    // writer's error.
    KmlBoxes boxes({wxID_NO, wxID_YES, wxID_OK});
    dialog->onExport();
    KmlExportProgressDialog* run = dialog->run();
    ASSERT_NE(run, nullptr);
    // Waits for both signs of a run: the task in the progress list and the writer inside its loop.
    // Aborting earlier might not test a writer at work.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return kmlTaskListed() && held.checks->load() > 0; }));
    settle();
    EXPECT_EQ(run->barValue(), -1);
    const wxRect over = dialog->GetScreenRect();
    // Compares the middles of the two windows and allows two pixels for rounding and window
    // placement.
    const wxPoint middle = run->GetScreenRect().GetPosition() + run->GetSize() / 2;
    EXPECT_LE(std::abs(middle.x - (over.x + over.width / 2)), 2) << "centred over the export dialog";
    EXPECT_LE(std::abs(middle.y - (over.y + over.height / 2)), 2);
    // A picture of the screen for a person to look at.
    if (const char* shot = std::getenv("RYN_KML_PROGRESS_SHOT"))
    {
        EXPECT_EQ(wxExecute(wxString("import -window root ") + shot, wxEXEC_SYNC), 0);
    }
    // Answered No, so the run must still exist afterwards. The second call is answered Yes, which
    // makes isCancelled() true and lets the writer return its error.
    run->abort();
    EXPECT_TRUE(dialog->run() != nullptr);
    run->abort();
    ASSERT_TRUE(runEnded());
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{"Are you sure you want to cancel?",
                                        "Are you sure you want to cancel?", "Track Error: User cancelled."}));
    EXPECT_EQ(readKmlText(target), "previous");
    EXPECT_FALSE(kmlTaskListed());
}

TEST_F(KmlExportDialogTest, ClosingTheDialogDuringARunStopsTheWriterSafely)
{
    HeldWriter held;
    KmlExportProgressDialog::writer() = held.writer();
    KmlBoxes boxes({wxID_OK});
    dialog->onExport();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return held.checks->load() > 0; }));
    dialog->Destroy();
    // TearDown destroys whatever this points to, so it is cleared to prevent a second Destroy.
    dialog = nullptr;
    // With the dialog gone there is no run() to ask, so the end of the export is seen from the
    // task list. The held writer leaves its loop here only through cancellation.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !kmlTaskListed(); }));
}

// Choosing no log makes the dialog warn and fall back to the project's first log.
TEST_F(KmlExportDialogTest, AnUnloadedLogIsWarnedNotThrown)
{
    KmlBoxes boxes({wxID_OK});
    dialog->logSource().selectLog(nullptr);
    dialog->onLogSourceChanged();
    EXPECT_EQ(dialog->currentLog(), project.logFileAt(0));
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Log not loaded"}));
}

} // namespace
