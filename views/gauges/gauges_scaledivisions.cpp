#include "gauges_scaledivisions.h"

#include "ulvo_rounding.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

constexpr int kStepRounds = 100;

int clampedCount(double count)
{
    if (!(count >= 1))
        return 1;
    return static_cast<int>(std::min(count, static_cast<double>(ScaleDivisions::kMaxCount)));
}

// The first of 1, 2 and 5 times a power of ten, from 1e-6 up, that lies above g.
double stepAbove(double g)
{
    double s = 1e-6;
    for (int round = 0; round < kStepRounds; ++round)
    {
        for (double candidate : {s, 2 * s, 5 * s})
        {
            if (candidate > g)
                return candidate;
        }
        s *= 10;
    }
    return g;
}

} // namespace

ScaleDivisions::ScaleDivisions(int wanted, double low, double high, double spacing, double start, double end)
    : minimum(ulvo::roundToSignificant(low)), maximum(ulvo::roundToSignificant(high)),
      minimumSpacing(spacing), pixelStart(start), pixelEnd(end)
{
    const double span = maximum - minimum;
    if (wanted >= 2)
    {
        count = std::min(wanted, kMaxCount);
        step = span / (count - 1);
        return;
    }
    const double g = span * minimumSpacing / (pixelEnd - pixelStart);
    // An empty or reversed range, no pixels or no spacing leave nothing to divide.
    if (!std::isfinite(g) || !(g > 0))
        return;
    step = stepAbove(g);
    count = clampedCount(std::trunc(span / step + 1));
}

} // namespace ryn
