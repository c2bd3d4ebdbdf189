#include "setuptest_dialog.h"
#include "setuptest_page_fixture.h"

#include "gui_pump.h"
#include "mediator_serialmediators.h"
#include "pty_peer.h"
#include "scoped_ulvo_app.h"
#include "x_test_pointer.h"

#include "ulvocom_ecucalxfer.h"
#include "ulvocom_portlist.h"

#include <chrono>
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
        std::uint32_t comms;
        std::uint32_t logger;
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
        kvt.newSetup(25);
    }
    void TearDown() override
    {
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
    dialog->connectLogger();
    EXPECT_FALSE(dialog->hasMediator());
    dialog->updateStatus();
    EXPECT_EQ(dialog->statusLabel()->GetLabel().utf8_string(), "Disconnected. ");
}

TEST_F(SetupTestDialogTest, BindingKeepsActivityButEmptiesTypedValues)
{
    guarded = dialog;
    const ulvo::Uuid channel(true);
    dialog->setValue(channel, ulvocom::Var(3, ulvocom::Var::kU16));
    EXPECT_EQ(dialog->currentValue(channel).payload(), 3u);
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&kvt));
    EXPECT_EQ(dialog->currentValue(channel).type(), 0u);
    EXPECT_FALSE(dialog->isActive(channel));
    EXPECT_FALSE(dialog->createLogButton()->IsEnabled());
    EXPECT_EQ(dialog->page()->grid(ryn::SetupTestPage::kAllInputs)->model()->rowCount(),
              kvt.inputs().count());
    dialog->setSetup({});
    EXPECT_EQ(dialog->page()->grid(ryn::SetupTestPage::kAllInputs)->model()->rowCount(), 0);
}

TEST_F(SetupTestDialogTest, MessagesAppendOneLineEachAndOkOnlyHides)
{
    guarded = dialog;
    dialog->Show();
    settle();
    dialog->onCommsMessage(L"Opening COM3", 0);
    dialog->onCommsMessage(L"", 2);
    dialog->onCommsMessage(L"Online", 0);
    EXPECT_EQ(dialog->messageLog()->GetValue().utf8_string(), "Opening COM3\n\nOnline\n");
    dialog->accept();
    settle();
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
    EXPECT_EQ(dialog->statusLabel()->GetLabel().utf8_string(), "Disconnected");
    settle();
    EXPECT_EQ(dialog->messageLog()->GetValue().utf8_string(), "Port opened\n");
    EXPECT_EQ(dialog->statusLabel()->GetLabel().utf8_string(), "Online; ");
    dialog->Close(true);
    settle();
    EXPECT_FALSE(guarded);
}

// Lists `entries` for a port kind while it lives.
class ListedPorts
{
public:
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
    ListedPorts(const ListedPorts&) = delete;
    ListedPorts& operator=(const ListedPorts&) = delete;

private:
    int m_kind;
    ulvocom::PortList::Lister m_previous;
};

// Connect Logger pressed with nothing on the only port: a terminal that reads and never answers.
// The log says so within seconds while the connection goes on trying.
TEST_F(SetupTestDialogThreads, ConnectingToAPortWhereNothingAnswersSaysSoWithinSeconds)
{
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    ryn::sim::PtyPeer silent;
    ulvocom::PortDescriptor entry;
    entry.type = ulvocom::kPortKindCom;
    entry.name = L"ttyTEST";
    entry.dev = ulvo::String(silent.devicePath());
    const ListedPorts serial(ulvocom::kPortKindCom, {entry});
    const ListedPorts ftdi(ulvocom::kPortKindFtdi, {});
    SetupTestDialog::setTransactionFactory(
        [] { return ulvocom::EcuTransactionPtr(new ulvocom::EcuSynchronizeCal(0)); });
    guarded = dialog;
    dialog->setSetup(ulvo::GuardedPtr<ryn::LoggerSetup>(&kvt));
    dialog->Show();
    dialog->Raise();
    settle();
    const wxRect button = dialog->connectButton()->GetScreenRect();
    const wxPoint centre = button.GetPosition() + button.GetSize() / 2;
    ulvo::testing::XTestPointer::moveTo(centre.x, centre.y);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == centre; }));
    const auto pressed = std::chrono::steady_clock::now();
    ulvo::testing::XTestPointer::press(1);
    ulvo::testing::XTestPointer::release(1);
    const auto said = [this]
    {
        return dialog->messageLog()->GetValue().Contains(
            L"Nothing has answered on ttyTEST: check that the logger is powered and connected to this port.");
    };
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil(said)) << dialog->messageLog()->GetValue();
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(15));
    EXPECT_TRUE(dialog->messageLog()->GetValue().Contains(L"Opening Connection on ttyTEST..."));
    dialog->Close(true);
    settle();
    EXPECT_FALSE(guarded);
    SetupTestDialog::setTransactionFactory({});
}

} // namespace
