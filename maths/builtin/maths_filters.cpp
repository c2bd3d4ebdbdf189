// Finite-impulse-response filters centred on the current sample: windowed-sinc low-, high-,
// band-pass and band-stop, Gaussian and moving average. They need a fixed sample rate.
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

constexpr std::int64_t kFilterDefaultTaps = 51;
constexpr std::int64_t kFilterSmoothingTaps = 5;
constexpr std::int64_t kFilterMaxTaps = 1048577;

enum class FilterKind
{
    LowPass,
    HighPass,
    BandPass,
    BandStop,
    Gaussian,
    Average,
};

constexpr std::size_t filterFrequencies(FilterKind kind)
{
    return kind == FilterKind::BandPass || kind == FilterKind::BandStop  ? 2
           : kind == FilterKind::LowPass || kind == FilterKind::HighPass ? 1
                                                                         : 0;
}

enum class FilterCase
{
    Filter,
    Unchanged,
    Zero,
};

FilterCase filterCase(FilterKind kind, double a, double b, double nyquist)
{
    switch (kind)
    {
    case FilterKind::LowPass:
        return a >= nyquist ? FilterCase::Unchanged : a <= 0 ? FilterCase::Zero : FilterCase::Filter;
    case FilterKind::HighPass:
        return a <= 0 ? FilterCase::Unchanged : a >= nyquist ? FilterCase::Zero : FilterCase::Filter;
    case FilterKind::BandStop:
        if ((a >= nyquist && b > nyquist) || (a < 0 && b < 0))
            return FilterCase::Unchanged;
        return a <= 0 && b >= nyquist ? FilterCase::Zero : FilterCase::Filter;
    case FilterKind::BandPass:
        if (a <= 0 && b >= nyquist)
            return FilterCase::Unchanged;
        return (a >= nyquist && b > nyquist) || (a < 0 && b < 0) ? FilterCase::Zero : FilterCase::Filter;
    case FilterKind::Gaussian:
    case FilterKind::Average:
        break;
    }
    return FilterCase::Filter;
}

// The number of taps a lane asks for: odd, a negative count meaning the default.
std::int64_t filterTaps(std::int64_t given, bool hasTaps, std::int64_t fallback)
{
    std::int64_t n = hasTaps ? given : fallback;
    if (n < 0)
        n = kFilterDefaultTaps;
    if (n > kFilterMaxTaps)
        throw MathVMException(ulvo::translate("Maximum filter size of %0 exceeded").arg(kFilterMaxTaps));
    return n % 2 == 0 ? n + 1 : n;
}

void buildFilterKernel(FilterCallState& filter, FilterKind kind, std::int64_t taps, double f1, double f2)
{
    const bool same = filter.taps == taps && filter.first == f1 && filter.second == f2;
    if (same)
        return;
    const int n = static_cast<int>(taps);
    switch (kind)
    {
    case FilterKind::LowPass:
        filter.kernel.makeLowPass(f1, n);
        break;
    case FilterKind::HighPass:
        filter.kernel.makeHighPass(f1, n);
        break;
    case FilterKind::BandPass:
        filter.kernel.makeBandPass(f1, f2, n);
        break;
    case FilterKind::BandStop:
        filter.kernel.makeBandStop(f1, f2, n);
        break;
    case FilterKind::Gaussian:
        filter.kernel.makeGaussian(n);
        break;
    case FilterKind::Average:
        filter.kernel.makeMovingAverage(n);
        break;
    }
    filter.taps = taps;
    filter.first = f1;
    filter.second = f2;
}

// The first argument at any sample: the block's own lanes, else runs of a block's length kept
// until the window has passed them.
class FilterInput
{
public:
    FilterInput(MathCallSite& site, const MathRegister& expr) : m_site(site), m_expr(expr) {}

    bool valueAt(std::int64_t j, double& value)
    {
        const std::int64_t start = m_site.blockStart();
        if (j >= start && j < start + m_expr.count)
        {
            value = m_expr.lanes[j - start].asReal();
            return true;
        }
        FilterCallState& filter = m_site.state().filter;
        const auto aheadCount = static_cast<std::int64_t>(filter.ahead.size());
        if (filter.aheadFirst < 0 || j < filter.aheadFirst || j >= filter.aheadFirst + aheadCount)
        {
            if (!runAhead(j))
                return false;
        }
        value = filter.ahead[static_cast<std::size_t>(j - filter.aheadFirst)];
        return true;
    }

private:
    bool runAhead(std::int64_t j)
    {
        FilterCallState& filter = m_site.state().filter;
        const std::int64_t lanes = std::min<std::int64_t>(kMathLanes, m_site.sampleCount() - j);
        filter.aheadFirst = -1;
        filter.ahead.clear();
        if (lanes <= 0 || !m_site.runAt(j, lanes) || m_site.resultCount() == 0)
            return false;
        MathRegister& expr = m_site.vm().fromTop(m_site.resultCount() - 1);
        m_site.vm().castReal(expr);
        for (std::int64_t k = 0; k < lanes; ++k)
            filter.ahead.push_back(expr.lanes[k].asReal());
        filter.aheadFirst = j;
        m_site.popResults();
        return true;
    }

    MathCallSite& m_site;
    const MathRegister& m_expr;
};

// Fills the window of samples n - N/2 .. n + N/2: zero outside the time base, the previous
// window's values where it overlaps.
bool fillFilterWindow(FilterCallState& filter, FilterInput& input, std::int64_t n, double x,
                      std::int64_t taps, std::int64_t sampleCount)
{
    std::swap(filter.window, filter.previousWindow);
    const std::int64_t first = n - taps / 2;
    const std::int64_t previousFirst = filter.previousFirst;
    const auto previousSize = static_cast<std::int64_t>(filter.previousWindow.size());
    filter.window.resize(static_cast<std::size_t>(taps));
    std::int64_t from = 0;
    // Reading forwards the window moves on by one sample: all but its last value are known.
    if (previousFirst == first - 1 && previousSize == taps)
    {
        std::copy(filter.previousWindow.begin() + 1, filter.previousWindow.end(), filter.window.begin());
        filter.window[static_cast<std::size_t>(n - first)] = x;
        from = taps - 1;
    }
    for (std::int64_t i = from; i < taps; ++i)
    {
        const std::int64_t j = first + i;
        double value = 0;
        if (j == n)
            value = x;
        else if (previousFirst >= 0 && j >= previousFirst && j < previousFirst + previousSize)
            value = filter.previousWindow[static_cast<std::size_t>(j - previousFirst)];
        else if (j >= 0 && j < sampleCount && !input.valueAt(j, value))
            return false;
        filter.window[static_cast<std::size_t>(i)] = value;
    }
    filter.previousFirst = first;
    return true;
}

double convolveFilterWindow(const FilterCallState& filter)
{
    const auto taps = static_cast<std::size_t>(filter.taps);
    const ulvo::Array<double>& weights = filter.kernel.taps();
    double y = 0;
    for (std::size_t i = 0; i < taps; ++i)
        y += weights[taps - 1 - i] * filter.window[i];
    return y;
}

// Whether every lane of an argument holds lane 0's number.
bool filterArgumentUniform(const MathRegister& reg, std::int64_t count)
{
    bool same = true;
    for (std::int64_t k = 1; k < count; ++k)
        same &= reg.lanes.payloads[k] == reg.lanes.payloads[0];
    return same;
}

// All lanes filtered with one kernel: the input gathered once over the lanes' windows, then each
// output summed in the lane loop's order, the lanes side by side so that the sums overlap. False,
// with the outputs and windows untouched, when an input value is missing.
bool filterLanesTogether(FilterCallState& filter, FilterInput& input, std::int64_t start,
                         const MathRegister& values, std::int64_t taps, std::int64_t sampleCount,
                         MathRegister& expr)
{
    const std::int64_t count = values.count;
    const std::int64_t first = start - taps / 2;
    const std::int64_t span = count + taps - 1;
    std::vector<double>& xs = filter.span;
    xs.resize(static_cast<std::size_t>(span));
    const std::int64_t previousFirst = filter.previousFirst;
    const auto previousSize = static_cast<std::int64_t>(filter.window.size());
    for (std::int64_t i = 0; i < span; ++i)
    {
        const std::int64_t j = first + i;
        double value = 0;
        if (j >= start && j < start + count)
            value = values.lanes[j - start].asReal();
        else if (previousFirst >= 0 && j >= previousFirst && j < previousFirst + previousSize)
            value = filter.window[static_cast<std::size_t>(j - previousFirst)];
        else if (j >= 0 && j < sampleCount && !input.valueAt(j, value))
            return false;
        xs[static_cast<std::size_t>(i)] = value;
    }
    const ulvo::Array<double>& weights = filter.kernel.taps();
    std::array<double, kMathLanes> sums{};
    for (std::int64_t i = 0; i < taps; ++i)
    {
        const double w = weights[static_cast<std::size_t>(taps - 1 - i)];
        const double* x = xs.data() + i;
        for (std::int64_t k = 0; k < count; ++k)
            sums[static_cast<std::size_t>(k)] += w * x[k];
    }
    for (std::int64_t k = 0; k < count; ++k)
        expr.lanes[k] = MathValue::ofReal(sums[static_cast<std::size_t>(k)]);
    // The last lane's window, as the lane loop leaves it for the next block.
    filter.window.assign(xs.begin() + (count - 1), xs.begin() + (count - 1 + taps));
    filter.previousFirst = first + count - 1;
    return true;
}

template<FilterKind Kind>
bool callMathFilter(MathVM& vm, const MathInstruction& call)
{
    constexpr std::size_t kFrequencies = filterFrequencies(Kind);
    const auto count = static_cast<std::size_t>(static_cast<std::uint32_t>(call.extra));
    const bool hasTaps = count > kFrequencies + 1;
    const double period = vm.timeBasePeriod();
    const double fs = period > 0 ? 1 / period : period;
    if (fs <= 0)
        throw MathVMException(ulvo::translate(
            "Cannot filter variable rate maths.  Channels can be resampled to enable filtering features."));
    MathCallArguments args(vm, count);
    for (std::size_t i = 0; i <= kFrequencies; ++i)
        vm.castReal(args[i]);
    if (hasTaps)
        vm.castInt(args[count - 1]);
    MathRegister& expr = args[0];
    const MathRegister values = expr;
    MathCallSite site(vm, call);
    FilterInput input(site, values);
    FilterCallState& filter = site.state().filter;
    const std::int64_t fallback = Kind == FilterKind::Gaussian || Kind == FilterKind::Average
                                      ? kFilterSmoothingTaps
                                      : kFilterDefaultTaps;
    // Lanes that share their frequencies and taps share one kernel and are filtered together.
    bool together = expr.count > 1;
    for (std::size_t i = 1; i < count; ++i)
        together = together && filterArgumentUniform(args[i], expr.count);
    if (together)
    {
        double a = kFrequencies > 0 ? args[1].lanes[0].asReal() : 0.0;
        double b = kFrequencies > 1 ? args[2].lanes[0].asReal() : 0.0;
        if (kFrequencies == 2 && b < a)
            std::swap(a, b);
        together = filterCase(Kind, a, b, fs / 2) == FilterCase::Filter;
        if (together)
        {
            const std::int64_t taps =
                filterTaps(hasTaps ? args[count - 1].lanes[0].asInt() : 0, hasTaps, fallback);
            buildFilterKernel(filter, Kind, taps, a / fs, b / fs);
            if (filterLanesTogether(filter, input, site.blockStart(), values, taps, site.sampleCount(), expr))
            {
                expr.uniform = true;
                return args.popAllButFirst();
            }
        }
    }
    for (std::int64_t k = 0; k < expr.count; ++k)
    {
        const double x = values.lanes[k].asReal();
        double a = kFrequencies > 0 ? args[1].lanes[k].asReal() : 0.0;
        double b = kFrequencies > 1 ? args[2].lanes[k].asReal() : 0.0;
        if (kFrequencies == 2 && b < a)
            std::swap(a, b);
        const FilterCase decided = filterCase(Kind, a, b, fs / 2);
        if (decided != FilterCase::Filter)
        {
            expr.lanes[k] = MathValue::ofReal(decided == FilterCase::Zero ? 0.0 : x);
            continue;
        }
        const std::int64_t taps =
            filterTaps(hasTaps ? args[count - 1].lanes[k].asInt() : 0, hasTaps, fallback);
        buildFilterKernel(filter, Kind, taps, a / fs, b / fs);
        if (!fillFilterWindow(filter, input, site.blockStart() + k, x, taps, site.sampleCount()))
            return false;
        expr.lanes[k] = MathValue::ofReal(convolveFilterWindow(filter));
    }
    expr.uniform = true;
    return args.popAllButFirst();
}

} // namespace

void registerFilterMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"filter_lp(expr, hz)", &callMathFilter<FilterKind::LowPass>},
        {"filter_lp(expr, hz, taps)", &callMathFilter<FilterKind::LowPass>},
        {"filter_hp(expr, hz)", &callMathFilter<FilterKind::HighPass>},
        {"filter_hp(expr, hz, taps)", &callMathFilter<FilterKind::HighPass>},
        {"filter_bp(expr, a_hz, b_hz)", &callMathFilter<FilterKind::BandPass>},
        {"filter_bp(expr, a_hz, b_hz, taps)", &callMathFilter<FilterKind::BandPass>},
        {"filter_bs(expr, a_hz, b_hz)", &callMathFilter<FilterKind::BandStop>},
        {"filter_bs(expr, a_hz, b_hz, taps)", &callMathFilter<FilterKind::BandStop>},
        {"filter_gaussian(expr)", &callMathFilter<FilterKind::Gaussian>},
        {"filter_gaussian(expr, taps)", &callMathFilter<FilterKind::Gaussian>},
        {"filter_avg(expr)", &callMathFilter<FilterKind::Average>},
        {"filter_avg(expr, taps)", &callMathFilter<FilterKind::Average>},
    });
}

} // namespace ryn
