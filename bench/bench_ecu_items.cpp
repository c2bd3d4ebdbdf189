// ECU definition items, timed per cell: the raw read of a 4-byte big-endian cell through the item
// and a calibration over a byte image, against memcpy and a byte swap over the same image; and
// the real value of a user scalar with three bases, against one rational function. Ours and the
// reference alternate round by round; wall and CPU time are both given, and the same figures
// again from fresh processes (median and worst).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_pairtable.h"
#include "ecu_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace
{

using Times = ryn::bench::PassTimes;
using Pair = ryn::bench::PassPair;
using ryn::bench::median;

// Each pass handles every cell once. The image size, the raw values and the time scaling all
// follow from this count, so changing it still gives figures per cell.
constexpr std::uint32_t kCells = 16384;
constexpr int kRounds = 15;

// Both callables must do kCells units of work per pass, because the factor 1e9 / kCells (about
// 61,035) is applied to both sides alike.
Pair interleaved(const std::function<void()>& ours, const std::function<void()>& reference)
{
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e9 / kCells);
}

// Builds all inputs once, so that the passes time only reads and calibrations. item and scalars
// point at objects obtained from definition, so they are of use only while it lives.
struct Bench
{
    Bench()
    {
        auto& table = definition.add<ecutest::TestItem>(L"table", ulvocom::EcuDataRef{0, 4, 0});
        table.setEndianMode(2);
        table.setAxes({kCells});
        item = &table;
        // Four bytes per cell, 65,536 in all; readWithMemcpy reads up to byte 4 * 16383 + 3 =
        // 65,535, so a smaller image would be overrun.
        definition.image().image.resize(4 * kCells);
        for (std::size_t i = 0; i < definition.image().image.size(); ++i)
            definition.image().image[i] = static_cast<std::uint8_t>(i * 131 + 7);

        ulvocom::UserScalar* previous = nullptr;
        // Gains run 1, 1.25, 1.5, 1.75 and offsets 0, 0.5, 1, 1.5, so no two links of the chain
        // scale alike.
        for (int i = 0; i < 4; ++i)
        {
            auto& scalar = definition.add<ulvocom::UserScalar>(L"scalar");
            scalar.setGain(ulvocom::Var::fromDouble(1.0 + 0.25 * i));
            scalar.setOffset(ulvocom::Var::fromDouble(0.5 * i));
            scalar.setEnabled(true);
            // The link goes from the earlier scalar to the later one by position, so the later one
            // must be added first. The front scalar thus heads the whole chain.
            if (previous)
                previous->setUserScalar(scalar.position());
            previous = &scalar;
            scalars.push_back(&scalar);
        }
        // Taken only after the loop, when every link is set; otherwise the reference would not
        // stand for the full chain.
        chained = scalars.front()->userScaling();
        for (std::uint32_t i = 0; i < kCells; ++i)
            raws.push_back(ulvocom::Var::fromDouble(i * 0.5));
    }

    void readThroughItem() const
    {
        std::uint64_t sum = 0;
        ulvocom::Dimensions cell{0};
        for (std::uint32_t i = 0; i < kCells; ++i)
        {
            cell[0] = i;
            sum += item->readValue(cell, nullptr).payload();
        }
        benchmark(sum);
    }

    void readWithMemcpy() const
    {
        std::uint64_t sum = 0;
        const std::uint8_t* bytes = definition.image().image.data();
        for (std::uint32_t i = 0; i < kCells; ++i)
        {
            // The first cell holds the bytes 7, 138, 13, 144: a little-endian load gives
            // 0x900D8A07 and the swap 0x078A0D90.
            std::uint32_t word = 0;
            std::memcpy(&word, bytes + 4 * i, 4);
            sum += __builtin_bswap32(word);
        }
        benchmark(sum);
    }

    void realsThroughScalar() const
    {
        double sum = 0;
        for (const ulvocom::Var& raw : raws)
            sum += scalars.front()->realFromRaw(raw).toDouble();
        benchmark(static_cast<std::uint64_t>(sum));
    }

    void realsThroughFunction() const
    {
        double sum = 0;
        for (const ulvocom::Var& raw : raws)
            sum += chained.evaluate(raw).toDouble();
        benchmark(static_cast<std::uint64_t>(sum));
    }

    // The empty asm takes the sum as an input, so the compiler has to compute it and can't drop
    // the loop that made it.
    static void benchmark(std::uint64_t value) { asm volatile("" : : "r"(value) : "memory"); }

    // Mutable because the passes are const and still go through image().
    mutable ecutest::Definition definition;
    ecutest::TestItem* item = nullptr;
    std::vector<ulvocom::UserScalar*> scalars;
    ulvocom::RationalFunction chained;
    std::vector<ulvocom::Var> raws;
};

struct Figures
{
    Pair raw;
    Pair scalar;
};

Figures measure()
{
    const Bench bench;
    return {interleaved([&] { bench.readThroughItem(); }, [&] { bench.readWithMemcpy(); }),
            interleaved([&] { bench.realsThroughScalar(); }, [&] { bench.realsThroughFunction(); })};
}

int freshRound()
{
    const Figures figures = measure();
    ryn::bench::printFreshRatios("raw", figures.raw);
    ryn::bench::printFreshRatios("scalar", figures.scalar);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before anything else: a fresh process that ran on would start fresh processes of
    // its own.
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    const Figures figures = measure();
    std::printf("ns per cell, median of %d interleaved rounds:\n  %-34s %-4s %10s %10s %8s %6s\n", kRounds,
                "figure", "time", "ours", "reference", "ratio", "goal");
    constexpr ryn::bench::PairRowLayout layout{34, 2, 2, 1};
    ryn::bench::printPairRows("raw read, 4-byte big-endian cell", figures.raw, 3, layout);
    ryn::bench::printPairRows("realFromRaw, 3-base chain", figures.scalar, 4, layout);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
