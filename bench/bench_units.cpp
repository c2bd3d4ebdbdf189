// Converting samples between units, timed per sample: looking the conversion up through the unit
// system for every sample (the public path), and applying the linear map a caller looked up once
// (the reference every caller should follow). The relative unit converts through the quantity's
// unit tree, which the public path rebuilds for every sample.
#include "ulvo_unitsystem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr std::size_t kUnitSamples = 1 << 12;

using ulvo::units::LinearMap;
using ulvo::units::UnitID;
using ulvo::units::UnitSystem;

const std::vector<double>& unitSamples()
{
    static const std::vector<double> samples = []
    {
        std::vector<double> values(kUnitSamples);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<double>(i % 997) * 0.25 - 40.0;
        return values;
    }();
    return samples;
}

// The catalogue with speed extended by m/min and m/h, the second defined relative to the first.
const UnitSystem& benchUnitSystem()
{
    static const UnitSystem system = []
    {
        ulvo::units::UnitsModel user;
        user.fromXml(L"<units><quantity id=\"speed\" name=\"Speed\">"
                     L"<unit id=\"speed:m/min\" name=\"Metres / Minute\" unit=\"m/min\" m=\"60\" c=\"0\"/>"
                     L"<unit id=\"speed:m/h\" name=\"Metres / Hour\" unit=\"m/h\" rel=\"m/min\" rel_m=\"60\" "
                     L"rel_c=\"0\"/></quantity></units>");
        UnitSystem units;
        units.setUserUnits(user);
        return units;
    }();
    return system;
}

void countSamples(benchmark::State& state)
{
    const auto samples = static_cast<double>(unitSamples().size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples));
    // Seconds per sample; printed with the "n" suffix for nanoseconds.
    state.counters["per_sample"] = benchmark::Counter(samples, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}

void convertThroughSystem(benchmark::State& state, const UnitID& from, const UnitID& to)
{
    const UnitSystem& system = benchUnitSystem();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (const double value : unitSamples())
        {
            LinearMap map;
            system.convert(from, to, map);
            sum += map(value);
        }
        benchmark::DoNotOptimize(sum);
    }
    countSamples(state);
}

void convertThroughCachedMap(benchmark::State& state, const UnitID& from, const UnitID& to)
{
    LinearMap map;
    if (!benchUnitSystem().convert(from, to, map))
        state.SkipWithError("no conversion");
    for (auto _ : state)
    {
        double sum = 0.0;
        for (const double value : unitSamples())
            sum += map(value);
        benchmark::DoNotOptimize(sum);
    }
    countSamples(state);
}

const UnitID kFahrenheit(L"F", L"temperature");
const UnitID kKelvin(L"K", L"temperature");
const UnitID kMetresPerHour(L"m/h", L"speed");
const UnitID kKilometresPerHour(L"km/h", L"speed");

void BM_TemperaturePublicPath(benchmark::State& state)
{
    convertThroughSystem(state, kFahrenheit, kKelvin);
}

void BM_TemperatureCachedMap(benchmark::State& state)
{
    convertThroughCachedMap(state, kFahrenheit, kKelvin);
}

void BM_RelativeUnitPublicPath(benchmark::State& state)
{
    convertThroughSystem(state, kMetresPerHour, kKilometresPerHour);
}

void BM_RelativeUnitCachedMap(benchmark::State& state)
{
    convertThroughCachedMap(state, kMetresPerHour, kKilometresPerHour);
}

} // namespace

BENCHMARK(BM_TemperaturePublicPath);
BENCHMARK(BM_TemperatureCachedMap);
BENCHMARK(BM_RelativeUnitPublicPath);
BENCHMARK(BM_RelativeUnitCachedMap);
