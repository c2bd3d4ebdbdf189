// Every kind of mediator opens its link through the factory it chose, over a pseudo-terminal to
// a simulated register ECU or loopback UDP to a simulated Ethernet ECU, and closes it in order.
#include "engine_sim.h"
#include "mediator_ethernetmediators.h"
#include "mediator_fixture.h"
#include "mediator_mz90mediator.h"
#include "mediator_serialmediators.h"
#include "sim/sim_udp_ecu.h"

#include "ulvocom_comms.h"

using namespace mediatortest;
using ulvo::testing::runEventLoopUntil;

namespace
{

class MediatorLinkTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void TearDown() override { drainGuiQueue(); }

    // Connects as the connect transaction would, then closes; answers what the owner heard.
    void openAndClose(ryn::BasicEcuMediator& mediator)
    {
        // Connected before the link opens, so that the first status cannot be missed.
        Owner owner(mediator);
        const std::shared_ptr<ulvocom::CommsFactory> factory = mediator.commsFactory();
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // mediator.
        ASSERT_TRUE(factory);
        // A result of 0 means only that connecting has begun. The open status arrives later, so
        // the loop has to run until the owner hears it.
        ASSERT_EQ(mediator.ecu()->comms().connect(&mediator, factory), 0);
        ASSERT_TRUE(runEventLoopUntil([&] { return !owner.statuses.empty(); }));
        EXPECT_TRUE(owner.statuses.front() & ulvocom::commsstatus::kOpen);
        mediator.closeConnection();
        // With an open link the close is still under way when the call returns; it ends with the
        // closed report.
        EXPECT_TRUE(mediator.closing());
        ASSERT_TRUE(runEventLoopUntil([&] { return owner.closed > 0; }));
        // Lets whatever is queued behind the first closed report run before the final state is
        // checked.
        drainGuiQueue();
        EXPECT_FALSE(mediator.closing());
        EXPECT_FALSE(mediator.ecu()->comms().isOpen());
        EXPECT_TRUE(ui.calls.empty());
    }

    FakeUi ui;
    enginetest::SimLine line;
};

TEST_F(MediatorLinkTest, SerialMediatorsOpenAndCloseOverTheirPort)
{
    // Scripted as empty so that adapters plugged into the test machine cannot add entries of this
    // kind. A second port would bring up the question that openAndClose checks was not asked.
    ScriptedKind ftdi(ulvocom::kPortKindFtdi, {});
    ScriptedKind serial(ulvocom::kPortKindCom, {port(0, "Simulated ECU", line.peer.devicePath().c_str())});
    // The temporary pointer lives until the end of the statement and so keeps the mediator alive
    // during the call. The next mediator opens the same device, which this one must have given
    // back.
    openAndClose(*ulvo::RefCountedGuardedPtr<ryn::RK99EcuMediator>(new ryn::RK99EcuMediator));
    openAndClose(*ulvo::RefCountedGuardedPtr<ryn::GenericEcuMediator>(new ryn::GenericEcuMediator));
}

TEST_F(MediatorLinkTest, EthernetMediatorsOpenAndCloseOverLoopback)
{
    ryn::sim::SimUdpEcu ecu;
    // The port number is asked from the running simulator rather than fixed, so the text must be
    // built after it has started.
    const std::string dev = "127.0.0.1;" + std::to_string(ecu.port()) + ";4711;1";
    const ulvo::String fixed = ulvocom::PortList::toXml(port(7, "Simulated ECU", dev.c_str()));
    ulvo::RefCountedGuardedPtr<ryn::EthernetEcuMediator> ethernet(new ryn::EthernetEcuMediator);
    // The port is set directly as XML, so no list has to be scripted and no choice is asked for.
    ethernet->setPort(fixed);
    openAndClose(*ethernet);
    ulvo::RefCountedGuardedPtr<ryn::EthernetEcuCommsMediator> comms(new ryn::EthernetEcuCommsMediator);
    comms->setPort(fixed);
    openAndClose(*comms);
}

TEST_F(MediatorLinkTest, WaitingCloseStopsTheLinkBeforeItReturns)
{
    ScriptedKind serial(ulvocom::kPortKindCom, {port(0, "Simulated ECU", line.peer.devicePath().c_str())});
    ulvo::RefCountedGuardedPtr<ryn::RK99EcuMediator> rk99(new ryn::RK99EcuMediator);
    Owner owner(*rk99);
    ASSERT_EQ(rk99->ecu()->comms().connect(rk99.get(), rk99->commsFactory()), 0);
    // Called straight after connect, without waiting for an open status, so the close has to cope
    // with a link that may still be starting.
    rk99->closeConnectionAndWait();
    EXPECT_FALSE(rk99->ecu()->comms().isOpen());
    // The link is already down when the call returns, but the owner's report still comes through
    // the event loop.
    ASSERT_TRUE(runEventLoopUntil([&] { return owner.closed > 0; }));
}

} // namespace
