// Running totals of an expression from the first sample of the log: trapezoidal, rectangle and
// plain sums, with resets by argument or at lap starts. Totals at every 128th sample are kept, so
// a jump costs at most that many steps from the nearest one.
#include "maths_argumentsampler.h"
#include "maths_callarguments.h"
#include "maths_mathfunctions.h"

#include <algorithm>
#include <array>

namespace ryn
{

namespace
{

// How one step between neighbouring samples adds to the total. For values 2 then 4, half a second
// apart, Trapezoid adds 0.5 * (2 + 4) * 0.5 = 1.5, Rectangle adds 0.5 * 4 = 2 and Sum adds 4.
enum class IntegralKind
{
    Trapezoid,
    Rectangle,
    Sum,
};

// What sets the total back to 0: nothing, a true second argument, or the first sample of a lap.
enum class IntegralReset
{
    None,
    Argument,
    LapStart,
};

// The argument's values, reset conditions and times of up to one block of samples.
struct IntegralChunk
{
    std::array<double, kMathLanes> values{};
    std::array<bool, kMathLanes> resets{};
    std::array<std::int64_t, kMathLanes> times{};
};

// Both public methods write totals into a register and share the call site's state: checkpoints
// for jumps, and the last total for reading on in order. integralUpTo finds a starting total and
// walks forward from it; remember records where the walk ended. The object holds references only,
// so the call site must outlive it.
class MathIntegrator
{
public:
    MathIntegrator(MathCallSite& site, IntegralKind kind, IntegralReset reset)
        : m_site(site), m_state(site.state()), m_kind(kind), m_reset(reset)
    {
        // The checkpoint of sample 128 n lives at n.
        m_state.caches.prepareCheckpoints(site.sampleCount());
    }

    // Every lane of the block from the sample before, in order.
    bool integrateBlock(MathRegister& out, const IntegralChunk& block);
    // Lane by lane, each testing its reset condition.
    bool integrateLanes(MathRegister& out, const IntegralChunk& block);

private:
    double step(double previousValue, std::int64_t previousTime, double value, std::int64_t time) const;
    // I(i) from the nearest known total below i, given v(i) and t(i).
    bool integralUpTo(std::int64_t i, double value, std::int64_t time, double& total);
    bool runChunk(std::int64_t first, std::int64_t lanes, IntegralChunk& chunk);
    void remember(std::int64_t i, double value, double total);

    MathCallSite& m_site;
    CallSiteState& m_state;
    IntegralKind m_kind;
    IntegralReset m_reset;
};

double MathIntegrator::step(double previousValue, std::int64_t previousTime, double value,
                            std::int64_t time) const
{
    // Applies to Sum as well, though its result does not use the time: two samples with equal or
    // falling times stop the calculation.
    if (previousTime >= time)
        throw MathVMException(ulvo::translate("Integration time ordering error."));
    const double seconds = static_cast<double>(time - previousTime) / 1000000000;
    switch (m_kind)
    {
    case IntegralKind::Trapezoid:
        return seconds * (previousValue + value) * 0.5;
    case IntegralKind::Rectangle:
        return seconds * value;
    case IntegralKind::Sum:
        break;
    }
    return value;
}

bool MathIntegrator::runChunk(std::int64_t first, std::int64_t lanes, IntegralChunk& chunk)
{
    MathVM& vm = m_site.vm();
    if (!m_site.runAt(first, lanes) || m_site.resultCount() == 0)
        return false;
    // With a reset argument there are two results: the expression lies below and the reset
    // condition on top. Without one, the deepest result and the top are the same register.
    MathRegister& expr = vm.fromTop(m_site.resultCount() - 1);
    vm.castReal(expr);
    if (m_reset == IntegralReset::Argument)
        vm.castBool(vm.top());
    // Times and lap starts belong to the chunk just run, so both are read before its results are
    // popped.
    vm.laneTimes(lanes, chunk.times.data());
    for (std::int64_t k = 0; k < lanes; ++k)
    {
        const auto at = static_cast<std::size_t>(k);
        chunk.values[at] = expr.lanes[k].asReal();
        chunk.resets[at] = m_reset == IntegralReset::Argument
                               ? vm.top().lanes[k].payload != 0
                               : m_reset == IntegralReset::LapStart && vm.isLapStart(k);
    }
    m_site.popResults();
    return true;
}

bool MathIntegrator::integralUpTo(std::int64_t i, double value, std::int64_t time, double& total)
{
    CallSiteCaches& caches = m_state.caches;
    std::int64_t h = i - 1;
    total = m_state.runningIntegral;
    // When the last total belongs to i - 1, the walk below has nothing to do and a single step
    // finishes the job.
    if (m_state.lastIntegratedIndex < 0 || m_state.lastIntegratedIndex != i - 1)
    {
        h = caches.lastCheckpointBefore(i);
        if (h < 0 || !caches.checkpoint(h, total))
        {
            // No checkpoint is available, so the walk starts from sample 0, where the total is 0
            // by definition.
            h = 0;
            total = 0;
            caches.offerCheckpoint(0, 0.0);
        }
    }
    IntegralChunk chunk;
    // Has meaning only if the remembered sample is the starting one; otherwise the first lane of
    // the first chunk replaces it before any step uses it.
    double previous = m_state.lastValue;
    std::int64_t previousTime = 0;
    // Without the start's value at hand, the first chunk begins there.
    const bool startKnown = h == m_state.lastIndex;
    if (startKnown)
        previousTime = m_site.vm().timeAtSample(h);
    // Example: for i = 300 with a checkpoint at 256 and its value not at hand, samples 256 to 299
    // are run, and the step into 300 follows after the loop.
    for (std::int64_t first = startKnown ? h + 1 : h; first < i; first += kMathLanes)
    {
        const std::int64_t lanes = std::min<std::int64_t>(kMathLanes, i - first);
        if (!runChunk(first, lanes, chunk))
            return false;
        for (std::int64_t k = 0; k < lanes; ++k)
        {
            const auto at = static_cast<std::size_t>(k);
            // The starting sample's total is known already; it is run only for its value and time,
            // which the next step needs. Adding a step here would count it twice.
            if (first + k == h)
                total = chunk.resets[at] ? 0.0 : total;
            else
            {
                // A reset sample's own total is 0, and the step leading into it is dropped.
                // Counting resumes with the step from it to the next sample.
                total = chunk.resets[at]
                            ? 0.0
                            : total + step(previous, previousTime, chunk.values[at], chunk.times[at]);
                caches.offerCheckpoint(first + k, total);
            }
            previous = chunk.values[at];
            previousTime = chunk.times[at];
        }
    }
    // The caller supplies the value and time of i, so i itself is not run. Its reset condition is
    // not looked at here either: integrateLanes tests that before calling.
    total += step(previous, previousTime, value, time);
    return true;
}

// The four fields must change together: integralUpTo takes the total from one pair and the value
// of the same sample from the other.
void MathIntegrator::remember(std::int64_t i, double value, double total)
{
    m_state.lastIndex = i;
    m_state.lastValue = value;
    m_state.lastIntegratedIndex = i;
    m_state.runningIntegral = total;
}

bool MathIntegrator::integrateBlock(MathRegister& out, const IntegralChunk& block)
{
    const std::int64_t s = m_site.blockStart();
    CallSiteCaches& caches = m_state.caches;
    double total = 0;
    // Three cases meet here: a stored total is used as it is, a missing one is computed from
    // earlier samples, and sample 0 is 0 in any event.
    if (!caches.checkpoint(s, total) && s > 0)
    {
        if (!integralUpTo(s, block.values[0], block.times[0], total))
            return false;
        caches.offerCheckpoint(s, total);
    }
    else if (s == 0)
    {
        total = 0;
        caches.offerCheckpoint(0, 0.0);
    }
    out.lanes[0] = MathValue::ofReal(total);
    for (std::int64_t k = 1; k < out.count; ++k)
    {
        const auto at = static_cast<std::size_t>(k);
        // Reads the block's copy, because out is the same register the values came from and its
        // earlier lanes already hold totals.
        total += step(block.values[at - 1], block.times[at - 1], block.values[at], block.times[at]);
        caches.offerCheckpoint(s + k, total);
        out.lanes[k] = MathValue::ofReal(total);
    }
    // Leaves the state at the block's last sample, so that a block following directly needs one
    // step to get its first total.
    remember(s + out.count - 1, block.values[static_cast<std::size_t>(out.count - 1)], total);
    return true;
}

bool MathIntegrator::integrateLanes(MathRegister& out, const IntegralChunk& block)
{
    CallSiteCaches& caches = m_state.caches;
    for (std::int64_t k = 0; k < out.count; ++k)
    {
        const auto at = static_cast<std::size_t>(k);
        const std::int64_t i = m_site.blockStart() + k;
        double total = 0;
        if (!caches.checkpoint(i, total))
        {
            // Sample 0 and reset samples skip the walk and keep the total of 0. For other lanes
            // the preceding lane's remember makes this a single step.
            if (i > 0 && !block.resets[at] && !integralUpTo(i, block.values[at], block.times[at], total))
                return false;
            caches.offerCheckpoint(i, total);
        }
        // A checkpoint's total is as good as one just computed for the next lane to start from.
        remember(i, block.values[at], total);
        out.lanes[k] = MathValue::ofReal(total);
    }
    return true;
}

// Copies values, reset conditions and times out of the registers first. The integrator may run the
// expression at earlier samples and writes its totals over the argument's lanes, so none of these
// could be read afterwards.
template<IntegralKind Kind, IntegralReset Reset>
bool callMathIntegrate(MathVM& vm, const MathInstruction& call)
{
    constexpr std::size_t kArguments = Reset == IntegralReset::Argument ? 2 : 1;
    MathCallArguments args(vm, kArguments);
    MathRegister& expr = args[0];
    vm.castReal(expr);
    IntegralChunk block;
    if constexpr (Reset == IntegralReset::Argument)
        vm.castBool(args[1]);
    vm.laneTimes(expr.count, block.times.data());
    for (std::int64_t k = 0; k < expr.count; ++k)
    {
        const auto at = static_cast<std::size_t>(k);
        block.values[at] = expr.lanes[k].asReal();
        if constexpr (Reset == IntegralReset::Argument)
            block.resets[at] = args[1].lanes[k].payload != 0;
        if constexpr (Reset == IntegralReset::LapStart)
            block.resets[at] = vm.isLapStart(k);
    }
    MathCallSite site(vm, call);
    MathIntegrator integrator(site, Kind, Reset);
    // Without resets the whole block can be summed in one pass; with them each lane must be tested
    // on its own.
    const bool done = Reset == IntegralReset::None ? integrator.integrateBlock(expr, block)
                                                   : integrator.integrateLanes(expr, block);
    if (!done)
        return false;
    expr.uniform = true;
    return args.popAllButFirst();
}

} // namespace

// Only the trapezoidal integral is offered with resets; the rectangle and plain sums run from the
// start of the log.
void registerIntegrationMathFunctions(MathFunctionBindings& bindings)
{
    bindings.insert({
        {"integrate(expr)", &callMathIntegrate<IntegralKind::Trapezoid, IntegralReset::None>},
        {"integrate(expr, reset)", &callMathIntegrate<IntegralKind::Trapezoid, IntegralReset::Argument>},
        {"integrate_lap(expr)", &callMathIntegrate<IntegralKind::Trapezoid, IntegralReset::LapStart>},
        {"integrate_add(expr)", &callMathIntegrate<IntegralKind::Rectangle, IntegralReset::None>},
        {"integrate_sum(expr)", &callMathIntegrate<IntegralKind::Sum, IntegralReset::None>},
    });
}

} // namespace ryn
