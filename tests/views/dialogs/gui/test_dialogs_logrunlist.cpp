/*
 * Drives the dialog that picks log runs for download, from sorting and marking the runs to
 * converting their times and keeping its settings. The runs live in a source model that the grid
 * shows through a sorting proxy, so a shown row has to be mapped before it tells which run it is.
 * The marks decide the select-all box, the OK button and the numbers handed back. Most clicks and
 * keys reach the dialog as made-up events, while one test taps a real key during a modal run.
 */
#include "dialogs_logrunlist.h"

#include "app_beside_suite.h"
#include "memory_settings.h"
#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "ulvo_exception.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_timezoneselector.h"

#include <gtest/gtest.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace
{

using ryn::LogRunItem;
using ryn::LogRunList;
using ryn::LogRunListDialog;

// The program's application object with a settings store, beside the suite's own wxApp.
class RunListTestApp : public ulvo::gui::wx::App
{
public:
    ulvo::ISettings* settings() override { return &store; }
    ulvo::testing::MemorySettingsStore store;
};

// start runs from the year down to the milliseconds. Zeros throughout stand for a looped run
// without a date, and -1 beacons for a count that is unavailable. The length is given in seconds
// and stored in nanoseconds, so 90 becomes 90000000000.
LogRunItem runListRun(std::int32_t number, std::array<std::uint16_t, 7> start, std::int64_t seconds,
                      std::int32_t lapBeacons, bool download = true)
{
    LogRunItem run;
    run.number = number;
    run.start.wYear = start[0];
    run.start.wMonth = start[1];
    run.start.wDay = start[2];
    run.start.wHour = start[3];
    run.start.wMinute = start[4];
    run.start.wSecond = start[5];
    run.start.wMilliseconds = start[6];
    run.length = ryn::TimeValue(seconds * 1000000000);
    run.lapBeacons = lapBeacons;
    run.download = download;
    return run;
}

class LogRunListDialogTest : public ShownFrameFixture
{
protected:
    // The dialog's constructor throws without a current application, so app comes first and
    // TearDown goes the other way.
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        app.emplace();
        dialog = new LogRunListDialog(frame, "Select Log Run to Download");
    }
    void TearDown() override
    {
        closeDialog();
        app.reset();
        ShownFrameFixture::TearDown();
    }

    // Deletes at once instead of leaving it to the frame. Setting null lets a test close the
    // dialog itself, as TearDown then deletes nothing.
    void closeDialog()
    {
        delete dialog;
        dialog = nullptr;
    }

    // Four runs: a looped one, one without beacons, an empty one, and one in January.
    static LogRunList fourRuns()
    {
        LogRunList list;
        list.runs = {runListRun(7, {2024, 7, 14, 12, 0, 0, 0}, 90, 3),
                     runListRun(3, {0, 0, 0, 0, 0, 0, 0}, 5, -1),
                     runListRun(12, {2024, 7, 1, 9, 5, 7, 0}, 0, 0),
                     runListRun(5, {2024, 1, 20, 12, 0, 0, 0}, 3725, 9)};
        return list;
    }

    // Addresses the list's own rows, so sorting the grid does not change what it reads.
    ulvo::String cell(int sourceRow, int column) const
    {
        return dialog->rows().text(dialog->rows().index(sourceRow, column), ulvo::RoleText);
    }

    std::vector<std::int32_t> marked() const
    {
        // The number is no run's; it would stay in the result if markedRunNumbers added to the
        // list instead of replacing it.
        std::vector<std::int32_t> numbers{-99};
        dialog->markedRunNumbers(numbers);
        return numbers;
    }

    // Selects rows of the grid as it shows them.
    void selectShown(std::initializer_list<int> rows)
    {
        ulvo::ModelSelection selection;
        for (const int row : rows)
            selection.add(dialog->grid()->model()->index(row, 0));
        dialog->grid()->setSelection(selection);
    }

    // Marks by a click on the check box, so the select-all box and the OK button follow as they do
    // for a user. A click flips the mark, hence the check first. The grid's selection is lost on
    // the way.
    void setMark(int sourceRow, bool download)
    {
        if (dialog->rows().element(sourceRow).download != download)
        {
            selectShown({});
            clickCheckBox(shownRowOf(sourceRow));
        }
    }

    int shownRowOf(int sourceRow) const
    {
        return dialog->proxy().mapFromSource(dialog->rows().index(sourceRow, 0)).row();
    }

    // Takes a shown row, not a source row. Aims at the middle of the box as checkBoxRect places
    // it; the offset lets a test miss the box.
    void clickCheckBox(int shownRow, wxPoint offset = {0, 0})
    {
        const wxRect box =
            ryn::LogRunItemFieldTraits::checkBoxRect(*dialog->grid(), dialog->grid()->cellRect(shownRow, 0));
        ulvo::gui::wx::GridCellEvent event;
        event.row = shownRow;
        event.column = 0;
        event.position = box.GetPosition() + wxPoint(box.width / 2, box.height / 2) + offset;
        dialog->onCellClicked(event);
    }

    // Sends the key straight to the viewport's handler, so it needs no focus and is handled before
    // the call returns.
    void pressKey(int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        wxWindow* viewport = dialog->grid()->viewport();
        event.SetEventObject(viewport);
        viewport->GetEventHandler()->ProcessEvent(event);
    }

    std::array<bool, 4> marks() const
    {
        std::array<bool, 4> result{};
        for (int row = 0; row < 4; ++row)
            result[static_cast<std::size_t>(row)] = dialog->rows().element(row).download;
        return result;
    }

    // Runs the dialog modally and taps the key once it is shown with the pointer, and so the keys,
    // over it; then gives the dialog a moment to end before it is cancelled.
    int tapWhileShown(const char* key, const std::function<void()>& before)
    {
        const AnsweredByTest answering;
        // Ticks count only while the dialog is modal and on screen. At 20 ms a tick, the key comes
        // 180 ms after the pointer and the cancel one second after the key. A result of
        // wxID_CANCEL thus means that the key did not end the dialog.
        wxTimer timer;
        int ticks = 0;
        timer.Bind(wxEVT_TIMER,
                   [&](wxTimerEvent&)
                   {
                       if (!dialog->IsModal() || !dialog->IsShownOnScreen())
                           return;
                       ++ticks;
                       if (ticks == 1)
                       {
                           const wxRect area = dialog->GetScreenRect();
                           ulvo::testing::XTestPointer::moveTo(area.x + area.width / 2, area.y + 10);
                       }
                       else if (ticks == 10)
                       {
                           before();
                           ulvo::testing::XTestKeyboard::tap(key);
                       }
                       else if (ticks == 60)
                           dialog->EndModal(wxID_CANCEL);
                   });
        timer.Start(20);
        return dialog->ShowModal();
    }

    // Optional, so that SetUp and TearDown can place its lifetime inside that of the base fixture.
    std::optional<AppBesideSuite<RunListTestApp>> app;
    LogRunListDialog* dialog = nullptr;
};

TEST_F(LogRunListDialogTest, CellsShowNumbersDatesLengthsAndBeacons)
{
    LogRunList list = fourRuns();
    // Month 13 and day 40 make no date, and the length is negative: -90 seconds is written
    // -01m30s.
    list.runs.push_back(runListRun(1, {2024, 13, 40, 1, 2, 3, 0}, -90, 0));
    dialog->setLogRuns(list);
    // Columns are number, date, time, length and beacons. 3725 seconds are 3600 + 120 + 5, hence
    // 1h02m05s.
    const std::array<std::array<const wchar_t*, 5>, 5> expected = {{
        {L"7", L"14 Jul 2024", L"12:00:00", L"01m30s", L"3"},
        {L"3", L"Looped", L"Looped", L"05s", L"Unavailable"},
        {L"12", L"01 Jul 2024", L"9:05:07", L"00s", L"0"},
        {L"5", L"20 Jan 2024", L"12:00:00", L"1h02m05s", L"9"},
        {L"1", L"", L"", L"-01m30s", L"0"},
    }};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(cell(row, column), expected[row][column]) << row << "," << column;
    EXPECT_EQ(dialog->rows().columnHeaderText(4), L"Lap Beacons");
    EXPECT_EQ(dialog->rows().text(dialog->rows().index(0, 5), ulvo::RoleText), L"");
    std::uint32_t colour = 0;
    EXPECT_TRUE(dialog->rows().roleValue(dialog->rows().index(2, 4), ulvo::RoleTextColour, colour));
    EXPECT_EQ(colour, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT).GetRGB())
        << "length 0 greys its beacons";
    // The length cell beside it and the beacons of a run with a length keep their colour.
    EXPECT_FALSE(dialog->rows().roleValue(dialog->rows().index(2, 3), ulvo::RoleTextColour, colour));
    EXPECT_FALSE(dialog->rows().roleValue(dialog->rows().index(0, 4), ulvo::RoleTextColour, colour));
    // The list names no zones, so nothing is converted and the zone selector stays hidden.
    EXPECT_FALSE(dialog->isConversionEnabled());
    EXPECT_FALSE(dialog->zoneSelector()->IsShown());
    EXPECT_FALSE(dialog->conversionZones().source || dialog->conversionZones().target);
    EXPECT_EQ(dialog->timeZone(), nullptr);
}

TEST_F(LogRunListDialogTest, SortingUsesTheStoredValues)
{
    dialog->setLogRuns(fourRuns());
    // Reads the run numbers from top to bottom as shown, through the proxy back to the source
    // rows.
    const auto shownNumbers = [&]
    {
        std::vector<int> numbers;
        for (int row = 0; row < dialog->proxy().rowCount(); ++row)
            numbers.push_back(dialog->rows()
                                  .element(dialog->proxy().mapToSource(dialog->proxy().index(row, 0)).row())
                                  .number);
        return numbers;
    };
    EXPECT_EQ(shownNumbers(), (std::vector<int>{7, 3, 12, 5})) << "list order at first";
    const struct
    {
        int column;
        ulvo::ModelSortMode mode;
        std::vector<int> numbers;
    } cases[] = {
        {1, ulvo::ModelSortMode::Ascending, {3, 5, 12, 7}},  // looped first, then by the whole start
        {2, ulvo::ModelSortMode::Ascending, {3, 5, 12, 7}},  // time orders by the date too
        {3, ulvo::ModelSortMode::Descending, {5, 7, 3, 12}}, // length
        {4, ulvo::ModelSortMode::Ascending, {3, 12, 7, 5}},  // unavailable first
        {0, ulvo::ModelSortMode::Descending, {12, 7, 5, 3}}, // number, not its text
        {1, ulvo::ModelSortMode::None, {7, 3, 12, 5}},
    };
    for (const auto& c : cases)
    {
        // The dialog gives out its proxy as const; the cast sorts without a click on a header. The
        // cases follow one another on the same proxy, so the last one also shows that None brings
        // back the list order after a sort.
        const_cast<ulvo::ModelProxySort&>(dialog->proxy()).setSort(c.column, c.mode);
        EXPECT_EQ(shownNumbers(), c.numbers) << c.column;
    }
}

TEST_F(LogRunListDialogTest, MarkedNumbersKeepListOrderWhileSorted)
{
    dialog->setLogRuns(fourRuns());
    EXPECT_TRUE(dialog->allRunsMarked());
    EXPECT_TRUE(marked().empty()) << "every run marked means all runs";
    // Longest first shows 5, 7, 3, 12, while the marked numbers have to come in list order. Source
    // row 2 is run 12.
    const_cast<ulvo::ModelProxySort&>(dialog->proxy()).setSort(3, ulvo::ModelSortMode::Descending);
    setMark(2, false);
    EXPECT_FALSE(dialog->allRunsSelected());
    EXPECT_EQ(marked(), (std::vector<std::int32_t>{7, 3, 5}));
    std::vector<std::int32_t> selected;
    dialog->selectedRuns(selected);
    EXPECT_EQ(selected, marked());
    EXPECT_EQ(dialog->selectAllBox()->Get3StateValue(), wxCHK_UNDETERMINED);
}

TEST_F(LogRunListDialogTest, SelectAllFollowsTheMarksAndSetsThem)
{
    dialog->setLogRuns(fourRuns());
    EXPECT_EQ(dialog->selectAllBox()->Get3StateValue(), wxCHK_CHECKED);
    dialog->onSelectAllClicked(false);
    EXPECT_EQ(marks(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(dialog->selectAllBox()->Get3StateValue(), wxCHK_UNCHECKED);
    // With no run marked there is nothing to download, so OK is off.
    EXPECT_FALSE(dialog->okButton()->IsEnabled());
    setMark(1, true);
    EXPECT_EQ(dialog->selectAllBox()->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_TRUE(dialog->okButton()->IsEnabled());
    setMark(1, false);
    EXPECT_FALSE(dialog->okButton()->IsEnabled()) << "unmarking the last marked run";
    dialog->onSelectAllClicked(true);
    EXPECT_EQ(marks(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(dialog->selectAllBox()->Get3StateValue(), wxCHK_CHECKED);
}

TEST_F(LogRunListDialogTest, OkEndsTheDialogOnlyWhileARunIsMarked)
{
    dialog->setLogRuns(fourRuns());
    int accepted = 0;
    dialog->accepted.connect([&] { ++accepted; });
    dialog->onSelectAllClicked(false);
    // accept checks the marks itself and does not rely on the OK button being disabled.
    dialog->accept();
    EXPECT_EQ(accepted, 0) << "no mark would read as all runs";
    setMark(3, true);
    dialog->accept();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(marked(), (std::vector<std::int32_t>{5}));
}

TEST_F(LogRunListDialogTest, ACheckBoxClickFlipsOnlyItsRow)
{
    dialog->setLogRuns(fourRuns());
    const_cast<ulvo::ModelProxySort&>(dialog->proxy()).setSort(0, ulvo::ModelSortMode::Ascending);
    // By number the rows show 3, 5, 7, 12. Shown row 3 is run 12, source row 2, and the three
    // selected rows must keep their marks.
    selectShown({0, 1, 2});
    clickCheckBox(3);
    EXPECT_EQ(marks(), (std::array<bool, 4>{true, true, false, true})) << "the shown last row is run 12";
    clickCheckBox(3, {0, 400});
    clickCheckBox(3, {-400, 0});
    EXPECT_EQ(marks(), (std::array<bool, 4>{true, true, false, true})) << "beside the box nothing changes";
}

TEST_F(LogRunListDialogTest, SpaceReturnAndActivationToggleTheSelectionByItsFirstRow)
{
    dialog->setLogRuns(fourRuns());
    setMark(2, false);
    selectShown({0, 1, 2});
    // Rows 0 to 2 hold marked, marked, unmarked. The first one decides, so all three end unmarked;
    // on Return the first is unmarked and all three become marked. Row 3 is not selected and keeps
    // its mark.
    pressKey(WXK_SPACE);
    EXPECT_EQ(marks(), (std::array<bool, 4>{false, false, false, true}))
        << "the first is marked: all unmarked";
    pressKey(WXK_RETURN);
    EXPECT_EQ(marks(), (std::array<bool, 4>{true, true, true, true}));
    dialog->toggleSelectedMarks();
    EXPECT_EQ(marks(), (std::array<bool, 4>{false, false, false, true}));
    selectShown({});
    pressKey(WXK_SPACE);
    EXPECT_EQ(marks(), (std::array<bool, 4>{false, false, false, true}));
}

// As in every dialog Return presses OK, unless the grid has selected rows for it to mark.
TEST_F(LogRunListDialogTest, ReturnFromTheKeyboardPressesOkUnlessRowsAreSelected)
{
    const struct
    {
        const char* what;
        std::function<void(LogRunListDialog&)> before;
        // wxID_OK when Return closed the dialog; wxID_CANCEL when tapWhileShown had to, because
        // the grid took the key for its two rows.
        int result;
        std::array<bool, 4> marks;
    } cases[] = {
        {"the grid without a selection",
         [](LogRunListDialog& shown) { shown.grid()->viewport()->SetFocus(); },
         wxID_OK,
         {true, true, true, true}},
        {"the erase check box",
         [](LogRunListDialog& shown) { shown.eraseBox()->SetFocus(); },
         wxID_OK,
         {true, true, true, true}},
        {"the grid with two rows selected",
         [](LogRunListDialog& shown)
         {
             shown.grid()->viewport()->SetFocus();
             ulvo::ModelSelection rows;
             rows.add(shown.grid()->model()->index(0, 0));
             rows.add(shown.grid()->model()->index(1, 0));
             shown.grid()->setSelection(rows);
         },
         wxID_CANCEL,
         {false, false, true, true}},
    };
    for (const auto& c : cases)
    {
        // Sets the four runs again so that marks changed by one case do not reach the next.
        dialog->setLogRuns(fourRuns());
        EXPECT_EQ(tapWhileShown("Return", [&] { c.before(*dialog); }), c.result) << c.what;
        EXPECT_EQ(marks(), c.marks) << c.what;
    }
}

TEST_F(LogRunListDialogTest, TheContextMenuMarksTheSelection)
{
    dialog->setLogRuns(fourRuns());
    {
        // Without a selection the three entries are there but disabled. The block lets go of this
        // menu before the next one is built.
        const std::unique_ptr<ulvo::gui::wx::MenuPopup> menu = dialog->contextMenu();
        ASSERT_EQ(menu->GetMenuItemCount(), 3u);
        for (const wxMenuItem* item : menu->GetMenuItems())
            EXPECT_FALSE(item->IsEnabled()) << item->GetItemLabelText();
    }
    const_cast<ulvo::ModelProxySort&>(dialog->proxy()).setSort(0, ulvo::ModelSortMode::Ascending);
    // Shown rows 0 and 1 are runs 3 and 5, source rows 1 and 3.
    selectShown({0, 1});
    EXPECT_TRUE(dialog->contextMenu()->FindItemByPosition(0)->IsEnabled());
    dialog->markSelected(false);
    EXPECT_EQ(marks(), (std::array<bool, 4>{true, false, true, false})) << "runs 3 and 5 show first";
    dialog->markSelected(true);
    EXPECT_TRUE(dialog->allRunsMarked());
    // Also takes the mark from runs outside the selection, unlike markSelected, which leaves them
    // alone.
    dialog->downloadSelectionOnly();
    EXPECT_EQ(marks(), (std::array<bool, 4>{false, true, false, true}));
}

TEST_F(LogRunListDialogTest, TimesConvertFromTheLoggersZoneToTheChosenOne)
{
    LogRunList list = fourRuns();
    // London is an hour ahead of UTC in July and level with it in January, so 12:00 becomes 13:00
    // or stays 12:00: the offset has to be taken for the run's own date. Tokyo is nine hours ahead
    // all year, so both become 21:00.
    list.rtcTimeZone = "UTC";
    list.targetTimeZone = "Europe/London";
    dialog->setLogRuns(list);
    settle();
    EXPECT_TRUE(dialog->zoneSelector()->IsShown());
    EXPECT_EQ(ulvo::gui::wx::timeZoneName(dialog->zoneSelector()->timeZone()), L"Europe/London");
    EXPECT_EQ(dialog->rtcLabel()->GetLabel(),
              L"RTC Time Zone: " + ulvo::gui::wx::timeZoneName(ulvo::gui::wx::findTimeZone("UTC")));
    EXPECT_EQ(cell(0, 2), L"13:00:00") << "July";
    EXPECT_EQ(cell(3, 2), L"12:00:00") << "January";
    EXPECT_EQ(cell(1, 1), L"Looped");
    EXPECT_EQ(dialog->rows().element(0).start.wHour, 12) << "the stored start stays";
    const ulvo::gui::wx::TimeZone* tokyo = ulvo::gui::wx::findTimeZone("Asia/Tokyo");
    dialog->zoneSelector()->selectZone(tokyo);
    EXPECT_EQ(cell(0, 2), L"21:00:00");
    EXPECT_EQ(cell(3, 2), L"21:00:00");
    EXPECT_EQ(dialog->conversionZones().target, tokyo);
    // timeZone gives the logger's zone and does not follow the selector.
    EXPECT_EQ(dialog->timeZone(), ulvo::gui::wx::findTimeZone("UTC"));
}

TEST_F(LogRunListDialogTest, UnknownZonesFallBackAndEqualZonesConvertNothing)
{
    LogRunList list = fourRuns();
    // A name that no zone has falls back to UTC, so 12:00 in July still becomes 13:00 in London.
    list.rtcTimeZone = "Nowhere/Atlantis";
    list.targetTimeZone = "Europe/London";
    dialog->setLogRuns(list);
    EXPECT_EQ(dialog->rtcLabel()->GetLabel(),
              L"RTC Time Zone: " + ulvo::gui::wx::timeZoneName(ulvo::gui::wx::findTimeZone("UTC")));
    EXPECT_EQ(cell(0, 2), L"13:00:00") << "from UTC";
    for (const auto& [rtc, target] :
         {std::pair<const char*, const char*>{"", "Europe/London"}, {"Europe/London", "Europe/London"}})
    {
        list.rtcTimeZone = rtc;
        list.targetTimeZone = target;
        // The dialog is the same one as before, so the conversion set up by the earlier list must
        // not linger.
        dialog->setLogRuns(list);
        EXPECT_FALSE(dialog->zoneSelector()->IsShown()) << rtc;
        EXPECT_EQ(cell(0, 2), L"12:00:00") << rtc;
        EXPECT_FALSE(dialog->conversionZones().isActive());
    }
}

TEST_F(LogRunListDialogTest, AnEmptyListLeavesNothingToAccept)
{
    dialog->setLogRuns(LogRunList());
    EXPECT_EQ(dialog->rows().count(), 0);
    // With no runs, all of them count as marked and the box is checked. OK is off nevertheless, so
    // it cannot go by allRunsMarked alone.
    EXPECT_EQ(dialog->selectAllBox()->Get3StateValue(), wxCHK_CHECKED);
    EXPECT_FALSE(dialog->okButton()->IsEnabled());
    EXPECT_TRUE(dialog->allRunsMarked());
    EXPECT_TRUE(marked().empty());
}

TEST_F(LogRunListDialogTest, EraseAndPlacementAreKept)
{
    EXPECT_FALSE(dialog->eraseAfterDownload());
    dialog->eraseBox()->SetValue(true);
    // The store belongs to the application, so it outlives this dialog and the next one finds the
    // erase choice in it.
    closeDialog();
    EXPECT_EQ((*app)->store.values.count("LogRunListDialog/geometry"), 1u);
    dialog = new LogRunListDialog(frame, "again");
    EXPECT_TRUE(dialog->eraseAfterDownload());
}

TEST(LogRunListDialogWithoutApp, RefusesToBuild)
{
    // A plain TEST, as the fixture would build the very application whose absence is needed here.
    ASSERT_EQ(ulvo::gui::wx::App::current(), nullptr);
    try
    {
        LogRunListDialog dialog(nullptr, "runs");
        FAIL() << "built without an application";
    }
    catch (const ulvo::InternalException& error)
    {
        EXPECT_STREQ(error.what(), "App pointer invalid");
    }
}

TEST_F(LogRunListDialogTest, ShownWithAFewRuns)
{
    LogRunList list = fourRuns();
    list.rtcTimeZone = "UTC";
    list.targetTimeZone = "Europe/London";
    dialog->setLogRuns(list);
    setMark(2, false);
    dialog->Show();
    settle();
    const wxImage image = capture(dialog);
    EXPECT_GT(image.GetWidth(), 300);
    // The picture is written only if the variable names a folder. It is copied from the whole
    // screen, so the dialog must still be shown.
    if (const char* folder = std::getenv("RYN_SCREENSHOT_DIR"))
    {
        wxBitmap screen(wxGetDisplaySize());
        wxScreenDC dc;
        wxMemoryDC memory(screen);
        memory.Blit(0, 0, screen.GetWidth(), screen.GetHeight(), &dc, 0, 0);
        // The bitmap has to leave the DC before it is saved.
        memory.SelectObject(wxNullBitmap);
        // The PNG handler may not be registered yet; wxImage takes ownership of the one that is
        // added.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        screen.SaveFile((std::filesystem::path(folder) / "log_run_list_dialog.png").string(),
                        wxBITMAP_TYPE_PNG);
    }
    dialog->Hide();
}

} // namespace
