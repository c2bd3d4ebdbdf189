#include "log_limitstatistics.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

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
    // Written as plain loops over the block so that the compiler can vectorise them; NaN and
    // infinities fail both range tests.
    double low = m_low;
    double high = m_high;
    double sum = 0.0;
    std::int64_t count = 0;
    for (double x : values)
    {
        low = (x < low && x >= -kLargestDouble) ? x : low;
        high = (x > high && x <= kLargestDouble) ? x : high;
        const bool number = x == x;
        sum += number ? x : 0.0;
        count += number ? 1 : 0;
    }
    m_low = low;
    m_high = high;

    if (std::isfinite(sum))
    {
        const double groupMean = count > 0 ? sum / static_cast<double>(count) : 0.0;
        double squares = 0.0;
        for (double x : values)
        {
            const double d = x == x ? x - groupMean : 0.0;
            squares += d * d;
        }
        m_statistics.merge(count, groupMean, squares);
    }
    else
    {
        // Infinities (or a sum too large for a double) take the running mean where one value
        // at a time leads it.
        addWelfordOneByOne(values);
    }
    for (double x : values)
        m_statistics.decimals.add(x);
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
