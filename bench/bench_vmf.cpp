// VMF logs on a generated 1 GiB processed log: the streamed open against the storage library's
// own streamed open of the same file, a channel read in blocks of 2048 samples against memcpy of
// its bytes, trimming half of the range against cp of the file, and commit with save against the
// storage library's save of the same tree.
#include "bench_tempfolder.h"

#include "log_datasourcevmf.h"
#include "log_sampleblock.h"
#include "log_storagesave.h"
#include "vmf_file.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <benchmark/benchmark.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

// Runs paired benchmarks over one shared log, which is built on first use and then reused by each
// benchmark that reads a log. A generator writes 256 equal channels through the storage library
// and records whether the save worked; the benchmarks check that flag first and skip when it is
// unset, while a later failure aborts the process. Opening and preparing happen before the timing
// loop unless opening is the thing measured. The benchmarks that write share one target path, so
// each result replaces the one before it.
constexpr int kSources = 256;
// 4 MiB per channel, so 256 channels give 256 * 4,194,304 = 1,073,741,824 bytes of sample data.
constexpr std::uint32_t kSourceBytes = 4u << 20;
// Two bytes a sample: 4,194,304 / 2 = 2,097,152 samples. The read benchmark's record size must
// agree with this divisor.
constexpr std::uint32_t kSamples = kSourceBytes / 2;

// The size handed to the library is the size of T, so callers name T explicitly: a plain 0 would
// deduce int and pass four bytes where the one-byte value is meant.
template<class T>
void benchVmfSet(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

class BenchVmfLog
{
public:
    // Builds the item tree in a local session, saves it and drops it on return, so the tree is not
    // kept alive while the benchmarks run. An early return leaves m_ready false.
    BenchVmfLog()
    {
        m_folder = ryn::bench::makeTempFolder("ryn-bench-vmf");
        // The struct keyword is required, because the function of the same name hides the type.
        struct statvfs disk
        {
        };
        // The log and its copy can lie in the folder together, over 2 GiB, so less than 3.5 GiB
        // (3,758,096,384 bytes) of available space counts as not ready. Multiplying as double
        // avoids integer overflow in the byte count.
        if (::statvfs(m_folder.c_str(), &disk) != 0 ||
            static_cast<double>(disk.f_bavail) * disk.f_frsize < 3.5 * (1u << 30))
            return;
        Brindle5::LegacySession session;
        BL5_Item logger = Brindle5::Item::appendItem(session.root(), 25);
        benchVmfSet<std::uint32_t>(logger, 1018, kSamples);
        std::vector<std::uint8_t> bytes(kSourceBytes);
        for (int s = 0; s < kSources; ++s)
        {
            const std::string name = "Channel " + std::to_string(s);
            // 32 hexadecimal digits and the terminating null. Channel 0 gets 31 zeros and a 1,
            // channel 255 ends in 0100, so each source has its own identifier.
            char ident[33];
            std::snprintf(ident, sizeof ident, "%032X", s + 1);
            BL5_Item source = Brindle5::Item::appendItem(logger, 100);
            BL5_setUtf8(source, 1002, name.c_str());
            BL5_setUtf8(source, 2005, ident);
            BL5_Item rate = Brindle5::Item::appendItem(logger, 133);
            BL5_setUtf8(rate, 1002, name.c_str());
            benchVmfSet<std::uint8_t>(rate, 1050, 0);
            // The buffer is reused, and each channel rewrites the same positions, 97 bytes apart,
            // with values shifted by its number. At offset 97, channel 1 stores 98 and channel 255
            // stores 352 modulo 256 = 96, so no two channels hold equal data.
            for (std::size_t i = 0; i < bytes.size(); i += 97)
                bytes[i] = static_cast<std::uint8_t>(s + i);
            BL5_Item data = Brindle5::Item::appendItem(logger, 135);
            BL5_setUtf8(data, 1002, name.c_str());
            Brindle5::Item(data).insertData(kSourceBytes, bytes.data());
            BL5_Item output = Brindle5::Item::appendItem(logger, 107);
            BL5_setUtf8(output, 1002, name.c_str());
            // Ties the output to the source made in this same pass; the shared channel name alone
            // does not make this link.
            BL5_createReference(output, 1, 2005, source);
        }
        const std::u16string path = Brindle5::toUtf16(ulvo::String::FromUTF8(logPath().c_str()));
        const BL5_Options options = ryn::storageOptions(false);
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        // The location holds a bare pointer to the text, so path, like options, has to stay alive
        // until save returns. The cast is needed because the field is not const.
        location.data = const_cast<char16_t*>(path.c_str());
        location.options = &options;
        m_ready = session.save(location) == BL5_OK;
    }

    bool ready() const { return m_ready; }
    std::string logPath() const { return (m_folder / "log.vmf").string(); }
    // Target of the trim, cp and both save benchmarks. It must differ from logPath(), which stays
    // their input.
    std::string copyPath() const { return (m_folder / "copy.vmf").string(); }
    ulvo::String path(const std::string& text) const { return ulvo::String::FromUTF8(text.c_str()); }

private:
    std::filesystem::path m_folder;
    // Set just once, from the result of the save; a log that could not be written is not tried
    // again.
    bool m_ready = false;
};

BenchVmfLog& benchVmfLog()
{
    // The first caller pays for generating the log. Benchmarks call this ahead of their loops,
    // which keeps that cost out of the timings.
    static BenchVmfLog log;
    return log;
}

// Copies neither the path nor the options: the result points into both, so callers keep them in
// named variables that outlive the call using the location.
BL5_Location benchVmfLocation(int kind, const std::u16string& path, const BL5_Options* options)
{
    BL5_Location location{};
    location.kind = kind;
    location.data = const_cast<char16_t*>(path.c_str());
    location.options = options;
    return location;
}

void BM_VmfStreamedOpen(benchmark::State& state)
{
    if (!benchVmfLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    for (auto _ : state)
    {
        // Declared inside the loop, so destroying the file is timed along with opening it, as the
        // session is in the reference.
        ryn::vmf::File file;
        if (!file.openStreamed(benchVmfLog().path(benchVmfLog().logPath())))
            std::abort();
        benchmark::DoNotOptimize(file.outputCount());
    }
}
BENCHMARK(BM_VmfStreamedOpen)->Unit(benchmark::kMillisecond);

// The reference: the storage library's streamed open of the same file.
void BM_Brindle5StreamedOpen(benchmark::State& state)
{
    if (!benchVmfLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    const std::u16string path = Brindle5::toUtf16(benchVmfLog().path(benchVmfLog().logPath()));
    const BL5_Options options = ryn::storageOptions(false);
    for (auto _ : state)
    {
        Brindle5::LegacySession session;
        if (session.open(benchVmfLocation(BL5_LOCATION_OPEN_PATH, path, &options)) != BL5_OK)
            std::abort();
        benchmark::DoNotOptimize(BL5_getItemCount(session.root(), 25));
    }
}
BENCHMARK(BM_Brindle5StreamedOpen)->Unit(benchmark::kMillisecond);

void BM_VmfReadSamples(benchmark::State& state)
{
    if (!benchVmfLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    ulvo::RCPtr<ryn::LogDataSourceVmf> source(new ryn::LogDataSourceVmf(nullptr));
    ulvo::String error;
    if (!source->open(benchVmfLog().path(benchVmfLog().logPath()), &error))
        std::abort();
    source->setActive(true);
    ryn::SampleBlock block;
    // Raw two-byte records, so 2048 samples fill the 4096 bytes reserved in rawBytes. Layout,
    // count and buffer size have to change together.
    ryn::RawSampleLayout layout;
    layout.recordSize = 2;
    block.setLayout(layout);
    block.count = 2048;
    block.rawBytes.resize(2048 * 2);
    for (auto _ : state)
        for (std::uint64_t first = 0; first < kSamples; first += 2048)
        {
            block.firstIndex = first;
            benchmark::DoNotOptimize(source->readSamples(7, block, nullptr));
        }
    source->close();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSourceBytes));
}
BENCHMARK(BM_VmfReadSamples)->Unit(benchmark::kMillisecond);

// The reference: memcpy of the channel's bytes in the same blocks.
void BM_MemcpyChannel(benchmark::State& state)
{
    std::vector<std::uint8_t> from(kSourceBytes, 1);
    std::vector<std::uint8_t> to(2048 * 2);
    for (auto _ : state)
        for (std::uint64_t at = 0; at < kSourceBytes; at += to.size())
        {
            std::memcpy(to.data(), from.data() + at, to.size());
            benchmark::DoNotOptimize(to.data());
        }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSourceBytes));
}
BENCHMARK(BM_MemcpyChannel)->Unit(benchmark::kMillisecond);

void BM_VmfTrimHalf(benchmark::State& state)
{
    if (!benchVmfLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    ryn::vmf::File file;
    if (!file.openStreamed(benchVmfLog().path(benchVmfLog().logPath())))
        std::abort();
    ryn::vmf::TrimRequest request;
    // Keeps all outputs, so the trim shortens the time range and drops no channel.
    for (std::size_t i = 0; i < file.outputCount(); ++i)
        request.keep.push_back(file.outputAt(i)->info->name);
    // The range is counted at 1,000,000 units a sample: start is 524,288,000,000 and end
    // 1,572,864,000,000, the middle half of 2,097,152,000,000. The cast comes first because the
    // product does not fit in 32 bits.
    request.start = static_cast<std::int64_t>(kSamples) * 1000000 / 4;
    request.end = request.start * 3;
    request.path = benchVmfLog().path(benchVmfLog().copyPath());
    // Stays true throughout, so no trim is told to stop early.
    std::atomic<bool> going{true};
    for (auto _ : state)
        if (!file.trimTo(request, nullptr, going))
            std::abort();
}
BENCHMARK(BM_VmfTrimHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: cp of the whole file.
void BM_CpLog(benchmark::State& state)
{
    if (!benchVmfLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    // The quotes keep a folder name with spaces as one shell argument. Real time is used because
    // the copying runs in a child process, whose CPU time is not this process's.
    const std::string command = "cp '" + benchVmfLog().logPath() + "' '" + benchVmfLog().copyPath() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            std::abort();
}
BENCHMARK(BM_CpLog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VmfCommitAndSave(benchmark::State& state)
{
    if (!benchVmfLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    ryn::vmf::File file;
    if (!file.openStreamed(benchVmfLog().path(benchVmfLog().logPath())))
        std::abort();
    const ulvo::String target = benchVmfLog().path(benchVmfLog().copyPath());
    // One opened file is saved again and again, so the loop excludes the cost of opening.
    for (auto _ : state)
        if (!file.saveAs(target))
            std::abort();
}
BENCHMARK(BM_VmfCommitAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the storage library's save of the same tree, streamed from the same file.
void BM_Brindle5Save(benchmark::State& state)
{
    if (!benchVmfLog().ready())
        return state.SkipWithError("no room for the 1 GiB log");
    const std::u16string path = Brindle5::toUtf16(benchVmfLog().path(benchVmfLog().logPath()));
    const std::u16string copy = Brindle5::toUtf16(benchVmfLog().path(benchVmfLog().copyPath()));
    const BL5_Options options = ryn::storageOptions(false);
    // Declared after the strings and options its locations point to, so it is destroyed before
    // them. It stays open on the log while saving to the other path.
    Brindle5::LegacySession session;
    if (session.open(benchVmfLocation(BL5_LOCATION_OPEN_PATH, path, &options)) != BL5_OK)
        std::abort();
    for (auto _ : state)
        if (session.save(benchVmfLocation(BL5_LOCATION_SAVE_PATH, copy, &options)) != BL5_OK)
            std::abort();
}
BENCHMARK(BM_Brindle5Save)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
