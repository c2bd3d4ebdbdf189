/*
 * Runs one measuring function in two roles: a normal start measures here and then reports over
 * fresh processes, while a fresh round measures once and exits. The `fresh` flag handed down
 * decides whether the figures are printed for that report.
 */
#include "bench_measured.h"

#include "bench_freshprocesses.h"

namespace ryn::bench
{

void freshFigure(bool fresh, const std::string& name, double value)
{
    if (fresh)
        printFreshFigure(name.c_str(), value);
}

PairMedians pairMedians(const PassPair& pair)
{
    return {median(pair.ours, false), median(pair.ours, true), median(pair.reference, false),
            median(pair.reference, true)};
}

void freshPairFigures(bool fresh, const PairFigureNames& names, const PairMedians& medians)
{
    freshFigure(fresh, names.ours + "_wall" + names.unit, medians.oursWall);
    freshFigure(fresh, names.ours + "_cpu" + names.unit, medians.oursCpu);
    freshFigure(fresh, names.reference + "_wall" + names.unit, medians.referenceWall);
    freshFigure(fresh, names.reference + "_cpu" + names.unit, medians.referenceCpu);
    freshFigure(fresh, names.ratio + "_wall", medians.ratioWall());
    freshFigure(fresh, names.ratio + "_cpu", medians.ratioCpu());
}

int measureHereAndFresh(int argc, char** argv, const char* heading, void (*measure)(bool fresh))
{
    // Comes before any output, because setvbuf may only be called on a stream that has not been
    // used yet.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (isFreshRound(argc, argv))
    {
        measure(true);
        std::fflush(stdout);
        // Ends here, so that a fresh round never goes on to start fresh processes of its own.
        std::exit(0);
    }
    measure(false);
    printFreshReport(heading, runFreshProcesses());
    return 0;
}

} // namespace ryn::bench
