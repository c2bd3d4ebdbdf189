// The A2L import dialogs under Xvfb: the port choice, loading with the messages dialog popping
// up, OK applying to the setup, and a message opening the A2L text at its line and column.
#include "import_a2ldialogs.h"
#include "import_a2lprogress.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_codeeditor.h"
#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_treegrid.h"

#include "active_window.h"
#include "gui_pump.h"
#include "scoped_settings_app.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_progressdialog.h"

#include <wx/button.h>

#include <wx/menuitem.h>

#include <algorithm>
#include <fstream>

namespace
{

namespace uw = ulvo::gui::wx;

constexpr const char* kGoodA2l = R"(ASAP2_VERSION 1 61
/begin PROJECT P "Engine project"
  /begin MODULE M "Engine ECU"
    /begin IF_DATA XCP
      /begin XCP_ON_CAN 0x100 CAN_ID_MASTER 0x7E0 CAN_ID_SLAVE 0x7E1 /end XCP_ON_CAN
    /end IF_DATA
    /begin COMPU_METHOD CM "" LINEAR "%6.2" "rpm" COEFFS_LINEAR 0.25 0 /end COMPU_METHOD
    /begin MEASUREMENT speed "Engine speed" UWORD CM 0 0 0 16000 ECU_ADDRESS 0x1000 /end MEASUREMENT
    /begin MEASUREMENT temp "Coolant" SBYTE CM 0 0 -40 200 ECU_ADDRESS 0x1002 /end MEASUREMENT
    /begin MEASUREMENT wide "Too wide" ULONG CM 0 0 0 1 ECU_ADDRESS 0x1004 /end MEASUREMENT
  /end MODULE
/end PROJECT
)";

// Gives each test a fresh setup and two A2L files in a scratch folder, one that loads and one that
// doesn't. Dialogs are created as children of the base fixture's frame and are cleared away after
// the test.
class A2lDialogsTest : public ShownFrameFixture
{
protected:
    A2lDialogsTest()
    {
        app.app().resources().addTable(programImageResources());
        // The unnamed stream closes at the end of the statement, so the file is complete on disk
        // before a dialog loads it.
        std::ofstream(good) << kGoodA2l;
        // The module is left without its /end MODULE, which makes the load fail.
        std::ofstream(broken)
            << "ASAP2_VERSION 1 61\n/begin PROJECT P \"\"\n  /begin MODULE M \"\"\n  /end PROJECT\n";
        setup.newSetup(28);
    }
    void TearDown() override
    {
        // Destroying a dialog or frame only queues its deletion, so the window list can be walked
        // meanwhile. The fixture's own frame is left to the base class, which runs last.
        for (wxWindow* window : wxTopLevelWindows)
            if (window != frame)
                window->Destroy();
        ShownFrameFixture::TearDown();
    }
    // Shown without a modal loop, so the test goes on and can drive the dialog itself. The
    // reference is good until the dialog is destroyed, at the latest in TearDown.
    A2LSetupImportDialog& open()
    {
        auto* dialog = new A2LSetupImportDialog(frame, setup);
        dialog->Show();
        return *dialog;
    }
    static ulvo::String wide(const std::string& path) { return ulvo::fromUtf8(path.c_str()); }

    ScopedSettingsApp app;
    // Must stay declared before the two paths, which are built from it.
    ulvo::testing::ScratchFolder scratch;
    std::string good = scratch / "engine.a2l";
    std::string broken = scratch / "broken.a2l";
    ryn::LoggerSetupKvt setup;
};

TEST_F(A2lDialogsTest, PortChoiceListsPortsThenBridges)
{
    A2LSetupImportDialog& dialog = open();
    EXPECT_EQ(dialog.GetTitle(), "Import A2L");
    ASSERT_NE(dialog.portChoice(), nullptr);
    EXPECT_EQ(dialog.portChoice()->items(),
              (std::vector<ulvo::String>{"CAN 1", "CAN 2", "CAN 1 XCP/CCP Bridge", "CAN 2 XCP/CCP Bridge"}));
    EXPECT_EQ(dialog.selectedChannel(), A2LImport::CanChannelId::make(0, 0));
    dialog.selectChannel(A2LImport::CanChannelId::make(1, 1));
    // Index 3 is the last entry, the bridge of CAN 2: both ports come first, then both bridges.
    EXPECT_EQ(dialog.portChoice()->GetSelection(), 3);
    EXPECT_EQ(dialog.selectedChannel(), A2LImport::CanChannelId::make(1, 1));
    EXPECT_FALSE(dialog.okButton().IsEnabled()) << "nothing loaded yet";
}

TEST_F(A2lDialogsTest, BrokenFileShowsTheMessagesAndAGoodOneEnablesOk)
{
    A2LSetupImportDialog& dialog = open();
    EXPECT_FALSE(dialog.load(wide(broken)));
    // Lets the messages dialog come up before it is looked at.
    settle();
    EXPECT_FALSE(dialog.okButton().IsEnabled());
    ASSERT_NE(dialog.messagesDialog(), nullptr);
    EXPECT_TRUE(dialog.messagesDialog()->IsShown());
    EXPECT_EQ(dialog.messagesDialog()->GetTitle(), "A2L Import Errors/Warnings");
    ASSERT_GE(dialog.messages().count(), 1);
    EXPECT_TRUE(dialog.messages().element(0).isError());
    // Messages add up over loads, so this count is also the index of the first message the next
    // file brings.
    const int errors = dialog.messages().count();

    // An unsupported data type raises a message but does not fail the load; the other measurements
    // can still be imported.
    EXPECT_TRUE(dialog.load(wide(good)));
    EXPECT_TRUE(dialog.okButton().IsEnabled());
    ASSERT_EQ(dialog.messages().count(), errors + 1) << "the first file's messages stay";
    EXPECT_EQ(A2LMessageModelTraits::description(dialog.messages().element(errors)),
              L"Feature not supported: Data type: ULONG");
    EXPECT_EQ(dialog.messages().columnHeaderText(2), L"Line");
    EXPECT_EQ(dialog.messages().traits().getDisplayText(dialog.messages().element(errors), 2), L"10");
}

TEST_F(A2lDialogsTest, TheTreeSortsMeasurementsWithinTheirModuleOnly)
{
    A2LSetupImportDialog& dialog = open();
    ASSERT_TRUE(dialog.load(wide(good)));
    // Reads the rows from the view anew on each call, so the same lambda shows the order before
    // and after sorting.
    const auto shown = [&]
    {
        std::vector<std::string> rows;
        ulvo::Model* view = dialog.tree().viewModel();
        for (int row = 0; row < view->rowCount(); ++row)
            rows.push_back(view->text(view->index(row, 0), ulvo::RoleText).utf8_string());
        return rows;
    };
    const std::string project = "Project: Engine project";
    const std::string module = "Module: Engine ECU";
    EXPECT_EQ(shown(), (std::vector<std::string>{project, module, "speed", "temp"}));
    dialog.sortProxy().setSort(0, ulvo::ModelSortMode::Descending);
    // Only the two measurements change places; the project and module rows stay above them. The
    // ULONG measurement has no row.
    EXPECT_EQ(shown(), (std::vector<std::string>{project, module, "temp", "speed"}));
}

TEST_F(A2lDialogsTest, TheMessagesGridKeepsItsStateAcrossDialogs)
{
    auto messages = ulvo::RCPtr<A2LMessageModel>(new A2LMessageModel);
    messages->addMessage({4004, good, 12, 5, "somewhere"});
    auto* list = new A2LMessagesDialog(frame, messages);
    EXPECT_EQ(list->grid().columnAxis()->itemSize(2), 80.0f) << "the line column";
    list->grid().setColWidth(2, 123.0f);
    list->Destroy();
    // Destroy leaves the deletion to the event loop. This gives it its turn, so that the width
    // seen next comes from kept state and not from a grid still open.
    runPosted();
    auto* again = new A2LMessagesDialog(frame, messages);
    EXPECT_EQ(again->grid().columnAxis()->itemSize(2), 123.0f);
    EXPECT_NE(again->grid().columnHeader(), nullptr);
}

// Under a window manager the description takes what the file and the line leave, at the
// dialog's own size and wider, so that the grid never scrolls sideways; a longer text is whole in
// its tool tip.
TEST_F(A2lDialogsTest, TheDescriptionTakesTheWidthTheFileAndLineLeave)
{
    const ulvo::testing::TestWindowManager windowManager;
    const std::string text =
        "\"noise.a2l\" is not an A2L file: its first line reads \"" + std::string(60, 'x') + "\".";
    auto messages = ulvo::RCPtr<A2LMessageModel>(new A2LMessageModel);
    messages->addMessage({2000, good, 1, 1, text});
    auto* list = new A2LMessagesDialog(frame, messages);
    list->Show();
    uw::AbstractModelGrid& grid = list->grid();
    // The columns may fall short of the viewport by up to 3 pixels but not exceed it: at a width
    // of 600, totals from 597 to 600 pass.
    const auto filled = [&]
    {
        const int width = grid.viewport()->GetClientSize().GetWidth();
        const int total = grid.columnAxis()->totalSize();
        return total <= width && total + 3 >= width;
    };
    // The first round checks the dialog's own size, the second the same dialog 200 pixels wider.
    for (const int wider : {0, 200})
    {
        list->SetSize(list->GetSize() + wxSize(wider, 0));
        // The columns follow the new size through events, so the check pumps until they fit
        // instead of looking once.
        EXPECT_TRUE(ulvo::testing::pumpGuiUntil(filled))
            << wider << ": " << grid.columnAxis()->totalSize() << " of "
            << grid.viewport()->GetClientSize().GetWidth();
    }
    // The tip holds the message's full description, which puts a fixed beginning before the text
    // passed in.
    EXPECT_EQ(grid.cellToolTip(0, 0).utf8_string(), "Expected ASAP2_VERSION: " + text);
    list->Destroy();
}

// The messages are the import's: closed, they give the keys back to the import dialog, though
// both belong to the editor.
TEST_F(A2lDialogsTest, ClosedMessagesGiveTheKeysBackToTheImportStillOpen)
{
    using ulvo::testing::isActiveWithFocus;
    using ulvo::testing::pumpGuiUntil;
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    const ulvo::testing::TestWindowManager windowManager;
    ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*frame));
    A2LSetupImportDialog& dialog = open();
    ASSERT_TRUE(dialog.load(wide(good)));
    // The good file's ULONG message is enough to bring this dialog up. The reference is weak
    // because closing may delete the dialog; it then turns null, and the wait after Escape accepts
    // that as well as a hidden window.
    const wxWeakRef<A2LMessagesDialog> messages(dialog.messagesDialog());
    ASSERT_TRUE(messages);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntilActive(*messages));
    // Escape goes to whichever window has the focus, so the key is sent only once the messages
    // dialog really has it.
    ASSERT_TRUE(pumpGuiUntil([&] { return isActiveWithFocus(messages); }));
    ulvo::testing::XTestKeyboard::tap("Escape");
    ASSERT_TRUE(pumpGuiUntil([&] { return !messages || !messages->IsShown(); }));
    EXPECT_TRUE(pumpGuiUntil([&] { return isActiveWithFocus(&dialog); }));
}

TEST_F(A2lDialogsTest, OkAppliesTheCheckedMeasurements)
{
    A2LSetupImportDialog& dialog = open();
    ASSERT_TRUE(dialog.load(wide(good)));
    // Counted before, so the check holds whatever outputs a new setup already has.
    const std::size_t outputs = setup.outputCount();
    bool accepted = false;
    dialog.accepted.connect([&accepted] { accepted = true; });
    dialog.accept();
    EXPECT_TRUE(accepted);
    // speed and temp are added; the ULONG measurement is not.
    EXPECT_EQ(setup.outputCount(), outputs + 2);
    EXPECT_TRUE(setup.findOutput(L"speed"));
    // The dialog starts on CAN 1, so the file's CAN_ID_MASTER ends up in port 0.
    EXPECT_EQ(setup.canPort(0).xcpGroups.masterId(), 0x7E0u);
}

TEST_F(A2lDialogsTest, MessageOpensTheTextAtItsLineAndColumn)
{
    auto messages = ulvo::RCPtr<A2LMessageModel>(new A2LMessageModel);
    // The third and fourth values are line and column counted from 1, while the editor counts from
    // 0: 12 and 5 become 11 and 4.
    messages->addMessage({4004, good, 12, 5, "somewhere"});
    messages->addMessage({4004, good, 3, 2, "elsewhere"});
    auto* list = new A2LMessagesDialog(frame, messages);
    list->Show();
    list->onActivated(0);
    settle();
    // For a file whose text is already open, show returns that window, which lets the test get
    // hold of the one the message opened.
    A2LScriptDialog* script = A2LScriptDialog::show(frame, wide(good));
    EXPECT_EQ(script->GetTitle(), wide(good));
    ulvo::gui::wx::CodeEditor& editor = script->editor();
    EXPECT_EQ(editor.GetCurrentLine(), 11);
    EXPECT_EQ(editor.GetColumn(editor.GetCurrentPos()), 4);
    EXPECT_TRUE(editor.GetReadOnly());
    EXPECT_EQ(editor.GetLineCount(), 13) << "twelve lines and the empty one after the last newline";

    list->onActivated(1);
    EXPECT_EQ(A2LScriptDialog::show(frame, wide(good)), script) << "one text window per file";
    EXPECT_EQ(editor.GetCurrentLine(), 2);
    // There are only two messages, so row 7 must be ignored.
    list->onActivated(7);

    // Once the window is gone, the next activation has to open a new one and not reach for the
    // old. Neither script nor editor may be used from here on.
    script->Destroy();
    runPosted();
    list->onActivated(0);
    A2LScriptDialog* again = A2LScriptDialog::show(frame, wide(good));
    EXPECT_EQ(again->editor().GetCurrentLine(), 11);
}

// Notes what each progress window showed; when asked, cancels it with the real pointer or the
// Escape key as soon as it is up.
class ProgressWatch : public wxEventFilter
{
public:
    enum class Cancel
    {
        No,
        Button,
        Escape,
    };

    // The filter list keeps this object's address, so the destructor must take it out again and
    // copying is ruled out.
    explicit ProgressWatch(Cancel how) : m_how(how) { wxEvtHandler::AddFilter(this); }
    ~ProgressWatch() override { wxEvtHandler::RemoveFilter(this); }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        auto* window = dynamic_cast<uw::ProgressDialog*>(event.GetEventObject());
        // Hiding sends the same event type with IsShown false. The type is compared before the
        // cast to wxShowEvent, which would be wrong for other events. Event_Skip lets the event
        // run its normal course.
        if (event.GetEventType() != wxEVT_SHOW || !window || !static_cast<wxShowEvent&>(event).IsShown())
            return Event_Skip;
        // GetLabelText drops the mnemonic marks, so the button's plain label is noted.
        shown.push_back({window->GetTitle().utf8_string(), window->messageLabel()->GetLabel().utf8_string(),
                         wxMenuItem::GetLabelText(window->abortButton()->GetLabel()).utf8_string()});
        // The click waits until the show event has been dealt with. By then the window may be
        // gone, which the guarded pointer tells cancelAt. The queued call uses this object, so the
        // watch must outlive it.
        if (m_how != Cancel::No)
            wxTheApp->CallAfter([this, button = ulvo::GuardedPtr<uw::Button>(window->abortButton())]
                                { cancelAt(button); });
        return Event_Skip;
    }
    static bool anyLeft()
    {
        return std::any_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                           [](wxWindow* window)
                           { return dynamic_cast<uw::ProgressDialog*>(window) != nullptr; });
    }

    // One entry per window shown: its title, message and button label.
    std::vector<std::vector<std::string>> shown;

private:
    void cancelAt(const ulvo::GuardedPtr<uw::Button>& button) const
    {
        if (!button)
            return;
        // The keys follow the pointer on a display without a window manager.
        const wxPoint at = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
        ulvo::testing::XTestPointer::moveTo(at.x, at.y);
        if (m_how == Cancel::Escape)
        {
            ulvo::testing::XTestKeyboard::tap("Escape");
            return;
        }
        ulvo::testing::XTestPointer::press(1);
        ulvo::testing::XTestPointer::release(1);
    }

    Cancel m_how;
};

// Work of small steps, as the import model tells it, until it ends or the window stops it.
bool workUntilCancelled(A2LImportProgress& progress, std::chrono::milliseconds lasting)
{
    const auto end = std::chrono::steady_clock::now() + lasting;
    // With a pause of 1 ms per step, reaching 1.0 takes at least ten seconds; after that the
    // fraction stays there until the time is up.
    for (double fraction = 0; std::chrono::steady_clock::now() < end;
         fraction = std::min(1.0, fraction + 1e-4))
    {
        try
        {
            // The sleep below handles no events, so a click or key can only take effect inside
            // this call, which then throws.
            progress.tell(fraction);
        }
        catch (const ulvo::OperationAbortedException&)
        {
            return true;
        }
        wxMilliSleep(1);
    }
    return false;
}

TEST_F(A2lDialogsTest, LongWorkShowsItsProgressAndItsCancelEndsIt)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    A2LSetupImportDialog& dialog = open();
    settle();
    for (const auto how : {ProgressWatch::Cancel::Button, ProgressWatch::Cancel::Escape})
    {
        // Made before the progress object, so that it sees the window appear, and destroyed after
        // it.
        ProgressWatch watch(how);
        {
            A2LImportProgress progress(&dialog, L"Reading large.a2l...");
            // Twenty seconds is only the limit; true means the cancel ended the work before that.
            EXPECT_TRUE(workUntilCancelled(progress, std::chrono::seconds(20)));
            ASSERT_EQ(watch.shown, (std::vector<std::vector<std::string>>{
                                       {"Import A2L", "Reading large.a2l...", "Cancel"}}));
            EXPECT_FALSE(dialog.IsEnabled()) << "the other windows wait";
            EXPECT_THROW(progress.tell(1.0), ulvo::OperationAbortedException) << "and stays cancelled";
        }
        runPosted();
        // The progress object's scope has ended and posted work has run, so its window must be
        // gone.
        EXPECT_FALSE(ProgressWatch::anyLeft());
        EXPECT_TRUE(dialog.IsEnabled());
    }
}

TEST_F(A2lDialogsTest, ProgressOfWorkThatEndsSoonShowsNoWindowAndALongerOneGoesToTheEnd)
{
    A2LSetupImportDialog& dialog = open();
    ProgressWatch watch(ProgressWatch::Cancel::No);
    {
        A2LImportProgress progress(&dialog, L"Importing...");
        // 101 steps without a pause are over before the delay that brings up the window, even
        // though the work reaches 1.0.
        for (int step = 0; step <= 100; ++step)
            progress.tell(step / 100.0);
        EXPECT_EQ(progress.window(), nullptr);
    }
    EXPECT_TRUE(watch.shown.empty());
    {
        A2LImportProgress progress(&dialog, L"Importing...");
        // Three times the delay makes sure the window comes up, and nobody cancels it, so the work
        // runs to its end.
        EXPECT_FALSE(workUntilCancelled(progress, A2LImportProgress::kShowAfter * 3));
        ASSERT_NE(progress.window(), nullptr);
        EXPECT_GT(progress.window()->barValue(), 0);
        saveShot(progress.window(), "a2l_import_progress.png");
    }
    runPosted();
    // The one entry is from the second, longer work.
    EXPECT_EQ(watch.shown.size(), 1u);
    EXPECT_FALSE(ProgressWatch::anyLeft());
}

} // namespace
