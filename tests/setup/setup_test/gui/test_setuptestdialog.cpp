/*
 * Drives the dialog without a logger: its status line, its binding to a setup, its message log and
 * its attempts to connect. The connecting tests replace the port lists and the transaction
 * factory, so the dialog finds one terminal that stays silent. What a comms thread reports reaches
 * the dialog through the GUI thread, so a test pumps events before it checks the result. The
 * fixture's tests store the dialog in guarded first, which tells TearDown whether it still exists.
 */
#include "setuptest_dialog.h"
#include "setuptest_page_fixture.h"

#include "fast_ticks.h"
#include "gui_pump.h"
#include "mediator_serialmediators.h"
#include "pty_peer.h"
#include "scoped_ulvo_app.h"
#include "x_test_pointer.h"

#include "ulvocom_ecucalxfer.h"
#include "ulvocom_portlist.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_richtextedit.h"

namespace
{

using ryn::SetupTestDialog;
using ryn::testing::settle;

TEST(SetupTestStatus, LineFromCommsAndLoggerStatus)
{
    const struct
    {
        // Bits 0 and 1 together (0x03) read as online and bit 0 alone as connecting. Bit 4 on top
        // of 0x03 gives offline, and 0x09, bits 0 and 3, gives comms errors.
        std::uint32_t comms;
        // 0x05 sets bits 0 and 2 and gives "Card In, Recording". 0xD7 sets bits 0, 1, 2, 4, 6 and
        // 7 and gives six phrases in that order. 0x28 sets bits 3 and 5, which add no text, and as
        // bit 0 is clear the line says "No Card".
        std::uint32_t logger;
        // When false, the card part is left out whatever the logger bits are, and the text ends
        // after the separator and its space. The same happens while connecting.
        bool rk99;
        const char* text;
    } cases[] = {
        {0, 0, true, "Disconnected. No Card"},
        {0, 0x05, true, "Disconnected. Card In, Recording"},
        {0x13, 0, true, "Offline; No Card"},
        {0x09, 0, true, "Comms Errors; No Card"},
        {0x01, 0xD7, true, "Connecting... "},
        {0x03, 0xD7, true, "Online; Card In, Card Full, Recording, Corrupt Setup, Flash OK, Flash Fail"},
        {0x03, 0x28, true, "Online; No Card"},
        {0x03, 0xD7, false, "Online; "},
        {0, 0xFF, false, "Disconnected. "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupTestDialog::statusText(c.comms, c.logger, c.rk99).utf8_string(), c.text) << c.text;
}

class SetupTestDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "editor");
        dialog = new SetupTestDialog(frame);
        // Prepared but not bound: a test calls setSetup itself, so it can also look at the dialog
        // without a setup.
        kvt.newSetup(25);
    }
    void TearDown() override
    {
        // A test may have closed the dialog already. guarded is null then, while the raw dialog
        // pointer would still hold the old address.
        if (ulvo::gui::wx::Dialog* open = guarded.get())
            open->Destroy();
        frame->Destroy();
        settle();
    }

    ScopedUlvoApp app;
    wxFrame* frame = nullptr;
    SetupTestDialog* dialog = nullptr;
    ulvo::GuardedPtr<SetupTestDialog> guarded{nullptr};
    ryn::LoggerSetupKvt kvt;
};

using SetupTestDialogThreads = SetupTestDialogTest;

TEST_F(SetupTestDialogTest, FreshDialogIsDisconnectedWithoutMediatorOrCreateLog)
{
    guarded = dialog;
    EXPECT_EQ(dialog->GetTitle().utf8_string(), "Setup Test");
    EXPECT_EQ(dialog->statusLabel()->GetLabel().utf8_string(), "Disconnected");
    EXPECT_FALSE(dialog->createLogButton()->IsEnabled());
    EXPECT_FALSE(dialog->hasMediator());
    // Without a setup there is nothing to connect for, so the call must leave the dialog without a
    // mediator.
    dialog->connectLogger();
    EXPECT_FALSE(dialog->hasMediator());
    dialog->updateStatus();
    // The first label is a fixed word; updateStatus replaces it with the text of statusText, whose
    // separator stays at the end when no card part follows.
    EXPECT_EQ(dialog->statusLabel()->GetLabel().utf8_string(), "Disconnected. ");
}

TEST_F(SetupTestDialogTest, BindingKeepsActivityButEmptiesTypedValues)
{
    guarded = dialog;
    const ulvo::Uuid channel(true);
    // Typed while no setup is bound, so the binding below has something to empty.
    dialog->setValue(channel, ulvocom::Var(3, ulvocom::Var::kU16));
    EXPECT_EQ(dialog->currentValue(channel).payload(), 3u);
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&kvt));
    // The type is checked because a payload of 0 could also be a typed zero.
    EXPECT_EQ(dialog->currentValue(channel).type(), 0u);
    EXPECT_FALSE(dialog->isActive(channel));
    EXPECT_FALSE(dialog->createLogButton()->IsEnabled());
    EXPECT_EQ(dialog->page()->grid(ryn::SetupTestPage::kAllInputs)->model()->rowCount(),
              kvt.inputs().count());
    // An empty pointer unbinds the setup, and the grid must drop its rows instead of keeping the
    // old ones.
    dialog->setSetup({});
    EXPECT_EQ(dialog->page()->grid(ryn::SetupTestPage::kAllInputs)->model()->rowCount(), 0);
}

TEST_F(SetupTestDialogTest, MessagesAppendOneLineEachAndOkOnlyHides)
{
    guarded = dialog;
    dialog->Show();
    settle();
    dialog->onCommsMessage(L"Opening COM3", 0);
    // An empty message still takes a line of its own, hence the two line ends in a row in the
    // expected text.
    dialog->onCommsMessage(L"", 2);
    dialog->onCommsMessage(L"Online", 0);
    EXPECT_EQ(dialog->messageLog()->GetValue().utf8_string(), "Opening COM3\n\nOnline\n");
    dialog->accept();
    settle();
    // Fatal on failure, because the lines below go on using the raw pointer.
    ASSERT_TRUE(guarded);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->messageLog()->GetValue().utf8_string(), "Opening COM3\n\nOnline\n");
}

TEST_F(SetupTestDialogThreads, GenericMediatorForOtherSetupsReportsOnTheGuiThreadAndCloseBoxDestroys)
{
    guarded = dialog;
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&kvt));
    EXPECT_FALSE(dialog->isRk99Setup());
    dialog->connectLogger();
    ASSERT_TRUE(dialog->hasMediator());
    EXPECT_NE(dynamic_cast<ryn::GenericEcuMediator*>(dialog->mediator()), nullptr);
    // The mediator reports from its comms thread; the dialog changes on the GUI thread only.
    std::thread comms(
        [mediator = dialog->mediator()]
        {
            mediator->messageSignal(L"Port opened", 0);
            mediator->statusSignal(0x03);
        });
    comms.join();
    // Both signals have been sent once the thread is joined, yet the label is unchanged: no GUI
    // event has run since, and settle below delivers them.
    EXPECT_EQ(dialog->statusLabel()->GetLabel().utf8_string(), "Disconnected");
    settle();
    EXPECT_EQ(dialog->messageLog()->GetValue().utf8_string(), "Port opened\n");
    EXPECT_EQ(dialog->statusLabel()->GetLabel().utf8_string(), "Online; ");
    // Unlike accept, closing destroys the dialog. The deletion is carried out while settle runs,
    // after which guarded reads null.
    dialog->Close(true);
    settle();
    EXPECT_FALSE(guarded);
}

// Lists `entries` for a port kind while it lives.
class ListedPorts
{
public:
    // setKindLister hands back the lister it replaces, which is kept for the destructor. Two
    // instances for the same kind must therefore end in reverse order. The entries are captured by
    // value, so the caller's vector may go away.
    ListedPorts(int kind, std::vector<ulvocom::PortDescriptor> entries)
        : m_kind(kind), m_previous(ulvocom::PortList::setKindLister(kind,
                                                                    [entries](ulvocom::PortList& list)
                                                                    {
                                                                        for (const auto& entry : entries)
                                                                            list.append(entry);
                                                                    }))
    {
    }
    ~ListedPorts() { ulvocom::PortList::setKindLister(m_kind, std::move(m_previous)); }
    // A copy would put the previous lister back a second time.
    ListedPorts(const ListedPorts&) = delete;
    ListedPorts& operator=(const ListedPorts&) = delete;

private:
    int m_kind;
    ulvocom::PortList::Lister m_previous;
};

// The display's own pointer presses the button.
void pressWithPointer(wxWindow* button)
{
    const wxRect area = button->GetScreenRect();
    const wxPoint centre = area.GetPosition() + area.GetSize() / 2;
    ulvo::testing::XTestPointer::moveTo(centre.x, centre.y);
    // The move travels through the display server, so the press waits until the pointer is seen at
    // the centre. A failed wait leaves this helper only; the calling test goes on.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == centre; }));
    ulvo::testing::XTestPointer::press(1);
    ulvo::testing::XTestPointer::release(1);
}

// The only port is a terminal that reads and never answers.
class SilentPort
{
public:
    SilentPort()
    {
        ulvocom::PortDescriptor entry;
        entry.type = ulvocom::kPortKindCom;
        entry.name = L"ttyTEST";
        entry.dev = ulvo::String(m_peer.devicePath());
        // Built here and not in the initializer list because the entry needs the device path of
        // m_peer first.
        m_serial.emplace(ulvocom::kPortKindCom, std::vector<ulvocom::PortDescriptor>{entry});
        SetupTestDialog::setTransactionFactory(
            [] { return ulvocom::EcuTransactionPtr(new ulvocom::EcuSynchronizeCal(0)); });
    }
    // An empty function takes the factory away again, so it does not reach later tests.
    ~SilentPort() { SetupTestDialog::setTransactionFactory({}); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

private:
    ryn::sim::PtyPeer m_peer;
    std::optional<ListedPorts> m_serial;
    // Lists no port of this kind, so adapters plugged into the test machine do not show up beside
    // the terminal.
    ListedPorts m_ftdi{ulvocom::kPortKindFtdi, {}};
};

// Connect Logger pressed with nothing on the only port: the log says so within seconds while the
// connection goes on trying.
TEST_F(SetupTestDialogThreads, ConnectingToAPortWhereNothingAnswersSaysSoWithinSeconds)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    const SilentPort silent;
    guarded = dialog;
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&kvt));
    dialog->Show();
    dialog->Raise();
    settle();
    // Taken before the pointer moves, so the 15 seconds below include the press itself.
    const auto pressed = std::chrono::steady_clock::now();
    pressWithPointer(dialog->connectButton());
    const auto said = [this]
    {
        return dialog->messageLog()->GetValue().Contains(
            L"Nothing has answered on ttyTEST: check that the logger is powered and connected to this port.");
    };
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(said)) << dialog->messageLog()->GetValue();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(15));
    EXPECT_TRUE(dialog->messageLog()->GetValue().Contains(L"Opening Connection on ttyTEST..."));
    // Closed while the connection is still trying, which must not keep the dialog alive.
    dialog->Close(true);
    settle();
    EXPECT_FALSE(guarded);
}

// A connect that nothing answered says so in words when it gives up, and its closed link leaves
// the names without activity marks, however often the dialog is shown again.
TEST_F(SetupTestDialogThreads, AConnectNothingAnsweredSaysSoAndMarksNoNames)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    // Made before the comms thread reads the tick: the identification's bound of 30 s passes in 3.
    const ulvo::testing::FastTicks ticks(10);
    const SilentPort silent;
    // Local to the test, so the dialog that shows it is closed and settled before the body ends.
    ryn::LoggerSetupKvt rk3;
    rk3.newSetup(30);
    guarded = dialog;
    const auto showAgain = [&]
    {
        // As the setup editor's Test Setup does.
        dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&rk3));
        dialog->Show();
        dialog->Raise();
        settle();
    };
    showAgain();
    ryn::SetupTestPage& page = *dialog->page();
    page.tabs()->selectIndex(ryn::SetupTestPage::kOutputs);
    settle();
    const auto names = [&]
    {
        std::vector<std::string> shown;
        ulvo::Model& outputs = *page.grid(ryn::SetupTestPage::kOutputs)->model();
        for (int row = 0; row < outputs.rowCount(); ++row)
            shown.push_back(outputs.text(outputs.index(row, 0), ulvo::RoleText).utf8_string());
        // Sorted, so the comparison does not depend on the order of the rows.
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    const std::vector<std::string> unmarked{"Battery", "CJT"};
    ASSERT_EQ(names(), unmarked);
    pressWithPointer(dialog->connectButton());
    // While the port is open the outputs' inputs are polled: no sample has come yet.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(
        [&] {
            return names() == std::vector<std::string>{"/ Battery", "/ CJT"};
        }))
        << names().front();
    const wxString said = L"Failed to connect. Nothing has answered on ttyTEST: check that the logger is "
                          L"powered and connected to "
                          L"this port.";
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return dialog->messageLog()->GetValue().Contains(said); }))
        << dialog->messageLog()->GetValue();
    // The failure must be put in words; the bare receive timeout may not appear in the log as
    // well.
    EXPECT_FALSE(dialog->messageLog()->GetValue().Contains(L"RX: Timeout"));
    // Pumped and not checked at once, since the marks may go a moment after the message appears.
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return names() == unmarked; })) << names().front();
    EXPECT_EQ(dialog->statusLabel()->GetLabel().utf8_string(), "Disconnected. ");

    pressWithPointer(dialog->FindWindow(wxID_OK));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !dialog->IsShown(); }));
    showAgain();
    // The mediator of the failed attempt is still there after hiding and showing, so its mere
    // presence must not bring the marks back.
    EXPECT_TRUE(dialog->hasMediator());
    EXPECT_EQ(names(), unmarked);
    dialog->Close(true);
    settle();
}

} // namespace
