// A generated WNLOG log in the page cache: opening it and reading every channel in blocks of
// 2048 (all channels block by block, as a view or report steps along), beside `cat` of the same
// file to /dev/null. Size: 256 MiB (2 time words and 8 values a record, 6.7 M records).
#include "bench_tempfolder.h"
#include "bench_wnlogwriter.h"
#include "log_datasourcewnlog.h"
#include "log_sampleblock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{

constexpr std::uint64_t kBenchWnlogBytes = 256ull << 20;
constexpr std::uint64_t kBenchWnlogValues = 8;
constexpr std::uint64_t kBenchWnlogBlock = 2048;

// Writes the log once per run into a private folder that goes with the process.
const std::string& benchWnlogPath()
{
    static const std::string path = []
    {
        const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-wnlog");
        const std::string file = (folder / "bench.wnlog").string();
        ryn::bench::writeBenchWnlog(file, kBenchWnlogBytes, kBenchWnlogValues, 10000,
                                    [](std::uint64_t r, std::uint64_t k)
                                    { return static_cast<float>(std::sin(double(r) * 0.001 + double(k))); });
        return file;
    }();
    return path;
}

void BM_CatWarm(benchmark::State& state)
{
    const std::string& path = benchWnlogPath();
    for (auto _ : state)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv{const_cast<char*>("cat"), const_cast<char*>(path.c_str()), nullptr};
        pid_t child;
        if (::posix_spawnp(&child, "cat", &actions, nullptr, argv.data(), environ) != 0)
            state.SkipWithError("cat did not start");
        int status = 0;
        ::waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_CatWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

// Open, then every channel block by block; with times when the argument is 1.
void BM_WnlogOpenAndReadEveryChannel(benchmark::State& state)
{
    const std::string& path = benchWnlogPath();
    const bool withTimes = state.range(0) != 0;
    double sum = 0;
    for (auto _ : state)
    {
        ryn::LogDataSourcePtr source(new ryn::LogDataSourceWNLog(nullptr));
        if (!source->open(path, nullptr))
            state.SkipWithError("open failed");
        std::vector<ryn::LogChannelPtr> channels;
        std::vector<ryn::SampleBlock> blocks;
        for (const char* name : {"TimeHigh", "TimeLow"})
            channels.push_back(source->findChannel(name));
        for (std::uint64_t k = 0; k < kBenchWnlogValues; ++k)
            channels.push_back(source->findChannel(ulvo::String("Value") + ulvo::String::number(k)));
        for (const ryn::LogChannelPtr& channel : channels)
        {
            blocks.emplace_back();
            blocks.back().setLayout(channel->getInfo()->getSampleLayout());
        }
        const std::uint64_t records = channels[0]->getInfo()->sampleCount();
        for (std::uint64_t first = 0; first < records; first += kBenchWnlogBlock)
            for (std::size_t c = 0; c < channels.size(); ++c)
            {
                ryn::SampleBlock& block = blocks[c];
                block.resize(kBenchWnlogBlock, withTimes);
                block.firstIndex = first;
                std::uint64_t next = 0;
                channels[c]->readSamples(block, &next);
                sum += block.values[0].toDouble();
            }
        source->close();
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_WnlogOpenAndReadEveryChannel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
