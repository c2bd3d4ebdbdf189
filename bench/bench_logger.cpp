// Decoding logger run files: a 40-channel record table and a QZ80M-shaped compact channel list
// over generated downloads of 64 MiB and 1 GiB (pages of 2048 bytes with 24 ECC bytes), against
// memcpy of the same bytes, the ECC page stream reading them alone, and the page stream whose data
// goes into spilling stores as the samples do. Peak RSS is a counter.
#include "bench_tempfolder.h"

#include "process_loggerprocessor.h"
#include "process_spillwriters.h"

#include "ulvo_filestream.h"
#include "ulvo_pageecc.h"
#include "ulvo_pagestream.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace
{

constexpr std::uint32_t kPageData = 2048;
constexpr std::uint32_t kPageEcc = 24;
constexpr int kChannels = 40;

const std::filesystem::path& benchFolder()
{
    static const std::filesystem::path folder = []
    {
        std::filesystem::path made = ryn::bench::makeTempFolder("ryn-bench-logger");
        // Spill files of the channel records go there too.
        ::setenv("TMPDIR", made.c_str(), 1);
        return made;
    }();
    return folder;
}

// A run of `mib` MiB of pages: record id, terminator, then sample bytes that vary.
const std::string& runFile(std::int64_t mib)
{
    static std::map<std::int64_t, std::string> files;
    std::string& path = files[mib];
    if (!path.empty())
        return path;
    path = (benchFolder() / ("run-" + std::to_string(mib) + ".bin")).string();
    std::ofstream out(path, std::ios::binary);
    const std::uint64_t pages = (std::uint64_t(mib) << 20) / (kPageData + kPageEcc);
    std::vector<std::uint8_t> page(kPageData + kPageEcc);
    std::uint32_t counter = 0;
    for (std::uint64_t p = 0; p < pages; ++p)
    {
        page[0] = 1;
        page[1] = 0;
        page[2] = page[3] = 0xFF;
        for (std::uint32_t at = 4; at < kPageData; ++at)
            page[at] = static_cast<std::uint8_t>((counter++ * 2654435761u) >> 24);
        for (std::uint32_t chunk = 0; chunk < kPageData / ulvo::kEccBlockSize; ++chunk)
            ulvo::computeBlockEcc(page.data() + chunk * ulvo::kEccBlockSize,
                                  page.data() + kPageData + chunk * ulvo::kEccCodeSize);
        out.write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
    }
    out.close();
    ryn::bench::settleFile(path);
    return path;
}

// Every repetition of a row goes through 2 GiB at either size, so that the 64 MiB timings are as
// steady as the 1 GiB ones; each iteration is still a whole run of its own.
#define SAME_BYTES_AT_BOTH_SIZES(row)                                                                        \
    BENCHMARK(row)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(32);                   \
    BENCHMARK(row)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2)

double peakRssMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The shared pipeline without a setup: the decoder is built here, the run decoded into records.
class BenchProcessor : public ryn::logger::LoggerProcessor
{
public:
    explicit BenchProcessor(bool compact) : LoggerProcessor(32)
    {
        ryn::LoggerInfo info;
        info.pageSize = kPageData;
        info.eccSize = kPageEcc;
        setLoggerSerial(info);
        m_framePeriod = ulvo::Rational(1, 1000);
        if (compact)
        {
            // QZ80M shape: sized kinds of 1 to 8 bytes at rate codes 0 to 15.
            std::vector<ryn::logger::CompactEntry> list;
            for (int i = 0; i < kChannels; ++i)
            {
                const int length = 1 << (i % 4);
                list.push_back({static_cast<std::uint8_t>(i % 16),
                                static_cast<std::uint16_t>(((0x0F + length) << 8) | i)});
            }
            createCompactDecoder(list);
        }
        else
        {
            // Mixed 2-byte and sized kinds in four frames.
            std::vector<std::uint16_t> codes;
            for (int i = 0; i < kChannels; ++i)
            {
                codes.push_back(i % 3 == 0 ? static_cast<std::uint16_t>(0x1000 + ((i % 8) << 8) + i)
                                           : static_cast<std::uint16_t>(0x0300 + i));
                if (i % 10 == 9)
                    codes.push_back(0x00FF);
            }
            codes.push_back(0xFFFF);
            createTableDecoder(codes);
        }
    }
    bool processSetup() override { return true; }
    void configureSource(ryn::logger::ChannelRecord&) override {}
    bool run(const std::string& path) { return processLogRun(ulvo::fromUtf8(path.c_str())); }
};

void BM_DecodeRun(benchmark::State& state, bool compact)
{
    const std::string& path = runFile(state.range(0));
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        {
            BenchProcessor processor(compact);
            if (!processor.run(path))
                state.SkipWithError("decoding failed");
            benchmark::DoNotOptimize(processor.completedCycles());
        }
        // Until the spill files' pages are freed too.
        ryn::logger::SpillWriters::shared().waitIdle();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["peak_rss_MiB"] = peakRssMiB();
    state.counters["rss_limit_MiB"] = kChannels + 64;
}

void BM_TableDecoder(benchmark::State& state)
{
    BM_DecodeRun(state, false);
}
SAME_BYTES_AT_BOTH_SIZES(BM_TableDecoder);

void BM_CompactDecoder(benchmark::State& state)
{
    BM_DecodeRun(state, true);
}
SAME_BYTES_AT_BOTH_SIZES(BM_CompactDecoder);

// Reference: the page stream alone serving the same run as repaired data.
void BM_EccPageStreamOnly(benchmark::State& state)
{
    const std::string& path = runFile(state.range(0));
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    std::vector<std::uint8_t> block(kPageData);
    for (auto _ : state)
    {
        ulvo::TFileStream stream(ulvo::fromUtf8(path.c_str()),
                                 ulvo::Win32File::kRead | ulvo::Win32File::kSequentialScan);
        ulvo::EccPageStream pages(stream, kPageData, kPageEcc, static_cast<std::uint64_t>(bytes), nullptr);
        const std::uint64_t count = pages.dataSize() / kPageData;
        for (std::uint64_t p = 0; p < count; ++p)
            benchmark::DoNotOptimize(pages.read(block.data(), kPageData));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
SAME_BYTES_AT_BOTH_SIZES(BM_EccPageStreamOnly);

// Reference: the page stream with its data spilled as the decoders spill their samples, into one
// store per channel, so that the cost of the temporary files shows on its own.
void BM_EccPageStreamAndSpill(benchmark::State& state)
{
    const std::string& path = runFile(state.range(0));
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    std::vector<std::uint8_t> block(kPageData);
    const std::size_t share = kPageData / kChannels;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<ryn::logger::SampleSpillStore>> stores;
        for (int i = 0; i < kChannels; ++i)
            stores.push_back(std::make_unique<ryn::logger::SampleSpillStore>(
                L"Channel", ryn::logger::ChannelRecord::kSpillThreshold));
        ulvo::TFileStream stream(ulvo::fromUtf8(path.c_str()),
                                 ulvo::Win32File::kRead | ulvo::Win32File::kSequentialScan);
        ulvo::EccPageStream pages(stream, kPageData, kPageEcc, static_cast<std::uint64_t>(bytes), nullptr);
        const std::uint64_t count = pages.dataSize() / kPageData;
        for (std::uint64_t p = 0; p < count; ++p)
        {
            benchmark::DoNotOptimize(pages.read(block.data(), kPageData));
            for (int i = 0; i < kChannels; ++i)
                stores[i]->append(block.data() + i * share, share);
        }
        stores.clear();
        ryn::logger::SpillWriters::shared().waitIdle();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
SAME_BYTES_AT_BOTH_SIZES(BM_EccPageStreamAndSpill);

// Reference: memcpy of as many bytes, through a 64 MiB buffer.
void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::int64_t bytes = state.range(0) << 20;
    std::vector<std::uint8_t> from(std::size_t{64} << 20, 0x5A), to(from.size());
    for (auto _ : state)
    {
        for (std::int64_t done = 0; done < bytes; done += static_cast<std::int64_t>(from.size()))
        {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
SAME_BYTES_AT_BOTH_SIZES(BM_MemcpySameBytes);

} // namespace
