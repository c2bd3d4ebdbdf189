// Automatic segments of a 100 km track at 2 m steps (window 20 m), beside a plain loop of the
// same circumcircle arithmetic over the same track: the loop takes the track's own points, laid
// every 2 m, so it walks no distances and keeps no segments. The report ends with 5 fresh
// processes, ours and the loop alternating: median and worst of wall and CPU time and the ratio
// ours / loop (goal <= 2).
#include "bench_freshprocesses.h"
#include "track_segmentgenerator.h"

#include "log_track.h"

#include "ulvo_circumcircle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <time.h>
#include <vector>

namespace
{

constexpr double kLength = 100000.0;
constexpr double kStep = 2.0;
constexpr double kWindow = 20.0;
constexpr double kMaxCurvature = 1.0 / 300.0;

// Laps of a circuit: straights of 400 m joined by bends of 60 m radius, a point every 2 m.
const ryn::Track& track()
{
    static const ryn::Track made = []
    {
        ryn::Track built;
        double x = 0.0, y = 0.0, heading = 0.0, distance = 0.0;
        const double bend = 60.0 * M_PI / 2;
        for (std::size_t i = 0; distance <= kLength; ++i)
        {
            ryn::TrackPoint point;
            point.x = x;
            point.y = y;
            point.distance = distance;
            point.heading = heading;
            built.points.push_back(point);
            const double inLap = std::fmod(distance, 4 * (400.0 + bend));
            const bool turning = std::fmod(inLap, 400.0 + bend) >= 400.0;
            if (turning)
                heading += kStep / 60.0;
            x += kStep * std::sin(heading);
            y += kStep * std::cos(heading);
            distance += kStep;
        }
        built.updateBounds();
        return built;
    }();
    return made;
}

std::size_t generateOurs()
{
    ryn::TrackSegmentGenerator generator(track(), 50.0, kMaxCurvature, kWindow, kStep);
    if (!generator.generate())
        std::abort();
    return generator.segments().size();
}

std::size_t plainLoop()
{
    const std::vector<ryn::TrackPoint>& points = track().points;
    const std::size_t half = std::size_t(kWindow / kStep / 2);
    std::size_t turns = 0;
    for (std::size_t i = 0; i + 2 * half < points.size(); ++i)
    {
        const ulvo::PlanePoint a{points[i].x, points[i].y};
        const ulvo::PlanePoint b{points[i + half].x, points[i + half].y};
        const ulvo::PlanePoint c{points[i + 2 * half].x, points[i + 2 * half].y};
        const double radius = ulvo::circumcircle(a, b, c).radius;
        if (radius > 0.0 && 1.0 / radius > kMaxCurvature)
            turns += ulvo::crossProduct(a, b, c) < 0.0 ? 2 : 1;
    }
    return turns;
}

void BM_SegmentsOurs(benchmark::State& state)
{
    track();
    for (auto _ : state)
        benchmark::DoNotOptimize(generateOurs());
}
BENCHMARK(BM_SegmentsOurs)->Unit(benchmark::kMillisecond);

void BM_SegmentsPlainLoop(benchmark::State& state)
{
    track();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainLoop());
}
BENCHMARK(BM_SegmentsPlainLoop)->Unit(benchmark::kMillisecond);

void runFreshRound()
{
    track();
    ryn::bench::printAlternatingFreshPair(
        "segments", "loop", 5, [&] { benchmark::DoNotOptimize(generateOurs()); },
        [&] { benchmark::DoNotOptimize(plainLoop()); });
}

} // namespace

int main(int argc, char** argv)
{
    return ryn::bench::runBenchmarksThenFresh(
        argc, argv, "100 km track at 2 m steps: segment generation / plain circumcircle loop (goal <= 2)",
        runFreshRound);
}
