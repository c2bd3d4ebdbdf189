// The setup image container: a setup document of 50 MiB (one 50 MiB data block and 1,000 small
// items) is wrapped into its container and unwrapped again. The reference is what the container
// cannot do without: the storage library's memory save of the same document and one CRC-32 pass
// over the saved image. Rounds alternate which goes first; wall and CPU time are kept apart.
// Goal: ours at most 1.3x the reference. After the rounds, five fresh processes: median and worst.
#include "setup_issuelist.h"
#include "setup_setupfile.h"

#include "bench_freshprocesses.h"
#include "bench_pairedrounds.h"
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

using ryn::bench::BenchTimes;

constexpr std::size_t kBlockBytes = std::size_t{50} << 20;
constexpr int kSmallItems = 1000;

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
    ryn::bench::timePair(runOurs, runReference, ours, reference, oursFirst);
}

void BM_SetupImageWrapAndUnwrap(benchmark::State& state)
{
    ryn::bench::runPairedRounds(state, runRound);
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
        ryn::bench::printFreshPairedRound(runRound);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("first round, ours / memory save + CRC-32 (goal <= 1.3)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
