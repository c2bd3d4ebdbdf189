// Calibration writes against the simulated register ECU that are judged by what its
// non-volatile memory holds after a power cycle, not by what the program believes.
#include "../engine/engine_sim.h"
#include "console_app.h"
#include "ecu/fake_mediator.h"
#include "sim/sim_udp_ecu.h"
#include "ulvocom_ecucalwrite.h"
#include "ulvocom_ecucalxfer.h"
#include "ulvocom_ecuconnect.h"
#include "ulvocom_ecuvaluetransactions.h"
#include "ulvocom_identifyrequest.h"
#include "ulvocom_logmap.h"
#include "ulvocom_option.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"
#include "ulvocom_uethernetportadapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>

#include <unistd.h>

using namespace std::chrono_literals;

namespace
{

using ryn::ecutest::CallerRecord;
using ryn::ecutest::FakeMediator;
using ryn::sim::SimRegisterEcu;
using ulvocom::EcuError;
using ulvocom::EcuTransactionPtr;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kNvRegionSize = 0x40;
constexpr std::int32_t kNvChecksumWord = 0x1F60;
constexpr std::uint32_t kNvPctl = 0x1F30;
constexpr std::uint32_t kNvPack = 0x1F31;
constexpr std::int32_t kNvStatProgEe = 0x1F32;
// Where the writes of the image start (the extended form carries powers of two up to 16 bytes),
// and last the program-control write that commits it.
const std::uint32_t kNvWrittenBlocks[] = {0x00, 0x10, 0x20, 0x30, 0x38, 0x3C, 0x3E, kNvPctl};

// Two options of the calibration; a later version of the definition moved them.
struct NvLayout
{
    const char* version;
    std::int32_t idleTarget;
    std::int32_t fuelTrim;
};
constexpr NvLayout kNvEcuLayout{"1.00A", 0x04, 0x10};
constexpr NvLayout kNvOtherLayout{"1.00B", 0x08, 0x20};
const Bytes kNvIdleDefault{0xE8, 0x03};
const Bytes kNvTrimDefault{0x80};

ulvocom::OrtPtr nvDefinition(const NvLayout& layout = kNvEcuLayout)
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    ulvocom::EcuIdentity identity;
    identity.setString("Name", ulvo::String("ECUNAME1"));
    identity.setString("Version", ulvo::String(layout.version));
    definition->setIdentity(identity);
    definition->setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
    auto region = std::make_unique<ulvocom::Region>(definition.get());
    region->setSized({0, 1, 0}, kNvRegionSize, 2);
    region->setChecksumSource({kNvChecksumWord, 2, 0});
    definition->addRegion(std::move(region));
    definition->ecuRegister(0).setDataRef({std::int32_t(kNvPctl), 1, 0});
    definition->ecuRegister(1).setDataRef({std::int32_t(kNvPack), 1, 0});
    definition->addItem(std::make_unique<ulvocom::Parameter>(definition.get(), L"Stat Prog EE",
                                                             ulvocom::EcuDataRef{kNvStatProgEe, 1, 0}));
    auto idle = std::make_unique<ulvocom::Option>(definition.get(), L"Idle Target",
                                                  ulvocom::EcuDataRef{layout.idleTarget, 2, 0});
    idle->setDefaultBytes(kNvIdleDefault);
    definition->addItem(std::move(idle));
    auto trim = std::make_unique<ulvocom::Option>(definition.get(), L"Fuel Trim",
                                                  ulvocom::EcuDataRef{layout.fuelTrim, 1, 0});
    trim->setDefaultBytes(kNvTrimDefault);
    definition->addItem(std::move(trim));
    return definition;
}

// Six password characters inside the region, the status item and the map the secure request
// writes through; only a few bytes of the region stay readable while the ECU is locked.
constexpr std::int32_t kNvPassword = 0x30;
constexpr std::uint32_t kNvSecStat = 0x1F40;
const ulvocom::EcuDataRef kNvUnsecurePage{0x10, 8, 0};

ulvocom::OrtPtr securedNvDefinition()
{
    ulvocom::OrtPtr definition = nvDefinition();
    definition->security().setEnabled(true);
    for (std::int32_t i = 0; i < 6; ++i)
        definition->security().at(std::uint32_t(i)).setDataRef({kNvPassword + i, 1, 0});
    definition->addItem(std::make_unique<ulvocom::Parameter>(
        definition.get(), L"SECSTAT", ulvocom::EcuDataRef{std::int32_t(kNvSecStat), 1, 0}));
    auto& secstat = static_cast<ulvocom::LogMap&>(
        definition->addItem(std::make_unique<ulvocom::LogMap>(definition.get(), L"secstat")));
    secstat.setParameterIndex(ulvocom::LogMap::findParameterIndex(ulvo::String("SECSTAT"), *definition));
    definition->addUnsecurePage(kNvUnsecurePage);
    return definition;
}

// What the ECU holds from power-up: its identity, idle program control and a stored calibration.
void seedNvEcu(SimRegisterEcu& ecu)
{
    for (std::uint32_t a = 0; a < 0x2000; ++a)
        ecu.memory()[a] = std::uint8_t(a * 5 + 1);
    const std::string identity("ECUNAME11.00A", 13);
    std::fill_n(ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress,
                ulvocom::comms::IdentifyRequest::kIdentityBytes, 0);
    std::copy(identity.begin(), identity.end(),
              ecu.memory().begin() + ulvocom::comms::IdentifyRequest::kIdentityAddress);
    ecu.memory()[kNvPctl] = 0;
    ecu.memory()[std::uint32_t(kNvStatProgEe)] = 0;
    ecu.setProgramControl(kNvPctl, kNvPack, 50);
    ecu.storeToNv();
}

Bytes regionOf(const Bytes& memory)
{
    return Bytes(memory.begin(), memory.begin() + kNvRegionSize);
}

// An image for the ECU's definition whose region checksum is up to date.
ulvocom::CalibrationPtr nvImage(const ulvocom::OrtPtr& definition, std::uint8_t seed, Bytes& stored)
{
    const ulvocom::CalibrationPtr image(new ulvocom::Calibration(definition));
    Bytes written(kNvRegionSize);
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = std::uint8_t(seed ^ (i * 3));
    image->writeBytes({0, kNvRegionSize, 0}, written, 0, 0);
    image->updateChecksums();
    Bytes states;
    image->readBytes({0, kNvRegionSize, 0}, stored, states);
    return image;
}

// The simulated ECU behind one form of the engine's link.
class NvEcuLink
{
public:
    virtual ~NvEcuLink() = default;
    virtual void withEcu(const std::function<void(SimRegisterEcu&)>& f) = 0;
    virtual std::shared_ptr<ulvocom::CommsFactory> factory() = 0;
};

class NvSerialLink : public NvEcuLink
{
public:
    void withEcu(const std::function<void(SimRegisterEcu&)>& f) override
    {
        m_line.withEcu(
            [&](SimRegisterEcu& ecu)
            {
                f(ecu);
                return 0;
            });
    }
    std::shared_ptr<ulvocom::CommsFactory> factory() override
    {
        return std::make_shared<enginetest::SimSerialFactory>(m_line.peer.devicePath(), false);
    }

private:
    enginetest::SimLine m_line;
};

// The engine's Ethernet form: register commands travel in raw frames.
class NvEthernetLink : public NvEcuLink
{
public:
    NvEthernetLink()
    {
        m_udp.setRawHandler([this](const Bytes& frame) { return serve(frame); });
    }
    void withEcu(const std::function<void(SimRegisterEcu&)>& f) override
    {
        const std::lock_guard lock(m_mutex);
        f(m_ecu);
    }
    std::vector<Bytes> requests() { return m_udp.requests(); }
    std::shared_ptr<ulvocom::CommsFactory> factory() override
    {
        ulvocom::UEthernetPortDescriptor descriptor;
        descriptor.port = m_udp.port();
        descriptor.announcementPort = std::uint16_t(45000 + ::getpid() % 2000);
        return std::make_shared<ulvocom::UEthernetPortFactory>(
            ulvocom::ConnectionDescription{"Ethernet ECU", 7, 0, 0, 0}, descriptor);
    }

private:
    std::optional<Bytes> serve(Bytes frame)
    {
        const std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        m_ecu.advanceClock(
            std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastTick).count()));
        m_lastTick = now;
        while (const std::size_t n = enginetest::registerCommandLength(frame))
        {
            m_ecu.write(Bytes(frame.begin(), frame.begin() + std::ptrdiff_t(n)));
            frame.erase(frame.begin(), frame.begin() + std::ptrdiff_t(n));
        }
        Bytes reply = m_ecu.read(1 << 16);
        if (reply.empty())
            return std::nullopt;
        return reply;
    }

    // Before the server: its thread, which uses them, ends first.
    std::mutex m_mutex;
    SimRegisterEcu m_ecu;
    std::chrono::steady_clock::time_point m_lastTick = std::chrono::steady_clock::now();
    ryn::sim::SimUdpEcu m_udp;
};

enum class NvLinkKind
{
    Serial,
    Ethernet,
};

class NvEcuTest : public ulvo::testing::ConsoleAppTest
{
protected:
    template<class F>
    auto onEcu(F&& f)
    {
        using R = std::invoke_result_t<F&, SimRegisterEcu&>;
        if constexpr (std::is_void_v<R>)
            link->withEcu(f);
        else
        {
            R result{};
            link->withEcu([&](SimRegisterEcu& ecu) { result = f(ecu); });
            return result;
        }
    }
    void SetUp() override
    {
        if (linkKind() == NvLinkKind::Ethernet)
            link = std::make_unique<NvEthernetLink>();
        else
            link = std::make_unique<NvSerialLink>();
        onEcu(seedNvEcu);
        mediator.port = link->factory();
        mediator.definitionToLoad = definition;
        // The mediator starts on its scripted engine; these tests connect through the line.
        mediator.ecuObject->comms().disconnect();
    }
    void TearDown() override { mediator.ecuObject->comms().disconnect(); }
    virtual NvLinkKind linkKind() const { return NvLinkKind::Serial; }

    // Runs one transaction to its outcome; what the caller heard stays in `heard`.
    EcuError run(ulvocom::EcuTransaction* transaction, CallerRecord& heard)
    {
        const EcuTransactionPtr hold(transaction);
        mediator.runTransaction(hold, heard.signals);
        EXPECT_TRUE(ulvo::testing::runEventLoopUntil([&] { return heard.outcomes > 0; }, 60s));
        return heard.completed.empty() ? ulvocom::EcuTransaction::kNothingDone : heard.completed.front();
    }
    void connect()
    {
        CallerRecord heard;
        ASSERT_EQ(run(new ulvocom::EcuConnect(0), heard), 0u);
        ASSERT_EQ(mediator.ecuObject->definition(), definition.get());
    }
    // The ECU works out its own checksum word from the image it is about to be sent.
    void setEcuChecksumWord(const Bytes& image)
    {
        onEcu(
            [&](SimRegisterEcu& ecu)
            {
                ecu.memory()[kNvChecksumWord] = image[kNvRegionSize - 2];
                ecu.memory()[kNvChecksumWord + 1] = image[kNvRegionSize - 1];
            });
    }
    // The region as stored in non-volatile memory, read after a reset.
    Bytes regionAfterPowerCycle()
    {
        return onEcu(
            [](SimRegisterEcu& ecu)
            {
                ecu.powerCycle();
                return regionOf(ecu.nvImage());
            });
    }
    // The calibration read from the ECU into the program, as region bytes.
    Bytes readBack()
    {
        CallerRecord heard;
        int mode = 0;
        EXPECT_EQ(run(new ulvocom::EcuDownloadCal(mode), heard), 0u);
        Bytes bytes, states;
        if (ulvocom::Calibration* held = mediator.ecuObject->calibrationData())
            held->readBytes({0, kNvRegionSize, 0}, bytes, states);
        return bytes;
    }

    std::unique_ptr<NvEcuLink> link;
    FakeMediator mediator;
    ulvocom::OrtPtr definition = nvDefinition();
};

struct WriteFault
{
    const char* name;
    SimRegisterEcu::Fault fault;
};

const WriteFault kWriteFaults[] = {
    {"silence", SimRegisterEcu::Fault::Silence},
    {"garbage", SimRegisterEcu::Fault::Garbage},
    {"linkDropped", SimRegisterEcu::Fault::DropAfterBlock},
};

class NvEcuFaultTest : public NvEcuTest,
                       public ::testing::WithParamInterface<std::tuple<std::uint32_t, WriteFault>>
{
};

// Whatever goes wrong on the way, the outcome tells the truth about the non-volatile memory: the
// written image on success, the image from before on failure, never a mixture.
TEST_P(NvEcuFaultTest, AWriteDisturbedAtOneBlockNeverReportsAnImageTheEcuDoesNotHold)
{
    const auto [address, fault] = GetParam();
    connect();
    const Bytes before = onEcu([](SimRegisterEcu& ecu) { return regionOf(ecu.nvImage()); });
    Bytes written;
    const ulvocom::CalibrationPtr image = nvImage(definition, 0xA0, written);
    setEcuChecksumWord(written);
    onEcu([&](SimRegisterEcu& ecu) { ecu.disturbWriteAt(fault.fault, address); });

    // As after an earlier read: the program holds the ECU's calibration.
    mediator.ecuObject->setCalibrationSynchronized(true);
    CallerRecord heard;
    const EcuError code = run(new ulvocom::EcuUploadCal(image), heard);
    const bool hit = onEcu(
        [&](SimRegisterEcu& ecu)
        {
            return std::any_of(ecu.commands().begin(), ecu.commands().end(),
                               [&](const Bytes& c) {
                                   return c.size() > 4 && (c[0] & 0xF0) == 0x20 &&
                                          ((std::uint32_t(c[1]) << 8) | c[2]) == address;
                               });
        });
    ASSERT_TRUE(hit) << "no write reached the block at " << address;
    const Bytes stored = regionAfterPowerCycle();
    if (code == 0)
    {
        EXPECT_EQ(stored, written);
        return;
    }
    EXPECT_EQ(stored, before);
    // The image reached the working memory when only its commit failed.
    const bool commit = address == kNvPctl;
    EXPECT_TRUE(mediator.said(
        ulvo::String(commit ? "EE commit failed."
                            : "Write calibration failed; nothing was stored to non-volatile memory."),
        3))
        << "failed with " << code << " and no error text";
    EXPECT_EQ(mediator.ecuObject->calibrationSynchronized(), commit);
}

INSTANTIATE_TEST_SUITE_P(EveryBlock, NvEcuFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kNvWrittenBlocks),
                                            ::testing::ValuesIn(kWriteFaults)),
                         [](const auto& info)
                         {
                             char at[8];
                             std::snprintf(at, sizeof at, "%04X", unsigned(std::get<0>(info.param)));
                             return std::string(std::get<1>(info.param).name) + "At" + at;
                         });

class NvEcuLinkTest : public NvEcuTest, public ::testing::WithParamInterface<NvLinkKind>
{
protected:
    NvLinkKind linkKind() const override { return GetParam(); }

    // `region` with its checksum worked out for the ECU's definition.
    Bytes withChecksum(const Bytes& region)
    {
        const ulvocom::CalibrationPtr image(new ulvocom::Calibration(definition));
        image->writeBytes({0, kNvRegionSize, 0}, region, 0, 0);
        image->updateChecksums();
        Bytes bytes, states;
        image->readBytes({0, kNvRegionSize, 0}, bytes, states);
        return bytes;
    }
};

// The ECU was never read: the write reads it first, carries the options over to their places in
// the ECU's version and keeps the rest of what the ECU held.
TEST_P(NvEcuLinkTest, AnImageOfAnotherVersionIsConvertedAndIsWhatTheEcuHoldsAfterAReset)
{
    connect();
    const Bytes before = onEcu([](SimRegisterEcu& ecu) { return regionOf(ecu.nvImage()); });
    const ulvocom::OrtPtr other = nvDefinition(kNvOtherLayout);
    const ulvocom::CalibrationPtr image(new ulvocom::Calibration(other));
    image->writeBytes({kNvOtherLayout.idleTarget, 2, 0}, {0x34, 0x12}, 0, 0);
    image->writeBytes({kNvOtherLayout.fuelTrim, 1, 0}, {0x5A}, 0, 0);
    image->updateChecksums();
    Bytes converted = before;
    converted[kNvEcuLayout.idleTarget] = 0x34;
    converted[kNvEcuLayout.idleTarget + 1] = 0x12;
    converted[kNvEcuLayout.fuelTrim] = 0x5A;
    converted = withChecksum(converted);
    setEcuChecksumWord(converted);

    CallerRecord heard;
    ASSERT_EQ(run(new ulvocom::EcuUploadCal(image), heard), 0u);
    EXPECT_EQ(mediator.conversions, 1);
    EXPECT_EQ(regionAfterPowerCycle(), converted);
    EXPECT_EQ(readBack(), converted);
}

// The ECU's own checksum word disagrees with the image: the write is not reported as done.
TEST_P(NvEcuLinkTest, AWriteWhoseChecksumWordTheEcuDisputesFails)
{
    connect();
    Bytes written;
    const ulvocom::CalibrationPtr image = nvImage(definition, 0x33, written);
    written[kNvRegionSize - 2] ^= 0xFF;
    setEcuChecksumWord(written);
    CallerRecord heard;
    EXPECT_EQ(run(new ulvocom::EcuUploadCal(image), heard), ulvocom::EcuTransaction::kChecksumMismatch);
    EXPECT_TRUE(mediator.said(ulvo::String("Calibration checksum verification failed"), 3));
}

TEST_P(NvEcuLinkTest, AClearLeavesTheDefinitionsDefaultsInNonVolatileMemory)
{
    connect();
    CallerRecord heard;
    ASSERT_EQ(run(new ulvocom::EcuClearCal(true), heard), 0u);
    const Bytes stored = regionAfterPowerCycle();
    EXPECT_EQ(Bytes(stored.begin() + kNvEcuLayout.idleTarget, stored.begin() + kNvEcuLayout.idleTarget + 2),
              kNvIdleDefault);
    EXPECT_EQ(stored[kNvEcuLayout.fuelTrim], kNvTrimDefault[0]);
    EXPECT_EQ(withChecksum(stored), stored) << "the stored region's checksum does not hold";
    EXPECT_EQ(readBack(), stored);
}

// The image carries a password, so the write re-arms security before the commit: after a reset the
// ECU is locked, and a connect that goes on without the password reads only what stays readable.
TEST_P(NvEcuLinkTest, AWriteThatSecuresLeavesALockedEcuWhoseUnsecureDataStillReads)
{
    definition = securedNvDefinition();
    mediator.definitionToLoad = definition;
    onEcu(
        [](SimRegisterEcu& ecu)
        {
            ecu.setSecurityStatus(kNvSecStat);
            ecu.memory()[kNvSecStat] = 0;
            ecu.lockRange(0x00, kNvUnsecurePage.start());
            ecu.lockRange(kNvUnsecurePage.end(), kNvRegionSize);
            ecu.storeToNv();
        });
    connect();
    Bytes region;
    nvImage(definition, 0x40, region);
    std::copy_n("abc\x14\x14\x14", 6, region.begin() + kNvPassword);
    const Bytes written = withChecksum(region);
    setEcuChecksumWord(written);
    // As loaded from a file: the password is part of what the image holds.
    const ulvocom::CalibrationPtr image = ulvocom::Calibration::load(definition, written);
    CallerRecord heard;
    ASSERT_EQ(run(new ulvocom::EcuUploadCal(image, true), heard), 0u);
    EXPECT_EQ(regionAfterPowerCycle(), written);
    EXPECT_TRUE(onEcu([](SimRegisterEcu& ecu) { return (ecu.nvImage()[kNvSecStat] & 0x80) != 0; }));

    mediator.ecuObject->comms().disconnect();
    mediator.answers = {{3, ulvo::String()}};
    connect();
    EXPECT_EQ(mediator.asked, 1) << "the reset ECU did not ask for its password";
    // The probes a locked ECU left unanswered mark the link in error until the engine's next status
    // update; a transaction started before it would connect again.
    ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return mediator.ecuObject->isReady(); }, 10s));
    CallerRecord synchronised;
    ASSERT_EQ(run(new ulvocom::EcuSynchronizeCal(0), synchronised), 0u);
    Bytes page, states;
    mediator.ecuObject->calibrationData()->readBytes(kNvUnsecurePage, page, states);
    EXPECT_EQ(page,
              Bytes(written.begin() + kNvUnsecurePage.start(), written.begin() + kNvUnsecurePage.end()));
}

INSTANTIATE_TEST_SUITE_P(BothLinks, NvEcuLinkTest,
                         ::testing::Values(NvLinkKind::Serial, NvLinkKind::Ethernet),
                         [](const auto& info)
                         { return std::string(info.param == NvLinkKind::Serial ? "Serial" : "Ethernet"); });

class NvEthernetTest : public NvEcuTest
{
protected:
    NvLinkKind linkKind() const override { return NvLinkKind::Ethernet; }
};

// What the ECU receives is the line the transaction was given: degrees times 10^7, truncated,
// in the order 1, 3, 2, 4, then the fifth value in tenths of a degree.
TEST_F(NvEthernetTest, TheGpsStartLineReachesTheEcuAsGiven)
{
    connect();
    const double degree = 3.14159265358979323846 / 180.0;
    const ulvocom::GpsBeaconStartLine line{
        {51.5 * degree, -0.125 * degree, 51.5001 * degree, -0.1251 * degree, 87.5 * degree}};
    CallerRecord heard;
    ASSERT_EQ(run(new ulvocom::EcuProgramGpsBeaconStartLine(line), heard), 0u);
    const auto requests = static_cast<NvEthernetLink&>(*link).requests();
    const auto command =
        std::find_if(requests.begin(), requests.end(),
                     [](const Bytes& r) { return r.size() == 8 + 19 && r[0] == 0xFB && r[8] == 8; });
    ASSERT_NE(command, requests.end());
    const auto value = [&](int at, int width)
    { return std::int64_t(ryn::sim::simGetLe(command->data() + 9 + at, width)); };
    EXPECT_EQ(std::int32_t(value(0, 4)), 515000000);
    EXPECT_EQ(std::int32_t(value(4, 4)), 515001000);
    EXPECT_EQ(std::int32_t(value(8, 4)), -1250000);
    EXPECT_EQ(std::int32_t(value(12, 4)), -1251000);
    EXPECT_EQ(std::int16_t(value(16, 2)), 875);
}

} // namespace
