/*
 * Reduces a pair of passes to medians, first of wall time and then of CPU time, and prints them as
 * aligned table rows or as named ratios.
 */
#include "bench_pairtable.h"

#include "bench_freshprocesses.h"

#include <cstdio>

namespace ryn::bench
{

void printPairRows(const std::string& what, const PassPair& pair, double goal, const PairRowLayout& layout)
{
    for (const bool cpu : {false, true})
    {
        const double ours = median(pair.ours, cpu);
        const double reference = median(pair.reference, cpu);
        // Each `*` takes its width or precision from the argument list; with the default layout,
        // 12 against 8 prints as 12.0, 8.0 and 1.500.
        std::printf("  %-*s %-4s %10.*f %10.*f %8.*f %6.*f\n", layout.nameWidth, what.c_str(),
                    cpu ? "cpu" : "wall", layout.timeDecimals, ours, layout.timeDecimals, reference,
                    layout.ratioDecimals, ours / reference, layout.goalDecimals, goal);
    }
}

void printFreshRatios(const std::string& name, const PassPair& pair)
{
    // Each figure is the ratio of two medians, not the median of per-pass ratios.
    for (const bool cpu : {false, true})
        printFreshFigure((name + (cpu ? "_ratio_cpu" : "_ratio_wall")).c_str(),
                         median(pair.ours, cpu) / median(pair.reference, cpu));
}

} // namespace ryn::bench
