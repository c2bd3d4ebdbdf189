/*
 * Drives the engine history log dialog through a delegate and a fake ECU link, with no hardware
 * and no person at the screen. A Python script generates the container files once for the suite,
 * while each test gets its own frame, link, delegate and dialog. Tests set the answers to modal
 * questions beforehand, act on the delegate or the dialog, and then read the dialog's state, the
 * bytes the link received and the pending message text. The dialog may close itself on the way, so
 * it is held by a weak reference.
 */
#include "tqcore_ehldialog.h"
#include "tqcore_ehlhistogramview.h"

#include "active_window.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "python_oracle.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/html/htmlwin.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{

using tqcore::EngineHistoryLogDialog;
using Bytes = std::vector<std::uint8_t>;

Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An ECU that answers at once: a download copies a container file, a write keeps what it got
// unless the link drops mid-write.
class FakeEcu : public tqcore::IEhlEcuLink
{
public:
    // Calls done before returning, so the completion runs inside the caller's own call. The
    // temporary output stream is destroyed at the end of its statement, which closes the copy
    // before done can lead to its being read.
    bool downloadEngineHistoryLog(const ulvo::String& path, Done done) override
    {
        std::ofstream(path.ToStdString(), std::ios::binary)
            << std::ifstream(source, std::ios::binary).rdbuf();
        done(downloadSucceeds);
        return true;
    }
    bool writeEngineHistoryLog(const ulvo::String& path, std::uint16_t code, Done done) override
    {
        // Recorded before the link can drop, so a failed write still shows which code arrived.
        passCode = code;
        const Bytes file = readAll(path.ToStdString());
        if (!linkDrops)
            written = file;
        done(!linkDrops);
        return true;
    }
    ulvocom::CalibrationPtr connectedCalibration() override { return {}; }

    std::string source;
    bool downloadSucceeds = true;
    bool linkDrops = false;
    Bytes written;
    // Outside the 16-bit range, so it marks that no write has reached the link.
    int passCode = -1;
};

// Answers the pass code question from a field, so a test chooses the text that would have been
// typed.
class TestDelegate : public tqcore::EhlEcuDelegate
{
public:
    using EhlEcuDelegate::EhlEcuDelegate;
    ulvo::String passCodeAnswer = L"1234";

protected:
    ulvo::String askPassCode(wxWindow*) override { return passCodeAnswer; }
};

// Searches depth-first for a button whose label matches exactly and returns the first one, or null
// when there is none.
wxWindow* buttonLabelled(wxWindow* parent, const wxString& label)
{
    for (wxWindow* child : parent->GetChildren())
    {
        if (dynamic_cast<wxButton*>(child) && child->GetLabel() == label)
            return child;
        if (wxWindow* found = buttonLabelled(child, label))
            return found;
    }
    return nullptr;
}

class EhlDialogTest : public ShownFrameFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Shared by the suite's tests: what one of them writes here stays for those that follow,
        // so the generated logs must keep their content.
        folder = new ulvo::testing::ScratchFolder;
        const std::string command = "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_ehl.py") +
                                    " " + folder->path().string();
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { delete folder; }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ecu.source = *folder / "v2.uehl";
        delegate = new TestDelegate(ecu);
        dialog = new EngineHistoryLogDialog(frame, delegate);
    }
    void TearDown() override
    {
        // Already null if the test closed the dialog; otherwise it goes before the base class
        // tears down the frame.
        if (dialog)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    static std::string path(const std::string& name) { return *folder / name; }

    static ulvo::testing::ScratchFolder* folder;
    ScopedUlvoApp app;
    FakeEcu ecu;
    ulvo::RCPtr<TestDelegate> delegate;
    wxWeakRef<EngineHistoryLogDialog> dialog;
    ulvo::gui::wx::msgbox::SuppressMessageBoxes quiet;
};

ulvo::testing::ScratchFolder* EhlDialogTest::folder = nullptr;

TEST_F(EhlDialogTest, DownloadShowsChartsAndReport)
{
    EXPECT_NE(dialog->htmlView()->ToText().Find(L"No data loaded."), wxNOT_FOUND);
    delegate->downloadLog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->views().size(), 5u);
    EXPECT_EQ(dialog->histogramChoice()->GetString(1), "Coolant Temperature");
    EXPECT_NE(dialog->htmlView()->ToText().Find(L"Coolant Temperature Histogram"), wxNOT_FOUND);
    EXPECT_FALSE(delegate->downloadedFile().empty());
}

TEST_F(EhlDialogTest, FailedDownloadClosesTheDialog)
{
    ecu.downloadSucceeds = false;
    delegate->downloadLog();
    // The weak reference is read only after posted work has run, as closing may be deferred until
    // then.
    runPosted();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), "Failed to download Engine History Log");
}

TEST_F(EhlDialogTest, EditedFilterAsksBeforeSavingAndClearsOnlyThatHistogram)
{
    ASSERT_TRUE(dialog->showFile(path("v2.uehl")));
    auto& log = dialog->log();
    log.calibration().channels[tqcore::kEhlCoolant].valueFilter.raw = ulvocom::Var(99, ulvocom::Var::kU16);
    // The filter was set directly in the calibration, so the signal is raised by hand for the
    // dialog to take up the change.
    log.properties().propertyChangedSignal(nullptr);
    // The coolant chart shows the new layout's empty bins at once.
    EXPECT_EQ(dialog->views()[1]->histogram().bins, std::vector<std::uint32_t>(8, 0));
    {
        // The inner scope ends this answer before kClearModified is set. Cancelling must leave the
        // change pending.
        FixedAnswer cancel(EngineHistoryLogDialog::kCancel);
        EXPECT_FALSE(dialog->confirmCalibrationChange());
    }
    EXPECT_TRUE(log.isCalibrationModified());
    FixedAnswer clearModified(EngineHistoryLogDialog::kClearModified);
    EXPECT_TRUE(dialog->confirmCalibrationChange());
    EXPECT_FALSE(log.isCalibrationModified());
    EXPECT_EQ(log.histogram(tqcore::kEhlCoolant).bins, std::vector<std::uint32_t>(8, 0));
    // Only the coolant filter was edited, so the oil pressure counts must survive.
    EXPECT_EQ(log.histogram(tqcore::kEhlOilPressure).bins, (std::vector<std::uint32_t>{5, 50, 500, 5000}));
    ASSERT_TRUE(dialog->saveFileTo(path("saved.uehl")));
    EXPECT_EQ(dialog->currentFile(), path("saved.uehl"));
}

TEST_F(EhlDialogTest, WriteSucceedsOrFailsAndTheDialogStays)
{
    ASSERT_TRUE(dialog->showFile(path("v2.uehl")));
    // A copy, so the check after the dropped link compares with the bytes as they were loaded.
    const Bytes image = dialog->log().container()->image();
    FixedAnswer write(EngineHistoryLogDialog::kWrite);
    dialog->writeEngineHistoryLog();
    EXPECT_EQ(ecu.passCode, 1234);
    EXPECT_FALSE(ecu.written.empty());
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), "Engine history log written.");

    // A link that drops mid-write leaves the file it was given, the loaded log and the dialog.
    ecu.linkDrops = true;
    ecu.written.clear();
    const Bytes onDisk = readAll(path("v2.uehl"));
    dialog->writeEngineHistoryLog();
    runPosted();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), "Failed to write Engine History Log");
    EXPECT_EQ(dialog->log().container()->image(), image);
    EXPECT_EQ(readAll(path("v2.uehl")), onDisk);
    EXPECT_EQ(dialog->views().size(), 5u);
}

TEST_F(EhlDialogTest, PassCodesOutsideSixteenBitsAreRefused)
{
    ASSERT_TRUE(dialog->showFile(path("v2.uehl")));
    FixedAnswer write(EngineHistoryLogDialog::kWrite);
    // One past the range, one below it, digits followed by a letter, and a number too large for 32
    // bits.
    for (const wchar_t* code : {L"65536", L"-1", L"12a", L"99999999999"})
    {
        delegate->passCodeAnswer = code;
        dialog->writeEngineHistoryLog();
        EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), "The pass code must be a number from 0 to 65535.");
    }
    // Still the start value: none of the refused codes got as far as the link.
    EXPECT_EQ(ecu.passCode, -1);
    // An empty answer must not write either.
    delegate->passCodeAnswer = L"";
    dialog->writeEngineHistoryLog();
    EXPECT_EQ(ecu.passCode, -1);
    // The top of the range is still accepted.
    delegate->passCodeAnswer = L"65535";
    dialog->writeEngineHistoryLog();
    EXPECT_EQ(ecu.passCode, 65535);
}

TEST_F(EhlDialogTest, ClearAllAndClearWithoutALog)
{
    {
        // With no log loaded, the answer picks the version of the log that is written.
        FixedAnswer version2(EngineHistoryLogDialog::kVersion2);
        dialog->clearEngineHistoryLog();
    }
    EXPECT_EQ(dialog->log().version(), 2);
    EXPECT_EQ(ecu.written.size() > 0, true);

    ASSERT_TRUE(dialog->showFile(path("v1.uehl")));
    FixedAnswer clearAll(EngineHistoryLogDialog::kClearAll);
    dialog->clearEngineHistoryLog();
    const Bytes& image = dialog->log().container()->image();
    // From offset 27 to the end there must be only zeros: in an image of 100 bytes that is 73 of
    // them. The image must hold at least 27 bytes, or the unsigned subtraction wraps round.
    EXPECT_EQ(Bytes(image.begin() + 27, image.end()), Bytes(image.size() - 27, 0));
    // Offsets 14 to 19; those from 20 to 26 are not checked.
    EXPECT_EQ(Bytes(image.begin() + 14, image.begin() + 20), Bytes(6, 0));
}

TEST_F(EhlDialogTest, BadFilesAreShownAndLeaveNoCharts)
{
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the dialog opens it.
    std::ofstream(path("bad.uehl")) << "not a log";
    EXPECT_FALSE(dialog->showFile(path("bad.uehl")));
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), "Invalid file size");
    EXPECT_TRUE(dialog->views().empty());
    EXPECT_FALSE(dialog->saveFileTo(path("nothing.uehl")));
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(), "Can't save - No data is loaded.");
}

// Opened before the user placed it, the window stands over the middle of its frame, not in the
// corner over the frame's menu bar.
TEST_F(EhlDialogTest, ANewWindowOpensOverTheMiddleOfItsFrame)
{
    frame->SetSize(100, 80, 1000, 700);
    // SetUp() made its dialog before the frame was moved, so a new one has to be placed.
    dialog->Destroy();
    dialog = new EngineHistoryLogDialog(frame, delegate);
    dialog->Show();
    settle();
    const wxRect outer = frame->GetScreenRect();
    const wxRect shown = dialog->GetScreenRect();
    // Centres are compared: a frame at x 100 that is 1000 wide has its centre at 600. The
    // tolerance of 2 covers the fractions that integer halving drops.
    EXPECT_NEAR(shown.x + shown.width / 2, outer.x + outer.width / 2, 2) << shown.x;
    EXPECT_NEAR(shown.y + shown.height / 2, outer.y + outer.height / 2, 2) << shown.y;
}

// The export writes the log's calibration beside its image: without one it says so instead of
// doing nothing, and asks for no file.
TEST_F(EhlDialogTest, ExportWithoutACalibrationSaysThereIsNothingToExport)
{
    ASSERT_TRUE(dialog->showFile(path("v2.uehl")));
    // The premise of the test: with a calibration in the file there would be something to export.
    ASSERT_EQ(dialog->log().container()->calibration().get(), nullptr);
    wxWindow* exportButton = buttonLabelled(dialog, "Export");
    ASSERT_NE(exportButton, nullptr);
    int fileDialogs = 0;
    // A dialog that opens against expectation is counted and cancelled, so the test fails on the
    // count instead of waiting for an answer.
    AnswerHook cancelAny(
        [&fileDialogs](wxDialog* modal)
        {
            ++fileDialogs;
            modal->EndModal(wxID_CANCEL);
        });
    click(exportButton);
    settle();
    EXPECT_EQ(fileDialogs, 0);
    EXPECT_EQ(ulvo::gui::wx::msgbox::pendingMessage(),
              "Nothing to export: this engine history log holds no ECU calibration. A log read from an ECU "
              "holds one, and so does its file once saved.");
}

// Under a window manager the window a download opens takes the keys from its frame, and Escape
// puts it away, also after a click in its report, giving the keys back.
TEST_F(EhlDialogTest, TheDownloadedLogHasTheKeysAndEscapePutsItAway)
{
    using ulvo::testing::isActiveWithFocus;
    using ulvo::testing::pumpGuiUntil;
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    // Lives through both rounds, as the passing of the keys between the windows is tested under
    // it.
    const ulvo::testing::TestWindowManager windowManager;
    for (const bool clickInReport : {false, true})
    {
        SCOPED_TRACE(clickInReport ? "after a click in the report" : "as it opened");
        // The frame must be active first, or the dialog would have no keys to take from it.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*frame));
        // The first round uses the dialog from SetUp(); Escape has destroyed it by the second,
        // which makes another.
        if (!dialog)
            dialog = new EngineHistoryLogDialog(frame, delegate);
        delegate->downloadLog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(pumpGuiUntil([&] { return isActiveWithFocus(dialog); })) << "it opens with the keys";
        if (clickInReport)
        {
            ulvo::testing::clickOn(*dialog->htmlView());
            settle();
        }
        ulvo::testing::XTestKeyboard::tap("Escape");
        // The key travels through the X server, so its effect is waited for; the weak reference
        // turns null once the dialog is destroyed.
        EXPECT_TRUE(pumpGuiUntil([&] { return !dialog; }));
        EXPECT_TRUE(pumpGuiUntil([&] { return ulvo::testing::isActiveOnDisplay(frame); }))
            << "the keys are the frame's again";
    }
}

} // namespace
