#include "log_limitstatistics.h"

#include "ulvo_vectorwidth.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace ryn
{

namespace
{

// Nearest integer, ties to even, for |v| < 2^51: adding and taking away 1.5 x 2^52 leaves the
// rounded value. Plain arithmetic, so that loops over it vectorise.
template<class T>
inline T roundSmall(T v)
{
    constexpr double shifter = 6755399441055744.0;
    return (v + shifter) - shifter;
}

constexpr double kDecimalsExact = 2251799813685248.0; // 2^51: no fraction from here on

// The test of add for a value, written so that it vectorises (no calls, no conversions, no early
// exit). NaN and infinities pass here; add skips them too. A value too small to tell fails, so
// that add sees it.
inline bool decimalsMisfit(double x, double inverse)
{
    // Values, not operations, chosen: the compiler may not run an operation ahead of its
    // condition. A value from 2^51 up (or NaN) gives 0 all through.
    const double a = std::fabs(x);
    const double clipped = a < kDecimalsExact ? a : 0.0;
    const double rounded = roundSmall(clipped);
    const double whole = rounded - (rounded > clipped ? 1.0 : 0.0);
    const double f = roundSmall((clipped - whole) * 1e8);
    // f is a whole number below 2^27: a multiple of the divisor gives a whole quotient, any
    // other f a fraction of at least 1e-8 away from one.
    const double q = f * inverse;
    return std::fabs(q - roundSmall(q)) > 1e-9 || (a > 1e-12 && a < 1e-8);
}

// The same steps over `count` values (a multiple of the width), a vector at a time, masks standing
// in for the choices; whether any misfits.
template<class Vector, class Mask>
[[gnu::always_inline]] inline bool decimalsMisfitVectors(const double* values, std::size_t count,
                                                         double inverse)
{
    constexpr std::size_t width = sizeof(Vector) / sizeof(double);
    const Mask magnitude = Mask{} + std::int64_t(0x7FFFFFFFFFFFFFFF);
    const Vector exact = Vector{} + kDecimalsExact;
    const Vector one = Vector{} + 1.0;
    const Vector roundStep = Vector{} + 1e-9;
    const Vector tiny = Vector{} + 1e-12;
    const Vector below = Vector{} + 1e-8;
    // roundSmall written out: a call taking a vector wider than the baseline's would change its ABI.
    const Vector shifter = Vector{} + 6755399441055744.0;
    Mask misfit = Mask{};
    for (std::size_t i = 0; i < count; i += width)
    {
        Vector x;
        std::memcpy(&x, values + i, sizeof x);
        const Vector a = reinterpret_cast<Vector>(reinterpret_cast<Mask>(x) & magnitude);
        const Vector clipped = reinterpret_cast<Vector>(reinterpret_cast<Mask>(a) & (a < exact));
        const Vector rounded = (clipped + shifter) - shifter;
        const Vector whole =
            rounded - reinterpret_cast<Vector>(reinterpret_cast<Mask>(one) & (rounded > clipped));
        const Vector f = ((clipped - whole) * 1e8 + shifter) - shifter;
        const Vector q = f * inverse;
        const Vector off =
            reinterpret_cast<Vector>(reinterpret_cast<Mask>(q - ((q + shifter) - shifter)) & magnitude);
        misfit |= (off > roundStep) | ((a > tiny) & (a < below));
    }
    Mask any = Mask{};
    for (std::size_t k = 0; k < width; ++k)
        any[0] |= misfit[k];
    return any[0] != 0;
}

using DecimalsPair = double __attribute__((vector_size(2 * sizeof(double))));
using DecimalsPairMask = std::int64_t __attribute__((vector_size(2 * sizeof(double))));
using DecimalsQuad = double __attribute__((vector_size(4 * sizeof(double))));
using DecimalsQuadMask = std::int64_t __attribute__((vector_size(4 * sizeof(double))));

// Four values a step where the processor has AVX2 (no FMA: the steps round as above).
__attribute__((target("avx2"))) bool decimalsMisfitQuads(const double* values, std::size_t count,
                                                         double inverse)
{
    return decimalsMisfitVectors<DecimalsQuad, DecimalsQuadMask>(values, count, inverse);
}

// Whether every value of the block needs no more places than `divisor` allows.
bool decimalsFitBlock(std::span<const double> values, std::uint32_t divisor)
{
    const double inverse = 1.0 / divisor;
    const bool quads = ulvo::wideVectorsAllowed();
    const std::size_t width = quads ? 4 : 2;
    const std::size_t body = values.size() / width * width;
    const bool misfit =
        quads ? decimalsMisfitQuads(values.data(), body, inverse)
              : decimalsMisfitVectors<DecimalsPair, DecimalsPairMask>(values.data(), body, inverse);
    bool tail = false;
    for (std::size_t i = body; i < values.size(); ++i)
        tail = tail || decimalsMisfit(values[i], inverse);
    return !misfit && !tail;
}

// Four running lanes: value i of a block goes to lane i % 4 and the values after its last whole
// group of four to lane 0. The sums have always been taken in this order, so results do not
// depend on the vector width. The lanes are two pairs, each one SSE2 register.
using LimitsPair = double __attribute__((vector_size(2 * sizeof(double))));
constexpr std::size_t kLimitsLanes = 4;
constexpr std::size_t kLimitsPairs = 2;

struct LimitsLanes
{
    LimitsPair pair[kLimitsPairs];

    static LimitsLanes all(double x) { return {{LimitsPair{x, x}, LimitsPair{x, x}}}; }
    double operator[](std::size_t lane) const { return pair[lane / 2][lane % 2]; }
    // The values after the last whole group of four go to lane 0.
    // Vector elements are set in place: clang binds no reference to them.
    double tail() const { return pair[0][0]; }
    void setTail(double x) { pair[0][0] = x; }
};

inline LimitsPair loadLimitsPair(const double* at)
{
    LimitsPair values;
    std::memcpy(&values, at, sizeof values);
    return values;
}

// The comparisons keep the running value when x is NaN.
template<class T>
inline T keepLower(T x, T low)
{
    return x < low ? x : low;
}

template<class T>
inline T keepHigher(T x, T high)
{
    return x > high ? x : high;
}

// Values at and beyond 2^25 may carry a fraction that a product with the scale rounds away.
constexpr double kWholeScaleBound = 33554432.0;

// Scaled values (gain x word + offset) are seldom whole at the scale, only near it. Below 2^20
// a product within 1e-9 x scale of a whole number other than 0 leaves the value within 1.2e-9
// of a multiple of 1 / scale, and its fraction x 1e8 rounds to a multiple of the divisor.
constexpr double kNearScaleBound = 1048576.0;
constexpr double kNearScaleSlack = 1e-9;

// How a scan looks at the decimals: not at all, at value x scale whole or near whole, or at a
// scale of 1.
enum class LimitsDecimalsLook
{
    None,
    Scaled,
    Near,
    Whole,
};

// Not 0 when t differs from the nearest whole number (|t| < 2^51) or is NaN; infinities pass.
// The bits of a mask, so that a lane keeps them with a plain or.
inline LimitsPair offWholeMask(LimitsPair t)
{
    return reinterpret_cast<LimitsPair>(t != roundSmall(t));
}

inline double offWholeMask(double t)
{
    return t != roundSmall(t) ? std::numeric_limits<double>::quiet_NaN() : 0.0;
}

// Not 0 when t is NaN, infinite, not within `slack` of a whole number, or off 0 yet nearest to it
// (a value too small to tell).
inline LimitsPair offNearWholeMask(LimitsPair t, LimitsPair slack)
{
    const LimitsPair rounded = roundSmall(t);
    const LimitsPair off = t - rounded;
    const LimitsPair distance = off < 0 ? -off : off;
    return reinterpret_cast<LimitsPair>(~(distance <= slack) | ((rounded == 0) & (off != 0)));
}

inline double offNearWholeMask(double t, double slack)
{
    const LimitsPair mask = offNearWholeMask(LimitsPair{t, t}, LimitsPair{slack, slack});
    return mask[0];
}

inline LimitsPair orLimitsBits(LimitsPair a, LimitsPair b)
{
    using Mask = std::int64_t __attribute__((vector_size(2 * sizeof(double))));
    return reinterpret_cast<LimitsPair>(reinterpret_cast<Mask>(a) | reinterpret_cast<Mask>(b));
}

inline double orLimitsBits(double a, double b)
{
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) | std::bit_cast<std::uint64_t>(b));
}

// One look at each value of a block: the smallest and largest value per lane (infinities
// included, NaN skipped), the plain sum per lane (NaN when the lane held a NaN) and, with
// decimals, whether a lane held a value x scale off a whole number or NaN (its bits not 0).
struct LimitsBlockScan
{
    LimitsLanes low;
    LimitsLanes high;
    LimitsLanes sum;
    LimitsLanes unfit;
};

using LimitsQuad = double __attribute__((vector_size(kLimitsLanes * sizeof(double))));
using LimitsQuadMask = std::int64_t __attribute__((vector_size(kLimitsLanes * sizeof(double))));
static_assert(sizeof(LimitsLanes) == sizeof(LimitsQuad));

// The groups of four [from, to) of `blocks` blocks side by side, a vector of the four lanes at a
// time where the processor has AVX2: each lane takes the steps it takes in pairs (no FMA either),
// and the blocks' steps interleave, so that no sum waits on the one before it.
// Written out: a call taking a vector wider than the baseline's would change its ABI.
template<LimitsDecimalsLook look, std::size_t blocks>
__attribute__((target("avx2"))) void scanLimitsQuads(const std::span<const double>* values, std::size_t from,
                                                     std::size_t to, double scale, LimitsBlockScan* scans,
                                                     LimitsLanes* lows, LimitsLanes* highs)
{
    LimitsQuad low[blocks], high[blocks], sum[blocks], unfit[blocks];
    const double* starts[blocks];
    for (std::size_t k = 0; k < blocks; ++k)
    {
        std::memcpy(&low[k], &lows[k], sizeof(LimitsQuad));
        std::memcpy(&high[k], &highs[k], sizeof(LimitsQuad));
        std::memcpy(&sum[k], &scans[k].sum, sizeof(LimitsQuad));
        std::memcpy(&unfit[k], &scans[k].unfit, sizeof(LimitsQuad));
        starts[k] = values[k].data();
    }
    const LimitsQuad scales = LimitsQuad{} + scale;
    const LimitsQuad slack = LimitsQuad{} + kNearScaleSlack * scale;
    const LimitsQuad zero = LimitsQuad{};
    const LimitsQuad shifter = LimitsQuad{} + 6755399441055744.0;
    for (std::size_t i = from; i < to; i += kLimitsLanes)
    {
#pragma GCC unroll 4
        for (std::size_t k = 0; k < blocks; ++k)
        {
            LimitsQuad x;
            std::memcpy(&x, starts[k] + i, sizeof x);
            low[k] = x < low[k] ? x : low[k];
            high[k] = x > high[k] ? x : high[k];
            sum[k] += x;
            if constexpr (look == LimitsDecimalsLook::Scaled)
            {
                const LimitsQuad t = x * scales;
                const LimitsQuadMask off = t != ((t + shifter) - shifter);
                unfit[k] = reinterpret_cast<LimitsQuad>(reinterpret_cast<LimitsQuadMask>(unfit[k]) | off);
            }
            else if constexpr (look == LimitsDecimalsLook::Near)
            {
                const LimitsQuad t = x * scales;
                const LimitsQuad rounded = (t + shifter) - shifter;
                const LimitsQuad off = t - rounded;
                const LimitsQuad distance = off < zero ? -off : off;
                const LimitsQuadMask far = ~(distance <= slack) | ((rounded == zero) & (off != zero));
                unfit[k] = reinterpret_cast<LimitsQuad>(reinterpret_cast<LimitsQuadMask>(unfit[k]) | far);
            }
            else if constexpr (look == LimitsDecimalsLook::Whole)
            {
                const LimitsQuadMask off = x != ((x + shifter) - shifter);
                unfit[k] = reinterpret_cast<LimitsQuad>(reinterpret_cast<LimitsQuadMask>(unfit[k]) | off);
            }
        }
    }
    for (std::size_t k = 0; k < blocks; ++k)
    {
        std::memcpy(&lows[k], &low[k], sizeof(LimitsQuad));
        std::memcpy(&highs[k], &high[k], sizeof(LimitsQuad));
        std::memcpy(&scans[k].sum, &sum[k], sizeof(LimitsQuad));
        std::memcpy(&scans[k].unfit, &unfit[k], sizeof(LimitsQuad));
    }
}

// Scans the groups of four [from, groupsEnd) and the tail up to `end` of a block in pairs.
template<LimitsDecimalsLook look>
void scanLimitsPairs(std::span<const double> values, std::size_t at, std::size_t from, std::size_t end,
                     double scale, LimitsBlockScan& scan, LimitsLanes& lowOut, LimitsLanes& highOut)
{
    // The lanes are kept in registers: through the references, each step would store them and
    // load them again, in case the values lay under them.
    LimitsLanes low = lowOut;
    LimitsLanes high = highOut;
    LimitsLanes sum = scan.sum;
    LimitsLanes unfit = scan.unfit;
    const LimitsPair scales{scale, scale};
    const LimitsPair slack = scales * kNearScaleSlack;
    const std::size_t whole = values.size() / kLimitsLanes * kLimitsLanes;
    const std::size_t groupsEnd = std::min(end, whole);
    for (std::size_t i = from; i < groupsEnd; i += kLimitsLanes)
    {
        for (std::size_t p = 0; p < kLimitsPairs; ++p)
        {
            const LimitsPair x = loadLimitsPair(values.data() + i + 2 * p);
            low.pair[p] = keepLower(x, low.pair[p]);
            high.pair[p] = keepHigher(x, high.pair[p]);
            sum.pair[p] += x;
            if constexpr (look == LimitsDecimalsLook::Scaled)
                unfit.pair[p] = orLimitsBits(unfit.pair[p], offWholeMask(x * scales));
            else if constexpr (look == LimitsDecimalsLook::Near)
                unfit.pair[p] = orLimitsBits(unfit.pair[p], offNearWholeMask(x * scales, slack));
            else if constexpr (look == LimitsDecimalsLook::Whole)
                unfit.pair[p] = orLimitsBits(unfit.pair[p], offWholeMask(x));
        }
    }
    for (std::size_t i = std::max(at, whole); i < end; ++i)
    {
        const double x = values[i];
        low.setTail(keepLower(x, low.tail()));
        high.setTail(keepHigher(x, high.tail()));
        sum.setTail(sum.tail() + x);
        if constexpr (look == LimitsDecimalsLook::Scaled)
            unfit.setTail(orLimitsBits(unfit.tail(), offWholeMask(x * scale)));
        else if constexpr (look == LimitsDecimalsLook::Near)
            unfit.setTail(orLimitsBits(unfit.tail(), offNearWholeMask(x * scale, slack[0])));
        else if constexpr (look == LimitsDecimalsLook::Whole)
            unfit.setTail(orLimitsBits(unfit.tail(), offWholeMask(x)));
    }
    lowOut = low;
    highOut = high;
    scan.sum = sum;
    scan.unfit = unfit;
}

// Scans the values [at, end) of `blocks` blocks of one size into their `scans` and their own
// smallest and largest per lane into `lows` and `highs`; `at` is a multiple of four or the tail.
// One block without decimals keeps to pairs: a wider vector has the same one chain of sums.
template<LimitsDecimalsLook look, std::size_t blocks>
void scanLimitsRun(const std::span<const double>* values, std::size_t at, std::size_t end, double scale,
                   bool quads, LimitsBlockScan* scans, LimitsLanes* lows, LimitsLanes* highs)
{
    const std::size_t groupsEnd = std::min(end, values[0].size() / kLimitsLanes * kLimitsLanes);
    std::size_t from = at;
    if (quads && (look != LimitsDecimalsLook::None || blocks > 1) && at < groupsEnd)
    {
        scanLimitsQuads<look, blocks>(values, at, groupsEnd, scale, scans, lows, highs);
        from = groupsEnd;
    }
    for (std::size_t k = 0; k < blocks; ++k)
        scanLimitsPairs<look>(values[k], at, from, end, scale, scans[k], lows[k], highs[k]);
}

// Scans `blocks` blocks of one size side by side in runs: the first `firstRun` values, then `run`
// values each (both multiples of four when there is more than one run). Each run's own lanes go
// to `onRun` with the block's number and are folded into the block's, which keeps the first
// smallest and largest of each lane as one pass would.
template<LimitsDecimalsLook look, std::size_t blocks, class RunSink>
void scanLimitsBlocks(const std::span<const double>* values, double scale, std::size_t firstRun,
                      std::size_t run, bool quads, LimitsBlockScan* scans, RunSink&& onRun)
{
    const std::size_t size = values[0].size();
    for (std::size_t k = 0; k < blocks; ++k)
        scans[k] = {LimitsLanes::all(kLargestDouble), LimitsLanes::all(-kLargestDouble),
                    LimitsLanes::all(0.0), LimitsLanes::all(0.0)};
    for (std::size_t at = 0, end = std::min(firstRun, size); at < size;
         at = end, end = std::min(end + run, size))
    {
        LimitsLanes lows[blocks];
        LimitsLanes highs[blocks];
        std::fill_n(lows, blocks, LimitsLanes::all(kLargestDouble));
        std::fill_n(highs, blocks, LimitsLanes::all(-kLargestDouble));
        scanLimitsRun<look, blocks>(values, at, end, scale, quads, scans, lows, highs);
        for (std::size_t k = 0; k < blocks; ++k)
        {
            for (std::size_t p = 0; p < kLimitsPairs; ++p)
            {
                scans[k].low.pair[p] = keepLower(lows[k].pair[p], scans[k].low.pair[p]);
                scans[k].high.pair[p] = keepHigher(highs[k].pair[p], scans[k].high.pair[p]);
            }
            onRun(k, values[k].subspan(at, end - at), lows[k], highs[k]);
        }
    }
}

template<LimitsDecimalsLook look>
LimitsBlockScan scanLimitsBlock(std::span<const double> values, double scale)
{
    LimitsBlockScan scan;
    scanLimitsBlocks<look, 1>(
        &values, scale, values.size(), values.size(), ulvo::wideVectorsAllowed(), &scan,
        [](std::size_t, std::span<const double>, const LimitsLanes&, const LimitsLanes&) {});
    return scan;
}

bool limitsLanesHoldInfinity(const LimitsLanes& low, const LimitsLanes& high)
{
    bool infinite = false;
    for (std::size_t lane = 0; lane < kLimitsLanes; ++lane)
        infinite |= low[lane] < -kLargestDouble || high[lane] > kLargestDouble;
    return infinite;
}

bool limitsLanesHoldNaN(const LimitsLanes& sums)
{
    bool nan = false;
    for (std::size_t lane = 0; lane < kLimitsLanes; ++lane)
        nan |= std::isnan(sums[lane]);
    return nan;
}

// The lanes' first smallest and largest in lane order, as one pass over the values keeps them.
LimitsRange firstRangeOfLanes(const LimitsLanes& low, const LimitsLanes& high)
{
    LimitsRange range{low[0], high[0]};
    for (std::size_t lane = 1; lane < kLimitsLanes; ++lane)
    {
        range.first = keepLower(low[lane], range.first);
        range.second = keepHigher(high[lane], range.second);
    }
    return range;
}

// The lanes' smallest and largest finite values, for blocks that hold an infinity.
void finiteLimitsLanes(std::span<const double> values, LimitsLanes& low, LimitsLanes& high)
{
    double lows[kLimitsLanes], highs[kLimitsLanes];
    std::fill_n(lows, kLimitsLanes, kLargestDouble);
    std::fill_n(highs, kLimitsLanes, -kLargestDouble);
    const std::size_t whole = values.size() / kLimitsLanes * kLimitsLanes;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const double x = values[i];
        const std::size_t lane = i < whole ? i % kLimitsLanes : 0;
        lows[lane] = (x < lows[lane] && x >= -kLargestDouble) ? x : lows[lane];
        highs[lane] = (x > highs[lane] && x <= kLargestDouble) ? x : highs[lane];
    }
    for (std::size_t p = 0; p < kLimitsPairs; ++p)
    {
        low.pair[p] = LimitsPair{lows[2 * p], lows[2 * p + 1]};
        high.pair[p] = LimitsPair{highs[2 * p], highs[2 * p + 1]};
    }
}

// The lanes' sums of the values that are not NaN; returns their count.
double numberLimitsSums(std::span<const double> values, LimitsLanes& sumsOut)
{
    // Kept in registers, as in the scan.
    LimitsLanes sums = LimitsLanes::all(0.0);
    LimitsLanes counts = LimitsLanes::all(0.0);
    const LimitsPair zero{};
    const LimitsPair one{1.0, 1.0};
    const std::size_t whole = values.size() / kLimitsLanes * kLimitsLanes;
    for (std::size_t i = 0; i < whole; i += kLimitsLanes)
    {
        for (std::size_t p = 0; p < kLimitsPairs; ++p)
        {
            const LimitsPair x = loadLimitsPair(values.data() + i + 2 * p);
            sums.pair[p] += x == x ? x : zero;
            counts.pair[p] += x == x ? one : zero;
        }
    }
    for (std::size_t i = whole; i < values.size(); ++i)
    {
        const double x = values[i];
        sums.setTail(sums.tail() + (x == x ? x : 0.0));
        counts.setTail(counts.tail() + (x == x ? 1.0 : 0.0));
    }
    sumsOut = sums;
    double count = 0.0;
    for (std::size_t lane = 0; lane < kLimitsLanes; ++lane)
        count += counts[lane];
    return count;
}

// The squares' groups of four of two blocks without NaN side by side, a vector of the four lanes
// at a time, as the scan's.
__attribute__((target("avx2"))) void limitsSquaresQuadPair(const std::span<const double>* values,
                                                           const double* means, LimitsLanes* out)
{
    LimitsQuad squares[2] = {LimitsQuad{}, LimitsQuad{}};
    const LimitsQuad mean[2] = {LimitsQuad{} + means[0], LimitsQuad{} + means[1]};
    const double* starts[2] = {values[0].data(), values[1].data()};
    const std::size_t whole = values[0].size() / kLimitsLanes * kLimitsLanes;
    for (std::size_t i = 0; i < whole; i += kLimitsLanes)
    {
        for (std::size_t k = 0; k < 2; ++k)
        {
            LimitsQuad x;
            std::memcpy(&x, starts[k] + i, sizeof x);
            const LimitsQuad d = x - mean[k];
            squares[k] += d * d;
        }
    }
    std::memcpy(&out[0], &squares[0], sizeof(LimitsQuad));
    std::memcpy(&out[1], &squares[1], sizeof(LimitsQuad));
}

// Adds the values after the last whole group of four to lane 0 and sums the lanes.
double finishLimitsSquares(std::span<const double> values, double mean, LimitsLanes squares)
{
    for (std::size_t i = values.size() / kLimitsLanes * kLimitsLanes; i < values.size(); ++i)
    {
        const double x = values[i];
        const double d = x == x ? x - mean : 0.0;
        squares.setTail(squares.tail() + d * d);
    }
    return (squares[0] + squares[1]) + (squares[2] + squares[3]);
}

// The squared deviations from the block's mean of the values that are not NaN; `masked` when
// the block holds a NaN.
template<bool masked>
double limitsSquares(std::span<const double> values, double mean)
{
    LimitsLanes squares = LimitsLanes::all(0.0);
    const LimitsPair means{mean, mean};
    const LimitsPair zero{};
    const std::size_t whole = values.size() / kLimitsLanes * kLimitsLanes;
    for (std::size_t i = 0; i < whole; i += kLimitsLanes)
    {
        for (std::size_t p = 0; p < kLimitsPairs; ++p)
        {
            const LimitsPair x = loadLimitsPair(values.data() + i + 2 * p);
            LimitsPair d = x - means;
            if constexpr (masked)
                d = x == x ? d : zero;
            squares.pair[p] += d * d;
        }
    }
    return finishLimitsSquares(values, mean, squares);
}

// A block's count, mean and squared deviations, for merging into the running statistics. Not
// finite when infinities (or a sum too large for a double) make the running mean the one that
// one value at a time leads.
struct LimitsBlockMoments
{
    bool finite = false;
    std::int64_t count = 0;
    double mean = 0.0;
    double squares = 0.0;
};

// The block's count and mean, the squares not yet taken.
LimitsBlockMoments limitsBlockMean(std::span<const double> values, LimitsLanes sums, bool masked)
{
    double count = static_cast<double>(values.size());
    if (masked)
        count = numberLimitsSums(values, sums);
    double sum = 0.0;
    for (std::size_t lane = 0; lane < kLimitsLanes; ++lane)
        sum += sums[lane];
    if (!std::isfinite(sum))
        return {};
    return {true, static_cast<std::int64_t>(count), count > 0 ? sum / count : 0.0, 0.0};
}

LimitsBlockMoments limitsBlockMoments(std::span<const double> values, LimitsLanes sums, bool masked)
{
    LimitsBlockMoments moments = limitsBlockMean(values, sums, masked);
    if (moments.finite)
        moments.squares =
            masked ? limitsSquares<true>(values, moments.mean) : limitsSquares<false>(values, moments.mean);
    return moments;
}

// The moments of `blocks` blocks of one size; two without NaN take their squares side by side.
template<std::size_t blocks>
void limitsBlocksMoments(const std::span<const double>* values, const LimitsBlockScan* scans,
                         const bool* masked, bool quads, LimitsBlockMoments* out)
{
    if constexpr (blocks == 2)
    {
        if (quads && !masked[0] && !masked[1])
        {
            out[0] = limitsBlockMean(values[0], scans[0].sum, false);
            out[1] = limitsBlockMean(values[1], scans[1].sum, false);
            if (out[0].finite && out[1].finite)
            {
                const double means[2] = {out[0].mean, out[1].mean};
                LimitsLanes squares[2];
                limitsSquaresQuadPair(values, means, squares);
                for (std::size_t k = 0; k < 2; ++k)
                    out[k].squares = finishLimitsSquares(values[k], means[k], squares[k]);
                return;
            }
        }
    }
    for (std::size_t k = 0; k < blocks; ++k)
        out[k] = limitsBlockMoments(values[k], scans[k].sum, masked[k]);
}

// Whether the scan shows that every value needs no more places than the detector found: all
// products whole (or near whole) and the finite values below the look's bound,
// or no finite value at all. A NaN leaves it to the detector.
bool wholeAtScale(const LimitsLanes& unfit, LimitsRange finiteRange, bool near)
{
    bool whole = true;
    for (std::size_t lane = 0; lane < kLimitsLanes; ++lane)
        whole &= unfit[lane] == 0.0;
    const double bound = near ? kNearScaleBound : kWholeScaleBound;
    const auto [low, high] = finiteRange;
    return whole && (low > high || (low > -bound && high < bound));
}

// The first smallest and largest finite value of a run of values from its lanes, as one pass
// keeps them; (largest, -largest) when it holds none.
LimitsRange finiteRangeOfRun(std::span<const double> values, const LimitsLanes& low, const LimitsLanes& high)
{
    if (!limitsLanesHoldInfinity(low, high))
        return firstRangeOfLanes(low, high);
    LimitsRange range{kLargestDouble, -kLargestDouble};
    for (double x : values)
    {
        range.first = (x < range.first && x >= -kLargestDouble) ? x : range.first;
        range.second = (x > range.second && x <= kLargestDouble) ? x : range.second;
    }
    return range;
}

} // namespace

bool DecimalsDetector::fitsScale(std::span<const double> values, double scale)
{
    return decimalsFitBlock(values, kNoPlaces / static_cast<std::uint32_t>(scale));
}

void DecimalsDetector::addBlock(std::span<const double> values)
{
    if (m_divisor <= 1 || decimalsFitBlock(values, m_divisor))
        return;
    for (double x : values)
        add(x);
}

void DecimalsDetector::add(double x)
{
    if (m_divisor <= 1 || x == m_last || std::isnan(x))
        return;
    m_last = x;
    const double a = std::fabs(x);
    if (a > 1e-12 && a < 1e-8)
    {
        m_divisor = 0;
        return;
    }
    // An infinity has no fraction to look at.
    if (!std::isfinite(a))
        return;
    // Rounded, not truncated: 2.3 - 2 is 0.29999999999999982 and needs one place, not eight.
    const auto fraction = static_cast<std::uint32_t>(std::nearbyint((a - std::floor(a)) * 1e8));
    while (fraction % m_divisor != 0)
    {
        ++m_decimals;
        m_divisor /= 10;
        if (m_divisor <= 1)
            break;
    }
}

void LimitStatistics::add(double x)
{
    if (std::isnan(x))
        return;
    ++count;
    const double n = static_cast<double>(count);
    const double d = x - mean;
    mean += d / n;
    sumSquares += (n - 1) / n * d * d;
}

void LimitStatistics::merge(std::int64_t groupCount, double groupMean, double groupSquares)
{
    if (groupCount == 0)
        return;
    if (count == 0)
    {
        count = groupCount;
        mean = groupMean;
        sumSquares = groupSquares;
        return;
    }
    const double a = static_cast<double>(count);
    const double b = static_cast<double>(groupCount);
    const double n = a + b;
    const double delta = groupMean - mean;
    mean += delta * (b / n);
    sumSquares += groupSquares + delta * delta * (a * b / n);
    count += groupCount;
}

double LimitStatistics::deviation() const
{
    return count > 0 ? std::sqrt(sumSquares / static_cast<double>(count)) : 0.0;
}

LimitsRange widenDegenerateRange(LimitsRange range)
{
    auto [lo, hi] = range;
    if (!(lo >= hi))
        return range;
    const double v = lo;
    LimitsRange widened;
    if (std::fabs(v) >= 1)
        widened = {v - 1, hi + 1};
    else if (v >= 0)
        widened = {0.0, hi + 1};
    else
        widened = {v - 1, 0.0};
    if (widened.first > widened.second)
        std::swap(widened.first, widened.second);
    return widened;
}

EnvelopeEntry EnvelopeEntry::ofBucket(double low, double high)
{
    if (low > high)
        return {};
    const double half = (high - low) * 0.5;
    EnvelopeEntry entry{static_cast<float>(half + low), static_cast<float>(half)};
    // A bucket that varies never draws as flat, also when its spread is lost at the precision of
    // its centre.
    if (low != high && entry.centre + entry.half == entry.centre)
        entry.half = std::max(entry.half, 1.1920929e-07f);
    return entry;
}

std::uint32_t envelopeBucketSize(std::uint64_t sampleCount)
{
    std::uint32_t size = 256;
    while (sampleCount / size + 1 < 1024)
    {
        if (size == 8)
            return 0;
        size /= 2;
    }
    return size;
}

std::uint64_t envelopeEntryCount(std::uint64_t sampleCount, std::uint32_t bucketSize)
{
    return bucketSize == 0 ? 0 : sampleCount / bucketSize + 1;
}

LimitsPass::LimitsPass(bool autoRange, std::uint32_t bucketSize, std::uint64_t sampleCount)
    : m_autoRange(autoRange), m_bucketSize(bucketSize)
{
    // Touched here, where a pass starts (side by side with its companions' starts), rather than a
    // round's entries at a time in the plan that runs alone before each round's reads.
    m_envelope.resize(envelopeEntryCount(sampleCount, bucketSize));
    m_envelope.clear();
}

void LimitsPass::add(std::span<const double> values)
{
    // Buckets that start on a group of four are gathered in the same pass as the statistics.
    const bool bucketsInScan = m_autoRange && m_bucketSize != 0 && m_bucketSize % kLimitsLanes == 0 &&
                               m_bucketFill % kLimitsLanes == 0;
    if (m_autoRange)
    {
        const std::size_t firstRun = bucketsInScan ? m_bucketSize - m_bucketFill : values.size();
        BlockSummary summary;
        summariseBlocks<1>(
            &values, m_statistics.decimals.wholeScale(), m_nearLook, bucketsInScan, firstRun,
            [this](std::size_t, LimitsRange range, std::size_t count) { addBucketRange(range, count); },
            &summary);
        double scale = summary.scale;
        foldBlock(
            summary, [values] { return values; }, scale);
    }
    if (m_bucketSize != 0 && !bucketsInScan)
        addBuckets(values);
}

template<std::size_t blocks, class BucketRun>
void LimitsPass::summariseBlocks(const std::span<const double>* values, double scale, bool near,
                                 bool withBuckets, std::size_t firstRun, BucketRun&& bucketRun,
                                 BlockSummary* summaries) const
{
    const std::size_t run = withBuckets ? m_bucketSize : values[0].size();
    const auto onRun =
        [&](std::size_t k, std::span<const double> runValues, const LimitsLanes& low, const LimitsLanes& high)
    {
        if (withBuckets)
            bucketRun(k, finiteRangeOfRun(runValues, low, high), runValues.size());
    };
    const bool quads = ulvo::wideVectorsAllowed();
    LimitsBlockScan scans[blocks];
    if (scale == 1.0)
        scanLimitsBlocks<LimitsDecimalsLook::Whole, blocks>(values, scale, firstRun, run, quads, scans,
                                                            onRun);
    else if (scale > 0 && near)
        scanLimitsBlocks<LimitsDecimalsLook::Near, blocks>(values, scale, firstRun, run, quads, scans, onRun);
    else if (scale > 0)
        scanLimitsBlocks<LimitsDecimalsLook::Scaled, blocks>(values, scale, firstRun, run, quads, scans,
                                                             onRun);
    else
        scanLimitsBlocks<LimitsDecimalsLook::None, blocks>(values, scale, firstRun, run, quads, scans, onRun);
    bool masked[blocks];
    LimitsLanes lows[blocks];
    LimitsLanes highs[blocks];
    for (std::size_t k = 0; k < blocks; ++k)
    {
        const bool infinite = limitsLanesHoldInfinity(scans[k].low, scans[k].high);
        lows[k] = scans[k].low;
        highs[k] = scans[k].high;
        if (infinite)
            finiteLimitsLanes(values[k], lows[k], highs[k]);
        // A NaN leaves its lane's plain sum NaN: only then are the sums taken again without them.
        masked[k] = infinite || limitsLanesHoldNaN(scans[k].sum);
    }
    LimitsBlockMoments moments[blocks];
    limitsBlocksMoments<blocks>(values, scans, masked, quads, moments);
    for (std::size_t k = 0; k < blocks; ++k)
    {
        BlockSummary& summary = summaries[k];
        // Folded in lane order as the pass folds them: the first of equal values stays.
        summary.low = lows[k][0];
        summary.high = highs[k][0];
        for (std::size_t lane = 1; lane < kLimitsLanes; ++lane)
        {
            summary.low = std::min(summary.low, lows[k][lane]);
            summary.high = std::max(summary.high, highs[k][lane]);
        }
        summary.finiteMoments = moments[k].finite;
        summary.count = moments[k].count;
        summary.mean = moments[k].mean;
        summary.squares = moments[k].squares;
        summary.scale = scale;
        // What the fold would look at again is looked at here, on the thread that summarises.
        const bool whole =
            wholeAtScale(scans[k].unfit, firstRangeOfLanes(lows[k], highs[k]), near && scale != 1.0);
        summary.lookedAgain = scale > 1.0 && !whole;
        summary.fitsDecimals = !(scale > 0) || whole || DecimalsDetector::fitsScale(values[k], scale);
    }
}

template<class Values>
void LimitsPass::foldBlock(const BlockSummary& summary, Values&& valuesOf, double& scale)
{
    m_low = std::min(m_low, summary.low);
    m_high = std::max(m_high, summary.high);
    m_nearLook = m_nearLook || summary.lookedAgain;
    if (summary.finiteMoments)
        m_statistics.merge(summary.count, summary.mean, summary.squares);
    else
        addWelfordOneByOne(valuesOf());
    // A block summarised at places that an earlier one has since raised is looked at again.
    if (scale > 0 && (scale != summary.scale || !summary.fitsDecimals))
    {
        m_statistics.decimals.addBlock(valuesOf());
        scale = m_statistics.decimals.wholeScale();
    }
}

bool LimitsPass::beginBlocks(std::size_t count, std::size_t blockSize)
{
    // Blocks whose buckets lie wholly inside them, each taken in the statistics' scan.
    const bool apart = m_autoRange && count != 0 && blockSize != 0 && blockSize % kLimitsLanes == 0 &&
                       (m_bucketSize == 0 || (m_bucketFill == 0 && blockSize % m_bucketSize == 0 &&
                                              m_bucketSize % kLimitsLanes == 0));
    if (!apart)
        return false;
    m_batch.blockSize = blockSize;
    m_batch.scale = m_statistics.decimals.wholeScale();
    m_batch.near = m_nearLook;
    m_batch.envelopeStart = m_envelope.size();
    if (m_bucketSize != 0)
        m_envelope.resize(m_envelope.size() + count * (blockSize / m_bucketSize));
    // Every block summarised is written whole, and only those are folded: what the last batch left
    // is not cleared again.
    m_batch.summaries.resize(count);
    return true;
}

void LimitsPass::summariseBlock(std::size_t b, std::span<const double> values)
{
    summariseBatchBlocks<1>(b, values);
}

void LimitsPass::summariseBlocks(std::size_t first, std::span<const double> values)
{
    const std::size_t size = m_batch.blockSize;
    const std::size_t count = values.size() / size;
    std::size_t b = 0;
    // Two at a time where their scans can go side by side.
    if (ulvo::wideVectorsAllowed())
        for (; b + 2 <= count; b += 2)
            summariseBatchBlocks<2>(first + b, values.subspan(b * size, 2 * size));
    for (; b < count; ++b)
        summariseBatchBlocks<1>(first + b, values.subspan(b * size, size));
}

template<std::size_t blocks>
void LimitsPass::summariseBatchBlocks(std::size_t first, std::span<const double> values)
{
    const std::size_t size = m_batch.blockSize;
    const std::size_t perBlock = m_bucketSize != 0 ? size / m_bucketSize : 0;
    std::span<const double> each[blocks];
    EnvelopeEntry* entries[blocks];
    for (std::size_t k = 0; k < blocks; ++k)
    {
        each[k] = blocks == 1 ? values : values.subspan(k * size, size);
        entries[k] =
            m_bucketSize != 0 ? m_envelope.data() + m_batch.envelopeStart + (first + k) * perBlock : nullptr;
    }
    summariseBlocks<blocks>(
        each, m_batch.scale, m_batch.near, m_bucketSize != 0, m_bucketSize,
        [&entries](std::size_t k, LimitsRange range, std::size_t)
        { *entries[k]++ = EnvelopeEntry::ofBucket(range.first, range.second); },
        m_batch.summaries.data() + first);
}

void LimitsPass::endBlocks(std::size_t folded,
                           const std::function<std::span<const double>(std::size_t)>& valuesOf)
{
    folded = std::min(folded, m_batch.summaries.size());
    double scale = m_statistics.decimals.wholeScale();
    for (std::size_t b = 0; b < folded; ++b)
        foldBlock(
            m_batch.summaries[b], [&valuesOf, b] { return valuesOf(b); }, scale);
    if (m_bucketSize != 0)
        m_envelope.resize(m_batch.envelopeStart + folded * (m_batch.blockSize / m_bucketSize));
}

bool LimitsPass::blocksNeedValues(std::size_t first, std::size_t count) const
{
    const auto from = m_batch.summaries.begin() + static_cast<std::ptrdiff_t>(first);
    return std::any_of(from, from + static_cast<std::ptrdiff_t>(count),
                       [](const BlockSummary& summary)
                       { return !summary.finiteMoments || !summary.fitsDecimals; });
}

void LimitsPass::addWelfordOneByOne(std::span<const double> values)
{
    for (double x : values)
        m_statistics.add(x);
}

void LimitsPass::addBuckets(std::span<const double> values)
{
    std::size_t at = 0;
    while (at < values.size())
    {
        const std::span<const double> run =
            values.subspan(at, std::min<std::size_t>(m_bucketSize - m_bucketFill, values.size() - at));
        const LimitsBlockScan scan = scanLimitsBlock<LimitsDecimalsLook::None>(run, 0.0);
        addBucketRange(finiteRangeOfRun(run, scan.low, scan.high), run.size());
        at += run.size();
    }
}

void LimitsPass::addBucketRange(LimitsRange range, std::size_t count)
{
    m_bucketLow = keepLower(range.first, m_bucketLow);
    m_bucketHigh = keepHigher(range.second, m_bucketHigh);
    m_bucketFill += static_cast<std::uint32_t>(count);
    if (m_bucketFill == m_bucketSize)
        closeBucket();
}

void LimitsPass::closeBucket()
{
    m_envelope.push_back(EnvelopeEntry::ofBucket(m_bucketLow, m_bucketHigh));
    m_bucketLow = kLargestDouble;
    m_bucketHigh = -kLargestDouble;
    m_bucketFill = 0;
}

LimitsResult LimitsPass::result(double factor, double offset) const
{
    LimitsResult result;
    result.mean = m_statistics.mean;
    result.deviation = m_statistics.deviation();
    if (!hasFiniteValue())
        return result;
    LimitsRange range{m_low * factor + offset, m_high * factor + offset};
    if (range.first > range.second)
        std::swap(range.first, range.second);
    result.range = widenDegenerateRange(range);
    result.decimals = m_statistics.decimals.result();
    return result;
}

void LimitsPass::finish()
{
    if (m_bucketSize != 0)
        closeBucket();
}

} // namespace ryn
