#include "log_limitstatistics.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

// Nearest integer, ties to even, for 0 <= v < 2^51: adding and taking away 1.5 x 2^52 leaves the
// rounded value. Plain arithmetic, so that loops over it vectorise.
inline double roundSmallNonNegative(double v)
{
    constexpr double shifter = 6755399441055744.0;
    return (v + shifter) - shifter;
}

// Whether every value of the block needs no more places than `divisor` allows: the test of add,
// written so that it vectorises (no calls, no conversions, no early exit). NaN and infinities
// pass here; add skips them too. A value too small to tell fails, so that add sees it.
bool decimalsFitBlock(std::span<const double> values, std::uint32_t divisor)
{
    constexpr double kExact = 2251799813685248.0; // 2^51: no fraction from here on
    const double inverse = 1.0 / divisor;
    bool misfit = false;
    for (double x : values)
    {
        const double a = std::fabs(x);
        const bool small = a < kExact;
        const double rounded = roundSmallNonNegative(small ? a : 0.0);
        const double whole = rounded > a ? rounded - 1.0 : rounded;
        const double f = small ? roundSmallNonNegative((a - whole) * 1e8) : 0.0;
        // f is a whole number below 2^27: a multiple of the divisor gives a whole quotient, any
        // other f a fraction of at least 1e-8 away from one.
        const double q = f * inverse;
        misfit |= std::fabs(q - roundSmallNonNegative(q)) > 1e-9;
        misfit |= a > 1e-12 && a < 1e-8;
    }
    return !misfit;
}

} // namespace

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
    m_envelope.reserve(envelopeEntryCount(sampleCount, bucketSize));
}

void LimitsPass::add(std::span<const double> values)
{
    if (m_autoRange)
        addStatistics(values);
    if (m_bucketSize != 0)
        addBuckets(values);
}

void LimitsPass::addStatistics(std::span<const double> values)
{
    // Plain loops over the block with four running lanes, so that the compiler can vectorise
    // them; NaN and infinities fail both range tests.
    constexpr std::size_t lanes = 4;
    double low[lanes], high[lanes], sums[lanes], counts[lanes];
    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        low[lane] = m_low;
        high[lane] = m_high;
        sums[lane] = 0.0;
        counts[lane] = 0.0;
    }
    const auto accumulate = [&](std::size_t lane, double x)
    {
        low[lane] = (x < low[lane] && x >= -kLargestDouble) ? x : low[lane];
        high[lane] = (x > high[lane] && x <= kLargestDouble) ? x : high[lane];
        const bool number = x == x;
        sums[lane] += number ? x : 0.0;
        counts[lane] += number ? 1.0 : 0.0;
    };
    const std::size_t whole = values.size() / lanes * lanes;
    for (std::size_t i = 0; i < whole; i += lanes)
    {
        for (std::size_t lane = 0; lane < lanes; ++lane)
            accumulate(lane, values[i + lane]);
    }
    for (std::size_t i = whole; i < values.size(); ++i)
        accumulate(0, values[i]);
    double sum = 0.0;
    double count = 0.0;
    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        m_low = std::min(m_low, low[lane]);
        m_high = std::max(m_high, high[lane]);
        sum += sums[lane];
        count += counts[lane];
    }

    if (std::isfinite(sum))
    {
        const double groupMean = count > 0 ? sum / count : 0.0;
        double squares[lanes] = {};
        const auto square = [&](std::size_t lane, double x)
        {
            const double d = x == x ? x - groupMean : 0.0;
            squares[lane] += d * d;
        };
        for (std::size_t i = 0; i < whole; i += lanes)
        {
            for (std::size_t lane = 0; lane < lanes; ++lane)
                square(lane, values[i + lane]);
        }
        for (std::size_t i = whole; i < values.size(); ++i)
            square(0, values[i]);
        m_statistics.merge(static_cast<std::int64_t>(count), groupMean,
                           (squares[0] + squares[1]) + (squares[2] + squares[3]));
    }
    else
    {
        // Infinities (or a sum too large for a double) take the running mean where one value
        // at a time leads it.
        addWelfordOneByOne(values);
    }
    m_statistics.decimals.addBlock(values);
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
        const std::size_t take = std::min<std::size_t>(m_bucketSize - m_bucketFill, values.size() - at);
        double low = m_bucketLow;
        double high = m_bucketHigh;
        for (double x : values.subspan(at, take))
        {
            low = (x < low && x >= -kLargestDouble) ? x : low;
            high = (x > high && x <= kLargestDouble) ? x : high;
        }
        m_bucketLow = low;
        m_bucketHigh = high;
        m_bucketFill += static_cast<std::uint32_t>(take);
        at += take;
        if (m_bucketFill == m_bucketSize)
            closeBucket();
    }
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
