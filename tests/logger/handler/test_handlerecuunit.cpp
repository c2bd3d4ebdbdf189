// The handler's ECU unit commands through the real Ethernet ECU link to the simulated unit.
#include "handler_fixture.h"

#include "engine_sim.h"
#include "sim/sim_udp_ecu.h"

#include "eculoggers_ethernetecucomms.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_portlist.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kEraseCommand = 2;
constexpr std::uint8_t kSchemaSetupFile = 10;

// Links to the simulated unit at its loopback port, as a found Ethernet logger does.
class SimulatedUnit : public ryn::LoggerFactory
{
public:
    explicit SimulatedUnit(const ulvo::String& description)
        : LoggerFactory(L"Simulated ECU", description, description)
    {
    }
    std::unique_ptr<ryn::LoggerComms> createComms() const override
    {
        auto comms = std::make_unique<ryn::EthernetEcuComms>(ulvo::RCPtr<const ryn::LoggerFactory>(this));
        comms->setTarget(binding());
        return comms;
    }
    ryn::LoggerIconName icon() const override { return {L"connect.png", true}; }
};

class HandlerEcuUnitTest : public LoggerHandlerTest
{
protected:
    void SetUp() override
    {
        LoggerHandlerTest::SetUp();
        const std::string identity("TESTECU 1.00A\0\0\0\0\0\0\0\x91", 21);
        std::copy(identity.begin(), identity.end(),
                  m_registers.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
        udp.setRawHandler([this](const Bytes& frame)
                          { return enginetest::serveRegisterFrame(m_registers, m_registersLock, frame); });
        found = {ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedUnit(description()))};
    }

    // A schema logger: the device text's fourth field is 3.
    ulvo::String description() const
    {
        ulvocom::PortDescriptor port;
        port.type = 7;
        port.name = L"Simulated ECU";
        port.dev = ulvo::fromUtf8(("127.0.0.1;" + std::to_string(udp.port()) + ";4711;3").c_str());
        port.ecuFlag = true;
        return ulvocom::PortList::toXml(port);
    }
    std::size_t erasesOf(std::uint8_t type)
    {
        std::size_t count = 0;
        for (const Bytes& request : udp.requests())
            count +=
                request[0] == 0xFB && request.size() > 9 && request[8] == kEraseCommand && request[9] == type;
        return count;
    }
    // Pumps until the handler is idle, for as long as the unit's exchanges take.
    bool waitLong()
    {
        for (int i = 0; i < 12 && handler->busy(); ++i)
            waitIdle();
        return !handler->busy();
    }

    // Before the unit: its server thread uses them until the unit is gone.
    std::mutex m_registersLock;
    ryn::sim::SimRegisterEcu m_registers;
    ryn::sim::SimUdpEcu udp;
};

TEST_F(HandlerEcuUnitTest, ErasingTheEnhancedLogSetupErasesTheUnitsSetupFile)
{
    ryn::sim::SimUdpEcu::File setup;
    setup.data = Bytes(600, 0x5A);
    udp.setFile(kSchemaSetupFile, setup);
    ModalAnswers answers([](wxDialog*) { return wxID_OK; });
    ASSERT_TRUE(handler->eraseEnhancedEcuLogSetup()) << seenText(answers.seen);
    ASSERT_TRUE(waitLong());
    EXPECT_EQ(erasesOf(kSchemaSetupFile), 1u) << seenText(answers.seen);
    EXPECT_TRUE(udp.writtenFile(kSchemaSetupFile).empty());
    EXPECT_NE(ulvo::gui::wx::NotificationController::instance().find("Success"), nullptr)
        << seenText(answers.seen);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

// The unit refuses the erase: no success is claimed and the setup stays.
TEST_F(HandlerEcuUnitTest, ARefusedEraseEndsFailedAndKeepsTheSetup)
{
    ryn::sim::SimUdpEcu::File setup;
    setup.data = Bytes(600, 0x5A);
    udp.setFile(kSchemaSetupFile, setup);
    udp.setStatus(kEraseCommand, 1);
    ModalAnswers answers([](wxDialog*) { return wxID_OK; });
    ASSERT_TRUE(handler->eraseEnhancedEcuLogSetup());
    ASSERT_TRUE(waitLong());
    EXPECT_EQ(erasesOf(kSchemaSetupFile), 1u);
    EXPECT_EQ(udp.writtenFile(kSchemaSetupFile), setup.data);
    EXPECT_EQ(ulvo::gui::wx::NotificationController::instance().find("Success"), nullptr);
    ASSERT_NE(handler->currentProgressDialog(), nullptr);
    EXPECT_EQ(handler->currentProgressDialog()->headerIconName(), L"error.48x48.png");
}

} // namespace
