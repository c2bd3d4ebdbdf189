/*
 * Opens the preferences dialog over the main frame and checks its pages, Apply, Cancel and OK
 * against the one UserSettings instance. Tests change a setting directly, through the property
 * grid or with real pointer clicks, and then end the dialog by accept(), reject() or its OK
 * button. Ending it only hides it, so the fixture collects the dialogs and destroys them itself.
 * The settings outlive the dialogs, which is why several tests remember a value and write it back
 * at their end.
 */
#include "shell_frame_fixture.h"

#include "shell_colourpreferences.h"
#include "shell_preferencesdialog.h"

#include "gaugestyle_tachostyle.h"

#include "pointer_clicks.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_settings.h"

#include <wx/dcmemory.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{

class PreferencesDialogTest : public shelltest::MainFrameFixture
{
protected:
    // Runs before the base fixture's destructor, so the dialogs go while their parent frame is
    // still there; settle() lets the deferred deletions happen.
    ~PreferencesDialogTest() override
    {
        for (ryn::PreferencesDialog* dialog : made)
            dialog->Destroy();
        settle();
    }
    // Makes a new dialog at each call, even if earlier ones are still hidden, so anything a later
    // dialog remembers must be kept outside the dialog object.
    ryn::PreferencesDialog* open()
    {
        made.push_back(new ryn::PreferencesDialog(frame, L"Preferences"));
        made.back()->Show();
        settle();
        return made.back();
    }

    // In order of creation, so back() is the dialog opened last. The destructor destroys each
    // entry, so a test must not destroy one itself.
    std::vector<ryn::PreferencesDialog*> made;
};

TEST_F(PreferencesDialogTest, TheDialogOpensOnThePageLastLeftWithCancelOrOk)
{
    ryn::PreferencesDialog* first = open();
    EXPECT_EQ(first->currentPage(), 0) << "General first";
    EXPECT_EQ(first->GetSize(), ulvo::gui::wx::ScaleSizeForDpi(first, wxSize(640, 640)));
    first->selectPage(2);
    first->reject();
    EXPECT_FALSE(first->IsShown()) << "hidden, kept";
    // A second dialog object: page 2 was chosen in the first, so it was remembered on reject().
    // The next lines check the same for accept() with page 4.
    EXPECT_EQ(open()->currentPage(), 2);
    made.back()->selectPage(4);
    made.back()->accept();
    settle();
    EXPECT_EQ(open()->currentPage(), 4);
}

TEST_F(PreferencesDialogTest, CancelPutsBackWhatChangedSinceTheLastApplyOrShow)
{
    UserSettings& settings = UserSettings::instance();
    const bool start = settings.showStartPage;
    const bool last = settings.openLastFileAtStartup;
    ryn::PreferencesDialog* dialog = open();
    settings.showStartPage = !start;
    // Apply moves the point that Cancel returns to: the start page change made before it stays,
    // while the last-file change made after it is undone.
    dialog->onApply();
    settings.openLastFileAtStartup = !last;
    dialog->reject();
    settle();
    EXPECT_EQ(settings.showStartPage, !start) << "applied";
    EXPECT_EQ(settings.openLastFileAtStartup, last) << "undone";

    // A change made while the dialog is hidden is not the dialog's to undo.
    settings.openLastFileAtStartup = !last;
    // Showing the dialog again takes the present values as the ones to return to, so reject()
    // keeps the change made just before.
    dialog->Show();
    dialog->reject();
    settle();
    EXPECT_EQ(settings.openLastFileAtStartup, !last);
    settings.showStartPage = start;
    settings.openLastFileAtStartup = last;
}

TEST_F(PreferencesDialogTest, ApplyWaitsForTheNextChangeAndItsOwnBroadcastLeavesItOff)
{
    ryn::PreferencesDialog* dialog = open();
    EXPECT_FALSE(dialog->applyButton()->IsEnabled());
    // broadcast() returns a callable, and the second pair of parentheses sends the event.
    ulvo::gui::wx::SettingsChangedEvent::broadcast()();
    EXPECT_TRUE(dialog->applyButton()->IsEnabled());
    dialog->onApply();
    // Lets anything that onApply() set off arrive first; a broadcast of its own must not enable
    // the button again.
    settle();
    EXPECT_FALSE(dialog->applyButton()->IsEnabled());
    ulvo::gui::wx::SettingsChangedEvent::broadcast()();
    EXPECT_TRUE(dialog->applyButton()->IsEnabled());
}

// The row of a General setting by its label.
int generalRow(ryn::PreferencesDialog& dialog, const wchar_t* label)
{
    ulvo::gui::wx::PropertyGrid& grid = *dialog.generalPage()->grid();
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.cellText(row, 0) == label)
            return row;
    // No row has this index, so ASSERT_GE(row, 0) in a test catches a label that was not found.
    return -1;
}

// The state the value cell was drawn with.
int drawnValueState(ulvo::gui::wx::PropertyGrid& grid, int row)
{
    // Draws column 1 into a bitmap off the screen. The renderer records in `info` how it drew the
    // cell, so the state can be read without looking at pixels.
    wxBitmap bitmap(200, 30);
    wxMemoryDC dc(bitmap);
    const wxRect cell(0, 0, 200, 30);
    ulvo::gui::wx::GridCellRenderInfo info(grid, dc, cell, row, 1, 0);
    grid.renderer()->draw(info, dc, cell);
    return info.state;
}

TEST_F(PreferencesDialogTest, TheDescriptionOpensOnTheFirstSettingsHelp)
{
    ryn::PreferencesDialog* dialog = open();
    const wxString shown = dialog->generalPage()->descriptionPane()->GetValue();
    EXPECT_NE(shown.Find("Balloon Tips Enabled"), wxNOT_FOUND) << shown;
    EXPECT_NE(shown.Find("Enables the display of balloon hints within the user interface."), wxNOT_FOUND)
        << shown;
}

TEST_F(PreferencesDialogTest, TruthSettingsShowAndEditACheckBox)
{
    UserSettings& settings = UserSettings::instance();
    const bool start = settings.showStartPage;
    ryn::PreferencesDialog* dialog = open();
    ulvo::gui::wx::PropertyGrid& grid = *dialog->generalPage()->grid();
    const int row = generalRow(*dialog, L"Show \"Quick Start\" at Startup");
    ASSERT_GE(row, 0);
    for (const bool value : {true, false})
    {
        // Set behind the grid's back; the cell is drawn anew in each round, so its state must
        // follow the setting as it is now.
        settings.showStartPage = value;
        const int state = drawnValueState(grid, row);
        EXPECT_TRUE(state & ulvo::gui::wx::kCellCheckBox) << value;
        EXPECT_EQ((state & ulvo::gui::wx::kCellChecked) != 0, value);
    }
    const int rate = generalRow(*dialog, L"User Interface Update Rate (FPS)");
    EXPECT_FALSE(drawnValueState(grid, rate) & ulvo::gui::wx::kCellCheckBox) << "a number stays text";

    wxWindow* editor = grid.editCell(row, 1, true);
    EXPECT_NE(dynamic_cast<ulvo::gui::wx::CheckBox*>(editor), nullptr);
    // Cancelled, so the editor commits nothing and the old value can be written back.
    grid.closeEditor(ulvo::CloseEditorAction::Cancel);
    settings.showStartPage = start;
}

// A truth setting takes one click, as a check box does: the press that opens its editor ticks it.
TEST_F(PreferencesDialogTest, OneClickOnACheckBoxAndOkKeepTheOtherValue)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    UserSettings& settings = UserSettings::instance();
    const bool start = settings.showStartPage;
    // Both directions are clicked, since an editor that always ended up ticked would pass with
    // false alone.
    for (const bool before : {true, false})
    {
        SCOPED_TRACE(before);
        settings.showStartPage = before;
        ryn::PreferencesDialog* dialog = open();
        ulvo::gui::wx::PropertyGrid& grid = *dialog->generalPage()->grid();
        const int row = generalRow(*dialog, L"Show \"Quick Start\" at Startup");
        ASSERT_GE(row, 0);
        // The click goes to a place on the screen, so the row has to be scrolled into view and
        // settled before its position is worked out.
        grid.ensureCellVisible(row, 1);
        settle();
        wxRect cell = grid.cellRect(row, 1);
        // From the grid's scrolled content to its viewport: a cell at y 500 with the grid scrolled
        // by 300 lies at y 200. Only then does ClientToScreen() give the right point, 10 pixels in
        // from the cell's left edge and halfway down.
        cell.Offset(-grid.scrollPosition());
        const wxPoint box = grid.viewport()->ClientToScreen(cell.GetLeftTop() + wxPoint(10, cell.height / 2));
        ulvo::testing::clickAt(box);
        // The click arrives through the event loop, and the setting must change before OK is
        // pressed.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return settings.showStartPage != before; }));
        settle();
        ulvo::testing::clickOn(*dialog->FindWindow(wxID_OK));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !dialog->IsShown(); }));
        EXPECT_EQ(settings.showStartPage, !before);
    }
    settings.showStartPage = start;
}

TEST_F(PreferencesDialogTest, ALabelCutByItsColumnShowsWholeInTheToolTip)
{
    ryn::PreferencesDialog* dialog = open();
    ulvo::gui::wx::PropertyGrid& grid = *dialog->generalPage()->grid();
    const wchar_t* label = L"User Interface Update Rate (FPS)";
    const int row = generalRow(*dialog, label);
    ASSERT_GE(row, 0);
    // Without this the next check would say nothing about labels that are cut off.
    ASSERT_GT(grid.GetTextExtent(label).x, static_cast<int>(grid.columnAxis()->itemSize(0)))
        << "the label is wider than its column";
    EXPECT_EQ(grid.cellToolTip(row, 0), ulvo::String(label));
}

TEST_F(PreferencesDialogTest, TheGaugesPageEditsTheUsersTachoDefaultsThatCancelPutsBackAndOkSaves)
{
    ryn::TachoStyle& user = UserSettings::instance().gaugeTacho();
    ulvo::Property& majorTicks = user.integerProperty(ryn::TachoInteger::MajorTicks);
    // Linked means that the user has set no value of their own yet; the test relies on starting
    // from there.
    ASSERT_TRUE(majorTicks.isLinked());
    const std::unique_ptr<ryn::TachoStyle> gauge = UserSettings::instance().tachoStyleForRenderer();
    ryn::PreferencesDialog* dialog = open();
    ryn::SimplePropertyPanel& page = *dialog->gaugesPage()->tachoPage();
    ulvo::gui::wx::PropertyGrid& grid = *page.grid();
    ASSERT_EQ(grid.cellText(0, 0), "Major Ticks");
    ASSERT_EQ(page.model().root()->child(0)->property(), &majorTicks) << "the user's own settings";

    // What the grid's editor commits.
    majorTicks.setValue("6");
    // `gauge` was made before the change and still reads 6, so it follows the user's style instead
    // of holding a copy of the number.
    EXPECT_EQ(gauge->integer(ryn::TachoInteger::MajorTicks), 6);
    EXPECT_EQ(grid.cellText(0, 1), "6");
    EXPECT_TRUE(dialog->applyButton()->IsEnabled());
    dialog->reject();
    settle();
    // Cancel restores the link itself. A fixed value of 11 would satisfy the next check but not
    // this one.
    EXPECT_TRUE(majorTicks.isLinked());
    EXPECT_EQ(gauge->integer(ryn::TachoInteger::MajorTicks), 11);

    open();
    majorTicks.setValue("7");
    made.back()->accept();
    settle();
    EXPECT_EQ(gauge->integer(ryn::TachoInteger::MajorTicks), 7);
    std::ostringstream file;
    // Reads the settings file back after accept(), to show that OK wrote the 7 to disk and did not
    // just keep it in memory.
    file << std::ifstream(UserSettings::userSettingsPath().utf8_string()).rdbuf();
    EXPECT_NE(file.str().find("<major_ticks value=\"7\"/>"), std::string::npos) << file.str();
}

} // namespace
