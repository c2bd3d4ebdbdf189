// The setup image container: a setup document of 50 MiB (one 50 MiB data block and 1,000 small
// items) is wrapped into its container and unwrapped again. The reference is what the container
// cannot do without: the storage library's memory save of the same document and one CRC-32 pass
// over the saved image. Rounds alternate which goes first; wall and CPU time are kept apart.
// Goal: ours at most 1.3x the reference. After the rounds, five fresh processes: median and worst.
#include "setup_issuelist.h"
#include "setup_setupfile.h"

#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "ulvo_brindleitem.h"
#include "ulvo_memorystream.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <time.h>
#include <vector>

namespace
{

constexpr std::size_t kBlockBytes = std::size_t{50} << 20;
constexpr int kSmallItems = 1000;

double benchNow(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

struct BenchTimes
{
    double wall = 0;
    double cpu = 0;
};

template<class Work>
void timeWork(Work work, BenchTimes& times)
{
    const double wall = benchNow(CLOCK_MONOTONIC);
    const double cpu = benchNow(CLOCK_PROCESS_CPUTIME_ID);
    work();
    times.cpu += benchNow(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    times.wall += benchNow(CLOCK_MONOTONIC) - wall;
}

class BenchDocument
{
public:
    BenchDocument()
    {
        m_setup.locateLogger();
        const BL5_Item logger = m_setup.loggerItem();
        std::vector<std::uint8_t> block(kBlockBytes);
        std::mt19937_64 random(7);
        for (std::size_t i = 0; i + 8 <= block.size(); i += 8)
        {
            const std::uint64_t word = random();
            std::memcpy(block.data() + i, &word, 8);
        }
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.data = block.data();
        location.size = block.size();
        BL5_insertData(Brindle5::Item::appendItem(logger, 266), &location, 0);
        for (int i = 0; i < kSmallItems; ++i)
            BL5_setUtf8(Brindle5::Item::appendItem(logger, 107), 1002,
                        ("Channel " + std::to_string(i)).c_str());
    }

    std::size_t ours()
    {
        std::vector<std::uint8_t> container;
        ryn::kps::IssueList issues;
        if (!m_setup.writeImage(container, issues))
            throw std::runtime_error("writeImage failed");
        ulvo::TConstMemRefStream in(container.data(), static_cast<std::int64_t>(container.size()));
        ulvo::TDynamicMemStream out(std::numeric_limits<std::int64_t>::max());
        ryn::kps::SetupFile::unwrapImage(in, out);
        return static_cast<std::size_t>(out.size());
    }

    std::size_t reference() const
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        std::vector<std::uint8_t> image(BL5_saveSize(m_setup.handle(), &location));
        location.data = image.data();
        location.size = image.size();
        if (BL5_save(m_setup.handle(), &location) != BL5_OK)
            throw std::runtime_error("save failed");
        return image.size() + crc32_z(0, image.data(), image.size());
    }

private:
    ryn::kps::SetupFile m_setup;
};

BenchDocument& benchDocument()
{
    static BenchDocument document;
    return document;
}

void runRound(BenchTimes& ours, BenchTimes& reference, bool oursFirst)
{
    BenchDocument& document = benchDocument();
    const auto runOurs = [&] { benchmark::DoNotOptimize(document.ours()); };
    const auto runReference = [&] { benchmark::DoNotOptimize(document.reference()); };
    if (oursFirst)
    {
        timeWork(runOurs, ours);
        timeWork(runReference, reference);
    }
    else
    {
        timeWork(runReference, reference);
        timeWork(runOurs, ours);
    }
}

void BM_SetupImageWrapAndUnwrap(benchmark::State& state)
{
    BenchTimes ours;
    BenchTimes reference;
    std::int64_t rounds = 0;
    for (auto _ : state)
        runRound(ours, reference, rounds++ % 2 == 0);
    const double n = static_cast<double>(rounds);
    state.counters["ours_ms"] = ours.wall / n / 1e6;
    state.counters["ref_ms"] = reference.wall / n / 1e6;
    state.counters["ours_cpu_ms"] = ours.cpu / n / 1e6;
    state.counters["ref_cpu_ms"] = reference.cpu / n / 1e6;
    state.counters["ratio"] = ours.wall / reference.wall;
    state.counters["cpu_ratio"] = ours.cpu / reference.cpu;
}
BENCHMARK(BM_SetupImageWrapAndUnwrap)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::filesystem::path data = ryn::bench::makeTempFolder("ryn-bench-setupimage");
    ::setenv("RYN_DATA_DIR", data.c_str(), 1);
    if (ryn::bench::isFreshRound(argc, argv))
    {
        BenchTimes ours;
        BenchTimes reference;
        runRound(ours, reference, true);
        ryn::bench::printFreshFigure("ours_ms", ours.wall / 1e6);
        ryn::bench::printFreshFigure("ref_ms", reference.wall / 1e6);
        ryn::bench::printFreshFigure("ratio", ours.wall / reference.wall);
        ryn::bench::printFreshFigure("cpu_ratio", ours.cpu / reference.cpu);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("first round, ours / memory save + CRC-32 (goal <= 1.3)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
