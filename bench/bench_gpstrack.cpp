// Reading a 50 MB GPX track file, beside pugixml building its DOM from the same file: our reader
// decodes the file to UTF-16, tokenizes it unit by unit and fills the import data, numbers
// converted; pugixml parses into its tree and converts nothing. Both read the file from the page
// cache of a disk file system (the private folder goes under /var/tmp unless TMPDIR says
// otherwise, and tmpfs is refused). The report ends with 5 fresh processes, ours and pugixml
// alternating, median and worst of wall and CPU time, and the ratio ours / pugixml (goal <= 2).
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"
#include "track_gpsfilereader.h"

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

constexpr std::size_t kGpxBytes = 50u << 20;
// The child processes read the file the first process wrote.
constexpr const char* kGpxFileVariable = "RYN_BENCH_GPSTRACK_FILE";

// A logger's lap recording as GPX 1.1: ten-hertz track points with elevation and time.
void writeGpx(const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPS/1/1\">\n"
           "  <metadata><name>Bench &amp; laps</name><time>2024-05-01T10:00:00Z</time></metadata>\n"
           "  <trk><name>Session</name>\n";
    std::mt19937 random(84);
    std::uniform_real_distribution<double> step(-2e-5, 2e-5);
    double lat = 47.123456, lon = 8.654321, ele = 410.0;
    std::size_t written = 0;
    char line[256];
    for (int segment = 0; written < kGpxBytes; ++segment)
    {
        out << "    <trkseg>\n";
        for (int i = 0; i < 10000 && written < kGpxBytes; ++i)
        {
            lat += step(random);
            lon += step(random);
            ele += step(random) * 1000;
            const int tenths = segment * 10000 + i;
            const int length = std::snprintf(
                line, sizeof line,
                "      <trkpt lat=\"%.7f\" lon=\"%.7f\">\n        <ele>%.2f</ele>\n"
                "        <time>2024-05-01T%02d:%02d:%02d.%dZ</time>\n      </trkpt>\n",
                lat, lon, ele, 10 + tenths / 36000 % 14, tenths / 600 % 60, tenths / 10 % 60, tenths % 10);
            out.write(line, length);
            written += static_cast<std::size_t>(length);
        }
        out << "    </trkseg>\n";
    }
    out << "  </trk>\n</gpx>\n";
}

// The file, written once by the first process.
const std::string& gpxFile()
{
    static const std::string file = []
    {
        if (const char* given = std::getenv(kGpxFileVariable))
            return std::string(given);
        const std::filesystem::path folder = ryn::bench::makeDiskFolder("ryn-bench-gpstrack");
        const std::filesystem::path path = folder / "laps.gpx";
        writeGpx(path);
        ryn::bench::settleFile(path);
        ::setenv(kGpxFileVariable, path.c_str(), 1);
        return path.string();
    }();
    return file;
}

std::size_t readOurs(const std::string& file)
{
    std::ifstream input(file, std::ios::binary);
    ryn::GPSImportData data;
    if (!ryn::readGpx(input, data))
        std::abort();
    std::size_t points = 0;
    for (const auto& track : data.tracks)
        for (const auto& segment : track->segments)
            points += segment->size();
    return points;
}

std::size_t readPugixml(const std::string& file)
{
    pugi::xml_document document;
    if (!document.load_file(file.c_str()))
        std::abort();
    return static_cast<std::size_t>(document.first_child().last_child().first_child().type());
}

void BM_GpxReadOurs(benchmark::State& state)
{
    const std::string& file = gpxFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(readOurs(file));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file)));
}
BENCHMARK(BM_GpxReadOurs)->Unit(benchmark::kMillisecond);

void BM_GpxReadPugixml(benchmark::State& state)
{
    const std::string& file = gpxFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(readPugixml(file));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file)));
}
BENCHMARK(BM_GpxReadPugixml)->Unit(benchmark::kMillisecond);

// One fresh process: ours and pugixml alternately, the median wall and CPU time of each and the
// ratios ours / pugixml.
void runFreshRound()
{
    const std::string& file = gpxFile();
    ryn::bench::printAlternatingFreshPair(
        "gpx", "pugixml", 5, [&] { benchmark::DoNotOptimize(readOurs(file)); },
        [&] { benchmark::DoNotOptimize(readPugixml(file)); });
}

} // namespace

int main(int argc, char** argv)
{
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv, "50 MB GPX: our reader / pugixml's DOM parse of the same file (goal <= 2)", runFreshRound,
        [] { gpxFile(); });
}
