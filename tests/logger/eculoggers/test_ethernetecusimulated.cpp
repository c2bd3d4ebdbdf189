// The Ethernet ECU link end to end: the real engine connects to the simulated Ethernet ECU, whose
// register frames identify it and whose file service keeps the unit's numbered files.
#include "eculoggers_ethernetecucomms.h"

#include "ulvo_fs_query.h"
#include "ulvo_tempfile.h"
#include "ulvocom_calibration.h"
#include "ulvocom_enginehistorylog.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_portlist.h"
#include "ulvocom_region.h"

#include "console_app.h"
#include "engine_sim.h"
#include "kpd_sim_fixture.h"
#include "scoped_umask.h"
#include "sim/sim_ecu_services.h"
#include "sim/sim_udp_ecu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>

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

std::set<std::string> temporaryFiles()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ulvo::fs::tempPath().utf8_string()))
        names.insert(entry.path().filename().string());
    return names;
}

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
    // A link's engine posts its end to the GUI thread as the link goes.
    void TearDown() override { ulvo::testing::runEventLoopFor(std::chrono::milliseconds(50)); }

    // The device text's last field is the formats number: odd for a schema logger.
    ulvo::String description(const char* formats = "3") const
    {
        ulvocom::PortDescriptor port;
        port.type = 7;
        port.name = L"Simulated ECU";
        port.dev = ulvo::fromUtf8(("127.0.0.1;" + std::to_string(udp.port()) + ";4711;" + formats).c_str());
        port.ecuFlag = true;
        return ulvocom::PortList::toXml(port);
    }
    void offerFile(std::uint8_t type, const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        offer(type, Bytes(std::istreambuf_iterator<char>(in), {}));
    }
    // The first request for each block of the log data file, as block indexes in order.
    std::vector<std::uint32_t> logBlocksRead()
    {
        std::vector<std::uint32_t> blocks;
        for (const Bytes& request : udp.requests())
            if (request[0] == 0xFB && request.size() > 13 && (request[8] == 1 || request[8] == 7) &&
                request[9] == 11)
                blocks.push_back(
                    std::uint32_t(request[10] | request[11] << 8 | request[12] << 16 | request[13] << 24));
        return blocks;
    }
    void offer(std::uint8_t type, const Bytes& data)
    {
        ryn::sim::SimUdpEcu::File file;
        file.data = data;
        udp.setFile(type, file);
    }
    // Three small files and a data file of 200 blocks; the unit falls silent after that many bursts.
    void serveThenFallSilent(int afterBursts)
    {
        for (const std::uint8_t type : {10, 12, 14})
            offer(type, pattern(600, type));
        offer(11, pattern(512 * 200, 11));
        udp.setBurstPlan(
            [this, afterBursts](std::vector<ryn::sim::SimUdpEcu::BurstReply>& replies)
            {
                if (++bursts > afterBursts)
                {
                    replies.clear();
                    udp.setSilent(true);
                }
            });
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

    // Before the unit: its server thread counts into it until the unit is gone.
    std::atomic<int> bursts{0};
    std::mutex m_registersLock;
    ryn::sim::SimRegisterEcu m_registers;
    ryn::sim::SimUdpEcu udp;

private:
    std::optional<Bytes> serveRegisters(Bytes frame)
    {
        return enginetest::serveRegisterFrame(m_registers, m_registersLock, std::move(frame));
    }
};

// Guarded: a link may still report after the test let go of this record.
struct EthernetOutcome : ulvo::GuardedObject
{
    explicit EthernetOutcome(ryn::EthernetEcuComms& comms)
    {
        comms.logSignal.connect(this, [this](const ulvo::String& line, Level level)
                                { logs.emplace_back(line.utf8_string(), level); });
        comms.resultSignal.connect(this, [this](const LoggerResult& result) { code = result.code(); });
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
    EthernetOutcome outcome(comms);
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
    EthernetOutcome outcome(comms);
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

// The unit falls silent while a file is on its way; the user's stop ends the download.
TEST_F(EthernetEcuSimulatedTest, AStopWhileTheUnitIsSilentMidDownloadLeavesNothingAtTheDestination)
{
    serveThenFallSilent(4);
    ryn::EthernetEcuComms comms(ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description())));
    comms.setTarget(description());
    EthernetOutcome outcome(comms);
    const ulvo::String destination = ulvo::fs::makeTempFileName(L"ethdownload");
    ASSERT_TRUE(comms.downloadLog(destination, 0, {}));
    comms.start();
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return bursts > 4; }, std::chrono::seconds(30)));
    ulvo::testing::runEventLoopFor(std::chrono::milliseconds(200));
    comms.stop();
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.code, LoggerResult::Aborted);
    EXPECT_TRUE(outcome.logged("Operation aborted.", Level::Warning));
    EXPECT_FALSE(outcome.logged("Processing Log", Level::Info));
    EXPECT_FALSE(ulvo::fs::exists(destination));
}

// Nobody stops it: the unit falls silent after the data file's first burst (three small files of
// two bursts came first), the read gives up and the download fails.
TEST_F(EthernetEcuSimulatedTest, AUnitSilentMidDownloadFailsTheDownloadAndLeavesNothingBehind)
{
    serveThenFallSilent(7);
    ryn::EthernetEcuComms comms(ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description())));
    comms.setTarget(description());
    EthernetOutcome outcome(comms);
    const std::set<std::string> before = temporaryFiles();
    const ulvo::String destination = ulvo::fs::makeTempFileName(L"ethdownload");
    ASSERT_TRUE(comms.downloadLog(destination, 0, {}));
    comms.start();
    ASSERT_TRUE(outcome.wait());
    EXPECT_GT(bursts, 7);
    EXPECT_EQ(outcome.code, LoggerResult::Failed);
    EXPECT_TRUE(outcome.logged("Failed: RX: Timeout", Level::Error));
    EXPECT_FALSE(outcome.logged("Processing Data (KPD)", Level::Info));
    EXPECT_FALSE(ulvo::fs::exists(destination));
    EXPECT_EQ(temporaryFiles(), before);
}

TEST_F(EthernetEcuSimulatedTest, ChosenRunsAreReadFromTheRunListInTheirOrderAndConverted)
{
    kpdtest::SimRun sim;
    kpdtest::KpdSetupBuilder setup;
    setup.pageSize = 512;
    setup.triggers = {0};
    setup.resolution = 1000;
    kpdtest::KpdTable table;
    table.groups = {{1, 0, {kpdtest::channel("x", 2)}}};
    setup.tables = {table};
    ryn::kps::FakeLogger& logger =
        sim.load(setup, 256, false, [](const std::string&, std::uint64_t t) { return t; });
    for (int run = 0; run < 8; ++run)
    {
        ASSERT_EQ(logger.start(), 0);
        ASSERT_EQ(logger.run(600 + 100 * std::uint64_t(run)), 0);
        ASSERT_EQ(logger.stop(), 0);
    }
    ASSERT_EQ(logger.saveRunList(kpdtest::text(sim.runList)), 0);
    ryn::kps::RunRecord runs[64];
    std::uint32_t count = 0;
    ASSERT_EQ(logger.listRuns(runs, count), 0);
    ASSERT_EQ(count, 8u);
    offerFile(13, sim.runList);
    offerFile(11, sim.memory);
    offerFile(10, sim.setupFile);
    offerFile(14, sim.setupFile);
    offer(12, Bytes{'S', 'e', 'r', 'i', 'a', 'l', '=', '4', '7', '1', '1', '\n'});

    ryn::EthernetEcuComms comms(ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description())));
    comms.setTarget(description());
    EthernetOutcome outcome(comms);
    const ulvo::String destination = ulvo::fs::makeTempFileName(L"ethdownload");
    ASSERT_TRUE(comms.downloadLog(destination, 0, {7, 2, 8}));
    comms.start();
    ASSERT_TRUE(outcome.wait());
    // Run 8 is no position in the list of eight: two run reads.
    EXPECT_EQ(typesRead(), (std::vector<int>{12, 14, 10, 13, 11, 11}));
    const std::vector<std::uint32_t> blocks = logBlocksRead();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front(), runs[7].start / 512);
    const auto second = std::find(blocks.begin(), blocks.end(), std::uint32_t(runs[2].start / 512));
    ASSERT_NE(second, blocks.end());
    EXPECT_TRUE(
        std::all_of(blocks.begin(), second, [&](std::uint32_t b) { return b >= runs[7].start / 512; }));
    EXPECT_EQ(outcome.code, LoggerResult::Success);
    EXPECT_TRUE(ulvo::fs::isRegularFile(destination));
}

// A standard unit whose definition has a history log: the write opens and closes its edit lock.
class EthernetEcuHistoryTest : public EthernetEcuSimulatedTest
{
protected:
    static constexpr std::uint8_t kHistoryLogFile = 5;
    static constexpr std::int32_t kEditEnable = 0x30;
    static constexpr std::uint16_t kEditCode = 0x5AA5;

    void SetUp() override
    {
        EthernetEcuSimulatedTest::SetUp();
        services.setEditLock(std::uint32_t(kEditEnable), kEditCode);
        {
            // The unit's server thread already answers with these registers.
            const std::lock_guard lock(m_registersLock);
            m_registers.attachServices(&services);
            // What the link's calibration read downloads: the one region of the definition.
            m_registers.calibration() =
                Bytes(m_registers.memory().begin(), m_registers.memory().begin() + 0x40);
        }
        ulvocom::EcuIdentity identity;
        identity.setString("Name", ulvo::String("TESTECU"));
        identity.setString("Version", ulvo::String("1.00A"));
        definition->setIdentity(identity);
        auto region = std::make_unique<ulvocom::Region>(definition.get());
        region->setSized({0, 1, 0}, 0x40, 2);
        definition->addRegion(std::move(region));
        definition->addItem(std::make_unique<ulvocom::Option>(definition.get(), L"EHL Edit Enable",
                                                              ulvocom::EcuDataRef{kEditEnable, 2, 0}));
        definition->setSystemConstant(L"HAS_EHL", ulvo::String());
        ulvocom::setOrtLoaderHook([](void* context, const ulvocom::EcuIdentity&)
                                  { return *static_cast<ulvocom::OrtPtr*>(context); },
                                  &definition);
    }
    void TearDown() override
    {
        EthernetEcuSimulatedTest::TearDown();
        ulvocom::setOrtLoaderHook(nullptr, nullptr);
        // The unit's server thread outlives these members.
        const std::lock_guard lock(m_registersLock);
        m_registers.attachServices(nullptr);
    }
    static std::vector<std::string> historyTemporaries()
    {
        std::vector<std::string> names;
        for (const std::string& name : temporaryFiles())
            if (name.rfind("ethehl", 0) == 0)
                names.push_back(name);
        return names;
    }

    ryn::sim::SimEcuServices services;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
};

TEST_F(EthernetEcuHistoryTest, TheWrittenLogReachesTheUnitInsideItsEditLock)
{
    const Bytes image = pattern(700, 3);
    ulvocom::EngineHistoryLog log;
    log.setCalibration(ulvocom::CalibrationPtr(new ulvocom::Calibration(definition)));
    log.setData(image.data(), image.size());
    const ulvo::String source = ulvo::fs::makeTempFileName(L"ethsource");
    log.save(source);
    const std::set<std::string> before = temporaryFiles();

    ryn::EthernetEcuComms comms(
        ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description("2"))));
    comms.setTarget(description("2"));
    EthernetOutcome outcome(comms);
    // The link combines the caller's value with its mask into the unit's unlock code.
    ASSERT_TRUE(comms.writeEngineHistoryLog(source, kEditCode ^ ryn::EthernetEcuComms::kEngineHistoryMask));
    comms.start();
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.logs);
    EXPECT_TRUE(outcome.logged("Write Engine History Log...", Level::Info));
    EXPECT_EQ(udp.writtenFile(kHistoryLogFile), image);
    {
        const std::lock_guard lock(m_registersLock);
        EXPECT_EQ(services.lockWrites(), (std::vector<std::uint16_t>{kEditCode, 0}));
        EXPECT_FALSE(services.editUnlocked());
    }
    EXPECT_TRUE(ulvo::fs::isRegularFile(source));
    EXPECT_EQ(temporaryFiles(), before);
    ulvo::fs::deleteFile(source);
}

TEST_F(EthernetEcuHistoryTest, ACalibrationDownloadReadsTheUnitsCalibrationAndASchemaLoggerHasNone)
{
    ryn::EthernetEcuComms schema(
        ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description("3"))));
    schema.setTarget(description("3"));
    EXPECT_FALSE(schema.downloadCalibration());
    EXPECT_EQ(schema.calibration(), nullptr);

    // Bytes that differ from a new calibration's.
    const Bytes held = pattern(0x40, 5);
    {
        const std::lock_guard lock(m_registersLock);
        m_registers.calibration() = held;
    }
    ryn::EthernetEcuComms comms(
        ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description("2"))));
    comms.setTarget(description("2"));
    EthernetOutcome outcome(comms);
    ASSERT_TRUE(comms.downloadCalibration());
    comms.start();
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.logs);
    ulvocom::ICalibration* read = comms.calibration();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->definition(), definition.get());
    Bytes bytes;
    Bytes flags;
    ASSERT_TRUE(read->readBytes({0, 0x40, 0}, bytes, flags));
    EXPECT_EQ(bytes, held);
}

// Saved as a new file of the user's would be, not with the 0600 of its temporary copy.
TEST_F(EthernetEcuHistoryTest, TheDownloadedLogHoldsWhatTheUnitHeldWithThePermissionsTheUmaskGives)
{
    const ScopedUmask umask(027);
    const Bytes image = pattern(3000, 9);
    offer(kHistoryLogFile, image);
    const ulvo::String destination = ulvo::fs::makeTempFileName(L"ethdestination");
    ryn::EthernetEcuComms comms(
        ulvo::RCPtr<const ryn::LoggerFactory>(new SimulatedFactory(description("2"))));
    comms.setTarget(description("2"));
    EthernetOutcome outcome(comms);
    ASSERT_TRUE(comms.downloadEngineHistoryLog(destination));
    comms.start();
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.code, LoggerResult::Success) << ::testing::PrintToString(outcome.logs);
    ulvocom::EngineHistoryLog saved;
    saved.load(destination, ulvocom::EngineHistoryLog::kImageOnly);
    EXPECT_EQ(saved.image(), image);
    EXPECT_EQ(ScopedUmask::modeOf(destination.utf8_string()), 0640u);
    EXPECT_EQ(historyTemporaries(), std::vector<std::string>{});
    ulvo::fs::deleteFile(destination);
}

} // namespace
