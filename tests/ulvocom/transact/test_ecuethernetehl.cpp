// The history log transactions through the real engine to an ECU behind the Ethernet link: the
// log travels through the link's file service, the edit lock through register frames.
#include "../engine/engine_files.h"
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "sim/sim_udp_ecu.h"
#include "sim_ecu_services.h"
#include "ulvocom_ecuehltransactions.h"
#include "ulvocom_enginehistorylog.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_option.h"
#include "ulvocom_region.h"
#include "ulvocom_uethernetportadapter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

using namespace std::chrono_literals;

namespace
{

using ryn::sim::SimRegisterEcu;
using NetBytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kHistoryLogFile = 5;
constexpr std::int32_t kNetEditEnable = 0x30;
constexpr std::uint16_t kNetEditCode = 0x5AA5;
const std::string kNetIdentity("TESTECU 1.00A\0\0\0\0\0\0\0\x91", 21);

NetBytes netImage(std::size_t size)
{
    NetBytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = std::uint8_t(i * 29 + 7);
    return image;
}

class EcuEthernetEhlTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        std::copy(kNetIdentity.begin(), kNetIdentity.end(),
                  ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
        services.setEditLock(std::uint32_t(kNetEditEnable), kNetEditCode);
        ecu.attachServices(&services);
        udp.setRawHandler([this](const NetBytes& frame) { return serve(frame); });

        ulvocom::EcuIdentity identity;
        identity.setString("Name", ulvo::String("TESTECU"));
        identity.setString("Version", ulvo::String("1.00A"));
        definition->setIdentity(identity);
        auto region = std::make_unique<ulvocom::Region>(definition.get());
        region->setSized({0, 1, 0}, 0x40, 2);
        definition->addRegion(std::move(region));
        definition->addItem(std::make_unique<ulvocom::Option>(definition.get(), L"EHL Edit Enable",
                                                              ulvocom::EcuDataRef{kNetEditEnable, 2, 0}));
        definition->setSystemConstant(L"HAS_EHL", ulvo::String());

        ulvocom::UEthernetPortDescriptor descriptor;
        descriptor.port = udp.port();
        descriptor.announcementPort = std::uint16_t(45000 + ::getpid() % 2000);
        const auto factory = std::make_shared<ulvocom::UEthernetPortFactory>(
            ulvocom::ConnectionDescription{"Ethernet ECU", 7, 0, 0, 0}, descriptor);
        mediator.ecuObject->setOrt(definition);
        ASSERT_EQ(mediator.ecuObject->connect(&mediator, factory, nullptr), 0);
        mediator.ecuObject->setCalibration(ulvocom::ICalibrationPtr(new ulvocom::Calibration(definition)));
        mediator.ecuObject->setCalibrationSynchronized(true);
    }
    void TearDown() override { mediator.ecuObject->comms().disconnect(); }

    ulvocom::EcuError run(ulvocom::EcuTransaction* transaction)
    {
        EXPECT_TRUE(mediator.runTransaction(ulvocom::EcuTransactionPtr(transaction), caller.signals));
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return caller.outcomes > 0; }, 30s));
        return caller.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : caller.completed.front();
    }
    template<class F>
    auto withEcu(F&& f)
    {
        const std::lock_guard lock(m_mutex);
        return f();
    }

private:
    std::optional<NetBytes> serve(NetBytes frame)
    {
        const std::lock_guard lock(m_mutex);
        while (const std::size_t n = enginetest::registerCommandLength(frame))
        {
            ecu.write(NetBytes(frame.begin(), frame.begin() + std::ptrdiff_t(n)));
            frame.erase(frame.begin(), frame.begin() + std::ptrdiff_t(n));
        }
        NetBytes reply = ecu.read(1 << 16);
        if (reply.empty())
            return std::nullopt;
        return reply;
    }

    // Before the server: its thread, which uses them, ends first.
    std::mutex m_mutex;

protected:
    SimRegisterEcu ecu;
    ryn::sim::SimEcuServices services;
    ryn::sim::SimUdpEcu udp;
    ryn::ecutest::FakeMediator mediator;
    ryn::ecutest::CallerRecord caller;
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    enginetest::TestFolder folder{"ryn_ecuehl_"};
};

TEST_F(EcuEthernetEhlTest, TheDownloadedLogIsSealedWithTheBytesTheEcuHeld)
{
    const NetBytes image = netImage(3000);
    ryn::sim::SimUdpEcu::File file;
    file.data = image;
    udp.setFile(kHistoryLogFile, file);
    const ulvo::String path = folder.file("read.ehl");
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuDownloadEngineHistoryLog> read{
        new ulvocom::EcuDownloadEngineHistoryLog(path)};
    ASSERT_EQ(run(read.get()), 0u);
    ulvocom::EngineHistoryLog saved;
    saved.load(path, ulvocom::EngineHistoryLog::kImageOnly);
    EXPECT_EQ(saved.image(), image);
}

TEST_F(EcuEthernetEhlTest, TheWrittenLogArrivesBetweenUnlockAndRelock)
{
    const NetBytes image = netImage(700);
    ulvocom::EngineHistoryLog log;
    log.setCalibration(ulvocom::CalibrationPtr(new ulvocom::Calibration(definition)));
    log.setData(image.data(), image.size());
    const ulvo::String source = folder.file("source.ehl");
    log.save(source);
    const ulvo::RefCountedGuardedPtr<ulvocom::EcuWriteEngineHistoryLog> write{
        new ulvocom::EcuWriteEngineHistoryLog(source, kNetEditCode)};
    ASSERT_EQ(run(write.get()), 0u);
    EXPECT_EQ(udp.writtenFile(kHistoryLogFile), image);
    withEcu(
        [this]
        {
            EXPECT_EQ(services.lockWrites(), (std::vector<std::uint16_t>{kNetEditCode, 0}));
            EXPECT_FALSE(services.editUnlocked());
            return 0;
        });
}

} // namespace
