// KPO reading over a generated 256 MiB log (a fixed-rate u16 stream and a variable-rate float
// stream with 4-byte time offsets, their blocks interleaved in the compound file), beside reading
// the same file's bytes (a warm `cat`) and copying the variable stream's bytes, in the same run.
#include "bench_paths.h"
#include "bench_tempfolder.h"
#include "log_kporeader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace
{

// Times the KPO reader on one generated log: opening it, reading its streams to the end, and
// reading its second stream alone. Two references run in the same process, plain reads of the file
// and a memcpy of about as many bytes as that second stream holds. The benchmarks share the log
// through kpoBenchFile(), which generates it on first use, and both reading benchmarks go through
// kpoBenchReadStream(). The block size here sets the reader's request as well as the memcpy's
// copy, which keeps those two comparable.
constexpr std::size_t kKpoBenchBlock = 2048;

const std::filesystem::path& kpoBenchFile()
{
    // The initializer runs once, so the first caller pays for generating the log and later callers
    // get the same path. If it throws, the static stays uninitialized and the next call runs the
    // whole lambda again.
    static const std::filesystem::path path = []
    {
        const auto file = ryn::bench::makeTempFolder("ryn-bench-kpo") / "bench.kpo";
        const std::string command = "python3 " + benchBesideProgram(RYN_FIXTURES_DIR) +
                                    "/make_containers.py kpo-bench " + file.string() + " 256";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("cannot generate " + file.string());
        return file;
    }();
    return path;
}

// Every sample of the stream in blocks of 2048, with times unless the rate is fixed.
std::uint64_t kpoBenchReadStream(ryn::KpoReaderStream& stream)
{
    const unsigned width = static_cast<unsigned>(stream.header().valueSize);
    std::vector<std::uint8_t> values(kKpoBenchBlock * width);
    std::vector<std::uint64_t> times(kKpoBenchBlock);
    std::uint64_t* wanted = stream.isFixedRate() ? nullptr : times.data();
    // The read position stays in the stream between calls. BM_KpoVariableChannelWithTimes passes
    // the same stream on each iteration, and without this rewind its second pass would start at
    // the end.
    stream.seekBytes(0);
    std::uint64_t total = 0;
    for (;;)
    {
        const std::size_t got = stream.read(width, values.data(), wanted, kKpoBenchBlock);
        total += got;
        // A short block marks the end: 5000 samples come as 2048, 2048 and 904. A stream of
        // exactly 4096 needs a third read, which returns 0.
        if (got < kKpoBenchBlock)
            break;
    }
    benchmark::DoNotOptimize(values.data());
    return total;
}

void BM_KpoOpen(benchmark::State& state)
{
    // Generated before the clock starts.
    kpoBenchFile();
    for (auto _ : state)
    {
        ryn::RynKpoReader reader;
        if (!reader.open(ulvo::fromUtf8(kpoBenchFile().c_str())))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(reader.channels().size());
    }
}
BENCHMARK(BM_KpoOpen)->Unit(benchmark::kMillisecond);

void BM_KpoOpenAndReadEveryChannel(benchmark::State& state)
{
    // Also generates the log, if no earlier benchmark did, before the loop starts the clock. The
    // size is that of the whole file, so the byte rate can be set beside BM_ReferenceCat.
    const auto size = std::filesystem::file_size(kpoBenchFile());
    for (auto _ : state)
    {
        ryn::RynKpoReader reader;
        if (!reader.open(ulvo::fromUtf8(kpoBenchFile().c_str())))
            state.SkipWithError("open failed");
        for (const auto& stream : reader.file().streams())
            benchmark::DoNotOptimize(kpoBenchReadStream(*stream));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_KpoOpenAndReadEveryChannel)->Unit(benchmark::kMillisecond);

void BM_ReferenceCat(benchmark::State& state)
{
    const auto size = std::filesystem::file_size(kpoBenchFile());
    // 128 KiB per read, so 256 MiB takes about 2048 full reads.
    std::vector<char> buffer(1 << 17);
    for (auto _ : state)
    {
        const int fd = ::open(kpoBenchFile().c_str(), O_RDONLY);
        while (::read(fd, buffer.data(), buffer.size()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReferenceCat)->Unit(benchmark::kMillisecond);

void BM_KpoVariableChannelWithTimes(benchmark::State& state)
{
    // Opened outside the loop, so only the reading is timed.
    ryn::RynKpoReader reader;
    if (!reader.open(ulvo::fromUtf8(kpoBenchFile().c_str())))
        state.SkipWithError("open failed");
    ryn::KpoReaderStream& stream = *reader.file().streams().at(1);
    std::uint64_t samples = 0;
    for (auto _ : state)
        samples += kpoBenchReadStream(stream);
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
}
BENCHMARK(BM_KpoVariableChannelWithTimes)->Unit(benchmark::kMillisecond);

// The same records moved with memcpy in blocks of 2048 from memory.
void BM_ReferenceMemcpyRecords(benchmark::State& state)
{
    ryn::RynKpoReader reader;
    if (!reader.open(ulvo::fromUtf8(kpoBenchFile().c_str())))
        state.SkipWithError("open failed");
    const ryn::KpoReaderStream& stream = *reader.file().streams().at(1);
    const std::uint64_t record = stream.recordSize();
    // Only the sizes come from the log; the bytes copied are all ones.
    const std::vector<std::uint8_t> source(stream.dataSize(), 1);
    std::vector<std::uint8_t> target(kKpoBenchBlock * record);
    std::uint64_t samples = 0;
    for (auto _ : state)
    {
        // The condition keeps the last copy inside source. With 8-byte records a block is 16384
        // bytes, and a tail shorter than that is not copied.
        for (std::uint64_t at = 0; at + target.size() <= source.size(); at += target.size())
        {
            std::memcpy(target.data(), source.data() + at, target.size());
            benchmark::DoNotOptimize(target.data());
        }
        samples += source.size() / record;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
}
BENCHMARK(BM_ReferenceMemcpyRecords)->Unit(benchmark::kMillisecond);

} // namespace
