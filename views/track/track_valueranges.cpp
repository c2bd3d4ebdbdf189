#include "track_valueranges.h"

#include "track_gpssamplesource.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ryn
{
namespace
{

double width(const ValueRangeSet::Interval& interval)
{
    return interval.hi - interval.lo;
}

void extend(ValueRangeSet::Interval& interval, double x)
{
    interval.lo = std::min(interval.lo, x);
    interval.hi = std::max(interval.hi, x);
}

// The sample at or before the time, without interpolation; NaN without one.
double sampleAtOrBefore(ChannelSampleReader& reader, std::int64_t time)
{
    if (!reader.seekTime(time))
        return std::numeric_limits<double>::quiet_NaN();
    return reader.currentAsReal();
}

} // namespace

void ValueRangeSet::insert(double x)
{
    // Nothing can lie in an interval of NaN.
    if (std::isnan(x))
        return;
    auto upper =
        std::find_if(m_intervals.begin(), m_intervals.end(), [x](const Interval& i) { return i.hi >= x; });
    if (m_intervals.empty())
        m_intervals.push_back({x, x});
    else if (upper == m_intervals.end())
    {
        if (x <= m_intervals.back().hi + m_tolerance)
            extend(m_intervals.back(), x);
        else
            m_intervals.push_back({x, x});
    }
    else if (x >= upper->lo - m_tolerance)
        extend(*upper, x);
    else if (upper != m_intervals.begin() && x <= std::prev(upper)->hi + m_tolerance)
        extend(*std::prev(upper), x);
    else
        m_intervals.insert(upper, {x, x});
    if (m_intervals.size() > kTargetCount)
        shrink();
}

double ValueRangeSet::mergeClose()
{
    double smallestGap = std::numeric_limits<double>::infinity();
    std::vector<Interval> merged;
    for (const Interval& interval : m_intervals)
    {
        if (!merged.empty())
        {
            const double gap = interval.lo - merged.back().hi;
            if (gap <= m_tolerance)
            {
                extend(merged.back(), interval.lo);
                extend(merged.back(), interval.hi);
                continue;
            }
            smallestGap = std::min(smallestGap, gap);
        }
        merged.push_back(interval);
    }
    m_intervals = std::move(merged);
    return smallestGap;
}

void ValueRangeSet::shrink()
{
    const double smallestGap = mergeClose();
    if (m_tolerance < smallestGap && std::isfinite(smallestGap))
    {
        m_tolerance = smallestGap;
        mergeClose();
    }
    double widest = 0.0;
    for (const Interval& interval : m_intervals)
        widest = std::max(widest, width(interval));
    if (m_tolerance < widest / 2)
    {
        m_tolerance = widest / 2;
        mergeClose();
    }
}

void ValueRangeSet::dropNarrow(double threshold)
{
    mergeClose();
    const bool anyWide = std::any_of(m_intervals.begin(), m_intervals.end(),
                                     [threshold](const Interval& i) { return width(i) >= threshold; });
    if (anyWide)
        std::erase_if(m_intervals, [threshold](const Interval& i) { return width(i) < threshold; });
}

bool ValueRangeSet::contains(double value) const
{
    return std::any_of(m_intervals.begin(), m_intervals.end(),
                       [value](const Interval& i) { return i.lo <= value && value <= i.hi; });
}

void GpsValueRanges::open(LogFile& logFile, const TrackParams& params)
{
    const ulvo::units::UnitID radians(L"rad", L"angle");
    m_latitude = ChannelSampleReader(readableChannel(logFile.findChannel(params.latitudeChannel)));
    m_longitude = ChannelSampleReader(readableChannel(logFile.findChannel(params.longitudeChannel)));
    m_latitude.convertToUnits(radians);
    m_longitude.convertToUnits(radians);
    m_useAltitude = params.altitudeMode == 3;
    if (m_useAltitude)
    {
        m_altitude = ChannelSampleReader(readableChannel(logFile.findChannel(params.altitudeChannel)));
        m_altitude.convertToUnits(ulvo::units::UnitID(L"m", L"distance"));
    }
}

bool GpsValueRanges::referencePass(TimeValue timeMin, TimeValue timeMax,
                                   const std::function<bool()>& isCancelled)
{
    if (!m_latitude.seekTime(timeMin.count()))
        m_latitude.rewind();
    for (; m_latitude.isValid(); m_latitude.next())
    {
        if (isCancelled && isCancelled())
            return false;
        const std::int64_t time = m_latitude.currentTime();
        latitude.insert(m_latitude.currentAsReal());
        longitude.insert(sampleAtOrBefore(m_longitude, time));
        if (m_useAltitude)
            altitude.insert(sampleAtOrBefore(m_altitude, time));
        // The first sample after the range is the last one looked at.
        if (time > timeMax.count())
            break;
    }
    return true;
}

void GpsValueRanges::dropNarrow()
{
    constexpr double kThreshold = 1e-10;
    latitude.dropNarrow(kThreshold);
    longitude.dropNarrow(kThreshold);
    if (m_useAltitude)
        altitude.dropNarrow(kThreshold);
}

bool GpsValueRanges::contains(const GpsSample& sample) const
{
    return latitude.contains(sample.latitude) && longitude.contains(sample.longitude) &&
           (!m_useAltitude || altitude.contains(sample.altitude));
}

} // namespace ryn
