// The KML export of a 10 M-sample GPS log (10 Hz, a circle of 150 m) in one segment against a
// plain loop reading the same channels and writing each position with snprintf("%.8g") to a file
// in the same folder. Ours and the reference alternate; the fresh-process figures give CPU beside
// wall time. Files go under /var/tmp unless TMPDIR says otherwise.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"

#include "track_logkmlexport.h"

#include "test_log_context.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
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

const std::filesystem::path& kmlFolder()
{
    static const std::filesystem::path folder = ryn::bench::makeTempFolder("bench-kml");
    return folder;
}

std::size_t exportKml()
{
    ryn::KmlExportOptions options;
    options.logSource = ryn::LogFilePtr(gpsLog().file);
    options.isCancelled = [] { return false; };
    options.trackParams = gpsParams();
    options.trackParams.gpsUnits = ulvo::units::UnitID(L"deg", L"angle");
    options.outputPath = ulvo::String::FromUTF8((kmlFolder() / "ours.kml").string());
    ryn::KmlSegment segment;
    segment.name = L"All";
    segment.timeRange = {ryn::TimeValue(0), ryn::TimeValue(std::int64_t(kSamples) * kTenth)};
    options.segments = {segment};
    if (!ryn::DoTheKmlExport(options).empty())
        std::abort();
    return std::filesystem::file_size(kmlFolder() / "ours.kml");
}

std::size_t snprintfLoop()
{
    ryn::LogFile* file = gpsLog().file;
    ryn::ChannelSampleReader latitude(file->findChannel(L"Fix Lat")),
        longitude(file->findChannel(L"Fix Lon")), valid(file->findChannel(L"Fix Ok"));
    const std::string path = (kmlFolder() / "reference.txt").string();
    FILE* out = std::fopen(path.c_str(), "wb");
    constexpr double degrees = 180.0 / std::numbers::pi;
    char line[96];
    for (latitude.rewind(); latitude.isValid(); latitude.next())
    {
        const std::int64_t t = latitude.currentTime();
        if (valid.valueAtTime(t).toDouble() == 0.0)
            continue;
        const int n = std::snprintf(line, sizeof line, "%.8g,%.8g,%.6g\r\n",
                                    longitude.valueAtTime(t).toDouble() * degrees,
                                    latitude.currentAsReal() * degrees, 0.0);
        std::fwrite(line, 1, std::size_t(n), out);
    }
    std::fflush(out);
    ::fsync(fileno(out));
    std::fclose(out);
    return std::filesystem::file_size(path);
}

void BM_KmlExport10M(benchmark::State& state)
{
    gpsLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportKml());
}
BENCHMARK(BM_KmlExport10M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KmlExportReference(benchmark::State& state)
{
    gpsLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(snprintfLoop());
}
BENCHMARK(BM_KmlExportReference)->Unit(benchmark::kMillisecond)->UseRealTime();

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

void freshRound()
{
    gpsLog();
    printTimed("kml_export", exportKml);
    printTimed("kml_export_reference", snprintfLoop);
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    if (ryn::bench::isFreshRound(argc, argv))
    {
        freshRound();
        return 0;
    }
    ryn::bench::runRepetitionsInterleaved(argc, argv, ryn::bench::RepetitionRows::kAggregatesOnly);
    ryn::bench::printFreshReport("KML export", ryn::bench::runFreshProcesses());
    return 0;
}
