// The table editor's bulk work on a 256 x 256 lookup table. Fills from 500 known cells
// (Delaunay and inverse distance weighting) against scipy's griddata "linear" on the same points,
// timed inside Python from a points file on disk; a full-weight offset of a 64 x 64 block, and
// the same block's soft edge of spread 2 worked out and offset, against a plain loop reading and
// writing the same cells of a copy of the table. Ours and the reference alternate; five fresh
// processes at the end give each figure's median and worst, CPU beside wall time.
#include "bench_freshprocesses.h"
#include "bench_tempfolder.h"

#include "table_delaunayfill.h"
#include "table_fill.h"
#include "table_mathlutmeta.h"
#include "table_metamodel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kSize = 256;
constexpr int kKnown = 500;
constexpr int kBlock = 64;
constexpr int kBlockStart = 96;

struct BenchTable
{
    ryn::MathLutMeta meta;
    MetaModel model;
    ulvo::ModelSelection known;

    BenchTable()
    {
        meta.setAxisCount(2);
        meta.setAxisSize(0, kSize);
        meta.setAxisSize(1, kSize);
        model.setMetaObject(&meta);
        std::mt19937 random(11);
        std::set<std::pair<int, int>> taken;
        MetaModelUpdate update(model);
        while (known.count() < kKnown)
        {
            const int r = static_cast<int>(random() % kSize);
            const int c = static_cast<int>(random() % kSize);
            if (!taken.insert({r, c}).second)
                continue;
            known.add(ulvo::ModelIndex(r, c));
            model.setRealValue(
                ulvocom::Var::fromDouble(std::sin(r * 0.05) * 40.0 + c * 0.3 + (random() % 100) * 0.1),
                ulvo::ModelIndex(r, c), 0);
        }
    }
};

BenchTable& table()
{
    static BenchTable shared;
    return shared;
}

// The folder every process of the run shares: the first makes it, the fresh ones are told.
std::filesystem::path benchFolder()
{
    constexpr const char* kFolder = "RYN_BENCH_TABLE_FOLDER";
    if (const char* given = std::getenv(kFolder))
        return given;
    if (!std::getenv("TMPDIR"))
        ::setenv("TMPDIR", "/var/tmp", 1);
    const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-table");
    ::setenv(kFolder, folder.c_str(), 1);
    return folder;
}

std::filesystem::path scipyScript()
{
    const std::filesystem::path folder = benchFolder();
    const std::filesystem::path points = folder / "points.txt";
    const std::filesystem::path script = folder / "griddata.py";
    if (std::filesystem::exists(script))
        return script;
    {
        std::ofstream out(points);
        out.precision(17);
        BenchTable& t = table();
        for (const ulvo::ModelIndex& cell : t.known)
            out << cell.column() << ' ' << cell.row() << ' ' << t.model.realValue(cell, nullptr).toDouble()
                << '\n';
    }
    ryn::bench::settleFile(points);
    std::ofstream(script) << "import sys, time, numpy as np\n"
                             "from scipy.interpolate import griddata\n"
                             "p = np.loadtxt(sys.argv[1])\n"
                             "t = time.perf_counter(); c = time.process_time()\n"
                             "g = np.mgrid[0:256, 0:256].reshape(2, -1).T.astype(float)\n"
                             "griddata(p[:, :2], p[:, 2], g, method='linear')\n"
                             "print((time.perf_counter() - t) * 1e3, (time.process_time() - c) * 1e3)\n";
    return script;
}

// griddata's own wall and CPU time, measured inside Python over the points file.
ryn::bench::Elapsed scipyLinear()
{
    const std::filesystem::path script = scipyScript();
    const std::string command =
        "/usr/bin/python3 " + script.string() + " " + (script.parent_path() / "points.txt").string();
    ryn::bench::Elapsed elapsed;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        if (std::fscanf(pipe, "%lf %lf", &elapsed.wallMs, &elapsed.cpuMs) != 2)
            elapsed = {};
        ::pclose(pipe);
    }
    return elapsed;
}

void fillDelaunay()
{
    DelaunayFill fill;
    fill.fill(table().model, table().known);
}

void fillIdw()
{
    IdwFill fill;
    fill.fill(table().model, table().known);
}

ulvo::ModelSelection block()
{
    ulvo::ModelSelection cells;
    cells.selectRange(ulvo::ModelIndex(kBlockStart, kBlockStart),
                      ulvo::ModelIndex(kBlockStart + kBlock - 1, kBlockStart + kBlock - 1));
    return cells;
}

MetaSelection blockSelection(double spread)
{
    MetaSelection selection;
    selection.resize(kSize, kSize);
    selection.setCells(block());
    selection.setSpread(spread);
    selection.recomputeWeights();
    return selection;
}

void offsetFullWeight()
{
    static const MetaSelection selection = blockSelection(0.0);
    table().model.offsetSelection(selection, 0.5f);
}

void offsetSpread()
{
    MetaSelection selection;
    selection.resize(kSize, kSize);
    selection.setCells(block());
    selection.setSpread(2.0);
    table().model.offsetSelection(selection, 0.5f);
}

// A second table with the same cells, so that the reference does not change ours behind its model.
ryn::MathLutMeta& referenceTable()
{
    static ryn::MathLutMeta reference;
    if (reference.dimensionCount() == 0)
        reference.assignTable(table().meta.table());
    return reference;
}

// The plain way: each cell of the block read and written once, in one bracket.
void plainOffset()
{
    ryn::MathLutMeta& meta = referenceTable();
    meta.beginUpdate();
    std::size_t site[2];
    for (int c = kBlockStart; c < kBlockStart + kBlock; ++c)
        for (int r = kBlockStart; r < kBlockStart + kBlock; ++r)
        {
            site[0] = static_cast<std::size_t>(c);
            site[1] = static_cast<std::size_t>(r);
            const ryn::MetaSite at{2, site};
            meta.setValue(ulvocom::Var::fromDouble(meta.getValue(at, nullptr).toDouble() + 0.5), at, 2);
        }
    meta.endUpdate();
}

void BM_FillDelaunay(benchmark::State& state)
{
    for (auto _ : state)
        fillDelaunay();
}

void BM_FillIdw(benchmark::State& state)
{
    for (auto _ : state)
        fillIdw();
}

void BM_ScipyGriddataLinear(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(scipyLinear().wallMs / 1e3);
}

void BM_OffsetFullWeight(benchmark::State& state)
{
    for (auto _ : state)
        offsetFullWeight();
}

void BM_OffsetSpread2(benchmark::State& state)
{
    for (auto _ : state)
        offsetSpread();
}

void BM_PlainOffset(benchmark::State& state)
{
    for (auto _ : state)
        plainOffset();
}

} // namespace

BENCHMARK(BM_FillDelaunay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FillIdw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ScipyGriddataLinear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_OffsetFullWeight)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OffsetSpread2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainOffset)->Unit(benchmark::kMicrosecond)->UseRealTime();

namespace
{

// One fresh process: each job and its reference alternately, five times.
void runFreshRound()
{
    struct Pair
    {
        const char* name;
        const char* reference;
        std::function<ryn::bench::Elapsed()> ours, theirs;
    };
    const auto timedCall = [](void (*work)()) { return [work] { return ryn::bench::timed(work); }; };
    const Pair pairs[] = {
        {"fill_delaunay", "scipy", timedCall(fillDelaunay), scipyLinear},
        {"fill_idw", "scipy", timedCall(fillIdw), scipyLinear},
        {"offset_full_weight", "plain", timedCall(offsetFullWeight), timedCall(plainOffset)},
        {"offset_spread2", "plain", timedCall(offsetSpread), timedCall(plainOffset)},
    };
    table();
    referenceTable();
    for (const Pair& pair : pairs)
    {
        std::vector<double> wall[2], cpu[2];
        for (int round = 0; round < 5; ++round)
            for (int side = 0; side < 2; ++side)
            {
                const ryn::bench::Elapsed elapsed = (side == 0 ? pair.ours : pair.theirs)();
                wall[side].push_back(elapsed.wallMs);
                cpu[side].push_back(elapsed.cpuMs);
            }
        ryn::bench::printPairedFreshFigures(pair.name, pair.reference, wall, cpu);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchFolder();
    if (ryn::bench::isFreshRound(argc, argv))
    {
        runFreshRound();
        std::fflush(stdout);
        std::_Exit(0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ryn::bench::printFreshReport(
        "Table fills from 500 known cells and weighted offsets on 256 x 256 (goals: fills 2x "
        "scipy, full-weight offset 3x, spread 2 10x the plain loop)",
        ryn::bench::runFreshProcesses());
    return 0;
}
