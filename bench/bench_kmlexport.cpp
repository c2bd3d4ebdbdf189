// The KML export of a 10 M-sample GPS log (10 Hz, a circle of 150 m) in one segment against a
// plain loop reading the same channels and writing each position with snprintf("%.8g") to a file
// in the same folder. Ours and the reference alternate; the fresh-process figures give CPU beside
// wall time. Files go under /var/tmp unless TMPDIR says otherwise.
#include "bench_freshprocesses.h"
#include "bench_gpscircle.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"

#include "track_logkmlexport.h"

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

using ryn::bench::kGpsSamples;
using ryn::bench::kGpsTenth;

// Times one export of the whole generated log against a hand-written loop over the same channels,
// each writing its own file in a folder made once per process. Both functions return the size of
// the file they wrote, which gives the benchmarks and the fresh-process rounds a result to
// consume. The log is requested before the timed calls, so building it is not measured. main
// chooses between a single fresh round and the full run with its report.
const std::filesystem::path& kmlFolder()
{
    static const std::filesystem::path folder = ryn::bench::makeTempFolder("bench-kml");
    return folder;
}

std::size_t exportKml()
{
    ryn::KmlExportOptions options;
    options.logSource = ryn::LogFilePtr(ryn::bench::gpsCircleLog().file);
    options.isCancelled = [] { return false; };
    options.trackParams = ryn::bench::gpsCircleParams();
    options.trackParams.gpsUnits = ulvo::units::UnitID(L"deg", L"angle");
    options.outputPath = ulvo::String::FromUTF8((kmlFolder() / "ours.kml").string());
    ryn::KmlSegment segment;
    segment.name = L"All";
    // From zero to the sample count times the sample spacing, so one segment spans the whole log.
    segment.timeRange = {ryn::TimeValue(0), ryn::TimeValue(std::int64_t(kGpsSamples) * kGpsTenth)};
    options.segments = {segment};
    // A non-empty result counts as failure and ends the process, so a failed export never yields a
    // timing.
    if (!ryn::DoTheKmlExport(options).empty())
        std::abort();
    return std::filesystem::file_size(kmlFolder() / "ours.kml");
}

std::size_t snprintfLoop()
{
    ryn::LogFile* file = ryn::bench::gpsCircleLog().file;
    ryn::ChannelSampleReader latitude(file->findChannel(L"Fix Lat")),
        longitude(file->findChannel(L"Fix Lon")), valid(file->findChannel(L"Fix Ok"));
    const std::string path = (kmlFolder() / "reference.txt").string();
    FILE* out = std::fopen(path.c_str(), "wb");
    constexpr double degrees = 180.0 / std::numbers::pi;
    char line[96];
    // Latitude sets the pace; longitude and validity are looked up at its sample times, and
    // samples whose validity is 0 are left out.
    for (latitude.rewind(); latitude.isValid(); latitude.next())
    {
        const std::int64_t t = latitude.currentTime();
        if (valid.valueAtTime(t).toDouble() == 0.0)
            continue;
        // Longitude goes first, and radians become degrees, so pi / 4 is written as 45.
        const int n = std::snprintf(line, sizeof line, "%.8g,%.8g,%.6g\r\n",
                                    longitude.valueAtTime(t).toDouble() * degrees,
                                    latitude.currentAsReal() * degrees, 0.0);
        std::fwrite(line, 1, std::size_t(n), out);
    }
    // Flushing first hands stdio's buffer to the kernel; fsync alone would miss those bytes. The
    // wait for the disk is part of the measured time.
    std::fflush(out);
    ::fsync(fileno(out));
    std::fclose(out);
    return std::filesystem::file_size(path);
}

void BM_KmlExport10M(benchmark::State& state)
{
    ryn::bench::gpsCircleLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportKml());
}
BENCHMARK(BM_KmlExport10M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KmlExportReference(benchmark::State& state)
{
    ryn::bench::gpsCircleLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(snprintfLoop());
}
BENCHMARK(BM_KmlExportReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void freshRound()
{
    ryn::bench::gpsCircleLog();
    ryn::bench::printFreshTimed("kml_export", exportKml);
    ryn::bench::printFreshTimed("kml_export_reference", snprintfLoop);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the first use of kmlFolder, which keeps its folder for the life of the
    // process.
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
