// DBC reading speed over a generated 10 MB file (2,000 frames, 20,000 signals and as many
// comments, attribute values, value descriptions and value types), beside reading the same
// file's bytes and splitting them into lines, in the same run.
#include "bench_paths.h"
#include "bench_tempfolder.h"
#include "dbc_reader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace
{

// Generates the file on first use and returns the same path afterwards. Each benchmark reaches it
// before its loop, so the generator's run is never timed. If generating throws, the path stays
// unset and the next call tries again.
const std::filesystem::path& dbcBenchFile()
{
    static const std::filesystem::path path = []
    {
        const auto file = ryn::bench::makeTempFolder("ryn-bench-dbc") / "bench.dbc";
        // The seed and counts are fixed, so every run asks the generator for the same file.
        const std::string command = "python3 " + benchBesideProgram(RYN_FIXTURES_DIR) + "/make_dbc.py " +
                                    file.string() +
                                    " --seed 1 --frames 2000 --signals 20000 --comment-words 150";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("cannot generate " + file.string());
        return file;
    }();
    return path;
}

// Stream buffer iterators copy every byte, white space included, and binary mode leaves line ends
// alone. Each call reads the file again, which BM_ReferenceReadBytes relies on.
std::string readDbcBenchBytes()
{
    std::ifstream file(dbcBenchFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

const std::string& dbcBenchText()
{
    static const std::string text = readDbcBenchBytes();
    return text;
}

void BM_DbcParse(benchmark::State& state)
{
    const std::string& text = dbcBenchText();
    for (auto _ : state)
    {
        // A new database each time, so no iteration parses into one that is already filled.
        auto database = sdb::Database::create();
        if (!sdb::dbc::parse(*database, text.data(), text.size(), "bench.dbc"))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(database->network(0)->frameCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DbcParse)->Unit(benchmark::kMillisecond);

void BM_DbcLoadFile(benchmark::State& state)
{
    const auto size = std::filesystem::file_size(dbcBenchFile());
    // Opening and reading the file are part of this time, whereas BM_DbcParse starts from text
    // already in memory.
    for (auto _ : state)
        benchmark::DoNotOptimize(sdb::dbc::load(dbcBenchFile()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_DbcLoadFile)->Unit(benchmark::kMillisecond);

void BM_ReferenceReadBytes(benchmark::State& state)
{
    const auto size = std::filesystem::file_size(dbcBenchFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(readDbcBenchBytes());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReferenceReadBytes)->Unit(benchmark::kMillisecond);

void BM_ReferenceLineSplit(benchmark::State& state)
{
    const std::string& text = dbcBenchText();
    for (auto _ : state)
    {
        std::size_t lines = 0;
        // Each hit moves just past the line break, and the search length shrinks to what remains,
        // down to 0 at the end. Only line breaks count: "a\nb" gives 1, "a\nb\n" gives 2.
        for (const char* at = text.data();
             const void* found = std::memchr(at, '\n', text.data() + text.size() - at); ++lines)
            at = static_cast<const char*>(found) + 1;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReferenceLineSplit)->Unit(benchmark::kMillisecond);

} // namespace
