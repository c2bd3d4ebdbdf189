// Rebuilding the maths channels of a data source from an unchanged library of 500 definitions,
// which must publish nothing (goal: 50 ms). The reference is the least such a pass can cost:
// cloning each definition and parsing its script, which the rebuild has to do to tell maths over
// layers from the rest.
#include "fake_log_source.h"
#include "log_mathlibrary.h"
#include "maths_mathchannel.h"
#include "maths_mathparser.h"
#include "maths_program.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int kDefinitions = 500;

struct BenchMathsSource
{
    ulvo::RCPtr<ryn::testing::FakeLogSource> source;
    ryn::MathLibrary library;
};

BenchMathsSource& benchMathsSource()
{
    static BenchMathsSource opened = []
    {
        ryn::installMathChannels();
        BenchMathsSource result;
        result.source = new ryn::testing::FakeLogSource();
        result.source->addChannelData(
            ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, std::vector<double>(1000, 1.0)));
        result.source->addChannelData(
            ryn::testing::fakeFixedRateChannel(L"RPM", 1000000, std::vector<double>(1000, 2.0)));
        ulvo::String error;
        result.source->open(L"bench", &error);
        for (int i = 0; i < kDefinitions; ++i)
        {
            ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
            info->name = ulvo::String::withNumber(L"Maths ", i);
            info->script = ulvo::String(L"if('RPM' > %0, 'Speed' * 3.6 + %0, 'RPM' / 2)").arg(i);
            result.library.addChannel(info);
        }
        result.source->buildLocalMathChannels(result.library, {});
        return result;
    }();
    return opened;
}

void BM_RebuildUnchangedLibrary(benchmark::State& state)
{
    BenchMathsSource& bench = benchMathsSource();
    const auto published = bench.source->loadChannelsState();
    for (auto _ : state)
    {
        if (bench.source->buildLocalMathChannels(bench.library, {}))
            state.SkipWithError("an unchanged library published a new channel set");
    }
    if (bench.source->loadChannelsState() != published)
        state.SkipWithError("the published set changed");
}
BENCHMARK(BM_RebuildUnchangedLibrary)->Unit(benchmark::kMillisecond);

void BM_ReferenceCloneAndParse(benchmark::State& state)
{
    BenchMathsSource& bench = benchMathsSource();
    for (auto _ : state)
        for (const ryn::LogChannelInfoPtr& definition : bench.library.channels())
        {
            const ryn::LogChannelInfoPtr clone = ryn::LogChannelInfo::clone(*definition);
            ryn::MathProgram program(ulvo::RCPtrConst<ryn::MathInfo>{});
            ryn::parseMathText(clone->script, program, nullptr, nullptr);
            benchmark::DoNotOptimize(program.usesLayers());
        }
}
BENCHMARK(BM_ReferenceCloneAndParse)->Unit(benchmark::kMillisecond);

} // namespace
