// Decoding raw words with a prepared sample unpacker, timed per sample: the identity
// shuffle, a full byte reversal, a slot-by-slot shuffle, and a signed DBC-style bit field.
#include "ulvo_sampleformat.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr std::size_t kSamples = 1 << 16;

const std::vector<std::uint64_t>& rawWords()
{
    static const std::vector<std::uint64_t> words = []
    {
        std::vector<std::uint64_t> w(kSamples);
        std::uint64_t x = 0x9E3779B97F4A7C15;
        for (auto& word : w)
        {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            word = x;
        }
        return w;
    }();
    return words;
}

ulvo::SampleFormat makeFormat(std::uint8_t size, ulvo::SampleFormat::ByteOrder order,
                              ulvo::SampleFormat::Signedness signedness)
{
    ulvo::SampleFormat format;
    format.size = size;
    format.byteOrder = order;
    format.signedness = signedness;
    return format;
}

void unpackAll(benchmark::State& state, const ulvo::SampleFormat& format)
{
    const ulvo::SampleUnpacker unpacker(format);
    const auto& words = rawWords();
    for (auto _ : state)
    {
        std::uint64_t sum = 0;
        for (const std::uint64_t word : words)
            sum += unpacker.unpack(word);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
    // Seconds per sample; printed with the "n" suffix for nanoseconds.
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(words.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using ByteOrder = ulvo::SampleFormat::ByteOrder;
using Signedness = ulvo::SampleFormat::Signedness;

void BM_Unpack_Native2Unsigned(benchmark::State& state)
{
    unpackAll(state, makeFormat(2, ByteOrder::Native, Signedness::Unsigned));
}

void BM_Unpack_Swapped8(benchmark::State& state)
{
    unpackAll(state, makeFormat(8, ByteOrder::Swapped, Signedness::Unsigned));
}

void BM_Unpack_Swapped4Signed(benchmark::State& state)
{
    unpackAll(state, makeFormat(4, ByteOrder::Swapped, Signedness::Signed));
}

void BM_Unpack_SwizzledBitField(benchmark::State& state)
{
    ulvo::SampleFormat format = makeFormat(4, ByteOrder::Native, Signedness::Signed);
    format.swizzle = ulvo::parseSwizzle("#210");
    format.dbcBitLength = 12;
    format.bitShift = -4;
    unpackAll(state, format);
}

BENCHMARK(BM_Unpack_Native2Unsigned);
BENCHMARK(BM_Unpack_Swapped8);
BENCHMARK(BM_Unpack_Swapped4Signed);
BENCHMARK(BM_Unpack_SwizzledBitField);

} // namespace
