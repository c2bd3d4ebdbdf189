// The KPD logger and processor: the logger's interpreter per instruction beside the same
// arithmetic in plain C++, the simulated logger's group samples per second for 50 channels with
// a condition program, and the processing of a generated 1 GiB log memory file (3 triggers)
// beside copying its bytes, in the same run.
#include "bench_tempfolder.h"
#include "kpd_processor.h"
#include "kpd_setup_builder.h"
#include "sim_fakelogger.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{

// Builds small logger setups in code, runs them through the simulated logger and times three
// stages: evaluating a program, sampling, and processing a memory file. kpdBenchSetup describes a
// setup; kpdBenchLogger writes it to a folder and returns a logger with it loaded. The interpreter
// and the plain C++ loop share the step count below, so their costs can be compared. The
// processing and copy benchmarks share one log, generated on first use and kept for the process.
constexpr int kKpdBenchGroups = 2000;

std::vector<std::uint8_t> kpdBenchArithmetic()
{
    // x = x * 3 + 7, over and over: four instructions a step.
    std::vector<std::uint8_t> code{16, 1};
    // Six bytes a step, so the whole program is 2 + 2,000 x 6 + 3 = 12,005 bytes long.
    for (int i = 0; i < kKpdBenchGroups; ++i)
        code.insert(code.end(), {16, 3, 138, 16, 7, 132});
    code.insert(code.end(), {3, 3, 1});
    return code;
}

// Gives each trigger one table with one group. Without code the setup gets no program and no
// condition.
kpdtest::KpdSetupBuilder kpdBenchSetup(int triggers, int channelsPerTrigger,
                                       std::vector<std::uint8_t> code = {})
{
    kpdtest::KpdSetupBuilder setup;
    setup.pageSize = 4096;
    for (int t = 0; t < triggers; ++t)
    {
        setup.triggers.push_back(0);
        kpdtest::KpdTable table;
        table.trigger = static_cast<std::uint16_t>(t);
        kpdtest::KpdGroup group;
        for (int c = 0; c < channelsPerTrigger; ++c)
        {
            // Names such as t0c0 and t2c15 stay distinct across triggers, since kpdBenchLogger
            // attaches generators to channels by name.
            std::string name = "t";
            name += std::to_string(t);
            name += 'c';
            name += std::to_string(c);
            group.channels.push_back(kpdtest::channel(name, 2));
        }
        table.groups = {group};
        setup.tables.push_back(table);
    }
    if (!code.empty())
    {
        setup.code = std::move(code);
        setup.programTable = {0};
        setup.conditions = {{2, 0, 0, 0, true}};
    }
    return setup;
}

// The same image goes out twice: bare as setup.kpsdoc, which the logger loads here, and wrapped as
// setup.kps, which BM_KpdProcess later reads from the same folder.
std::unique_ptr<ryn::kps::FakeLogger> kpdBenchLogger(const kpdtest::KpdSetupBuilder& setup,
                                                     const std::filesystem::path& folder, std::uint64_t pages)
{
    const std::vector<std::uint8_t> image = setup.storageImage();
    kpdtest::KpdSetupBuilder::writeFile((folder / "setup.kpsdoc").string(), image);
    kpdtest::KpdSetupBuilder::writeFile((folder / "setup.kps").string(),
                                        kpdtest::KpdSetupBuilder::wrap(image));
    auto logger = std::make_unique<ryn::kps::FakeLogger>(
        std::make_shared<ryn::kps::PrecompiledSetup>(kpdtest::KpdSetupBuilder::wrap(image)));
    // Values depend on the time argument alone, so the logged data is repeatable.
    for (const kpdtest::KpdChannel& channel : setup.channels())
        logger->addGenerator(ulvo::fromUtf8(channel.name.c_str()),
                             [](std::uint64_t t) { return t * 2654435761u; });
    ryn::kps::LoggerMemoryConfig config;
    config.pageSize = setup.pageSize;
    // With 4,096-byte pages, 16 pages end at 65,536 and 262,144 pages at 1 GiB.
    config.memoryEnd = pages * setup.pageSize;
    config.arenaSize = 65536;
    logger->loadSetup(ulvo::fromUtf8((folder / "setup.kpsdoc").c_str()), config);
    logger->setLogFile(ulvo::fromUtf8((folder / "memory.bin").c_str()));
    return logger;
}

void BM_KpdInterpreter(benchmark::State& state)
{
    const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-kpd-vm");
    const auto logger = kpdBenchLogger(kpdBenchSetup(1, 1, kpdBenchArithmetic()), folder, 16);
    std::uint64_t value = 0;
    std::uint8_t type = 0;
    for (auto _ : state)
    {
        if (logger->evaluateProgram(0, value, type) != 0)
            state.SkipWithError("program failed");
        benchmark::DoNotOptimize(value);
    }
    // 2 + 4 x 2,000 + 1 = 8,003 instructions for each evaluation.
    const double instructions = 2.0 + 4.0 * kKpdBenchGroups + 1;
    // An inverted rate is seconds per instruction: 8,003 instructions in 16.006 us give 2e-9,
    // which the console shows as 2n.
    state.counters["ns_per_instruction"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * instructions,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KpdPlainArithmetic(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::uint64_t x = 1;
        for (int i = 0; i < kKpdBenchGroups; ++i)
        {
            // Each result is forced out on its own; otherwise the compiler could merge steps and
            // the count of operations would no longer hold.
            benchmark::DoNotOptimize(x = x * 3);
            benchmark::DoNotOptimize(x = x + 7);
        }
        benchmark::DoNotOptimize(x);
    }
    // The same two operations a step that the interpreter's four instructions do.
    state.counters["ns_per_operation"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2.0 * kKpdBenchGroups,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_KpdSimulatorSamples(benchmark::State& state)
{
    const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-kpd-sim");
    // A condition program keeping logging on: datastore 0 compared with itself.
    const std::vector<std::uint8_t> level{24, 0, 0, 2, 0, 24, 0, 0, 2, 0, 151, 96, 3, 3, 1};
    const auto logger = kpdBenchLogger(kpdBenchSetup(1, 50, level), folder, 1u << 20);
    constexpr std::uint64_t kTicks = 20000;
    std::uint64_t samples = 0;
    for (auto _ : state)
    {
        // The previous iteration leaves the logger started, so it is stopped before the next
        // start; both calls are timed.
        logger->stop();
        if (logger->start() != 0 || logger->run(kTicks) != 0)
            state.SkipWithError("logging failed");
        // One sample per channel and tick: 20,000 x 50 = 1,000,000 an iteration.
        samples += kTicks * 50;
        // The limit of 2 GiB is half of the memory given to the logger above, 2^20 pages of 4,096
        // bytes.
        if (logger->core().writeAddress > (std::uint64_t{1} << 31))
            state.SkipWithError("memory file grew too far");
    }
    state.counters["group_samples_per_s"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}

struct KpdBenchLog
{
    std::filesystem::path folder;
    // Size of memory.bin as found on disk; both MB_per_s figures are based on it.
    std::uint64_t bytes = 0;
};

// 1 GiB of log memory from the simulator: three clocked triggers of 16 two-byte channels.
const KpdBenchLog& kpdBenchLog()
{
    static const KpdBenchLog log = []
    {
        KpdBenchLog made;
        made.folder = ryn::bench::makeTempFolder("ryn-bench-kpd-log");
        // The divisor must equal the page size set in kpdBenchSetup, because kpdBenchLogger
        // multiplies the page count by that size: 262,144 x 4,096 bytes make 1 GiB.
        const std::uint64_t pages = (std::uint64_t{1} << 30) / 4096;
        const auto logger = kpdBenchLogger(kpdBenchSetup(3, 16), made.folder, pages);
        logger->start();
        // A non-zero result is the normal way out here, unlike in BM_KpdSimulatorSamples, where it
        // counts as an error.
        while (logger->run(100000) == 0)
        {
        }
        logger->stop();
        // Closed before its size is taken and before the processor is given its path.
        logger->closeLogFile();
        made.bytes = std::filesystem::file_size(made.folder / "memory.bin");
        return made;
    }();
    return log;
}

void BM_KpdProcess(benchmark::State& state)
{
    const KpdBenchLog& log = kpdBenchLog();
    for (auto _ : state)
    {
        ryn::KPDProcessor processor;
        ryn::logger::ProcessRequest request;
        request.setupPath = ulvo::fromUtf8((log.folder / "setup.kps").c_str());
        request.runFiles = {ulvo::fromUtf8((log.folder / "memory.bin").c_str())};
        request.outputPath = ulvo::fromUtf8((log.folder / "processed.kpd").c_str());
        // Success needs both a true result and a clear corruption flag.
        if (!processor.process(request) || processor.corruptionFlag())
            state.SkipWithError("processing failed");
        // Deleting the result is the benchmark's tidying, not processing.
        state.PauseTiming();
        std::filesystem::remove(log.folder / "processed.kpd");
        state.ResumeTiming();
    }
    // Linux reports ru_maxrss in KiB, hence the division by 1,024. It is the peak since the
    // process started, so generating the log and earlier benchmarks count too.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * log.bytes / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_KpdMemcpy(benchmark::State& state)
{
    const KpdBenchLog& log = kpdBenchLog();
    constexpr std::size_t kChunk = 64u << 20;
    // Filling both buffers here touches their pages, which keeps first-touch page faults out of
    // the timed copies.
    std::vector<std::uint8_t> from(kChunk, 0x5A), to(kChunk);
    for (auto _ : state)
    {
        // A log of exactly 1 GiB takes 16 copies; the minimum shortens the last one when the size
        // is no multiple of 64 MiB.
        for (std::uint64_t done = 0; done < log.bytes; done += kChunk)
            std::memcpy(to.data(), from.data(), std::min<std::uint64_t>(kChunk, log.bytes - done));
        benchmark::ClobberMemory();
    }
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * log.bytes / 1e6,
                                                    benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_KpdInterpreter);
BENCHMARK(BM_KpdPlainArithmetic);
// The fixed count limits the run to 20 million samples and so bounds the growth of the memory
// file.
BENCHMARK(BM_KpdSimulatorSamples)->Unit(benchmark::kMillisecond)->Iterations(20);
// Wall-clock time on both sides: processing waits for the file system and may use other threads.
BENCHMARK(BM_KpdProcess)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_KpdMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
