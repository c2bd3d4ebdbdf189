/*
 * Turns times into channel values and values back into times, reading samples forward from a
 * coarse index and interpolating between neighbours. One reader serves value searches and the
 * other serves time lookups, so computing a reference value does not disturb the position a search
 * resumes from. Layer offsets are applied on top through a cached reference value that holds for
 * one channel and one offset. Queries move the readers and update that cache, so the locked
 * wrapper takes its mutex for queries as well as for swaps.
 */
#include "log_channelvaluemapper.h"

#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

constexpr std::int64_t kUncachedReferenceTime = std::numeric_limits<std::int64_t>::max();

// Marks the cache as empty: the reference time is the largest 64-bit value, which a real layer
// start is not expected to have.
LayerOffset uncachedLayerOffset()
{
    return LayerOffset{kUncachedReferenceTime, 0, 0.0};
}

} // namespace

void prepareDistanceReader(ChannelSampleReader& reader)
{
    reader.seekIndex(ChannelSampleReader::kNoIndex);
    if (!reader.channel())
        return;
    // Reset first, because convertToUnits leaves the transform unchanged when there is no
    // conversion, and an earlier channel's scale would otherwise stay in force.
    reader.setLinearTransform(1.0, 0.0);
    reader.convertToUnits(ulvo::units::UnitID(L"m", L"distance"));
    reader.setInterpolationOverride(static_cast<std::int32_t>(LCInterpolation::Linear));
}

ChannelValueMapper::ChannelValueMapper() : m_cachedOffset(uncachedLayerOffset())
{
    prepareDistanceReader(m_searchReader);
    prepareDistanceReader(m_valueReader);
}

void ChannelValueMapper::setChannel(const LogChannelPtr& channel)
{
    m_searchReader.setChannel(channel);
    prepareDistanceReader(m_searchReader);
    m_valueReader.setChannel(channel);
    prepareDistanceReader(m_valueReader);
    m_mappedChannel = channel;
    // The cached value was computed from the previous channel, so it must go even if the next
    // query brings the same offset.
    m_cachedOffset = uncachedLayerOffset();
    m_cachedValue = 0.0;
}

bool ChannelValueMapper::boundAndAttached(const ChannelSampleReader& reader) const
{
    return reader.channel() && !reader.channel()->isDetached();
}

double ChannelValueMapper::valueAtTime(std::int64_t time)
{
    if (!boundAndAttached(m_valueReader))
        return 0.0;
    if (m_valueReader.seekTime(time))
        return m_valueReader.valueAtTime(time).toDouble();
    // A failed seek that leaves the reader invalid falls back to the last sample; one that leaves
    // it valid answers 0.
    if (!m_valueReader.isValid() && m_valueReader.seekLast())
        return m_valueReader.currentAsReal();
    return 0.0;
}

std::uint64_t ChannelValueMapper::indexNearValue(double value)
{
    if (!m_mappedChannel)
        return 0;
    double raw = value;
    const double scale = m_searchReader.multiplier();
    const double offset = m_searchReader.offset();
    if (!(scale == 1.0 && offset == 0.0))
    {
        // Undoes value * multiplier + offset, since the channel's index is asked in untransformed
        // values: with multiplier 1000 and offset 0, 2500 becomes 2.5. A zero multiplier is
        // replaced by 1 to avoid dividing by zero.
        const double divisor = scale == 0.0 ? 1.0 : scale;
        raw = value * (1.0 / divisor) + (-offset / divisor);
    }
    return m_mappedChannel->lookupValueIndex(ulvocom::Var::fromDouble(raw));
}

bool ChannelValueMapper::startValueSearch(double value)
{
    if (!boundAndAttached(m_searchReader))
        return false;
    std::uint64_t start = indexNearValue(value);
    // A reader already at or below the value resumes from its own sample if that lies beyond the
    // index's suggestion, so rising queries don't rescan. For a smaller value the search goes back
    // to the index's start, as the scan only moves forward.
    if (m_searchReader.isValid() && value >= m_searchReader.currentAsReal())
        start = std::max(start, m_searchReader.absoluteIndex());
    m_searchReader.seekIndex(start);
    return m_searchReader.isValid();
}

std::int64_t ChannelValueMapper::timeAtValue(double value)
{
    if (!boundAndAttached(m_searchReader))
        return 0;
    if (m_searchReader.isValid() && m_searchReader.currentAsReal() == value)
        return m_searchReader.currentTime();
    if (!startValueSearch(value))
        return 0;
    // Starting with the first sample as its own predecessor makes a value below it return that
    // sample's time instead of extrapolating.
    double previous = m_searchReader.currentAsReal();
    std::int64_t result = m_searchReader.currentTime();
    while (m_searchReader.isValid())
    {
        const double v = m_searchReader.currentAsReal();
        const std::int64_t t = m_searchReader.currentTime();
        if (v == value)
            return t;
        if (value < v)
        {
            // Also when the previous value is NaN: there is nothing to interpolate from.
            if (!(value >= previous))
                return result;
            // With 10 at time 1000 and 20 at time 2000, the value 12.5 gives 0.25 * 1000 = 250,
            // hence 1250.
            const double span = static_cast<double>(t - result);
            const double step = std::trunc((value - previous) / (v - previous) * span);
            // An infinite previous value gives no finite step, and converting NaN is undefined.
            return std::isfinite(step) ? result + static_cast<std::int64_t>(step) : result;
        }
        m_searchReader.next();
        result = t;
        previous = v;
    }
    // The samples ran out below the value, so the answer is the time of the last one read.
    return result;
}

std::int64_t ChannelValueMapper::sampleTimeAtValue(double value)
{
    if (!startValueSearch(value))
        return 0;
    std::int64_t result = m_searchReader.currentTime();
    while (m_searchReader.isValid())
    {
        const double v = m_searchReader.currentAsReal();
        const std::int64_t t = m_searchReader.currentTime();
        if (v == value)
            return t;
        // No interpolation here: between 10 at time 1000 and 20 at time 2000, the value 12.5 gives
        // 1000.
        if (v > value)
            return result;
        m_searchReader.next();
        result = t;
    }
    return result;
}

double ChannelValueMapper::referenceValue(const LayerOffset& offset)
{
    if (offset.referenceTime == m_cachedOffset.referenceTime &&
        offset.timeOffset == m_cachedOffset.timeOffset &&
        offset.distanceOffset == m_cachedOffset.distanceOffset)
        return m_cachedValue;
    // Layers queried in turn with different offsets replace each other's entry, as only one is
    // kept.
    m_cachedOffset = offset;
    m_cachedValue = offset.distanceOffset + valueAtTime(offset.referenceTime + offset.timeOffset);
    return m_cachedValue;
}

double ChannelValueMapper::relativeValueAtTime(std::int64_t time, const LayerOffset& offset)
{
    return valueAtTime(time) - referenceValue(offset);
}

std::int64_t ChannelValueMapper::timeAtRelativeValue(double relative, const LayerOffset& offset)
{
    return timeAtValue(referenceValue(offset) + relative);
}

std::int64_t ChannelValueMapper::alignedTime(std::int64_t time, const LayerOffset& offset)
{
    if (offset.distanceOffset == 0.0)
        return time + offset.timeOffset;
    // Every time moves by the shift that brings the layer's reference point to its distance,
    // which is what the zero-offset branch does for a channel that rises strictly.
    return time + (timeAtValue(referenceValue(offset)) - offset.referenceTime);
}

void ChannelValueMapper::swap(ChannelValueMapper& other) noexcept
{
    m_searchReader.swap(other.m_searchReader);
    m_valueReader.swap(other.m_valueReader);
    m_mappedChannel.swap(other.m_mappedChannel);
    std::swap(m_cachedOffset, other.m_cachedOffset);
    std::swap(m_cachedValue, other.m_cachedValue);
}

void LockedChannelValueMapper::swap(ChannelValueMapper& other)
{
    // Guards only this object's mapper; the caller must have `other` to itself, and receives the
    // previous mapper in it.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_mapper.swap(other);
}

std::pair<std::int64_t, std::int64_t>
LockedChannelValueMapper::mapRange(std::pair<std::int64_t, std::int64_t> range, const LayerOffset& offset)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::int64_t end = m_mapper.alignedTime(range.second, offset);
    const std::int64_t start = m_mapper.alignedTime(range.first, offset);
    // A range passed in backwards also comes out in ascending order.
    return {std::min(start, end), std::max(start, end)};
}

} // namespace ryn
