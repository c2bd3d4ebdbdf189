// The "Select Port" dialog and the reset question, answered from inside their modal loops.
#include "logger_mediatorwindows.h"
#include "logger_selectportdialog.h"

#include "modal_answer_hook.h"
#include "scratch_folder.h"
#include "windows_fixture.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_taskdialog.h"

#include "ulvocom_installedecu.h"

#include <fstream>

namespace
{

// Two ports of different kinds, so the rows can be told apart by kind as well as by position.
ulvocom::PortList twoPorts()
{
    ulvocom::PortList ports;
    ports.addPort(ulvocom::kPortKindFtdi, "MZ90 Data Logger", "FT4A21");
    ports.addPort(ulvocom::kPortKindCom, "USB Serial Port (ttyUSB0)", "/dev/ttyUSB0");
    return ports;
}

class SelectPortTest : public LoggerWindowTest
{
};

TEST_F(SelectPortTest, OkUntouchedChoosesTheFirstPort)
{
    ryn::SelectPortDialog dialog(frame, twoPorts());
    ASSERT_EQ(dialog.model().count(), 2);
    // Column 1 holds the kind of port. Row 1 is the second port added, hence COM.
    EXPECT_EQ(dialog.model().text(dialog.model().index(1, 1), ulvo::RoleText), L"COM");
    AnswerHook answer(
        [&](wxDialog*)
        {
            keepScreenshot(capture(&dialog), "select_port_dialog");
            // The hook selects nothing before pressing OK, so the row 0 read afterwards is the
            // dialog's own starting choice.
            click(dialog.okButton());
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.selectedRow(), 0);
    EXPECT_EQ(dialog.GetTitle(), L"Select Port");
    EXPECT_EQ(dialog.GetSize(), wxSize(400, 400));
}

TEST_F(SelectPortTest, ActivatingARowChoosesThatRow)
{
    ryn::SelectPortDialog dialog(frame, twoPorts());
    // Row 1 is used because row 0 is already the starting choice and would prove nothing.
    AnswerHook answer([&](wxDialog*) { dialog.grid()->activated(dialog.model().index(1, 0)); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.selectedRow(), 1);
}

TEST_F(SelectPortTest, CancelOrTheCloseBoxChoosesNoPort)
{
    ryn::MediatorWindows windows;
    for (const bool closeBox : {false, true})
    {
        // Made anew in each turn, so the hook of one answer is gone before the next dialog opens.
        AnswerHook answer(
            [closeBox](wxDialog* dialog)
            {
                // choosePort() makes its dialog itself, so the pointer given to the hook is the
                // test's way to reach it. The cast to SelectPortDialog relies on that being the
                // dialog shown.
                if (closeBox)
                    dialog->Close();
                else
                    click(static_cast<ryn::SelectPortDialog*>(dialog)->cancelButton());
            });
        EXPECT_FALSE(windows.choosePort(twoPorts())) << closeBox;
    }
    AnswerHook answer([](wxDialog* dialog)
                      { click(static_cast<ryn::SelectPortDialog*>(dialog)->okButton()); });
    // The answer is an optional index. Port 0 is a real choice and differs from the empty
    // optional, so it is compared by value and not by truth.
    EXPECT_EQ(windows.choosePort(twoPorts()), std::optional<std::size_t>(0));
}

TEST_F(SelectPortTest, OnlyTheResetButtonConfirmsTheReset)
{
    ryn::MediatorWindows windows;
    for (const int pressed : {wxID_OK, wxID_CANCEL})
    {
        AnswerHook answer(
            [&](wxDialog* dialog)
            {
                keepScreenshot(capture(dialog), "reset_ecu_question");
                // The button is looked up by the id under test, so one hook serves both answers
                // and only wxID_OK may yield true.
                wxWindow* button = dialog->FindWindow(pressed);
                ASSERT_NE(button, nullptr);
                click(button);
            });
        EXPECT_EQ(windows.confirmReset(), pressed == wxID_OK) << pressed;
    }
    // The question is also checked as data: it has a single command button, and that button
    // carries wxID_OK, the id that confirms.
    const ulvo::gui::wx::TaskDialogInfo info = ryn::MediatorWindows::resetQuestion();
    ASSERT_EQ(info.commandButtons.size(), 1u);
    EXPECT_EQ(info.commandButtons[0].id, wxID_OK);
    EXPECT_EQ(info.commandButtons[0].text, L"I have reset the ECU");
}

TEST_F(SelectPortTest, NestedFreezesFreezeTheTopWindowOnce)
{
    // The windows object is not told about the frame, so the frame has to be the application's top
    // window for the freezes to land on it.
    wxTheApp->SetTopWindow(frame);
    ryn::MediatorWindows windows;
    // Freezes are counted: after two of them the first thaw leaves the frame frozen, and only the
    // second releases it.
    windows.freezeWindows();
    windows.freezeWindows();
    EXPECT_TRUE(frame->IsFrozen());
    windows.thawWindows();
    EXPECT_TRUE(frame->IsFrozen());
    windows.thawWindows();
    EXPECT_FALSE(frame->IsFrozen());
    // An unmatched thaw leaves the window alone.
    windows.thawWindows();
    EXPECT_FALSE(frame->IsFrozen());
}

// A definition whose original file is newer than its installed copy: the windows ask, and keeping
// the installed copy this time installs nothing.
TEST_F(SelectPortTest, AChangedOriginalFileIsOfferedForReinstalling)
{
    wxTheApp->SetTopWindow(frame);
    ulvo::testing::ScratchFolder folder;
    const std::filesystem::path installed = folder.path() / "installed.ort";
    const std::filesystem::path original = folder.path() / "original.ort";
    std::ofstream(installed) << "old";
    std::ofstream(original) << "new";
    // Both files were written moments apart, so their times are set apart by hand. The installed
    // copy becomes one hour older than the original, which makes the original count as newer.
    std::filesystem::last_write_time(installed,
                                     std::filesystem::last_write_time(original) - std::chrono::hours(1));
    ulvocom::InstalledEcu record;
    record.filename = ulvo::fromUtf8(installed.c_str());
    record.original_path = ulvo::fromUtf8(original.c_str());
    ulvo::String title;
    AnswerHook answer(
        [&](wxDialog* dialog)
        {
            title = dialog->GetTitle();
            keepScreenshot(capture(dialog), "reinstall_definition_question");
            // Cancelling stands for keeping the installed copy. It also ends the modal loop that
            // checkInstalledUpdate() is waiting in.
            dialog->EndModal(wxID_CANCEL);
        });
    ryn::MediatorWindows windows;
    EXPECT_FALSE(windows.checkInstalledUpdate(record));
    EXPECT_EQ(title, L"Update Installed ECU Definition");
    // Declining changes nothing in the record: checking stays switched on and the path to the
    // original is kept.
    EXPECT_TRUE(record.check_updates);
    EXPECT_EQ(record.original_path, ulvo::fromUtf8(original.c_str()));
}

} // namespace
