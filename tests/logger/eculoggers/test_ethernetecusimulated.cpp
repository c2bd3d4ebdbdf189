// The Ethernet ECU link end to end: the real engine connects to the simulated Ethernet ECU, whose
// register frames identify it and whose file service keeps the unit's numbered files.
#include "eculoggers_ethernetecucomms.h"

#include "ulvo_fs_query.h"
#include "ulvo_tempfile.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_portlist.h"

#include "console_app.h"
#include "engine_sim.h"
#include "sim/sim_udp_ecu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>

namespace
{

using ryn::LoggerResult;
using Level = ulvo::logging::Level;
using Bytes = std::vector<std::uint8_t>;

class SimulatedFactory : public ryn::LoggerFactory
{
public:
    explicit SimulatedFactory(const ulvo::String& description)
        : LoggerFactory(L"Simulated ECU", description, description)
    {
    }
    std::unique_ptr<ryn::LoggerComms> createComms() const override { return nullptr; }
    ryn::LoggerIconName icon() const override { return {}; }
};

Bytes pattern(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(seed + i * 31);
    return bytes;
}

class EthernetEcuSimulatedTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        const std::string identity("TESTECU 1.00A\0\0\0\0\0\0\0\x91", 21);
        std::copy(identity.begin(), identity.end(),
                  m_registers.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
        udp.setRawHandler([this](const Bytes& frame) { return serveRegisters(frame); });
    }

    ulvo::String description() const
    {
        ulvocom::PortDescriptor port;
        port.type = 7;
        port.name = L"Simulated ECU";
        port.dev = ulvo::fromUtf8(("127.0.0.1;" + std::to_string(udp.port()) + ";4711;3").c_str());
        port.ecuFlag = true;
        return ulvocom::PortList::toXml(port);
    }
    void offer(std::uint8_t type, const Bytes& data)
    {
        ryn::sim::SimUdpEcu::File file;
        file.data = data;
        udp.setFile(type, file);
    }
    // The unit's logger files whose size was asked, in order.
    std::vector<int> typesRead()
    {
        std::vector<int> types;
        for (const Bytes& request : udp.requests())
            if (request[0] == 0xFB && request.size() > 9 && request[8] == 0 && request[9] >= 10 &&
                request[9] <= 14)
                types.push_back(request[9]);
        return types;
    }

    std::mutex m_registersLock;
    ryn::sim::SimRegisterEcu m_registers;
    ryn::sim::SimUdpEcu udp;

private:
    std::optional<Bytes> serveRegisters(Bytes frame)
    {
        const std::lock_guard lock(m_registersLock);
        while (const std::size_t n = enginetest::registerCommandLength(frame))
        {
            m_registers.write(Bytes(frame.begin(), frame.begin() + std::ptrdiff_t(n)));
            frame.erase(frame.begin(), frame.begin() + std::ptrdiff_t(n));
        }
        Bytes reply = m_registers.read(1 << 16);
        if (reply.empty())
            return std::nullopt;
        return reply;
    }
};

struct Outcome
{
    explicit Outcome(ryn::EthernetEcuComms& comms)
    {
        comms.logSignal.connect([this](const ulvo::String& line, Level level)
                                { logs.emplace_back(line.utf8_string(), level); });
        comms.resultSignal.connect([this](const LoggerResult& result) { code = result.code(); });
    }
    bool wait() const
    {
        return ulvo::testing::runEventLoopUntil([this] { return code >= 0; }, std::chrono::seconds(60));
    }
    bool logged(const std::string& line, Level level) const
    {
        return std::find(logs.begin(), logs.end(), std::make_pair(line, level)) != logs.end();
    }
    std::vector<std::pair<std::string, Level>> logs;
    int code = -1;
};

TEST_F(EthernetEcuSimulatedTest, AUnitWithoutARunListEndsWellWithAnEmptyList)
{
    ryn::EthernetEcuComms comms(ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description())));
    comms.setTarget(description());
    Outcome outcome(comms);
    ASSERT_TRUE(comms.readLogRunList());
    comms.start();
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.code, LoggerResult::Success);
    EXPECT_TRUE(outcome.logged("Logger does not support log run list.", Level::Error));
    EXPECT_TRUE(comms.logRunList().runs.empty());
}

TEST_F(EthernetEcuSimulatedTest, ASchemaDownloadWithoutRunsReadsTheWholeLogAndAFailedConversionLeavesNothing)
{
    for (const std::uint8_t type : {10, 11, 12, 14})
        offer(type, pattern(512 * 2 + 40, type));
    ryn::EthernetEcuComms comms(ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description())));
    comms.setTarget(description());
    Outcome outcome(comms);
    const ulvo::String destination = ulvo::fs::makeTempFileName(L"ethdownload");
    ASSERT_TRUE(comms.downloadLog(destination, 0, {}));
    comms.start();
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(typesRead(), (std::vector<int>{12, 14, 10, 11}));
    // The files are no logger's: the conversion refuses them.
    EXPECT_EQ(outcome.code, LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("Processing Data (KPD)", Level::Info));
    EXPECT_FALSE(ulvo::fs::exists(destination));
}

} // namespace
