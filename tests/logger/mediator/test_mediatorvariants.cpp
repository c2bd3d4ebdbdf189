/*
 * Checks how each kind of mediator turns a port description into a comms factory, and what its
 * owner hears when it cannot. No transaction is run: the tests ask for a factory, narrow it with a
 * cast to the expected kind and read its settings back. Scripted port lists stand for what a
 * search finds, and the recorded calls of the fake user interface show whether a question was
 * asked. The last tests cover closing through the registries and the report of a silent ECU; both
 * check only after draining the GUI queue, through which reports arrive.
 */
#include "mediator_ethernetmediators.h"
#include "mediator_fixture.h"
#include "mediator_mz90mediator.h"
#include "mediator_serialmediators.h"

#include "ulvocom_uethernetportadapter.h"

using namespace mediatortest;

namespace
{

class MediatorVariantsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    // Runs what a test left in the queue while its ui still exists, so that it cannot reach the
    // next test.
    void TearDown() override { drainGuiQueue(); }

    FakeUi ui;
};

// Gives null both for an empty factory and for one of another kind, so one ASSERT_TRUE on the
// result covers both.
template<class Factory>
std::shared_ptr<Factory> as(const std::shared_ptr<ulvocom::CommsFactory>& factory)
{
    return std::dynamic_pointer_cast<Factory>(factory);
}

TEST_F(MediatorVariantsTest, GenericMediatorBuildsTheFactoryOfTheChosenKind)
{
    ulvo::RefCountedGuardedPtr<ryn::GenericEcuMediator> generic(new ryn::GenericEcuMediator);
    Owner owner(*generic);
    // The first argument of port() decides the kind of factory: 0 gives a serial one, 4 an FTDI
    // one and 7, further down, an Ethernet one.
    const auto serial =
        as<ulvocom::comms::SerialPortFactory>(generic->makeFactory(port(0, "COM1", "/dev/ttyS0")));
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->settings(), ulvocom::comms::SerialPortFactory::lineSettings(9600));
    const auto ftdi = as<ulvocom::comms::FtdiPortFactory>(generic->makeFactory(port(4, "ECU", "FT99")));
    ASSERT_TRUE(ftdi);
    EXPECT_EQ(ftdi->device(), "FT99");
    EXPECT_EQ(ftdi->settings().baudRate, 9600u);
    // Kinds the mediator cannot serve give an empty factory and no message; the count of two
    // messages at the end of this test depends on that silence.
    for (const int other : {1, 2, 5, 11})
        EXPECT_FALSE(generic->makeFactory(port(other, "x", "y"))) << other;

    struct Case
    {
        const char* dev;
        const char* host;
        std::uint16_t port;
        std::uint32_t serial;
    };
    // Host, port and serial number come first from the leading fields, then from three or more.
    for (const Case& c :
         {Case{"10.0.0.2;5555;1234;7", "10.0.0.2", 5555, 1234}, Case{"10.0.0.2;5555", "10.0.0.2", 5555, 0},
          Case{"10.0.0.2", "10.0.0.2", 37373, 0}, Case{"10.0.0.2;;1234;7", "10.0.0.2", 1234, 7}})
    {
        const auto ethernet = as<ulvocom::UEthernetPortFactory>(generic->makeFactory(port(7, "ECU", c.dev)));
        ASSERT_TRUE(ethernet) << c.dev;
        EXPECT_EQ(ethernet->descriptor().host, c.host) << c.dev;
        EXPECT_EQ(ethernet->descriptor().port, c.port) << c.dev;
        EXPECT_EQ(ethernet->descriptor().serialNumber, c.serial) << c.dev;
        EXPECT_EQ(ethernet->descriptor().passive, 0);
    }
    // A device text that is no address reaches the owner, never the engine as an exception.
    EXPECT_FALSE(generic->makeFactory(port(7, "ECU", "10.0.0.2;port;1")));
    // Every field after the host is a number here, so it is the size of 300 in the fourth field
    // that gets the text refused.
    EXPECT_FALSE(generic->makeFactory(port(7, "ECU", "10.0.0.2;1;2;300")));
    // One message for each of the two refused texts, and none from the factories made before them.
    ASSERT_EQ(owner.messages.size(), 2u);
    EXPECT_EQ(owner.messages[0], (std::pair<std::string, int>{"Invalid device text: 10.0.0.2;port;1", 3}));
}

TEST_F(MediatorVariantsTest, AGenericMediatorWithOneSerialPortAsksNothing)
{
    // One port over both lists leaves nothing to choose, so the mediator must take it without
    // calling the user interface.
    ScriptedKind ftdi(ulvocom::kPortKindFtdi, {});
    ScriptedKind serial(ulvocom::kPortKindCom, {port(0, "USB Serial", "/dev/ttyUSB3")});
    ulvo::RefCountedGuardedPtr<ryn::GenericEcuMediator> generic(new ryn::GenericEcuMediator);
    const auto factory = as<ulvocom::comms::SerialPortFactory>(generic->commsFactory());
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->device(), "/dev/ttyUSB3");
    EXPECT_EQ(factory->settings().baudRate, 9600u);
    EXPECT_EQ(factory->settings().parity, ulvo::kParityOdd);
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(MediatorVariantsTest, WithNoPortTheSerialMediatorsSayWhatTheyLookedForAndChooseNone)
{
    ScriptedKind ftdi(ulvocom::kPortKindFtdi, {});
    ScriptedKind serial(ulvocom::kPortKindCom, {});
    // Held by their common base so that one loop serves both; each entry of said belongs to the
    // mediator at the same index.
    const ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator> mediators[] = {
        ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator>(new ryn::RK99EcuMediator),
        ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator>(new ryn::GenericEcuMediator)};
    const char* said[] = {"No logger found: this computer has no serial port.",
                          "No logger or ECU found: this computer has no USB serial adapter or serial port, "
                          "and no Ethernet ECU has announced itself on the network."};
    for (std::size_t i = 0; i < std::size(mediators); ++i)
    {
        // A new owner for each mediator, so its message list starts empty and the count of 1 holds
        // for that mediator alone.
        Owner owner(*mediators[i]);
        EXPECT_FALSE(mediators[i]->commsFactory());
        ASSERT_EQ(owner.messages.size(), 1u);
        // A result of 0 from rfind with start 0 means that the message begins with the text. More
        // follows it, of which the next check wants the closing advice.
        EXPECT_EQ(owner.messages[0].first.rfind(said[i], 0), 0u) << owner.messages[0].first;
        EXPECT_NE(owner.messages[0].first.find("power it and try again."), std::string::npos);
        EXPECT_EQ(owner.messages[0].second, ulvocom::CommsMsgError);
    }
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(MediatorVariantsTest, EthernetMediatorsStartFromTheDefaultAddress)
{
    ulvo::RefCountedGuardedPtr<ryn::EthernetEcuMediator> ethernet(new ryn::EthernetEcuMediator);
    auto made =
        as<ulvocom::UEthernetPortFactory>(ethernet->makeEthernetFactory(port(7, "ECU", "10.0.0.3;5555")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->descriptor().host, "127.0.0.1");
    EXPECT_EQ(made->descriptor().port, 37373);
    EXPECT_EQ(made->descriptor().timeoutAllowance, 100);
    // A port of another kind is refused, not treated as an Ethernet port with default values.
    EXPECT_FALSE(ethernet->makeEthernetFactory(port(4, "ECU", "FT1")));

    ethernet->setSchemaLogger(true);
    ulvocom::PortDescriptor fixed = port(7, "Schema logger", "192.168.1.9;5555;1234;7");
    // Now the device text counts: host, serial number 1234 and flags 7 come from its fields, while
    // passive becomes 1 through the schema logger setting.
    ethernet->setPort(ulvocom::PortList::toXml(fixed));
    made = as<ulvocom::UEthernetPortFactory>(ethernet->commsFactory());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->descriptor().host, "192.168.1.9");
    EXPECT_EQ(made->descriptor().serialNumber, 1234u);
    EXPECT_EQ(made->descriptor().flags, 7);
    EXPECT_EQ(made->descriptor().passive, 1);
    EXPECT_TRUE(ui.calls.empty());
    // A text that describes no port leaves no factory held, although the port before it had
    // yielded one.
    ethernet->setPort("no port here");
    EXPECT_FALSE(ethernet->heldFactory());
}

TEST_F(MediatorVariantsTest, WithoutLoadingAnEthernetMediatorMakesAnEmptyDefinitionOfTheIdentity)
{
    ulvo::RefCountedGuardedPtr<ryn::EthernetEcuMediator> ethernet(new ryn::EthernetEcuMediator);
    ulvocom::EcuIdentity identity;
    identity.setString("Name", "LOGGER1");
    // With loading off, findOrt needs no loader hook, and this fixture sets none. The definition
    // it makes carries over the name from the identity.
    ethernet->setLoadOrt(false);
    const ulvocom::OrtPtr made = ethernet->findOrt(identity);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->identity().name(), "LOGGER1");
}

TEST_F(MediatorVariantsTest, Mz90MediatorUsesOnlyItsFtdiPorts)
{
    const auto ftdi = as<ulvocom::comms::FtdiPortFactory>(
        ryn::MZ90CommsMediator::makeFtdiFactory(port(4, "MZ90 1", "FT1")));
    ASSERT_TRUE(ftdi);
    EXPECT_EQ(ftdi->baudRate(), 38400u);
    EXPECT_EQ(ftdi->settings(), ulvocom::comms::FtdiPortFactory::lineSettings(38400));
    // The kind decides, not the name: a serial port is refused even when it is called "MZ90 1".
    EXPECT_FALSE(ryn::MZ90CommsMediator::makeFtdiFactory(port(0, "MZ90 1", "/dev/ttyS0")));

    // The unsuitable logger stands first, so taking the first entry would give FT2. With only one
    // suitable name left, no question is asked.
    ScriptedKind listed(ulvocom::kPortKindFtdi,
                        {port(4, "RK1 Data Logger", "FT2"), port(4, "MZ91 Logger", "FT3")});
    ulvo::RefCountedGuardedPtr<ryn::MZ90CommsMediator> mz90(new ryn::MZ90CommsMediator);
    const auto chosen = as<ulvocom::comms::FtdiPortFactory>(mz90->commsFactory());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->device(), "FT3");
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(MediatorVariantsTest, RegistriesCloseTheLiveMediatorsAndSkipDeadOnes)
{
    ulvo::RefCountedGuardedPtr<ryn::MZ90CommsMediator> first(new ryn::MZ90CommsMediator);
    ulvo::RefCountedGuardedPtr<ryn::MZ90CommsMediator> second(new ryn::MZ90CommsMediator);
    first->registerMediator();
    EXPECT_TRUE(ryn::MZ90CommsMediator::isRegistered(first.get()));
    Owner heard(*second);
    // Destroys a mediator that is still registered, so the close below meets an entry whose object
    // is gone.
    first.reset();
    // The second mediator was never registered by an explicit call, yet it must hear this close.
    // The call also takes it out of the registry, which is checked before the drain and so cannot
    // depend on the queue.
    ryn::MZ90CommsMediator::closeAllConnections();
    EXPECT_FALSE(ryn::MZ90CommsMediator::isRegistered(second.get()));
    drainGuiQueue();
    EXPECT_EQ(heard.closed, 1);
    // An operation of its owner registers it again.
    second->registerMediator();
    EXPECT_TRUE(ryn::MZ90CommsMediator::isRegistered(second.get()));
    second->closeConnection();

    // Ethernet mediators stay registered after a close; dead ones are skipped.
    ulvo::RefCountedGuardedPtr<ryn::EthernetEcuCommsMediator> comms(new ryn::EthernetEcuCommsMediator);
    ulvo::RefCountedGuardedPtr<ryn::EthernetEcuMediator> gone(new ryn::EthernetEcuMediator);
    Owner ethernetHeard(*comms);
    gone.reset();
    // Called on one class and heard by a mediator of the other, so both Ethernet kinds share a
    // registry.
    ryn::EthernetEcuMediator::closeAllConnections();
    drainGuiQueue();
    EXPECT_EQ(ethernetHeard.closed, 1);
    EXPECT_TRUE(ryn::EthernetEcuMediator::isRegistered(comms.get()));
}

// Counts the calls, so that a repeated report can be told from a single one.
class SilentCount : public ryn::SilentEcuHandler
{
public:
    void onEcuSilent() override { ++calls; }
    int calls = 0;
};

TEST_F(MediatorVariantsTest, ASilentEthernetEcuIsReportedToItsOwnerOnce)
{
    // Declared before the mediator, which is given its address, and so destroyed after it.
    SilentCount owner;
    ulvo::RefCountedGuardedPtr<ryn::EthernetEcuCommsMediator> comms(
        new ryn::EthernetEcuCommsMediator(&owner));
    comms->requestCommsError(3, 0x2000);
    comms->requestCommsError(4, 0x10000);
    comms->requestCommsError(5, 0x12000);
    // All three errors are requested before the queue runs, so a report queued for each of them
    // would show as a count above 1.
    drainGuiQueue();
    EXPECT_EQ(owner.calls, 1);
}

} // namespace
