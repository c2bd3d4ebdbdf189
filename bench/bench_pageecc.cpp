// Checking logger flash pages against their error-correction codes: the bare page check over a
// 100 MB image, and the page stream that serves the same image as repaired data.
#include "ulvo_memorystream.h"
#include "ulvo_pageecc.h"
#include "ulvo_pagestream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

constexpr std::uint32_t kData = 2048;
constexpr std::uint32_t kEcc = 64;
constexpr std::uint32_t kPage = kData + kEcc;
// The division rounds down to 48,828 whole pages, which is 99,999,744 data bytes, or 103,124,736
// with the code areas.
constexpr std::size_t kPages = 100'000'000 / kData;

// Pages of 16-byte records (time stamp, counter, slowly moving channels) with their codes.
const std::vector<std::uint8_t>& loggerImage()
{
    static const std::vector<std::uint8_t> image = []
    {
        std::vector<std::uint8_t> out(kPages * kPage, 0xFF);
        std::uint32_t record = 0;
        for (std::size_t page = 0; page < kPages; ++page)
        {
            std::uint8_t* data = out.data() + page * kPage;
            // A page holds 128 records, and `record` runs on across pages, so pages differ in
            // content.
            for (std::uint32_t at = 0; at < kData; at += 16, ++record)
            {
                // Record 100, for example, becomes {1000, 100, 1003, 2}.
                const std::uint32_t fields[4] = {record * 10, record, 1000 + record % 97,
                                                 (record / 50) & 0xFFF};
                std::memcpy(data + at, fields, sizeof(fields));
            }
            // The codes are computed after the page's records are in place, since they cover those
            // bytes. They are packed one after another from kData on; bytes of the code area that
            // they do not reach keep the 0xFF fill.
            for (std::uint32_t chunk = 0; chunk < kData / ulvo::kEccBlockSize; ++chunk)
                ulvo::computeBlockEcc(data + chunk * ulvo::kEccBlockSize,
                                      data + kData + chunk * ulvo::kEccCodeSize);
        }
        return out;
    }();
    return image;
}

void BM_PageEccCheck(benchmark::State& state)
{
    // A private copy, because correctPage is handed pointers into writable memory and the shared
    // image must stay as built for the other benchmark.
    std::vector<std::uint8_t> image = loggerImage();
    for (auto _ : state)
    {
        for (std::size_t page = 0; page < kPages; ++page)
        {
            std::uint8_t* data = image.data() + page * kPage;
            benchmark::DoNotOptimize(ulvo::correctPage(data, kData, data + kData));
        }
    }
    // Counts data bytes without the codes, as the stream benchmark does, so the two rates can be
    // compared directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPages * kData));
}
BENCHMARK(BM_PageEccCheck)->Unit(benchmark::kMillisecond);

void BM_EccPageStream(benchmark::State& state)
{
    const std::vector<std::uint8_t>& image = loggerImage();
    std::vector<std::uint8_t> block(64 * 1024);
    for (auto _ : state)
    {
        // Source and stream are made anew in each iteration, so every pass starts at the first
        // page.
        ulvo::TConstMemRefStream source(image.data(), static_cast<std::int64_t>(image.size()));
        ulvo::EccPageStream stream(source, kData, kEcc, 0, nullptr);
        for (std::uint64_t left = stream.dataSize(); left > 0;)
        {
            // The last read is cut to what is left, as the data size need not be a multiple of the
            // 64 KiB block.
            const std::size_t n = left < block.size() ? left : block.size();
            stream.read(block.data(), n);
            left -= n;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPages * kData));
}
BENCHMARK(BM_EccPageStream)->Unit(benchmark::kMillisecond);

} // namespace
