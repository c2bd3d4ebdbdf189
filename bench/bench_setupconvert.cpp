// Setup version conversion: a setup of 5,000 channels and 200 log groups made for one version of
// its logger's descriptor is converted to the next version. Ours is the user's whole wait: the
// working copy of the setup, the destination descriptor read from its image, the conversion with
// its matching, copying, relinking and preparation for the logger. The reference copies the same
// logger item subtree with the storage library and prepares the copy for the logger. Rounds
// alternate which goes first; wall and CPU time are kept apart.
// Goal: ours at most 3x the reference. After the rounds, five fresh processes: median and worst.
#include "convert_fixture.h"

#include "convert_setupconverter.h"
#include "setup_issuelist.h"
#include "setup_setupfile.h"
#include "setup_uniqueid.h"

#include "bench_freshprocesses.h"
#include "bench_pairedrounds.h"
#include "bench_tempfolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <time.h>

namespace
{

using ryn::bench::BenchTimes;

constexpr int kChannels = 5000;
constexpr int kLogGroups = 200;

class BenchSetups : public ryn::testing::ConvertFixture
{
public:
    BenchSetups()
    {
        using ryn::testing::Node;
        m_source = baseSetup(1);
        const Node logger(m_source->loggerItem());
        std::vector<ryn::kps::Item> channels;
        for (int i = 0; i < kChannels; ++i)
        {
            const Node made = channel(logger, "Channel " + std::to_string(i));
            made.u16(ryn::testing::kVidGain, static_cast<std::uint16_t>(i % 2))
                .u16(ryn::testing::kVidMode, 1);
            channels.emplace_back(made.item());
        }
        for (int g = 0; g < kLogGroups; ++g)
        {
            const Node group = logger.add(ryn::kps::TID_LOG_GROUP, "Group " + std::to_string(g))
                                   .u16(ryn::kps::VID_RECORD_KEY, static_cast<std::uint16_t>(g % 2))
                                   .u64(ryn::testing::kVidDivider, 1 + static_cast<std::uint64_t>(g % 4));
            for (int k = 0; k < kChannels / kLogGroups; ++k)
                ryn::kps::Item(group.add(ryn::kps::TID_SOURCE))
                    .setReference(1, channels[static_cast<std::size_t>(g * (kChannels / kLogGroups) + k)]);
        }
        ryn::kps::IssueList issues;
        if (!descriptor(2)->writeImage(m_destination, issues))
            throw std::runtime_error("descriptor image not written");
    }

    std::size_t ours()
    {
        ryn::kps::ConversionParameters parameters;
        parameters.source = ryn::kps::SetupFile::copyOfLogger(m_source->loggerItem());
        parameters.source->attachSchemaCache(cache());
        parameters.destinationDescriptor = std::make_unique<ryn::kps::SetupFile>();
        parameters.destinationDescriptor->attachSchemaCache(cache());
        if (parameters.destinationDescriptor->readDescriptorImage(m_destination.data(),
                                                                  m_destination.size()) != 0)
            throw std::runtime_error("descriptor not read");
        if (!ryn::kps::convertSetup(parameters))
            throw std::runtime_error("conversion failed");
        return parameters.issues.issues().size();
    }

    std::size_t reference()
    {
        const std::unique_ptr<ryn::kps::SetupFile> copy =
            ryn::kps::SetupFile::copyOfLogger(m_source->loggerItem());
        copy->attachSchemaCache(cache());
        ryn::kps::IssueList issues;
        copy->prepareForLogger(issues);
        return issues.issues().size();
    }

private:
    std::unique_ptr<ryn::kps::SetupFile> m_source;
    std::vector<std::uint8_t> m_destination;
};

BenchSetups& benchSetups()
{
    static BenchSetups setups;
    return setups;
}

void runRound(BenchTimes& ours, BenchTimes& reference, bool oursFirst)
{
    BenchSetups& setups = benchSetups();
    const auto runOurs = [&] { benchmark::DoNotOptimize(setups.ours()); };
    const auto runReference = [&] { benchmark::DoNotOptimize(setups.reference()); };
    ryn::bench::timePair(runOurs, runReference, ours, reference, oursFirst);
}

void BM_SetupConvert(benchmark::State& state)
{
    ryn::bench::runPairedRounds(state, runRound);
}
BENCHMARK(BM_SetupConvert)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::filesystem::path data = ryn::bench::makeTempFolder("ryn-bench-setupconvert");
    ::setenv("RYN_DATA_DIR", data.c_str(), 1);
    if (ryn::bench::isFreshRound(argc, argv))
    {
        ryn::bench::printFreshPairedRound(runRound);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("first round, ours / storage copy + preparation (goal <= 3)",
                                 ryn::bench::runFreshProcesses());
    return 0;
}
