// Reading a whole 64 KiB calibration from the ECU through the engine, its gateway and the
// calibration transfer request, against a port that answers at once from a simulated ECU in the
// same process: once through the ECU's calibration block transfer, once element by element.
// The reference is a memcpy of the same image, taken in turn with our passes. The user waits
// from asking for the read to its completion, so that is what is timed. The same figures follow
// over fresh processes, median and worst.
#include "bench_eventloop.h"
#include "bench_freshprocesses.h"
#include "bench_instantecu.h"
#include "bench_interleavedpasses.h"
#include "sim_register_ecu.h"

#include "ulvocom_calibration.h"
#include "ulvocom_commsfactory.h"
#include "ulvocom_ecumediator.h"
#include "ulvocom_ort.h"
#include "ulvocom_region.h"
#include "ulvocom_ulvocomms.h"

#include <wx/evtloop.h>
#include <wx/init.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{

constexpr std::uint32_t kImageBytes = 0x10000;

// Length of the register command that starts at `at` (short 2 or 4 bytes, extended reads 3,
// extended writes 4 plus their data).
std::size_t registerLength(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    const std::uint8_t b0 = bytes[at];
    if (b0 >= 0x80)
        return (b0 & 0x40) ? 2 : 4;
    return (b0 & 0x10) ? 3 : 4 + (std::size_t(1) << (b0 & 0x0F));
}

bool isRegisterCommand(std::uint8_t b0)
{
    return b0 >= 0x80 || (b0 & 0xE0) == 0x20;
}

// Hands every command to the simulated ECU the moment it is written; batches of register
// commands are split as the ECU would read them.
class InstantSimPort : public ryn::bench::InstantPort
{
public:
    explicit InstantSimPort(ryn::sim::SimRegisterEcu& ecu) : m_ecu(ecu) {}

    ulvocom::EcuError read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* bytesRead,
                           ulvo::PortCanRunChecker&) override
    {
        const auto bytes = m_ecu.read(count);
        std::copy(bytes.begin(), bytes.end(), buffer);
        if (bytesRead)
            *bytesRead = std::uint32_t(bytes.size());
        return bytes.size() == count ? 0 : 0x4002000;
    }
    ulvocom::EcuError readAppend(std::vector<std::uint8_t>& buffer, std::uint32_t count,
                                 ulvo::PortCanRunChecker&) override
    {
        const auto bytes = m_ecu.read(count);
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
        return bytes.size() == count ? 0 : 0x4002000;
    }
    ulvocom::EcuError writeVector(const std::vector<std::uint8_t>& data) override
    {
        if (data.empty() || !isRegisterCommand(data[0]))
        {
            m_ecu.write(data);
            return 0;
        }
        for (std::size_t at = 0; at < data.size();)
        {
            const std::size_t n = std::min(registerLength(data, at), data.size() - at);
            m_ecu.write(std::vector<std::uint8_t>(data.begin() + std::ptrdiff_t(at),
                                                  data.begin() + std::ptrdiff_t(at + n)));
            at += n;
        }
        return 0;
    }
    void purgeInput() override { m_ecu.read(SIZE_MAX); }
    void settle(std::uint32_t, bool, ulvo::PortCanRunChecker&) override { m_ecu.read(SIZE_MAX); }

private:
    ryn::sim::SimRegisterEcu& m_ecu;
};

class InstantSimFactory : public ulvocom::UlvoCommsFactory
{
public:
    explicit InstantSimFactory(ryn::sim::SimRegisterEcu& ecu)
        : UlvoCommsFactory(ulvocom::ConnectionDescription{"instant", 0, 0, 0, 0}), m_ecu(ecu)
    {
    }
    std::unique_ptr<ulvocom::comms::Port> createPort() override
    {
        return std::make_unique<InstantSimPort>(m_ecu);
    }

private:
    ryn::sim::SimRegisterEcu& m_ecu;
};

struct RequestBench
{
    explicit RequestBench(bool blockMode)
    {
        for (std::uint32_t a = 0; a < kImageBytes; ++a)
            ecu.memory()[a] = std::uint8_t(a * 13 + (a >> 8));
        ecu.calibration() = ecu.memory();
        auto region = std::make_unique<ulvocom::Region>(definition.get());
        region->setSized({0, 1, 0}, kImageBytes, 1);
        region->setChecksumType(ulvocom::Region::kNoChecksum);
        definition->addRegion(std::move(region));
        definition->setProtocol(ulvocom::OrtProtocolReference{1, 16, 16});
        ulvocom::CommsConstruction record;
        record.mediator = &mediator;
        engine = std::make_unique<ulvocom::comms::UlvoComms>(record, factory);
        engine->connect();
        ryn::bench::runEventsUntil([this] { return engine->gateway().isOpen(); });
        engine->onZorAzainitionLoaded(definition.get());
        // Capability byte 0x91: the ECU offers the calibration block transfer.
        std::array<std::uint8_t, 24> identityBytes{};
        identityBytes[20] = blockMode ? 0x91 : 0;
        engine->storeIdentity(ulvocom::EcuIdentity(), ulvocom::EcuIdentity(), identityBytes);
        image = ulvocom::CalibrationPtr(new ulvocom::Calibration(definition));
    }
    ~RequestBench() { engine->disconnect(1); }

    void pass()
    {
        const std::uint32_t id = engine->readCalibration(image.get());
        ryn::bench::runEventsUntil([&] { return mediator.completedId == id; });
        if (mediator.lastResult != 0)
            std::fprintf(stderr, "calibration read ended with %08X\n", mediator.lastResult);
    }
    bool imageMatches()
    {
        std::vector<std::uint8_t> bytes, states;
        image->readBytes({0, kImageBytes, 0}, bytes, states);
        return std::equal(bytes.begin(), bytes.end(), ecu.memory().begin());
    }

    ryn::sim::SimRegisterEcu ecu;
    ryn::bench::CountingMediator mediator;
    std::shared_ptr<InstantSimFactory> factory = std::make_shared<InstantSimFactory>(ecu);
    ulvocom::OrtPtr definition{new ulvocom::Ort};
    std::unique_ptr<ulvocom::comms::UlvoComms> engine;
    ulvocom::CalibrationPtr image;
};

void memcpyPass()
{
    static std::vector<std::uint8_t> from(kImageBytes, 0x5A);
    static std::vector<std::uint8_t> to(kImageBytes);
    std::memcpy(to.data(), from.data(), kImageBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
}

void measure(bool fresh, bool blockMode)
{
    RequestBench bench(blockMode);
    const char* name = blockMode ? "block" : "element";
    // Milliseconds per 64 KiB image.
    const auto pair = ryn::bench::interleavedPasses([&] { bench.pass(); }, memcpyPass, 9, 1e3);
    const double oursWall = ryn::bench::median(pair.ours, false);
    const double oursCpu = ryn::bench::median(pair.ours, true);
    const double refWall = ryn::bench::median(pair.reference, false);
    const double refCpu = ryn::bench::median(pair.reference, true);
    const double mbPerSecond = double(kImageBytes) / 1e6 / (oursWall / 1e3);
    if (!fresh)
    {
        std::printf(
            "%s mode: engine %.3f ms wall, %.3f ms CPU (%.2f MB/s); memcpy %.5f ms wall, %.5f ms CPU; "
            "memcpy/engine %.6f; image %s; failed operations %u\n",
            name, oursWall, oursCpu, mbPerSecond, refWall, refCpu, refWall / oursWall,
            bench.imageMatches() ? "matches" : "DIFFERS", bench.mediator.failures);
        return;
    }
    const std::string prefix = name;
    ryn::bench::printFreshFigure((prefix + "_engine_wall_ms").c_str(), oursWall);
    ryn::bench::printFreshFigure((prefix + "_engine_cpu_ms").c_str(), oursCpu);
    ryn::bench::printFreshFigure((prefix + "_memcpy_wall_ms").c_str(), refWall);
}

void freshRound()
{
    measure(true, true);
    measure(true, false);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!wxInitialize())
        return 1;
    ryn::bench::consoleEventLoop();
    ryn::bench::exitAfterFreshRound(argc, argv, freshRound);
    measure(false, true);
    measure(false, false);
    ryn::bench::printFreshReport("64 KiB calibration reads (wall and CPU)", ryn::bench::runFreshProcesses());
    return 0;
}
