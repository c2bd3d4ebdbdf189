// Importing a GPX track of 1 M points as the user waits for it: the file gpsbabel writes from a
// logger's positions, read by our reader and turned into the track's points (applyToTrack with
// its reduction), beside pugixml building its DOM from the same bytes. The file lives under
// /var/tmp unless TMPDIR says otherwise (tmpfs is refused). The report ends with 5 fresh
// processes, ours and pugixml alternating: median and worst of wall and CPU time and the ratio
// ours / pugixml (goal <= 2).
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"
#include "track_gpsfilereader.h"
#include "track_gpsimport.h"

#include "log_track.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace
{

constexpr int kPoints = 1000000;
constexpr const char* kGpxFileVariable = "RYN_BENCH_GPSIMPORT_FILE";

// Ten-hertz positions wandering round a circuit, as gpsbabel's universal CSV.
void writeCsv(const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "lat,lon,alt\n";
    std::mt19937 random(101);
    std::uniform_real_distribution<double> noise(-2e-6, 2e-6);
    char line[96];
    for (int i = 0; i < kPoints; ++i)
    {
        const double angle = i * 2e-3;
        const int length = std::snprintf(
            line, sizeof line, "%.7f,%.7f,%.2f\n", 47.1 + 0.004 * std::sin(angle) + noise(random),
            8.6 + 0.006 * std::cos(angle) + noise(random), 410 + 5 * std::sin(angle * 3));
        out.write(line, length);
    }
}

const std::string& gpxFile()
{
    static const std::string file = []
    {
        if (const char* given = std::getenv(kGpxFileVariable))
            return std::string(given);
        const std::filesystem::path folder = ryn::bench::makeDiskFolder("ryn-bench-gpsimport");
        const std::filesystem::path csv = folder / "positions.csv";
        const std::filesystem::path gpx = folder / "session.gpx";
        writeCsv(csv);
        const std::string command = "gpsbabel -i unicsv -f '" + csv.string() +
                                    "' -x transform,trk=wpt,del -o gpx,gpxver=1.1 -F '" + gpx.string() + "'";
        if (std::system(command.c_str()) != 0)
        {
            std::fprintf(stderr, "gpsbabel failed: %s\n", command.c_str());
            std::exit(1);
        }
        std::filesystem::remove(csv);
        ryn::bench::settleFile(gpx);
        ::setenv(kGpxFileVariable, gpx.c_str(), 1);
        return gpx.string();
    }();
    return file;
}

std::size_t importOurs(const std::string& file)
{
    std::ifstream input(file, std::ios::binary);
    ryn::GPSImportData data;
    if (!ryn::readGpx(input, data))
        std::abort();
    ryn::Track track;
    ryn::applyToTrack(data, std::vector<bool>(data.routes.size() + data.tracks.size(), true), true, track);
    return track.points.size();
}

std::size_t parsePugixml(const std::string& file)
{
    pugi::xml_document document;
    if (!document.load_file(file.c_str()))
        std::abort();
    return static_cast<std::size_t>(document.first_child().last_child().first_child().type());
}

void BM_GpxImportOurs(benchmark::State& state)
{
    const std::string& file = gpxFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(importOurs(file));
}
BENCHMARK(BM_GpxImportOurs)->Unit(benchmark::kMillisecond);

void BM_GpxParsePugixml(benchmark::State& state)
{
    const std::string& file = gpxFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(parsePugixml(file));
}
BENCHMARK(BM_GpxParsePugixml)->Unit(benchmark::kMillisecond);

void runFreshRound()
{
    const std::string& file = gpxFile();
    ryn::bench::printAlternatingFreshPair(
        "import", "pugixml", 3, [&] { benchmark::DoNotOptimize(importOurs(file)); },
        [&] { benchmark::DoNotOptimize(parsePugixml(file)); });
}

} // namespace

int main(int argc, char** argv)
{
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv, "1 M point GPX from gpsbabel: reader + applyToTrack / pugixml's DOM parse (goal <= 2)",
        runFreshRound, [] { gpxFile(); });
}
