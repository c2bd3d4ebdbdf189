// Trimming a 1 GiB WNLOG (eight float channels) to the first half of its time, every channel
// kept, against `cp` of a file holding the same bytes the trim writes. The log is open, as it is
// in the program when the user asks for the trim; the wait is the writer's from start to the new
// file in place. Ours and the reference alternate; CPU beside wall time, and fresh processes.
// Files go under /var/tmp unless TMPDIR says otherwise, and are removed at the end.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"
#include "bench_wnlogwriter.h"

#include "log_datasourcewnlog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace
{

constexpr std::uint64_t kLogBytes = std::uint64_t(1) << 30;
constexpr std::uint64_t kValues = 8;
constexpr std::uint64_t kTicksPerRecord = 10000;

const std::filesystem::path& folder()
{
    static const std::filesystem::path made = ryn::bench::makeTempFolder("bench-trim");
    return made;
}

std::vector<ulvo::String> channelNames()
{
    std::vector<ulvo::String> names = {ulvo::String("TimeHigh"), ulvo::String("TimeLow")};
    for (std::uint64_t k = 0; k < kValues; ++k)
        names.push_back(ulvo::String("Value") + ulvo::String::number(k));
    return names;
}

void writeLog(const std::string& path)
{
    ryn::bench::writeBenchWnlog(path, kLogBytes, kValues, kTicksPerRecord,
                                [](std::uint64_t r, std::uint64_t k)
                                { return static_cast<float>(r % 1000) + static_cast<float>(k); });
}

struct Timed
{
    double seconds = 0;
    double cpuSeconds = 0;
};

struct TrimBench
{
    TrimBench()
    {
        source = (folder() / "source.wnlog").string();
        trimmed = (folder() / "trimmed.wnlog").string();
        sameBytes = (folder() / "same-bytes.bin").string();
        copied = (folder() / "copied.bin").string();
        writeLog(source);
        ryn::bench::settleFile(source);
        log = ryn::LogDataSourcePtr(new ryn::LogDataSourceWNLog(nullptr));
        if (!log->open(ulvo::fromUtf8(source.c_str()), nullptr))
            std::abort();
        ryn::LogDataSourceInfo info;
        log->getInfo(info);
        request.channelNames = channelNames();
        request.startTime = 0;
        request.endTime = info.duration / 2;
        request.outputPath = ulvo::fromUtf8(trimmed.c_str());
        trim();
        std::filesystem::rename(trimmed, sameBytes);
        ryn::bench::settleFile(sameBytes);
        // Both start from a warm source.
        copy();
        std::filesystem::remove(copied);
    }

    Timed trim()
    {
        std::filesystem::remove(trimmed);
        const double cpu = ryn::bench::cpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        const std::atomic<bool> keepGoing{true};
        ryn::ProgressReport progress{nullptr, [](void*, double) {}};
        if (!log->exportRange(request, progress, keepGoing))
            std::abort();
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                (ryn::bench::cpuMilliseconds() - cpu) * 1e-3};
    }

    // `cp`, its wall time and the CPU time it used.
    Timed copy()
    {
        std::filesystem::remove(copied);
        std::vector<char*> argv{const_cast<char*>("cp"), sameBytes.data(), copied.data(), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (::posix_spawnp(&child, "cp", nullptr, nullptr, argv.data(), environ) != 0)
            std::abort();
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::abort();
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6};
    }

    std::string source, trimmed, sameBytes, copied;
    ryn::LogDataSourcePtr log;
    ryn::LogExportRequest request;
};

TrimBench& bench()
{
    static TrimBench made;
    return made;
}

void BM_TrimWnlogToHalfAgainstCp(benchmark::State& state)
{
    TrimBench& b = bench();
    Timed ours, cp;
    for (auto _ : state)
    {
        const Timed reference = b.copy();
        const Timed trim = b.trim();
        cp.seconds += reference.seconds;
        cp.cpuSeconds += reference.cpuSeconds;
        ours.seconds += trim.seconds;
        ours.cpuSeconds += trim.cpuSeconds;
        state.SetIterationTime(trim.seconds);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cp_ms"] = cp.seconds / n * 1e3;
    state.counters["cp_cpu_ms"] = cp.cpuSeconds / n * 1e3;
    state.counters["ours_cpu_ms"] = ours.cpuSeconds / n * 1e3;
    // Goal: at least 0.5, the trim at half the speed of cp or better.
    state.counters["vs_cp"] = cp.seconds / ours.seconds;
    state.counters["vs_cp_cpu"] = cp.cpuSeconds / ours.cpuSeconds;
    state.counters["bytes_written"] = double(std::filesystem::file_size(b.sameBytes));
}
BENCHMARK(BM_TrimWnlogToHalfAgainstCp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void freshRound()
{
    TrimBench& b = bench();
    const Timed reference = b.copy();
    const Timed trim = b.trim();
    ryn::bench::printFreshFigure("trim_wall_ms", trim.seconds * 1e3);
    ryn::bench::printFreshFigure("trim_cpu_ms", trim.cpuSeconds * 1e3);
    ryn::bench::printFreshFigure("cp_wall_ms", reference.seconds * 1e3);
    ryn::bench::printFreshFigure("cp_cpu_ms", reference.cpuSeconds * 1e3);
    ryn::bench::printFreshFigure("vs_cp", reference.seconds / trim.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    if (ryn::bench::isFreshRound(argc, argv))
    {
        freshRound();
        return 0;
    }
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=3";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    if (!given)
        arguments.push_back(repetitions.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fresh processes write their own; two sets at once would not fit every disk.
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        std::filesystem::remove(entry.path());
    ryn::bench::printFreshReport("Trim a 1 GiB WNLOG to half", ryn::bench::runFreshProcesses());
    return 0;
}
