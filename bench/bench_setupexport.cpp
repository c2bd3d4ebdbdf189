// Writing the binary setup file of an RK3 and a VOREX3 logger from a setup of 1,000 logged
// channels and a 2 MiB image, against the codec work alone over the same image: LZRW1 for RK3
// (goal <= 1.5), deflate and AES-256-CBC for VOREX3 (goal <= 1.2). The files lie on a disk file
// system (under /var/tmp unless TMPDIR says otherwise, never tmpfs). The report ends with 5 fresh
// processes, ours and the reference alternating, wall and CPU time, median and worst.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "export_image.h"
#include "export_rk3exporter.h"
#include "loggers_vorex3processor.h"

#include "ulvo_aes.h"
#include "ulvo_deflate.h"
#include "ulvo_lzrw1.h"

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kChannelsPerKind = 250;
constexpr std::size_t kImageData = std::size_t{2} << 20;

template<class T>
void put(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

BL5_Item appendChild(BL5_Item parent, std::uint16_t tid)
{
    BL5_appendItems(parent, tid, 1);
    return BL5_getItem(parent, tid, BL5_getItemCount(parent, tid) - 1);
}

// Text-like bytes: words from a small vocabulary with numbers, as notes and calibration data are.
std::vector<std::uint8_t> imageData()
{
    static const char* words[] = {"engine", "speed", "throttle",    "oil",    "pressure", "lap",
                                  "gear",   "brake", "temperature", "sensor", "channel",  "rate"};
    std::mt19937 random(32);
    std::string text;
    while (text.size() < kImageData)
        text += std::string(words[random() % 12]) + " " + std::to_string(random() % 100000) + "\n";
    text.resize(kImageData);
    return {text.begin(), text.end()};
}

// Wide entries allow 256 of each kind: 250 CAN inputs per port, serial and analogue inputs.
struct BenchSetup
{
    explicit BenchSetup(std::uint16_t loggerType)
    {
        session.create();
        BL5_Item logger = appendChild(session.root(), loggerType);
        put<std::uint8_t>(logger, 6003, 1);
        put<std::uint32_t>(logger, 10011, 115200);
        const std::uint16_t kinds[] = {0, 1, 2, 3};
        for (const std::uint16_t kind : kinds)
            for (int i = 0; i < kChannelsPerKind; ++i)
            {
                const std::string name = std::to_string(kind) + ":" + std::to_string(i);
                BL5_Item source = appendChild(logger, 100);
                BL5_setUtf8(source, 1002, name.c_str());
                put<std::uint16_t>(source, 1051, kind);
                put<std::uint16_t>(source, 1059, static_cast<std::uint16_t>((0x100 + i) << 5));
                BL5_Item rate = appendChild(logger, 133);
                BL5_setUtf8(rate, 1002, name.c_str());
                put<std::uint8_t>(rate, 1050, static_cast<std::uint8_t>(i % 7));
            }
        session.setCurrent(appendChild(session.root(), 135));
        const std::vector<std::uint8_t> data = imageData();
        if (!session.insertData(static_cast<std::uint32_t>(data.size()), data.data()))
            std::abort();
        session.setCurrent(session.root());
        image = ryn::saveSessionImage(session);
    }

    Brindle5::LegacySession session;
    std::vector<std::uint8_t> image;
};

BenchSetup& rk3Setup()
{
    static BenchSetup setup(30);
    return setup;
}

BenchSetup& vorex3Setup()
{
    static BenchSetup setup(31);
    return setup;
}

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = []
    {
        std::filesystem::path made = ryn::bench::makeDiskFolder("ryn-bench-setupexport");
        return made;
    }();
    return path;
}

std::size_t exportRk3Ours()
{
    BenchSetup& setup = rk3Setup();
    setup.session.setCurrent(setup.session.root());
    const ulvo::String path = ulvo::fromUtf8((folder() / "rk3.kvtp").c_str());
    if (ryn::exportRk3Setup(setup.session, path, ulvo::fromUtf8("02x16")) != 0)
        std::abort();
    return 1;
}

std::size_t lzrw1Reference()
{
    const std::vector<std::uint8_t>& image = rk3Setup().image;
    const std::unique_ptr<char[]> out(new char[2 * image.size()]);
    auto compressor = std::make_unique<ulvo::LZRW1Compressor>();
    return compressor->compress(reinterpret_cast<const char*>(image.data()), out.get(), image.size());
}

std::size_t exportVorex3Ours()
{
    BenchSetup& setup = vorex3Setup();
    setup.session.setCurrent(setup.session.root());
    const ulvo::String path = ulvo::fromUtf8((folder() / "vorex3.kvtp").c_str());
    if (ryn::exportVorex3Setup(setup.session, path, ulvo::fromUtf8("01x00")) != 0)
        std::abort();
    return 1;
}

std::size_t deflateAesReference()
{
    const std::vector<std::uint8_t>& image = vorex3Setup().image;
    ulvo::cbuffer<unsigned char> packed;
    if (!ulvo::deflateToBuffer(image.data(), static_cast<int>(image.size()), packed))
        std::abort();
    std::vector<std::uint8_t> data(packed.data(), packed.data() + packed.size());
    data.resize((data.size() + 15) / 16 * 16, 0);
    const std::array<std::uint8_t, 16> salt{};
    const ryn::ContainerKey key = ryn::deriveContainerKey(salt);
    ulvo::crypto::AesContext context;
    ulvo::crypto::Aes::init(context, key.data(), salt.data(), ulvo::crypto::Aes::kKey256);
    ulvo::crypto::Aes::encryptCbc(context, data.data(), data.data(), data.size());
    return data.size();
}

void BM_Rk3SetupExport(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(exportRk3Ours());
}
BENCHMARK(BM_Rk3SetupExport)->Unit(benchmark::kMillisecond);

// The reference: LZRW1 over the same image alone.
void BM_Lzrw1Image(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(lzrw1Reference());
}
BENCHMARK(BM_Lzrw1Image)->Unit(benchmark::kMillisecond);

void BM_Vorex3SetupExport(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(exportVorex3Ours());
}
BENCHMARK(BM_Vorex3SetupExport)->Unit(benchmark::kMillisecond);

// The reference: deflate and AES-256-CBC over the same image alone.
void BM_DeflateAesImage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(deflateAesReference());
}
BENCHMARK(BM_DeflateAesImage)->Unit(benchmark::kMillisecond);

using ryn::bench::cpuMilliseconds;

void freshPair(const char* name, std::size_t (*ours)(), std::size_t (*reference)())
{
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 5;
    std::vector<double> wall[2];
    std::vector<double> cpu[2];
    for (int round = 0; round < kRounds; ++round)
        for (int which = 0; which < 2; ++which)
        {
            const bool isOurs = (which == 0) == (round % 2 == 0);
            const auto start = Clock::now();
            const double cpuStart = cpuMilliseconds();
            benchmark::DoNotOptimize(isOurs ? ours() : reference());
            cpu[isOurs ? 0 : 1].push_back(cpuMilliseconds() - cpuStart);
            wall[isOurs ? 0 : 1].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    const auto median = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const std::string prefix(name);
    ryn::bench::printFreshFigure((prefix + "_ours_wall_ms").c_str(), median(wall[0]));
    ryn::bench::printFreshFigure((prefix + "_ours_cpu_ms").c_str(), median(cpu[0]));
    ryn::bench::printFreshFigure((prefix + "_reference_wall_ms").c_str(), median(wall[1]));
    ryn::bench::printFreshFigure((prefix + "_reference_cpu_ms").c_str(), median(cpu[1]));
    ryn::bench::printFreshFigure((prefix + "_ratio_wall").c_str(), median(wall[0]) / median(wall[1]));
    ryn::bench::printFreshFigure((prefix + "_ratio_cpu").c_str(), median(cpu[0]) / median(cpu[1]));
}

} // namespace

int main(int argc, char** argv)
{
    // Built before any timing: the setups, their images and the folder.
    rk3Setup();
    vorex3Setup();
    folder();
    if (ryn::bench::isFreshRound(argc, argv))
    {
        freshPair("rk3", &exportRk3Ours, &lzrw1Reference);
        freshPair("vorex3", &exportVorex3Ours, &deflateAesReference);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport(
        "RK3 / LZRW1 alone (goal <= 1.5), VOREX3 / deflate and AES alone (goal <= 1.2)",
        ryn::bench::runFreshProcesses());
    return 0;
}
