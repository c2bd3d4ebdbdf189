// The track map's workers over a 10 M-sample GPS log (10 Hz, a circle of 150 m) against plain
// loops doing the least of the same work: a GPS track against reading the three channels through
// ChannelSampleReader, and the lap beacons (10 of them) against a plain haversine loop to each
// beacon. Ours and the reference alternate; the fresh-process figures give CPU beside wall time.
#include "bench_freshprocesses.h"

#include "track_creation.h"
#include "track_lapbeaconthread.h"

#include "test_log_context.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <numbers>
#include <string>

namespace
{

constexpr std::uint64_t kSamples = 10'000'000;
constexpr std::int64_t kTenth = 100'000'000;
constexpr double kEarth = 6371072.0;
constexpr double kLatitude0 = 0.9;
constexpr double kLongitude0 = 0.1;
constexpr int kPerLap = 400;
constexpr int kBeacons = 10;

double north(double a)
{
    return 150 * std::cos(a) / kEarth;
}

double east(double a)
{
    return 150 * std::sin(a) / (kEarth * std::cos(kLatitude0));
}

ryn::testing::FakeChannelData radians(const wchar_t* name, std::vector<double> values)
{
    ryn::testing::FakeChannelData channel =
        ryn::testing::fakeFixedRateChannel(name, kTenth, std::move(values));
    channel.units = ulvo::units::UnitID(L"rad", L"angle");
    return channel;
}

struct GpsLog
{
    GpsLog()
    {
        std::vector<double> latitudes(kSamples), longitudes(kSamples), valid(kSamples, 1.0);
        for (std::uint64_t i = 0; i < kSamples; ++i)
        {
            const double a = 2 * std::numbers::pi * double(i % kPerLap) / kPerLap;
            latitudes[i] = kLatitude0 + north(a);
            longitudes[i] = kLongitude0 + east(a);
        }
        ryn::testing::TestLog log;
        log.name = "gps.fake";
        log.duration = std::int64_t(kSamples) * kTenth;
        log.channels.push_back(radians(L"Fix Lat", std::move(latitudes)));
        log.channels.push_back(radians(L"Fix Lon", std::move(longitudes)));
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(L"Fix Ok", kTenth, std::move(valid)));
        file = project.open(log);
        project.awaitLoaded(file);
    }
    ryn::testing::TestLogContext project;
    ryn::LogFile* file = nullptr;
};

GpsLog& gpsLog()
{
    static GpsLog log;
    return log;
}

ryn::TrackParams gpsParams()
{
    ryn::TrackParams params;
    params.latitudeChannel = L"Fix Lat";
    params.longitudeChannel = L"Fix Lon";
    params.gpsValidChannel = L"Fix Ok";
    params.timeMin = ryn::TimeValue(0);
    params.timeMax = ryn::TimeValue(std::int64_t(1) << 60);
    return params;
}

std::size_t createTrack()
{
    const ryn::TrackCreator::Job job{gpsParams(), ryn::LogFilePtr(gpsLog().file), [] { return false; },
                                     nullptr};
    const ryn::TrackPtr track = ryn::buildTrack(job);
    return track ? track->points.size() : 0;
}

// The three channels read in step, as a track build must read them.
double readGpsChannels()
{
    ryn::LogFile* file = gpsLog().file;
    ryn::ChannelSampleReader latitude(file->findChannel(L"Fix Lat")),
        longitude(file->findChannel(L"Fix Lon")), valid(file->findChannel(L"Fix Ok"));
    double sum = 0;
    for (latitude.rewind(); latitude.isValid(); latitude.next())
    {
        const std::int64_t t = latitude.currentTime();
        if (valid.valueAtTime(t).toDouble() != 0.0)
            sum += latitude.currentAsReal() + longitude.valueAtTime(t).toDouble();
    }
    return sum;
}

std::vector<ryn::GpsLapBeacon> beacons()
{
    std::vector<ryn::GpsLapBeacon> list;
    for (int i = 0; i < kBeacons; ++i)
    {
        const double a = 2 * std::numbers::pi * i / kBeacons;
        ryn::GpsLapBeacon beacon;
        beacon.geo = {kLongitude0 + east(a), kLatitude0 + north(a), 0.0};
        beacon.isSplit = i != 0;
        list.push_back(beacon);
    }
    return list;
}

std::size_t lapMarkers()
{
    ryn::LogFile* file = gpsLog().file;
    ryn::LapBeaconJob job;
    job.logFile = ryn::LogFilePtr(file);
    job.latitudeLogChannel = file->findChannel(L"Fix Lat");
    job.longitudeLogChannel = file->findChannel(L"Fix Lon");
    job.range = 20.0;
    job.beacons = beacons();
    return ryn::generateLapMarkers(job, {}).size();
}

// Each sample's haversine distance to every beacon, counting the samples inside the range.
std::size_t haversineLoop()
{
    ryn::LogFile* file = gpsLog().file;
    const std::vector<ryn::GpsLapBeacon> list = beacons();
    ryn::ChannelSampleReader latitude(file->findChannel(L"Fix Lat")),
        longitude(file->findChannel(L"Fix Lon"));
    std::size_t inside = 0;
    for (latitude.rewind(); latitude.isValid(); latitude.next())
    {
        const double lat = latitude.currentAsReal();
        const double lon = longitude.valueAtTime(latitude.currentTime()).toDouble();
        for (const ryn::GpsLapBeacon& beacon : list)
        {
            const double dLat = beacon.geo.y - lat, dLon = beacon.geo.x - lon;
            const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                             std::cos(lat) * std::cos(beacon.geo.y) * std::sin(dLon / 2) * std::sin(dLon / 2);
            inside += 2 * kEarth * std::asin(std::sqrt(h)) < 20.0;
        }
    }
    return inside;
}

void BM_TrackCreationGps(benchmark::State& state)
{
    gpsLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(createTrack());
}
BENCHMARK(BM_TrackCreationGps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrackCreationReference(benchmark::State& state)
{
    gpsLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(readGpsChannels());
}
BENCHMARK(BM_TrackCreationReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LapBeacons10(benchmark::State& state)
{
    gpsLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(lapMarkers());
}
BENCHMARK(BM_LapBeacons10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LapBeaconsReference(benchmark::State& state)
{
    gpsLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(haversineLoop());
}
BENCHMARK(BM_LapBeaconsReference)->Unit(benchmark::kMillisecond)->UseRealTime();

double seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template<class Work>
void printTimed(const std::string& name, Work work)
{
    const double wall = seconds(CLOCK_MONOTONIC), cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    benchmark::DoNotOptimize(work());
    ryn::bench::printFreshFigure((name + "_wall_ms").c_str(), (seconds(CLOCK_MONOTONIC) - wall) * 1e3);
    ryn::bench::printFreshFigure((name + "_cpu_ms").c_str(), (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1e3);
}

// One process's first runs: ours and the reference alternate.
void freshRound()
{
    gpsLog();
    printTimed("track_creation", createTrack);
    printTimed("track_creation_reference", readGpsChannels);
    printTimed("lap_beacons", lapMarkers);
    printTimed("lap_beacons_reference", haversineLoop);
    ryn::bench::printFreshFigure("track_points", double(createTrack()));
}

} // namespace

int main(int argc, char** argv)
{
    if (ryn::bench::isFreshRound(argc, argv))
    {
        freshRound();
        return 0;
    }
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    if (!given)
    {
        arguments.push_back(repetitions.data());
        arguments.push_back(interleaving.data());
        arguments.push_back(aggregates.data());
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport("Track map workers", ryn::bench::runFreshProcesses());
    return 0;
}
