/*
 * Drives the CTS and DBC import dialogs as a user would, from a file on disk to the imported
 * setup. The fixture writes a small DBC file, open() makes a dialog on the shared setup, and
 * loaded() also reads the file and shows the dialog. Selecting a frame there refills the signal
 * model and the message view, and the ticks decide whether OK is enabled. The later tests check
 * layout, stored column widths and the Return key, and pump the event loop where a change arrives
 * late.
 */
#include "import_cansetupimportdialog.h"

#include "import_canmessageview.h"
#include "settings_usersettings.h"

#include "ulvo_gui_wx_comboboxnative.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"

#include "active_window.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "pointer_clicks.h"
#include "scoped_settings_app.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"
#include "test_window_manager.h"
#include "x_test_keyboard.h"

#include <wx/button.h>

#include <fstream>

namespace
{

using ryn::CtsSetupImportDialog;
using ryn::DbcSetupImportDialog;

// The counts in the tests rest on this text: Engine comes first with two signals, Gearbox second
// with one signal and 4 bytes. Temp is the big endian one (@0), so its 23 names the most
// significant bit.
constexpr const char* kDbc = R"(VERSION ""

BU_: ECU

BO_ 256 Engine: 8 ECU
 SG_ RPM : 0|16@1+ (0.25,0) [0|16383] "rpm" Vector__XXX
 SG_ Temp : 23|12@0- (0.1,-40) [-40|200] "degC" Vector__XXX

BO_ 512 Gearbox: 4 ECU
 SG_ Gear : 0|4@1+ (1,0) [0|15] "" Vector__XXX
)";

// Says No to the standard-output question and cancels the first name conflict, counting them.
class CancelConflicts : public TestModalHook
{
public:
    explicit CancelConflicts(int& conflicts) : m_conflicts(conflicts) {}
    CancelConflicts(const CancelConflicts&) = delete;
    CancelConflicts& operator=(const CancelConflicts&) = delete;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dialog->GetTitle() != "Name Conflict")
            return wxID_NO;
        ++m_conflicts;
        // Returning wxID_NONE lets the dialog really open, and a click made right here would come
        // before its modal loop. CallAfter queues the click until that loop runs. Any other return
        // value takes the place of the user's answer without showing the dialog.
        dialog->CallAfter([dialog] { click(dialog->FindWindow(wxID_CANCEL)); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    int& m_conflicts;
};

class CanSetupImportDialogTest : public ShownFrameFixture
{
protected:
    CanSetupImportDialogTest()
    {
        app.app().resources().addTable(programImageResources());
        std::ofstream(path) << kDbc;
    }
    void TearDown() override
    {
        // The dialogs are children of the frame, so they go before the base class takes the frame
        // down. A test that destroys one itself must also clear the list, or this loop would use a
        // dead pointer.
        for (wxWindow* dialog : dialogs)
            dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    // A logger type of 0 keeps the setup as it is.
    template<class Dialog>
    Dialog& open(std::uint16_t loggerType)
    {
        if (loggerType != 0)
            setup.newSetup(loggerType);
        auto* dialog = new Dialog(frame, setup);
        dialogs.push_back(dialog);
        return *dialog;
    }
    // Reads the file as it is at this moment, so a test that changes it must write and close it
    // first. A failed load is recorded but does not stop the test.
    DbcSetupImportDialog& loaded(std::uint16_t loggerType)
    {
        auto& dialog = open<DbcSetupImportDialog>(loggerType);
        ulvo::String error;
        EXPECT_TRUE(dialog.load(ulvo::fromUtf8(path.c_str()), error));
        dialog.Show();
        settle();
        return dialog;
    }

    ScopedSettingsApp app;
    ulvo::testing::ScratchFolder scratch;
    std::string path = scratch / "engine.dbc";
    ryn::LoggerSetupKvt setup;
    std::vector<wxWindow*> dialogs;
};

TEST_F(CanSetupImportDialogTest, PortChoiceOnlyForTwoPortsWithAnyFirstInTheCtsDialog)
{
    EXPECT_EQ(open<DbcSetupImportDialog>(25).portChoice(), nullptr);
    EXPECT_EQ(static_cast<wxDialog*>(dialogs.back())->GetTitle(), "Import DBC");
    EXPECT_EQ(static_cast<DbcSetupImportDialog*>(dialogs.back())->importPort(), -1);

    auto& dbc = open<DbcSetupImportDialog>(28);
    ASSERT_NE(dbc.portChoice(), nullptr);
    EXPECT_EQ(dbc.portChoice()->items(), (std::vector<ulvo::String>{"CAN 1", "CAN 2"}));
    EXPECT_EQ(dbc.importPort(), 0);

    auto& cts = open<CtsSetupImportDialog>(28);
    EXPECT_EQ(cts.GetTitle(), "Import CTS");
    ASSERT_NE(cts.portChoice(), nullptr);
    EXPECT_EQ(cts.portChoice()->items(), (std::vector<ulvo::String>{"Any", "CAN 1", "CAN 2"}));
    // The extra "Any" row shifts the mapping: the port is the selection minus one, so row 0 gives
    // -1 and row 2 gives 1. In the DBC dialog row 0 is already port 0.
    EXPECT_EQ(cts.importPort(), -1);
    cts.portChoice()->SetSelection(2);
    EXPECT_EQ(cts.importPort(), 1);
    EXPECT_EQ(cts.models().networks.columnHeaderText(0), "Channel");
}

TEST_F(CanSetupImportDialogTest, LoadShowsTheFirstFrameAndTicksDecideOk)
{
    auto& dialog = loaded(28);
    const auto& models = dialog.models();
    ASSERT_EQ(models.networks.count(), 1);
    EXPECT_EQ(models.frames.count(), 2);
    EXPECT_EQ(models.signals.count(), 2) << "the first frame's";
    EXPECT_EQ(dialog.messageView().layout().entries.size(), 2u);
    EXPECT_EQ(dialog.messageView().layout().selected, 0);
    EXPECT_TRUE(dialog.okButton().IsEnabled());

    // Unticking the only network clears all its signals, which disables OK; one signal ticked
    // again is enough to enable it. The casts are needed because the dialog hands its models out
    // as const.
    auto& networks = const_cast<ryn::CanNetworkModel&>(models.networks);
    networks.setData(networks.index(0, 0, {}), ulvo::RoleCheckState, ulvo::Variant(false));
    EXPECT_FALSE(dialog.okButton().IsEnabled());
    auto& signals = const_cast<ryn::CanSignalModel&>(models.signals);
    signals.setData(signals.index(1, 0, {}), ulvo::RoleCheckState, ulvo::Variant(true));
    EXPECT_TRUE(dialog.okButton().IsEnabled());

    dialog.frameGrid().setSelection(ulvo::ModelSelection(models.frames.index(1, 0, {})));
    EXPECT_EQ(models.signals.count(), 1);
    EXPECT_EQ(dialog.messageView().layout().messageLength, 4);
}

TEST_F(CanSetupImportDialogTest, SecondImportAsksAboutTheTakenNames)
{
    auto& dialog = loaded(28);
    int conflicts = 0;
    {
        const FixedAnswer no(wxID_NO);
        dialog.accept();
    }
    EXPECT_TRUE(setup.findMaths("RPM"));
    EXPECT_TRUE(setup.findOutput("CAN1 Engine W1 raw"));
    const std::size_t outputs = setup.outputCount();

    auto& again = loaded(0);
    const CancelConflicts answers(conflicts);
    again.accept();
    // Cancelling the first conflict ends the whole import: no second question follows and the
    // output count stays as it was.
    EXPECT_EQ(conflicts, 1);
    EXPECT_TRUE(again.IsShown()) << "a cancelled import keeps the dialog open";
    EXPECT_EQ(setup.outputCount(), outputs);
}

// The ID column shows identifiers as every CAN identifier of the program shows, and follows the
// user's choice while the dialog is open; a file without "DBName" names its network.
TEST_F(CanSetupImportDialogTest, FrameIdsFollowTheHexadecimalChoiceAndTheNetworkIsNamed)
{
    // Opening without append mode replaces the fixture's file. The added identifier 2147484161 is
    // 0x80000201: in DBC bit 31 marks an extended identifier, and the rest is 0x201, or 513. It is
    // therefore shown with eight digits, while the standard 256 gets three.
    std::ofstream(path) << kDbc
                        << "\nBO_ 2147484161 Body: 8 ECU\n SG_ Door : 0|1@1+ (1,0) [0|1] \"\" Vector__XXX\n";
    UserSettings::instance().setHexCanIds(true);
    auto& dialog = loaded(28);
    const auto& networks = dialog.models().networks;
    EXPECT_EQ(networks.text(networks.index(0, 0, {}), ulvo::RoleText), "engine");
    const auto& frames = dialog.models().frames;
    const auto idText = [&](int row)
    { return frames.text(frames.index(row, 1, {}), ulvo::RoleText).utf8_string(); };
    ASSERT_EQ(frames.count(), 3);
    EXPECT_EQ(idText(0), "0x100");
    EXPECT_EQ(idText(2), "0x00000201");

    UserSettings::instance().setHexCanIds(false);
    // The new text is waited for by pumping events, since the open dialog need not have followed
    // yet when setHexCanIds() returns.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return idText(2) == "513"; })) << idText(2);
    EXPECT_EQ(idText(0), "256");
    UserSettings::instance().setHexCanIds(true);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return idText(2) == "0x00000201"; })) << idText(2);
}

TEST_F(CanSetupImportDialogTest, DbcDialogRestoresItsPanesAndColumns)
{
    {
        auto& first = loaded(28);
        first.signalGrid().setColWidth(0, 222);
        // The column width is stored as the dialog goes away. Destroy() only queues a top-level
        // window for deletion, so runPosted() has to come before the store is read. The list is
        // cleared in between so that TearDown() does not touch this dialog again.
        first.Destroy();
        dialogs.clear();
        runPosted();
    }
    const ulvo::Variant stored =
        app.store().valueForKey("DbcSetupImportDialog/geometry/grid/signals", ulvo::Variant());
    EXPECT_FALSE(stored.toString().empty());
    auto& second = loaded(28);
    EXPECT_NEAR(second.signalGrid().columnAxis()->itemSize(0), 222, 1);
}

// At the dialog's own size the row labels fit their cells, a cell holds a name line above the
// signal line and the bit numbers, and the signal headers are not cut.
TEST_F(CanSetupImportDialogTest, LayoutCellsAndSignalHeadersHoldTheirTexts)
{
    for (const bool cts : {false, true})
    {
        SCOPED_TRACE(cts);
        ryn::CanSetupImportDialog& dialog =
            cts ? static_cast<ryn::CanSetupImportDialog&>(open<CtsSetupImportDialog>(28)) : loaded(28);
        dialog.Show();
        settle();
        const ryn::CanMessageView& view = dialog.messageView();
        const wxSize client = view.GetClientSize();
        const wxSize label = view.GetTextExtent("Byte 0");
        // Nine columns share the width, the byte labels and eight bits, with one pixel set aside:
        // a view 361 pixels wide gives (361 - 1) / 9 = 40 per cell. The label needs six pixels to
        // spare across, and two text lines need eight down.
        EXPECT_GE((client.GetWidth() - 1) / 9, label.GetWidth() + 6);
        EXPECT_GE((client.GetHeight() - 1) / 8, 2 * label.GetHeight() + 8);
        for (int column = 0; column < 8; ++column)
        {
            const ulvo::String header = ryn::signalFieldHeader(column);
            EXPECT_GT(dialog.signalGrid().columnAxis()->itemSize(column),
                      dialog.signalGrid().GetTextExtent(header).GetWidth())
                << ulvo::toUtf8(header);
        }
    }
}

// Under a window manager, whose caption takes its share of the dialog's height, the network list
// keeps its header and two whole rows above the layout view.
TEST_F(CanSetupImportDialogTest, TheNetworkListShowsWholeRowsAboveTheLayoutView)
{
    // Has to exist before the dialog is shown, so that the dialog gets its caption and final size
    // under it.
    const ulvo::testing::TestWindowManager windowManager;
    for (const bool cts : {false, true})
    {
        SCOPED_TRACE(cts);
        ryn::CanSetupImportDialog& dialog =
            cts ? static_cast<ryn::CanSetupImportDialog&>(open<CtsSetupImportDialog>(25)) : loaded(25);
        dialog.Show();
        settle();
        ulvo::gui::wx::AbstractModelGrid& networks = dialog.networkGrid();
        const int rows = networks.viewport()->GetClientSize().GetHeight();
        EXPECT_GE(rows, static_cast<int>(2 * networks.rowAxis()->defaultSize()));
        EXPECT_GE(dialog.messageView().GetSize().GetHeight(), dialog.messageView().GetMinSize().GetHeight())
            << "nor is the layout view cut";
    }
}

// Under a window manager the signal columns fill the grid without a horizontal scroll bar, also
// once a frame of many signals brings the vertical one.
TEST_F(CanSetupImportDialogTest, TheSignalColumnsFitTheGridBesideItsVerticalScrollBar)
{
    const ulvo::testing::TestWindowManager windowManager;
    // Adds a third frame whose 32 two-bit signals start at 0, 2 and so on up to 62 and fill all 64
    // bits. The stream buffers its output, so it is closed before the dialog reads the file.
    std::ofstream many(path, std::ios::app);
    many << "\nBO_ 768 Switches: 8 ECU\n";
    for (int bit = 0; bit < 64; bit += 2)
        many << " SG_ Switch" << bit / 2 << " : " << bit << "|2@1+ (1,0) [0|3] \"\" Vector__XXX\n";
    many.close();
    auto& dialog = loaded(25);
    ulvo::gui::wx::AbstractModelGrid& signals = dialog.signalGrid();
    const auto fits = [&]
    { return signals.columnAxis()->totalSize() <= signals.viewport()->GetClientSize().GetWidth(); };
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(fits)) << signals.columnAxis()->totalSize();
    ulvo::gui::wx::AbstractModelGrid& frames = dialog.frameGrid();
    frames.setSelection(ulvo::ModelSelection(frames.model()->index(2, 0, {})));
    ASSERT_EQ(signals.rowCount(), 32);
    settle();
    EXPECT_GT(static_cast<int>(32 * signals.rowAxis()->defaultSize()),
              signals.viewport()->GetClientSize().GetHeight())
        << "the rows scroll";
    // The vertical bar now takes part of the viewport's width, so the same columns have to fit
    // into less. The check on the last column then makes sure that this was not paid for by
    // cutting its header.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(fits)) << signals.columnAxis()->totalSize();
    const int units = 7;
    EXPECT_GT(signals.columnAxis()->itemSize(units),
              signals.GetTextExtent(ryn::signalFieldHeader(units)).GetWidth());
}

} // namespace

namespace
{

// A freshly opened dialog takes Return as OK, though the keys are on its Network list; in the
// list the user clicked, Return keeps its rule and unticks the network.
TEST_F(CanSetupImportDialogTest, ReturnInTheFreshDialogIsOkAndInTheClickedNetworkListATick)
{
    using ulvo::testing::pumpGuiUntil;
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    const ulvo::testing::TestWindowManager windowManager;
    const AnswerWith no([](wxDialog*) { return int(wxID_NO); });
    for (const bool clicked : {false, true})
    {
        SCOPED_TRACE(clicked ? "a network clicked" : "freshly opened");
        DbcSetupImportDialog& dialog = loaded(25);
        bool accepted = false;
        dialog.accepted.connect(&dialog, [&accepted] { accepted = true; });
        // The synthetic key goes to whichever window holds the focus, so nothing is typed until
        // the dialog is active and has it.
        ASSERT_TRUE(pumpGuiUntil([&] { return ulvo::testing::isActiveWithFocus(&dialog); }));
        ulvo::gui::wx::AbstractModelGrid& networks = dialog.networkGrid();
        if (clicked)
        {
            // On the row's name, away from its check box.
            wxRect cell = networks.cellRect(0, 0);
            // The cell's rectangle does not account for scrolling, so the offset is taken off
            // before the point becomes a screen position. The click lands three quarters across,
            // at x = 150 in a cell 200 wide.
            cell.Offset(-networks.scrollPosition());
            ulvo::testing::clickAt(networks.viewport()->ClientToScreen(
                cell.GetPosition() + wxPoint(cell.width * 3 / 4, cell.height / 2)));
            settle();
            // The click itself must leave the tick on; only then does the unticked box further
            // down prove that Return did it.
            ASSERT_TRUE(dialog.models()
                            .networks.data(dialog.models().networks.index(0, 0, {}), ulvo::RoleCheckState)
                            .toBool());
        }
        ulvo::testing::XTestKeyboard::tap("Return");
        const ulvo::ModelIndex network = dialog.models().networks.index(0, 0, {});
        if (clicked)
        {
            EXPECT_TRUE(pumpGuiUntil([&] { return !dialog.okButton().IsEnabled(); }));
            EXPECT_FALSE(dialog.models().networks.data(network, ulvo::RoleCheckState).toBool());
            EXPECT_FALSE(accepted);
        }
        else
        {
            EXPECT_TRUE(pumpGuiUntil([&] { return accepted; }));
            EXPECT_TRUE(dialog.models().networks.data(network, ulvo::RoleCheckState).toBool());
        }
    }
}

} // namespace
