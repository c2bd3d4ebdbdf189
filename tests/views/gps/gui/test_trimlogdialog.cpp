/*
 * Tests the dialog that trims a log to a time range and a set of marked channels and writes the
 * result to a new file. The marks live in the dialog's options, and the grid, the boxes and the
 * marking menu are different ways to change or view them. Exporting checks the range, then the
 * channels, then asks for a file and refuses a log that is open. The file chooser is replaced by
 * one that returns the fixture's target and counts its calls, so tests can tell how far an export
 * got.
 */
#include "gps_trimlogdialog.h"

#include "log_wnlogfile.h"
#include "project_appproject.h"
#include "views_datarangeeditor.h"
#include "views_logsourcepicker.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_progressdialog.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "../../../fixtures/fixture_folder.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

constexpr std::int64_t kSecond = 1000000000;

// Lets the progress dialog run and answers every other box, keeping their texts.
class TrimBoxes : public TestModalHook
{
public:
    explicit TrimBoxes(int answer) : m_answer(answer) {}

    std::vector<std::string> texts;

protected:
    int Enter(wxDialog* dialog) override
    {
        // The progress dialog has to run for the export to proceed, and wxID_NONE lets it.
        // Everything else gets the one fixed answer.
        if (dynamic_cast<ulvo::gui::wx::ProgressDialog*>(dialog))
            return wxID_NONE;
        texts.push_back(dialog->GetTitle().utf8_string());
        if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog))
            texts.back() = message->GetMessage().utf8_string();
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_answer;
};

class TrimLogDialogTest : public ShownFrameFixture
{
protected:
    TrimLogDialogTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ASSERT_TRUE(folder.generate("gps", {}, "make_wnlog.py"));
        ASSERT_TRUE(project.openLogFile(ulvo::String::FromUTF8(folder.path("gps.wnlog"))));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        // Being loaded and being the main log are waited for separately, since the dialog built
        // next takes its log from the project.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return project.getMainLogFile() != nullptr; }));
        dialog = new TrimLogDialog(frame, &project);
        dialog->Show();
        settle();
        // Saved last in SetUp. If an earlier step fails, previousChooser stays empty and TearDown
        // knows that there is nothing to restore.
        previousChooser = TrimLogDialog::saveChooser();
        TrimLogDialog::saveChooser() = [this](wxWindow*, ryn::LogFile&, TrimLogSaveChoice& choice)
        {
            // Counting the calls lets a test prove that a refusal came before the file was asked
            // for.
            ++chooserCalls;
            choice.path = target;
            return true;
        };
    }

    void TearDown() override
    {
        if (previousChooser)
            TrimLogDialog::saveChooser() = previousChooser;
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    // Folds each row's mark into its name, as in +Speed or -Speed, so one comparison covers names,
    // order and marks.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const ryn::TrimLogChannel& row : dialog->options().channels.elements())
            out.push_back((row.exported ? "+" : "-") + row.name.utf8_string());
        return out;
    }

    // Takes nanoseconds, so 10 * kSecond is ten seconds into the log. Equal ends make an empty
    // range.
    void setRange(std::int64_t start, std::int64_t end)
    {
        ryn::DataRange range;
        range.mode = DataRangeMode::FixedTimeRange;
        range.timeRange = {ryn::TimeValue(start), ryn::TimeValue(end)};
        dialog->rangeEditor().setRange(range);
    }

    void selectRows(std::initializer_list<int> rows)
    {
        // Unsorted and nothing hidden: the shown rows are the list's.
        ulvo::ModelSelection selection;
        // Selects by grid row, which equals the list index only while the grid is neither sorted
        // nor filtered. An empty list clears the selection.
        for (int row : rows)
            selection.add(dialog->channelEditor().grid()->model()->index(row, 0));
        dialog->channelEditor().grid()->setSelection(selection);
    }

    ScopedUlvoApp app;
    ulvo::testing::FixtureFolder folder;
    projecttest::RecordingFrame recording;
    AppProject project;
    TrimLogDialog* dialog = nullptr;
    TrimLogDialog::SaveChooser previousChooser;
    ulvo::String target;
    int chooserCalls = 0;
};

TEST_F(TrimLogDialogTest, ListsTheLogsChannelsAllExportedAndSumsThemUpInTheBox)
{
    EXPECT_EQ(dialog->logSource().currentLog(), project.logFileAt(0));
    EXPECT_EQ(names(), (std::vector<std::string>{"+:Lap", "+:LapTime", "+:Time", "+Calculated Distance",
                                                 "+GPS Latitude", "+GPS Longitude", "+Speed", "+TimeHigh",
                                                 "+TimeLow"}));
    EXPECT_EQ(dialog->selectAllBox().Get3StateValue(), wxCHK_CHECKED);
    // Changing the field alone tells no one. The notification after it makes the box recount, and
    // one unmarked row out of nine gives the undetermined state.
    dialog->options().channels.element(0).exported = false;
    dialog->options().channels.notifyAllChanged();
    EXPECT_EQ(dialog->selectAllBox().Get3StateValue(), wxCHK_UNDETERMINED);
}

TEST_F(TrimLogDialogTest, TheMarkingMenuAndTheBoxesSetMarks)
{
    selectRows({1, 3});
    std::unique_ptr<ulvo::gui::wx::MenuPopup> menu = dialog->markingMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    // Runs the item's action directly without popping up the menu. The item in position 2 marks
    // the selected rows and unmarks the rest, so rows 1 and 3 end up as the only marked ones.
    static_cast<ulvo::gui::wx::MenuItem*>(menu->FindItemByPosition(2))->closure()();
    EXPECT_EQ(names(), (std::vector<std::string>{"-:Lap", "+:LapTime", "-:Time", "+Calculated Distance",
                                                 "-GPS Latitude", "-GPS Longitude", "-Speed", "-TimeHigh",
                                                 "-TimeLow"}));
    // Rows hidden by "Show Exported Only" stay in the list.
    dialog->exportedOnlyBox().SetValue(true);
    // SetValue changes the tick but not the grid, so the signal is raised by hand. Two marked rows
    // then remain visible.
    dialog->exportedOnlyBox().clicked(true);
    EXPECT_EQ(dialog->channelEditor().grid()->model()->rowCount(), 2);
    // Select all reaches the seven hidden rows too. They become exported, so the filter lets them
    // through and the grid shows nine.
    dialog->selectAllBox().clicked(true);
    EXPECT_EQ(dialog->channelEditor().grid()->model()->rowCount(), 9);
    dialog->exportedOnlyBox().clicked(false);
    dialog->selectAllBox().clicked(false);
    for (const std::string& name : names())
        EXPECT_EQ(name[0], '-') << name;
    // With no row selected, the menu's first item has nothing to act on and is disabled.
    selectRows({});
    EXPECT_FALSE(dialog->markingMenu()->FindItemByPosition(0)->IsEnabled());
}

TEST_F(TrimLogDialogTest, OnlyAClickOnTheCheckBoxTogglesItsRow)
{
    wxRect box = dialog->checkBoxRect(2);
    ulvo::gui::wx::GridCellEvent event;
    event.row = 2;
    event.column = 0;
    // Still row 2 and column 0, but 40 pixels to the right of the box. The position within the
    // cell decides, not the cell alone.
    event.position = wxPoint(box.GetRight() + 40, box.y + box.height / 2);
    dialog->onCellClicked(event);
    EXPECT_TRUE(dialog->options().channels.element(2).exported) << "a click on the name";
    event.position = wxPoint(box.x + box.width / 2, box.y + box.height / 2);
    dialog->onCellClicked(event);
    EXPECT_FALSE(dialog->options().channels.element(2).exported);
}

TEST_F(TrimLogDialogTest, RefusalsComeBeforeTheFileIsAskedFor)
{
    TrimBoxes boxes(wxID_OK);
    // The start equals the end, so the range is empty and the export stops at its first check.
    setRange(5 * kSecond, 5 * kSecond);
    dialog->onExport();
    dialog->selectAllBox().clicked(false);
    // A valid range gets the export past the first check, so that the missing channels are what
    // stops it.
    setRange(10 * kSecond, 20 * kSecond);
    dialog->onExport();
    EXPECT_EQ(boxes.texts,
              (std::vector<std::string>{"The selected time range is empty, can't export the data.",
                                        "No channels have been selected, can't export the data."}));
    EXPECT_EQ(chooserCalls, 0);

    // The source itself is refused as the output.
    dialog->selectAllBox().clicked(true);
    // This refusal can come only after the chooser has supplied a path, hence the count of one.
    target = project.logFileAt(0)->getFileName();
    dialog->onExport();
    EXPECT_EQ(chooserCalls, 1);
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(boxes.texts.back(), "Cannot overwrite a log file that is open.");
}

TEST_F(TrimLogDialogTest, ExportWritesTheRangeAndMarkedChannelsThenOffersTheLog)
{
    setRange(10 * kSecond, 20 * kSecond);
    // Unmarks "GPS Latitude".
    dialog->options().channels.element(4).exported = false;
    dialog->options().channels.notifyAllChanged();
    target = ulvo::String::FromUTF8(folder.path("trimmed.wnlog"));
    {
        // The hook lives just for the export, and Yes accepts the offer to add the trimmed log to
        // the project.
        TrimBoxes boxes(wxID_YES);
        dialog->onExport();
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Add trimmed log to current project?"}));
    }
    EXPECT_FALSE(dialog->IsShown()) << "a successful trim closes the dialog";
    // Two loaded logs show that the Yes took effect: the source and the trimmed one.
    EXPECT_TRUE(projecttest::awaitLoaded(project, 2));
    ryn::WnlogFile trimmed;
    trimmed.open(target);
    // Eight rows stay marked but four channels are written. The three names beginning with a colon
    // and Calculated Distance are listed in the dialog but do not end up in the file.
    ASSERT_EQ(trimmed.channelCount(), 4u);
    // In the list's order, which is sorted.
    EXPECT_EQ(trimmed.channelInfo(0)->name, ulvo::String(L"GPS Longitude"));
    EXPECT_EQ(trimmed.channelInfo(1)->name, ulvo::String(L"Speed"));
    EXPECT_EQ(trimmed.channelInfo(2)->name, ulvo::String(L"TimeHigh"));
    // Records every 100 ms: 10 s to 20 s inclusive.
    EXPECT_EQ(trimmed.recordCount(), 101u);
    // Times are shifted to the start of the range: the record from 10 s in the source is at 0 in
    // the trimmed log.
    EXPECT_EQ(trimmed.timeOfRecord(0), 0);
}

} // namespace
