// Throughput of the digests over buffers of a few sizes; SHA-256 is the one file checks wait for.
#include "ulvo_crc32.h"
#include "ulvo_gost.h"
#include "ulvo_sha1.h"
#include "ulvo_sha256.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

std::vector<std::uint8_t> payload(std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

template<class Hash>
void hashBuffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        Hash hash;
        hash.update(data.data(), data.size());
        typename Hash::Digest digest;
        hash.final(digest.data());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void crc32Buffer(benchmark::State& state)
{
    const std::vector<std::uint8_t> data = payload(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        ulvo::hash::Crc32 crc;
        crc.update(data.data(), data.size());
        benchmark::DoNotOptimize(crc.result());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK_TEMPLATE(hashBuffer, ulvo::hash::Sha256)->Arg(64)->Arg(8192)->Arg(1 << 20);
BENCHMARK_TEMPLATE(hashBuffer, ulvo::hash::Sha1)->Arg(8192)->Arg(1 << 20);
BENCHMARK_TEMPLATE(hashBuffer, ulvo::hash::Gost94)->Arg(8192);
BENCHMARK(crc32Buffer)->Arg(8192)->Arg(1 << 20);

} // namespace
