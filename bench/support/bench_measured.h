#pragma once
// A benchmark that takes its own figures, ours beside a reference in turn: it prints its lines in
// this process, then takes the same figures in fresh processes, whose median and worst end the
// report.
#include "bench_interleavedpasses.h"

#include <string>

namespace ryn::bench
{

// One figure for the report, printed in a fresh round only.
void freshFigure(bool fresh, const std::string& name, double value);

// The medians of interleaved passes, ours and the reference's.
struct PairMedians
{
    double oursWall = 0;
    double oursCpu = 0;
    double referenceWall = 0;
    double referenceCpu = 0;

    double ratioWall() const { return oursWall / referenceWall; }
    double ratioCpu() const { return oursCpu / referenceCpu; }
};

PairMedians pairMedians(const PassPair& pair);

// The names of a pair's figures: "<ours>_wall<unit>", "<ours>_cpu<unit>", the same of the
// reference, then "<ratio>_wall" and "<ratio>_cpu".
struct PairFigureNames
{
    std::string ours;
    std::string reference;
    std::string ratio;
    std::string unit;
};

// The pair's six figures, printed in a fresh round only.
void freshPairFigures(bool fresh, const PairFigureNames& names, const PairMedians& medians);

// Standard output goes out line by line. In a fresh round `measure(true)` alone; else
// `measure(false)` and the report over fresh processes, headed `heading`.
int measureHereAndFresh(int argc, char** argv, const char* heading, void (*measure)(bool fresh));

} // namespace ryn::bench
