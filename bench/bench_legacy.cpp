// The older logger families: the HV99 setup binary of a display setup of about 10,000 items
// against the storage library's save of the same session to memory; RK2 (ECC on) and RK99
// downloads of 1 GiB, in MB/s of raw input, against the page reader alone and memcpy of the same
// bytes, with the peak resident size of a conversion. Run with TMPDIR on a RAM disk when the
// disk is short: the downloads, the spill files and the outputs take about 3 GiB.
#include "bench_tempfolder.h"

#include "hv99_setupwriter.h"
#include "legacy_rk2processor.h"
#include "legacy_rk99cardreader.h"
#include "process_spillwriters.h"

#include "ulvo_filestream.h"
#include "ulvo_pageecc.h"
#include "ulvo_pagestream.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

template<class T>
void benchLegacySet(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

BL5_Item benchLegacyAdd(BL5_Item parent, std::uint16_t type, int number)
{
    BL5_Item item = Brindle5::Item::appendItem(parent, type);
    char text[40];
    std::snprintf(text, sizeof text, "%032X", number);
    BL5_setUtf8(item, 2005, text);
    std::snprintf(text, sizeof text, "Item %d", number);
    BL5_setUtf8(item, 1002, text);
    return item;
}

void benchLegacyLink(BL5_Item owner, std::uint16_t number, BL5_Item target, std::uint16_t type)
{
    BL5_Item reference = BL5_createReference(owner, number, 2005, target);
    benchLegacySet<std::uint16_t>(reference, 1024, type);
    BL5_setUtf8(reference, 1002, "link");
}

// Two buses of 500 sources, 1000 scalings, 1000 sensor objects on them, one screen of 1000
// elements showing them and 1000 screen items: with the link items about 10,000 items.
Brindle5::LegacySession& benchDisplaySetup()
{
    static Brindle5::LegacySession session;
    if (BL5_getItem(session.root(), 23, 0))
        return session;
    int number = 0;
    BL5_Item display = Brindle5::Item::appendItem(session.root(), 23);
    std::vector<BL5_Item> sources;
    for (std::uint8_t kind : {std::uint8_t{4}, std::uint8_t{3}})
    {
        BL5_Item bus = benchLegacyAdd(display, 143, ++number);
        benchLegacySet<std::uint8_t>(bus, 1091, kind);
        for (int i = 0; i < 500; ++i)
        {
            BL5_Item source = benchLegacyAdd(bus, 100, ++number);
            benchLegacySet<std::uint16_t>(source, 1124, static_cast<std::uint16_t>(i));
            sources.push_back(source);
        }
    }
    BL5_Item screen = Brindle5::Item::appendItem(display, 105);
    benchLegacySet<std::uint32_t>(screen, 10001, 0x00FF8040);
    for (int i = 0; i < 1000; ++i)
    {
        BL5_Item scale = benchLegacyAdd(display, 101, ++number);
        benchLegacySet<double>(scale, 1011, 0.5);
        BL5_Item sensor = benchLegacyAdd(display, 107, ++number);
        benchLegacyLink(sensor, 65, scale, 101);
        benchLegacyLink(sensor, 1, sources[static_cast<std::size_t>(i)], 100);
        BL5_Item element = Brindle5::Item::appendItem(screen, 109);
        benchLegacySet<std::uint32_t>(element, 10002, static_cast<std::uint32_t>(i));
        benchLegacyLink(element, 1, sensor, 107);
        benchLegacySet<std::uint16_t>(Brindle5::Item::appendItem(screen, 152), 1054,
                                      static_cast<std::uint16_t>(1000 - i));
    }
    return session;
}

// RYN_BENCH_LEGACY_KEEP names a folder on the same file system that keeps the last output of
// each conversion, for comparing the outputs of two builds.
void benchKeepOutput(const std::filesystem::path& output, const char* name)
{
    const char* keep = std::getenv("RYN_BENCH_LEGACY_KEEP");
    if (keep && *keep)
        std::filesystem::rename(output, std::filesystem::path(keep) / name);
}

void BM_Hv99Write(benchmark::State& state)
{
    Brindle5::LegacySession& session = benchDisplaySetup();
    const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-hv99");
    const ulvo::String path = ulvo::String::FromUTF8((folder / "setup.hv99").string().c_str());
    for (auto _ : state)
        if (!ryn::writeHv99Setup(path, session))
            std::abort();
    benchKeepOutput(folder / "setup.hv99", "setup.hv99");
}
BENCHMARK(BM_Hv99Write)->UseRealTime()->Unit(benchmark::kMillisecond);

// The reference: the storage library's save of the same session to memory.
void BM_Brindle5SaveToMemory(benchmark::State& state)
{
    Brindle5::LegacySession& session = benchDisplaySetup();
    std::vector<std::uint8_t> image;
    for (auto _ : state)
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        image.resize(static_cast<std::size_t>(BL5_saveSize(session.handle(), &location)));
        location.size = image.size();
        location.data = image.data();
        if (session.save(location) != BL5_OK)
            std::abort();
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_Brindle5SaveToMemory)->UseRealTime()->Unit(benchmark::kMillisecond);

// 1 GiB, or RYN_BENCH_LEGACY_MIB mebibytes for a quick look.
const std::uint64_t kLegacyDownload = []
{
    const char* mib = std::getenv("RYN_BENCH_LEGACY_MIB");
    return (mib && *mib ? std::strtoull(mib, nullptr, 10) : 1024) << 20;
}();
constexpr int kLegacyChannels = 8;

std::vector<std::uint8_t> benchLegacyDocument(std::uint16_t loggerType)
{
    Brindle5::LegacySession session;
    BL5_Item logger = Brindle5::Item::appendItem(session.root(), loggerType);
    for (int i = 0; i < kLegacyChannels; ++i)
    {
        BL5_Item source = benchLegacyAdd(logger, 100, i);
        benchLegacySet<std::uint16_t>(source, 1051, 0);
    }
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(BL5_saveSize(session.handle(), &location)));
    location.size = image.size();
    location.data = image.data();
    if (session.save(location) != BL5_OK)
        std::abort();
    return image;
}

struct BenchLegacyFiles
{
    std::filesystem::path folder;
    std::filesystem::path input;
    std::filesystem::path setup;
    std::uint64_t size = 0;
};

// One run of 2048-byte pages with 24 ECC bytes, no beacons, 8 channels.
const BenchLegacyFiles& benchRk2Files()
{
    static BenchLegacyFiles files;
    if (files.size)
        return files;
    files.folder = ryn::bench::makeTempFolder("ryn-bench-rk2");
    files.input = files.folder / "rk2_logf.bin";
    files.setup = files.folder / "rk2_kvtp.bin";
    std::vector<std::uint8_t> setup(41, 0);
    setup[22] = 10;
    setup[33] = 41;
    setup[35] = 41 + kLegacyChannels;
    setup[39] = 41 + kLegacyChannels;
    for (int i = 0; i < kLegacyChannels; ++i)
        setup.push_back(static_cast<std::uint8_t>(i + 1));
    const std::vector<std::uint8_t> document = benchLegacyDocument(28);
    setup.insert(setup.end(), document.begin(), document.end());
    std::ofstream(files.setup, std::ios::binary)
        .write(reinterpret_cast<const char*>(setup.data()), setup.size());
    std::ofstream out(files.input, std::ios::binary);
    std::vector<std::uint8_t> page(2048 + 24);
    std::uint16_t value = 0;
    for (std::uint64_t written = 0; written + page.size() <= kLegacyDownload; written += page.size())
    {
        page[0] = 1;
        page[1] = 0;
        page[2] = page[3] = 0xFF;
        for (std::size_t at = 4; at < 2048; at += 2, ++value)
        {
            page[at] = static_cast<std::uint8_t>(value >> 8);
            page[at + 1] = static_cast<std::uint8_t>(value);
        }
        for (std::size_t piece = 0; piece < 8; ++piece)
            ulvo::computeBlockEcc(page.data() + 256 * piece, page.data() + 2048 + 3 * piece);
        out.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
        files.size += page.size();
    }
    out.close();
    ryn::bench::settleFile(files.input);
    return files;
}

// Frames of 8 two-byte samples behind 16-bit tags; no byte of the samples starts "LMARK".
const BenchLegacyFiles& benchRk99Files()
{
    static BenchLegacyFiles files;
    if (files.size)
        return files;
    files.folder = ryn::bench::makeTempFolder("ryn-bench-rk99");
    files.input = files.folder / "card.img";
    std::vector<std::uint8_t> head(45, 0);
    const auto be = [&](std::size_t at, std::size_t value)
    {
        head[at] = static_cast<std::uint8_t>(value >> 8);
        head[at + 1] = static_cast<std::uint8_t>(value);
    };
    std::memcpy(head.data(), "RK99 BENCH CARD 001", 19);
    be(21, 2 * kLegacyChannels);
    be(29, 45);
    head.push_back(kLegacyChannels);
    be(33, head.size());
    head.insert(head.end(), kLegacyChannels, 0);
    be(35, head.size());
    head.push_back(1);
    be(37, head.size());
    for (int i = 0; i < kLegacyChannels; ++i)
        head.push_back(static_cast<std::uint8_t>(i));
    head.push_back(255);
    be(39, head.size());
    const std::vector<std::uint8_t> document = benchLegacyDocument(3);
    head.insert(head.end(), document.begin(), document.end());
    be(41, head.size());
    std::ofstream out(files.input, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::vector<std::uint8_t> block;
    const std::size_t frame = 2 + 2 * kLegacyChannels;
    std::uint32_t value = 0;
    while (block.size() + frame <= (std::size_t{1} << 20))
    {
        block.push_back(0x10);
        block.push_back(block.empty() ? 0x01 : 0x00);
        for (int i = 0; i < kLegacyChannels; ++i, ++value)
        {
            block.push_back(static_cast<std::uint8_t>(value >> 6 & 0x3F));
            block.push_back(static_cast<std::uint8_t>(value & 0x3F));
        }
    }
    files.size = head.size();
    bool first = true;
    while (files.size + block.size() <= kLegacyDownload)
    {
        block[1] = first ? 0x01 : 0x00;
        first = false;
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        files.size += block.size();
    }
    out.close();
    ryn::bench::settleFile(files.input);
    return files;
}

ulvo::String benchWide(const std::filesystem::path& path)
{
    return ulvo::String::FromUTF8(path.string().c_str());
}

// Where the time of the last conversion went, by the processor's own reports: decoding up to
// "Generating VMF..." (RK2) or "Writing data..." (RK99), then building and saving the document.
struct BenchLegacyPhases
{
    std::chrono::steady_clock::time_point start, decoded;
};
BenchLegacyPhases benchPhases;

template<class Processor>
void benchWatchPhases(Processor& processor)
{
    benchPhases.start = std::chrono::steady_clock::now();
    processor.messageSignal.connect(
        [](const ulvo::String& text)
        {
            if (text.StartsWith(L"Generating VMF") || text.StartsWith(L"Writing data"))
                benchPhases.decoded = std::chrono::steady_clock::now();
        });
}

// Adds the phases of the conversion that just ended to the totals.
void benchAddPhases(double& decode, double& finish)
{
    using Ms = std::chrono::duration<double, std::milli>;
    decode += Ms(benchPhases.decoded - benchPhases.start).count();
    finish += Ms(std::chrono::steady_clock::now() - benchPhases.decoded).count();
}

bool benchRk2Convert(const BenchLegacyFiles& files)
{
    ryn::legacy::RK2Processor processor;
    benchWatchPhases(processor);
    return processor.processLog(benchWide(files.input), benchWide(files.setup),
                                benchWide(files.folder / "out.vmf"),
                                benchWide(files.folder / "rk2_info.txt"));
}

bool benchRk99Convert(const BenchLegacyFiles& files)
{
    ryn::legacy::RK99CardReader reader;
    benchWatchPhases(reader);
    return reader.convert(benchWide(files.input), benchWide(files.folder / "out.vmf"));
}

// Freeing the output's pages is no part of the conversion.
void benchRemoveOutput(benchmark::State& state, const BenchLegacyFiles& files, const char* name)
{
    // The spill files' pages are freed within the time.
    ryn::logger::SpillWriters::shared().waitIdle();
    state.PauseTiming();
    benchKeepOutput(files.folder / "out.vmf", name);
    std::filesystem::remove(files.folder / "out.vmf");
    state.ResumeTiming();
}

// The peak resident size of one conversion, in a child, less what the child started with.
template<class Convert>
void benchPeakResident(benchmark::State& state, const BenchLegacyFiles& files, Convert convert)
{
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(convert(files) ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError("conversion failed");
    std::filesystem::remove(files.folder / "out.vmf");
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["parent_rss_MiB"] = static_cast<double>(before.ru_maxrss) / 1024.0;
    state.counters["limit_MiB"] = kLegacyChannels + 64;
}

void BM_RK2Process(benchmark::State& state)
{
    const BenchLegacyFiles& files = benchRk2Files();
    double decode = 0, finish = 0;
    for (auto _ : state)
    {
        if (!benchRk2Convert(files))
            std::abort();
        benchAddPhases(decode, finish);
        benchRemoveOutput(state, files, "rk2.vmf");
    }
    state.counters["decode_ms"] = decode / static_cast<double>(state.iterations());
    state.counters["finish_ms"] = finish / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(files.size) * state.iterations());
    benchPeakResident(state, files, benchRk2Convert);
}
BENCHMARK(BM_RK2Process)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the page reader alone over the same file, page by page.
void BM_RK2EccPageStream(benchmark::State& state)
{
    const BenchLegacyFiles& files = benchRk2Files();
    std::vector<std::uint8_t> chunk(2048);
    for (auto _ : state)
    {
        ulvo::TFileStream stream(benchWide(files.input),
                                 ulvo::Win32File::kRead | ulvo::Win32File::kSequentialScan);
        ulvo::EccPageStream reader(stream, 2048, 24, 0, nullptr);
        for (std::uint64_t left = reader.dataSize(); left >= chunk.size(); left -= chunk.size())
            if (!reader.read(chunk.data(), chunk.size()))
                std::abort();
        benchmark::DoNotOptimize(chunk.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(files.size) * state.iterations());
}
BENCHMARK(BM_RK2EccPageStream)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RK99Convert(benchmark::State& state)
{
    const BenchLegacyFiles& files = benchRk99Files();
    double decode = 0, finish = 0;
    for (auto _ : state)
    {
        if (!benchRk99Convert(files))
            std::abort();
        benchAddPhases(decode, finish);
        benchRemoveOutput(state, files, "rk99.vmf");
    }
    state.counters["decode_ms"] = decode / static_cast<double>(state.iterations());
    state.counters["finish_ms"] = finish / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(files.size) * state.iterations());
    benchPeakResident(state, files, benchRk99Convert);
}
BENCHMARK(BM_RK99Convert)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference of both: memcpy of as many bytes, in 64 MiB pieces.
void BM_LegacyMemcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> from(std::size_t{64} << 20, 1);
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state)
        for (std::uint64_t done = 0; done < kLegacyDownload; done += from.size())
        {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::ClobberMemory();
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(kLegacyDownload) * state.iterations());
}
BENCHMARK(BM_LegacyMemcpy)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
