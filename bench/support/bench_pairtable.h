#pragma once
// The table of a benchmark that measures pairs of passes, ours and the reference's in turn: each
// pair two rows, wall time and CPU time, with the ratio ours / reference beside its goal; and the
// ratios as figures of a fresh round.
#include "bench_interleavedpasses.h"

#include <string>

namespace ryn::bench
{

// The width of the figure's name and the decimals of the times, the ratio and the goal.
struct PairRowLayout
{
    int nameWidth = 44;
    int timeDecimals = 1;
    int ratioDecimals = 3;
    int goalDecimals = 2;
};

// "  <what> wall <ours> <reference> <ratio> <goal>" and the same of the CPU time.
void printPairRows(const std::string& what, const PassPair& pair, double goal,
                   const PairRowLayout& layout = {});

// "<name>_ratio_wall" and "<name>_ratio_cpu".
void printFreshRatios(const std::string& name, const PassPair& pair);

} // namespace ryn::bench
