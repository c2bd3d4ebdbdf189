// Functions of an expression's values at other samples: slopes, differences, the previous sample
// and the value at a given sample or time.
#include "maths_argumentsampler.h"
#include "maths_callarguments.h"
#include "maths_mathfunctions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ryn
{

namespace
{

using MathLaneTimes = std::array<std::int64_t, kMathLanes>;

// Lane times are read before the time base moves elsewhere.
void readLaneTimes(MathVM& vm, std::int64_t lanes, MathLaneTimes& times)
{
    // Runs below can move the time base, so callers need a copy of these times, not a later second
    // look.
    vm.laneTimes(lanes, times.data());
}

double historySeconds(std::int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e9;
}

// A script's sample number or time as an index of the time base: below the first sample reads
// the first, past the last the last.
std::int64_t clampedSample(std::int64_t index, std::int64_t sampleCount)
{
    // With 10 samples, index 12 becomes 9 and -3 becomes 0. The inner max keeps the upper bound at
    // 0 for an empty log, since std::clamp needs its low bound not to exceed the high one.
    return std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(sampleCount - 1, 0));
}

// Nanoseconds of a time in seconds, negative and NaN times as 0; far beyond any log saturates.
std::int64_t clampedNanoseconds(double seconds)
{
    constexpr double kLatest = 4e18;
    // Written as a negated test so that NaN, which fails every comparison, lands here too.
    if (!(seconds > 0))
        return 0;
    // The limit is applied while the number is still a double: converting one beyond the int64
    // range is undefined behaviour.
    return static_cast<std::int64_t>(std::min(seconds * 1e9, kLatest));
}

// Half of the derivative's window: the low 32 bits' magnitude, never wider than the time base.
std::int64_t derivativeWindow(const MathValue& lane, std::int64_t sampleCount)
{
    if (lane.tag != MathOp::Int)
        throw MathVMException(ulvo::translate("Fatal error in MathVM::derivative_i"));
    // Widening to 64 bits before abs matters for the lowest 32-bit value, whose magnitude does not
    // fit in 32 bits. A payload of -3 gives a window of 3.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(lane.payload));
    return std::min<std::int64_t>(std::abs(std::int64_t{low}), sampleCount);
}

// A copy of the block's samples as they were before any slope was written. Neighbouring lanes
// still need the original values after callMathDerivative has overwritten earlier lanes with
// results.
struct DerivativeBlock
{
    std::int64_t start = 0;
    std::int64_t lanes = 0;
    std::array<double, kMathLanes> values{};
    MathLaneTimes times{};
};

// The value and time of sample j, from the block when it lies there.
bool derivativeSample(const DerivativeBlock& block, ArgumentSampler& sampler, MathVM& vm, std::int64_t j,
                      double& value, std::int64_t& time)
{
    // The range is half open: with start 100 and 8 lanes, samples 100 to 107 come from the copy
    // and 108 has to be sampled.
    if (j >= block.start && j < block.start + block.lanes)
    {
        value = block.values[static_cast<std::size_t>(j - block.start)];
        time = block.times[static_cast<std::size_t>(j - block.start)];
        return true;
    }
    if (!sampler.valueAt(j, value))
        return false;
    time = vm.timeAtSample(j);
    return true;
}

// The mean of the slopes between successive samples of the window around sample i.
bool derivativeAt(const DerivativeBlock& block, ArgumentSampler& sampler, MathVM& vm,
                  std::int64_t sampleCount, std::int64_t i, std::int64_t window, double& result)
{
    // The left edge reaches back at least one sample, so a window of 0 still gives the slope from
    // i - 1 to i. With window 2 and i = 10 the walk starts at 8 and takes the four slopes ending
    // at 9, 10, 11 and 12. At the log's edges the window is cut short, not shifted.
    const std::int64_t first = std::max<std::int64_t>(i - std::max<std::int64_t>(window, 1), 0);
    double f = 0;
    std::int64_t previousTime = 0;
    if (!derivativeSample(block, sampler, vm, first, f, previousTime))
        return false;
    double sum = 0;
    std::int64_t counted = 0;
    for (std::int64_t j = first + 1; j <= i + window && j < sampleCount; ++j)
    {
        double value = 0;
        std::int64_t time = 0;
        if (!derivativeSample(block, sampler, vm, j, value, time))
            return false;
        sum += (value - f) / historySeconds(time - previousTime);
        ++counted;
        // The current sample becomes the left end of the next slope, so each sample is fetched
        // once per window.
        f = value;
        previousTime = time;
    }
    // No slope is found when the window holds a single sample, as in a log of one sample; the
    // result is then 0 and not 0 / 0.
    result = counted == 0 ? 0.0 : sum / static_cast<double>(counted);
    return true;
}

// Serves both signatures: without a window argument each lane uses 2. The steps run in a fixed
// order: windows, values and times are copied out first, then slopes are computed, because
// computing them may run the expression at other samples.
template<bool Windowed>
bool callMathDerivative(MathVM& vm, const MathInstruction& call)
{
    MathCallArguments args(vm, Windowed ? 2 : 1);
    MathCallSite site(vm, call);
    ArgumentSampler sampler(site);
    MathRegister& expr = args[0];
    std::array<std::int64_t, kMathLanes> windows;
    windows.fill(2);
    if constexpr (Windowed)
    {
        vm.castInt(args[1]);
        // Each lane has its own window, so a window that varies over the log is honoured sample by
        // sample.
        for (std::int64_t k = 0; k < expr.count; ++k)
            windows[static_cast<std::size_t>(k)] = derivativeWindow(args[1].lanes[k], site.sampleCount());
    }
    vm.castReal(expr);
    DerivativeBlock block;
    block.start = site.blockStart();
    block.lanes = expr.count;
    for (std::int64_t k = 0; k < expr.count; ++k)
        block.values[static_cast<std::size_t>(k)] = expr.lanes[k].asReal();
    readLaneTimes(vm, expr.count, block.times);
    for (std::int64_t k = 0; k < expr.count; ++k)
    {
        double slope = 0;
        if (!derivativeAt(block, sampler, vm, site.sampleCount(), block.start + k,
                          windows[static_cast<std::size_t>(k)], slope))
            return false;
        // Overwriting the lane does no harm to later lanes, which read their neighbours from the
        // block copy.
        expr.lanes[k] = MathValue::ofReal(slope);
    }
    return args.popAllButFirst();
}

// Differences are made in place in the top register. Only the first lane needs a value from
// outside the block, which is fetched before any lane changes.
template<bool Absolute>
bool callMathDelta(MathVM& vm, const MathInstruction& call)
{
    MathRegister& expr = vm.top();
    vm.castReal(expr);
    const double first = expr.lanes[0].asReal();
    // Sample 0 has no predecessor; starting from its own value makes its difference 0.
    double before = first;
    MathCallSite site(vm, call);
    if (site.blockStart() > 0)
    {
        ArgumentSampler sampler(site);
        if (!sampler.valueAt(site.blockStart() - 1, before))
            return false;
    }
    // Goes from the last lane down so that lane k - 1 still holds its original value when lane k
    // is written. Values 1, 4, 9 with 0 before the block become 1, 3, 5.
    for (std::int64_t k = expr.count - 1; k > 0; --k)
    {
        const double d = expr.lanes[k].asReal() - expr.lanes[k - 1].asReal();
        expr.lanes[k] = MathValue::ofReal(Absolute ? std::fabs(d) : d);
    }
    const double d = first - before;
    expr.lanes[0] = MathValue::ofReal(Absolute ? std::fabs(d) : d);
    return true;
}

// The expression one sample back; numbers keep their own type.
bool callMathPrevious(MathVM& vm, const MathInstruction& call)
{
    MathRegister& expr = vm.top();
    vm.resolve(expr);
    // Sample 0 has nothing before it and reads a Real 0, whatever the expression's type.
    MathValue before = MathValue::ofReal(0.0);
    MathCallSite site(vm, call);
    if (site.blockStart() > 0)
    {
        if (!site.runAt(site.blockStart() - 1, 1))
            return false;
        // The first argument's result lies deepest among the results, hence the count less one.
        // The value is copied out before popResults drops the register that holds it.
        before = vm.fromTop(site.resultCount() - 1).lanes[0];
        site.popResults();
    }
    // Shifts from the end so that no lane is overwritten before it has been copied: 5, 6, 7 with 4
    // before the block becomes 4, 5, 6.
    for (std::int64_t k = expr.count - 1; k > 0; --k)
        expr.lanes[k] = expr.lanes[k - 1];
    expr.lanes[0] = before;
    // The lane put in front can differ in type from the shifted ones, for example the Real 0
    // before integers, so the flag is worked out again and not simply set.
    expr.refreshUniform();
    return true;
}

// The channel being computed at sample i - 1: remembered, cached, or computed sample by sample
// from the last cached one.
bool previousOutput(MathCallSite& site, std::int64_t i, double& value)
{
    CallSiteState& state = site.state();
    // The usual case when samples are computed in order: the wanted value is the one computed
    // last.
    if (i - 1 == state.lastIndex)
    {
        value = state.lastValue;
        return true;
    }
    const std::int64_t cached = state.caches.lastArgumentBefore(i);
    if (cached == i - 1 && state.caches.argument(cached, value))
        return true;
    // Runs upwards because the output at j may itself depend on the output at j - 1, which must be
    // stored by then. With i = 10 and sample 6 the last one cached, this runs 7, 8 and 9.
    for (std::int64_t j = cached + 1; j < i; ++j)
    {
        if (!site.runAt(j, 1) || site.resultCount() == 0)
            return false;
        MathRegister& result = site.vm().top();
        site.vm().castReal(result);
        const double computed = result.lanes[0].asReal();
        site.popResults();
        state.caches.storeArgument(j, computed);
        // Index and value change together after each run, so the run at j + 1 finds its previous
        // output in the first test above.
        state.lastIndex = j;
        state.lastValue = computed;
    }
    value = state.lastValue;
    return true;
}

// Takes no argument, so it pushes a register of its own for the results. The argument cache must
// be prepared for the log's sample count before previousOutput looks into it.
bool callMathPreviousOutput(MathVM& vm, const MathInstruction& call)
{
    MathRegister& out = vm.pushReserved();
    MathCallSite site(vm, call);
    site.state().caches.prepareArguments(site.sampleCount());
    for (std::int64_t k = 0; k < out.count; ++k)
    {
        const std::int64_t i = site.blockStart() + k;
        double value = 0;
        // Sample 0 has no earlier output and keeps the 0 set above.
        if (i > 0 && !previousOutput(site, i, value))
            return false;
        out.lanes[k] = MathValue::ofReal(value);
    }
    out.uniform = true;
    return true;
}

// The first argument at sample `index`, run there once and remembered as the call's last sample.
bool remembered(MathCallSite& site, std::int64_t index, std::int64_t& rememberedIndex,
                double& rememberedValue)
{
    // A hit costs no run; a call with the same sample number in each lane evaluates the expression
    // once and reuses it.
    if (index == rememberedIndex)
        return true;
    if (!site.runAt(index, 1) || site.resultCount() == 0)
        return false;
    MathRegister& expr = site.vm().fromTop(site.resultCount() - 1);
    site.vm().castReal(expr);
    // The index is written only after the run has succeeded, so a failed run never labels an old
    // value with a new sample.
    rememberedValue = expr.lanes[0].asReal();
    rememberedIndex = index;
    site.popResults();
    return true;
}

// The expression's values in the current block are not used: each lane is replaced by the value at
// the sample its second argument names, after that number is clamped into the log.
bool callMathAtSample(MathVM& vm, const MathInstruction& call)
{
    MathCallArguments args(vm, 2);
    vm.castInt(args[1]);
    MathCallSite site(vm, call);
    CallSiteState& state = site.state();
    MathRegister& expr = args[0];
    for (std::int64_t k = 0; k < expr.count; ++k)
    {
        const std::int64_t index = clampedSample(args[1].lanes[k].asInt(), site.sampleCount());
        if (!remembered(site, index, state.lastIndex, state.lastValue))
            return false;
        expr.lanes[k] = MathValue::ofReal(state.lastValue);
    }
    expr.uniform = true;
    return args.popAllButFirst();
}

// A program without layers reports 0 for each lane, so there the layer makes no difference between
// lanes in the caller's test.
std::int32_t laneLayerOf(MathVM& vm, std::int64_t lane)
{
    return vm.program()->usesLayers() ? vm.selectLaneLayer(lane) : 0;
}

bool callMathAtSeconds(MathVM& vm, const MathInstruction& call)
{
    MathCallArguments args(vm, 2);
    vm.castReal(args[1]);
    MathCallSite site(vm, call);
    CallSiteState& state = site.state();
    MathRegister& expr = args[0];
    for (std::int64_t k = 0; k < expr.count; ++k)
    {
        const std::int64_t time = clampedNanoseconds(args[1].lanes[k].asReal());
        const std::int32_t layer = laneLayerOf(vm, k);
        // The remembered value is good only for the same time on the same layer, so either one
        // changing forces a new lookup.
        if (time != state.lastTime || layer != state.lastLayer)
        {
            const std::int64_t index = clampedSample(vm.program()->indexAtTime(time), site.sampleCount());
            // Another layer may give another value at the same index, so the index alone must not
            // count as a hit. Clamped indexes are never negative, which makes -1 a sure miss.
            state.lastIndex = -1;
            if (!remembered(site, index, state.lastIndex, state.lastValue))
                return false;
            // Set after the run succeeds, so time and layer always describe the value that is
            // stored.
            state.lastTime = time;
            state.lastLayer = layer;
        }
        expr.lanes[k] = MathValue::ofReal(state.lastValue);
    }
    expr.uniform = true;
    return args.popAllButFirst();
}

// The value at sample `index` from either remembered entry, else computed into `replace`.
bool lerpValue(MathCallSite& site, std::int64_t index, bool replaceSecond, double& value)
{
    CallSiteState& state = site.state();
    if (index == state.lastIndex)
        value = state.lastValue;
    else if (index == state.secondIndex)
        value = state.secondValue;
    else
    {
        // Two entries are kept so that the interval's two ends do not push each other out. Going
        // from samples 4 and 5 to 5 and 6, sample 5 is found in the second entry and only 6 is
        // run.
        std::int64_t& entryIndex = replaceSecond ? state.secondIndex : state.lastIndex;
        double& entryValue = replaceSecond ? state.secondValue : state.lastValue;
        // Marks the entry empty first; if the run fails, no index is left pointing at a value.
        entryIndex = -1;
        if (!remembered(site, index, entryIndex, entryValue))
            return false;
        value = entryValue;
    }
    return true;
}

bool callMathAtSecondsLerp(MathVM& vm, const MathInstruction& call)
{
    MathCallArguments args(vm, 2);
    vm.castReal(args[1]);
    MathCallSite site(vm, call);
    MathRegister& expr = args[0];
    for (std::int64_t k = 0; k < expr.count; ++k)
    {
        const std::int64_t x = clampedNanoseconds(args[1].lanes[k].asReal());
        const std::int64_t e = clampedSample(vm.program()->indexAtTime(x), site.sampleCount());
        // At the last sample both ends are the same one, and the equal-times case below then
        // returns its value unchanged.
        const std::int64_t f = clampedSample(e + 1, site.sampleCount());
        double a = 0;
        double b = 0;
        if (!lerpValue(site, e, false, a) || !lerpValue(site, f, true, b))
            return false;
        // Values 10 at 1 s and 20 at 2 s, read at 1.25 s, give 0.25 * (20 - 10) + 10 = 12.5.
        const std::int64_t te = vm.timeAtSample(e);
        const std::int64_t tf = vm.timeAtSample(f);
        // Equal times have no slope between them.
        const double value =
            tf == te ? a : static_cast<double>(x - te) / static_cast<double>(tf - te) * (b - a) + a;
        expr.lanes[k] = MathValue::ofReal(value);
    }
    expr.uniform = true;
    return args.popAllButFirst();
}

} // namespace

// Overloads are told apart by the full signature text, so prev() and prev(expr) reach different
// implementations.
void registerHistoryMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"derivative(expr)", &callMathDerivative<false>},
        {"derivative(expr, window)", &callMathDerivative<true>},
        {"delta(expr)", &callMathDelta<false>},
        {"abs_delta(expr)", &callMathDelta<true>},
        {"prev(expr)", &callMathPrevious},
        {"prev()", &callMathPreviousOutput},
        {"at_sample(expr, sample)", &callMathAtSample},
        {"at_seconds(expr, seconds)", &callMathAtSeconds},
        {"at_seconds_lerp(expr, seconds)", &callMathAtSecondsLerp},
    });
}

} // namespace ryn
