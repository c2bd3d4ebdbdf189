// De-click filters: a short spike is replaced by the straight line in time between the last good
// sample before it and the first good one after, found by its edges or by a condition.
#include "maths_argumentsampler.h"
#include "maths_callarguments.h"
#include "maths_mathfunctions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::int64_t kDeclickMaxWidth = 1048576;

// The first argument's value at sample j from outside the block: remembered, checkpointed or run.
class DeclickInput
{
public:
    DeclickInput(MathCallSite& site, const MathRegister& expr) : m_site(site), m_expr(expr)
    {
        site.state().caches.prepareCheckpoints(site.sampleCount());
    }

    bool valueAt(std::int64_t j, double& value)
    {
        const std::int64_t start = m_site.blockStart();
        if (j >= start && j < start + m_expr.count)
        {
            value = m_expr.lanes[j - start].asReal();
            return true;
        }
        CallSiteCaches& caches = m_site.state().caches;
        if (caches.checkpoint(j, value))
            return true;
        if (!m_site.runAt(j, 1) || m_site.resultCount() == 0)
            return false;
        MathRegister& expr = m_site.vm().fromTop(m_site.resultCount() - 1);
        m_site.vm().castReal(expr);
        value = expr.lanes[0].asReal();
        m_site.popResults();
        caches.offerCheckpoint(j, value);
        return true;
    }

private:
    MathCallSite& m_site;
    const MathRegister& m_expr;
};

struct DeclickEdge
{
    bool found = false;
    std::int64_t start = 0;
    double level = 0;
    bool rising = false;
};

// Walks back from position `from` while steps keep the click's edge.
DeclickEdge scanClickStart(const std::vector<double>& m, std::int64_t from, double threshold)
{
    DeclickEdge edge;
    for (std::int64_t p = from; p >= 0; --p)
    {
        const double d = m[static_cast<std::size_t>(p + 1)] - m[static_cast<std::size_t>(p)];
        if (std::fabs(d) >= threshold)
        {
            if (edge.found && (d > 0) != edge.rising)
                break;
            edge = {true, p, m[static_cast<std::size_t>(p)], d > 0};
        }
        else if (edge.found && d != 0)
            break;
    }
    return edge;
}

struct DeclickWindow
{
    std::vector<double> m;
    std::int64_t first = 0;
    // The current sample's place.
    std::int64_t current = 0;
    std::int64_t width = 0;
    double threshold = 0;
};

// The value of the current sample: itself, or the line across the click it lies in.
double declickValue(const DeclickWindow& window, double v, MathVM& vm, std::int64_t time)
{
    const std::vector<double>& m = window.m;
    const std::int64_t w = window.current;
    const double e = window.threshold;
    const auto last = static_cast<std::int64_t>(m.size()) - 1;
    DeclickEdge start = scanClickStart(m, w - 1, e);
    if (!start.found)
        return v;
    bool ended = false;
    std::int64_t endAt = 0;
    double endLevel = 0;
    bool haveEdge = false;
    bool previousFalling = false;
    const std::int64_t h = std::min(start.start + window.width, last);
    for (std::int64_t j = w + 1; j <= h; ++j)
    {
        const double d = m[static_cast<std::size_t>(j)] - m[static_cast<std::size_t>(j - 1)];
        if (!(std::fabs(d) >= e))
        {
            if (ended && d != 0)
                break;
            continue;
        }
        const bool falling = d < 0;
        if (ended && haveEdge && falling != previousFalling)
            break;
        previousFalling = falling;
        haveEdge = true;
        if (falling == start.rising)
        {
            ended = true;
            endAt = j;
            endLevel = m[static_cast<std::size_t>(j)];
            continue;
        }
        const DeclickEdge earlier = scanClickStart(m, start.start - 1, e);
        if (earlier.found && j - earlier.start <= window.width)
        {
            start = earlier;
            if (earlier.rising == falling)
            {
                ended = true;
                endAt = j;
                endLevel = m[static_cast<std::size_t>(j)];
            }
        }
    }
    if (!ended)
        return v;
    double sum = 0;
    std::int64_t counted = 0;
    for (std::int64_t j = 1; j <= last; ++j)
        if (std::fabs(m[static_cast<std::size_t>(j)] - m[static_cast<std::size_t>(j - 1)]) <= e)
        {
            sum += m[static_cast<std::size_t>(j)];
            ++counted;
        }
    if (counted > 0)
    {
        const double mean = sum / static_cast<double>(counted);
        if (std::fabs(start.level - mean) > std::fabs(v - mean) ||
            std::fabs(endLevel - mean) > std::fabs(v - mean))
            return v;
    }
    const std::int64_t tE = vm.timeAtSample(window.first + start.start);
    const std::int64_t tK = vm.timeAtSample(window.first + endAt);
    return static_cast<double>(time - tE) / static_cast<double>(tK - tE) * (endLevel - start.level) +
           start.level;
}

// Fills m[0 ..] for samples first .. first + size - 1, reusing the call's cached window; a sample
// the time base cannot reach ends it. False when the argument could not be run.
bool fillDeclickWindow(DeclickInput& input, CallSiteState& state, DeclickWindow& window, std::int64_t size,
                       std::int64_t sampleCount)
{
    std::vector<double>& m = window.m;
    m.clear();
    const auto cachedSize = static_cast<std::int64_t>(state.window.size());
    for (std::int64_t p = 0; p < size; ++p)
    {
        const std::int64_t j = window.first + p;
        if (j >= sampleCount)
            break;
        double value = 0;
        if (state.windowStart >= 0 && j >= state.windowStart && j < state.windowStart + cachedSize)
            value = state.window[static_cast<std::size_t>(j - state.windowStart)];
        else if (!input.valueAt(j, value))
            return false;
        m.push_back(value);
    }
    state.window = m;
    state.windowStart = window.first;
    return true;
}

bool callMathDeclick(MathVM& vm, const MathInstruction& call)
{
    MathCallArguments args(vm, 3);
    vm.castInt(args[2]);
    vm.castReal(args[1]);
    MathRegister& expr = args[0];
    vm.castReal(expr);
    // The lanes' own values and times before the time base moves.
    const MathRegister values = expr;
    std::array<std::int64_t, kMathLanes> times{};
    vm.laneTimes(expr.count, times.data());
    MathCallSite site(vm, call);
    DeclickInput input(site, values);
    const std::int64_t sampleCount = std::max<std::int64_t>(site.sampleCount(), 1);
    DeclickWindow window;
    for (std::int64_t k = 0; k < expr.count; ++k)
    {
        const std::int64_t i = site.blockStart() + k;
        const MathValue widthLane = args[2].lanes[k];
        if (widthLane.tag != MathOp::Int)
            throw MathVMException(ulvo::translate("Fatal error in MathVM::declick"));
        const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(widthLane.payload));
        window.width = std::abs(std::int64_t{low});
        if (window.width > kDeclickMaxWidth)
            throw MathVMException(
                ulvo::translate("Maximum window size of %0 exceeded in declick() at sample %1")
                    .arg(kDeclickMaxWidth)
                    .arg(i));
        window.threshold = std::fabs(args[1].lanes[k].asReal());
        window.first = std::max<std::int64_t>(i - 2 * window.width, 0);
        window.current = i - window.first;
        const std::int64_t size = std::min(i + 2 * window.width, sampleCount - 1) - window.first + 1;
        if (!fillDeclickWindow(input, site.state(), window, size, sampleCount))
            return false;
        const double v = values.lanes[k].asReal();
        const bool inside = window.current > 0 && window.current < static_cast<std::int64_t>(window.m.size());
        const double result = inside ? declickValue(window, v, vm, times[static_cast<std::size_t>(k)]) : v;
        expr.lanes[k] = MathValue::ofReal(result);
    }
    expr.uniform = true;
    return args.popAllButFirst();
}

// The value and condition of sample j, from the block when it lies there, else by running the
// arguments.
bool declickIfSample(MathCallSite& site, const MathRegister& expr, const MathRegister& condition,
                     std::int64_t j, bool& truth, double& value)
{
    const std::int64_t start = site.blockStart();
    if (j >= start && j < start + expr.count)
    {
        truth = condition.lanes[j - start].payload != 0;
        value = expr.lanes[j - start].asReal();
        return true;
    }
    if (!site.runAt(j, 1) || site.resultCount() < 2)
        return false;
    MathVM& vm = site.vm();
    vm.castBool(vm.top());
    truth = vm.top().lanes[0].payload != 0;
    vm.castReal(vm.fromTop(1));
    value = vm.fromTop(1).lanes[0].asReal();
    site.popResults();
    return true;
}

// The nearest sample from i in steps of `direction` whose condition is false; -1 when none.
bool findConditionFalse(MathCallSite& site, const MathRegister& expr, const MathRegister& condition,
                        std::int64_t i, std::int64_t direction, std::int64_t& found, double& value)
{
    found = -1;
    for (std::int64_t j = i + direction; j >= 0 && j < site.sampleCount(); j += direction)
    {
        bool truth = false;
        if (!declickIfSample(site, expr, condition, j, truth, value))
            return false;
        if (!truth)
        {
            found = j;
            return true;
        }
    }
    return true;
}

bool declickIfInterval(MathCallSite& site, const MathRegister& expr, const MathRegister& condition,
                       std::int64_t i)
{
    CallSiteState& state = site.state();
    if (!findConditionFalse(site, expr, condition, i, -1, state.falseBefore, state.valueBefore) ||
        !findConditionFalse(site, expr, condition, i, 1, state.falseAfter, state.valueAfter))
    {
        state.falseBefore = state.falseAfter = -1;
        return false;
    }
    MathVM& vm = site.vm();
    state.timeBefore = state.falseBefore >= 0 ? vm.timeAtSample(state.falseBefore) : 0;
    state.timeAfter = state.falseAfter >= 0 ? vm.timeAtSample(state.falseAfter) : 0;
    if (state.falseBefore < 0 && state.falseAfter < 0)
    {
        state.neverTrue = true;
        throw MathVMException(ulvo::translate("declick_if: condition is always true"));
    }
    return true;
}

double declickIfValue(const CallSiteState& state, std::int64_t time)
{
    if (state.falseBefore < 0)
        return state.valueAfter;
    // Equal times have no line between them.
    if (state.falseAfter < 0 || state.timeAfter == state.timeBefore)
        return state.valueBefore;
    return static_cast<double>(time - state.timeBefore) /
               static_cast<double>(state.timeAfter - state.timeBefore) *
               (state.valueAfter - state.valueBefore) +
           state.valueBefore;
}

bool callMathDeclickIf(MathVM& vm, const MathInstruction& call)
{
    MathCallArguments args(vm, 2);
    vm.castBool(args[1]);
    vm.castReal(args[0]);
    const MathRegister values = args[0];
    const MathRegister& condition = args[1];
    std::array<std::int64_t, kMathLanes> times{};
    vm.laneTimes(values.count, times.data());
    MathCallSite site(vm, call);
    CallSiteState& state = site.state();
    for (std::int64_t k = 0; k < values.count && !state.neverTrue; ++k)
    {
        if (condition.lanes[k].payload == 0)
            continue;
        const std::int64_t i = site.blockStart() + k;
        const bool stale = state.falseBefore >= i ||
                           (i >= state.falseAfter && (state.falseAfter >= 0 || state.falseBefore < 0));
        if (stale && !declickIfInterval(site, values, condition, i))
            return false;
        args[0].lanes[k] = MathValue::ofReal(declickIfValue(state, times[static_cast<std::size_t>(k)]));
    }
    return args.popAllButFirst();
}

} // namespace

void registerDeclickMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"declick(expr, threshold, max_width)", &callMathDeclick},
        {"declick_if(expr, condition)", &callMathDeclickIf},
    });
}

} // namespace ryn
