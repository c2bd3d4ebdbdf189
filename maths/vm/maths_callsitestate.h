#pragma once
// What a function keeps at its call site from one block to the next, so that blocks run in order
// need not recompute earlier samples, and a jump costs at most a checkpoint's spacing.
#include "maths_samplecache.h"
#include "ulvo_fir.h"

#include <cstdint>
#include <vector>

namespace ryn
{

// Argument values by sample index, and every 128th sample's value as a checkpoint; held in
// memory or, for long logs, in temporary files.
class CallSiteCaches
{
public:
    CallSiteCaches();

    // Size the storage for a time base of that many samples while nothing is cached there.
    void prepareArguments(std::int64_t sampleCount);
    void prepareCheckpoints(std::int64_t sampleCount);

    bool argument(std::int64_t index, double& value) const;
    void storeArgument(std::int64_t index, double value);
    // The highest cached index below `index`, or -1.
    std::int64_t lastArgumentBefore(std::int64_t index) const;

    bool checkpoint(std::int64_t index, double& value) const;
    // Kept only at multiples of 128.
    void offerCheckpoint(std::int64_t index, double value)
    {
        if (index >= 0 && (index & 127) == 0)
            storeCheckpoint(index, value);
    }
    // The highest checkpoint below `index`, or -1.
    std::int64_t lastCheckpointBefore(std::int64_t index) const;

private:
    void storeCheckpoint(std::int64_t index, double value);

    SampleCache<TypedSample> m_arguments;
    SparseSampleCache<double> m_checkpoints;
};

// One filter call's kernel and the two windows of input values it slides over the samples.
struct FilterCallState
{
    ulvo::dsp::FirKernel kernel;
    // 0 while no kernel is built; frequencies as fractions of the sample rate.
    std::int64_t taps = 0;
    double first = 0.0;
    double second = 0.0;
    std::vector<double> window;
    std::vector<double> previousWindow;
    std::int64_t previousFirst = -1;
    // The inputs of a whole block's windows.
    std::vector<double> span;
    // Input values past the block, run a block at a time.
    std::vector<double> ahead;
    std::int64_t aheadFirst = -1;
};

struct CallSiteState
{
    CallSiteCaches caches;

    // The last sample whose argument value is remembered; -1 before the call's first block.
    std::int64_t lastIndex = -1;
    double lastValue = 0.0;
    // A second remembered sample (interpolation's upper end, a second coordinate).
    std::int64_t secondIndex = -1;
    double secondValue = 0.0;
    // The layer and time of the last lookup by time.
    std::int64_t lastLayer = -1;
    std::int64_t lastTime = -1;

    // Integrators: the last sample whose running total is remembered, and that total.
    std::int64_t lastIntegratedIndex = -1;
    double runningIntegral = 0.0;

    // De-click: the input values around the last sample looked at.
    std::int64_t windowStart = -1;
    std::vector<double> window;

    // Conditional de-click: the samples around the last stretch where the condition held.
    std::int64_t falseBefore = -1;
    std::int64_t falseAfter = -1;
    std::int64_t timeBefore = 0;
    std::int64_t timeAfter = 0;
    double valueBefore = 0.0;
    double valueAfter = 0.0;
    bool neverTrue = false;

    FilterCallState filter;
};

} // namespace ryn
