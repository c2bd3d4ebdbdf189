// Raw to engineering values of a 64 k-cell map of 2-byte cells, timed per value: the kept routine
// of Identity, Linear and LinearReal items (its loop over runs of cells, and called per value)
// against a plain loop of (double)raw * gain + offset over the same bytes, and the general path
// against the kept routine. Ours and the reference
// alternate round by round; wall and CPU time are both given, and the same figures again from
// fresh processes (median and worst).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "ecu_fixture.h"
#include "ulvocom_map.h"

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

constexpr std::uint32_t kSide = 256;
constexpr std::uint32_t kCells = kSide * kSide;
constexpr int kRounds = 15;

using ulvocom::Var;

Pair interleaved(const std::function<void()>& ours, const std::function<void()>& reference)
{
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e9 / kCells);
}

void keep(double value)
{
    asm volatile("" : : "x"(value) : "memory");
}

struct Item
{
    const char* name;
    ulvocom::Map* map;
    double gain;
    double offset;
};

struct Bench
{
    Bench()
    {
        definition.image().image.resize(2 * kCells + 8);
        for (std::size_t i = 0; i < definition.image().image.size(); ++i)
            definition.image().image[i] = static_cast<std::uint8_t>(i * 131 + 7);
        bytes = definition.image().image.data();
        add("Identity", Var::fromDouble(1.0), Var::fromDouble(0.0), 1.0, 0.0);
        add("Linear", Var::fromSigned(3, Var::kI32), Var::fromSigned(7, Var::kI32), 3.0, 7.0);
        add("LinearReal", Var::fromDouble(0.125), Var::fromDouble(-40.0), 0.125, -40.0);
    }

    void add(const char* name, const Var& gain, const Var& offset, double g, double o)
    {
        auto& map = definition.add<ulvocom::Map>(name, ulvocom::EcuDataRef{0, 2, 0});
        map.setXPointCount(kSide);
        map.setYPointCount(kSide);
        map.setMultiplier(gain);
        map.setOffset(offset);
        map.setRealFlag(true);
        items.push_back({name, &map, g, o});
    }

    std::uint16_t rawAt(std::uint32_t i) const
    {
        std::uint16_t word = 0;
        std::memcpy(&word, bytes + 2 * i, 2);
        return word;
    }

    void kept(const Item& item) const
    {
        const auto routine = item.map->keptRawToReal();
        ulvocom::ICalibration* calibration = definition.calibration.get();
        const ulvocom::Dimensions cell;
        double sum = 0;
        for (std::uint32_t i = 0; i < kCells; ++i)
            sum += routine(*item.map, Var(rawAt(i), Var::kU16), cell, calibration).toDouble();
        keep(sum);
    }

    // The kept loop over runs of raws read from the bytes, as a table editor converts a map.
    void keptBlock(const Item& item) const
    {
        constexpr std::uint32_t kRun = 256;
        const auto routine = item.map->keptRawToRealBlock();
        ulvocom::ICalibration* calibration = definition.calibration.get();
        const ulvocom::Dimensions cell;
        Var raws[kRun];
        Var reals[kRun];
        double sum = 0;
        for (std::uint32_t start = 0; start < kCells; start += kRun)
        {
            for (std::uint32_t i = 0; i < kRun; ++i)
                raws[i] = Var(rawAt(start + i), Var::kU16);
            routine(*item.map, raws, reals, kRun, cell, calibration);
            for (const Var& real : reals)
                sum += real.toDouble();
        }
        keep(sum);
    }

    void general(const Item& item) const
    {
        double sum = 0;
        for (std::uint32_t i = 0; i < kCells; ++i)
            sum += item.map->rawToReal(Var(rawAt(i), Var::kU16), {}, &other).toDouble();
        keep(sum);
    }

    void plain(const Item& item) const
    {
        double sum = 0;
        for (std::uint32_t i = 0; i < kCells; ++i)
            sum += static_cast<double>(rawAt(i)) * item.gain + item.offset;
        keep(sum);
    }

    mutable ecutest::Definition definition;
    // Not the definition's own calibration, so conversions for it take the general path.
    mutable ecutest::FakeCalibration other{definition.ort.get(), 16};
    const std::uint8_t* bytes = nullptr;
    std::vector<Item> items;
};

struct Figures
{
    std::vector<Pair> blockAgainstPlain;
    std::vector<Pair> keptAgainstPlain;
    std::vector<Pair> generalAgainstKept;
};

Figures measure(const Bench& bench)
{
    Figures figures;
    for (const Item& item : bench.items)
    {
        figures.blockAgainstPlain.push_back(
            interleaved([&] { bench.keptBlock(item); }, [&] { bench.plain(item); }));
        figures.keptAgainstPlain.push_back(
            interleaved([&] { bench.kept(item); }, [&] { bench.plain(item); }));
        figures.generalAgainstKept.push_back(
            interleaved([&] { bench.general(item); }, [&] { bench.kept(item); }));
    }
    return figures;
}

int freshRound()
{
    const Bench bench;
    const Figures figures = measure(bench);
    for (std::size_t k = 0; k < bench.items.size(); ++k)
        for (const bool cpu : {false, true})
        {
            const std::string suffix = std::string(bench.items[k].name) + (cpu ? "_cpu" : "_wall");
            const Pair& block = figures.blockAgainstPlain[k];
            const Pair& a = figures.keptAgainstPlain[k];
            const Pair& b = figures.generalAgainstKept[k];
            ryn::bench::printFreshFigure(("kept_loop_over_plain_" + suffix).c_str(),
                                         median(block.ours, cpu) / median(block.reference, cpu));
            ryn::bench::printFreshFigure(("kept_per_value_over_plain_" + suffix).c_str(),
                                         median(a.ours, cpu) / median(a.reference, cpu));
            ryn::bench::printFreshFigure(("kept_speedup_over_general_" + suffix).c_str(),
                                         median(b.ours, cpu) / median(b.reference, cpu));
        }
    return 0;
}

void printRow(const std::string& what, const Pair& pair, const char* goal)
{
    for (const bool cpu : {false, true})
    {
        const double ours = median(pair.ours, cpu);
        const double reference = median(pair.reference, cpu);
        std::printf("  %-34s %-4s %10.2f %10.2f %8.2f %8s\n", what.c_str(), cpu ? "cpu" : "wall", ours,
                    reference, ours / reference, goal);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    const Bench bench;
    const Figures figures = measure(bench);
    std::printf("ns per value, median of %d interleaved rounds:\n  %-34s %-4s %10s %10s %8s %8s\n", kRounds,
                "figure", "time", "ours", "reference", "ratio", "goal");
    for (std::size_t k = 0; k < bench.items.size(); ++k)
    {
        printRow(std::string("kept loop ") + bench.items[k].name + " / plain", figures.blockAgainstPlain[k],
                 "<= 1.5");
        printRow(std::string("kept, per value ") + bench.items[k].name + " / plain",
                 figures.keptAgainstPlain[k], "-");
        printRow(std::string("general ") + bench.items[k].name + " / kept", figures.generalAgainstKept[k],
                 ">= 3");
    }
    ryn::bench::printFreshReport("ratios (kept / plain; general / kept)", ryn::bench::runFreshProcesses());
    return 0;
}
