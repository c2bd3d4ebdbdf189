#include "track_gpssamplesource.h"

#include "track_valueranges.h"

#include <algorithm>

namespace ryn
{
namespace
{

double valueAt(ChannelSampleReader& reader, std::int64_t time)
{
    return reader.valueAtTime(time).toDouble();
}

} // namespace

void GpsSampleSource::MeanRing::reset(std::size_t capacity)
{
    values.assign(capacity, 0.0);
    next = 0;
    count = 0;
    sum = 0.0;
}

double GpsSampleSource::MeanRing::push(double value)
{
    if (count == values.size())
        sum -= values[next];
    else
        ++count;
    values[next] = value;
    sum += value;
    next = (next + 1) % values.size();
    return sum / double(count);
}

void GpsSampleSource::open(LogFile& logFile, const TrackParams& params, const GpsValueRanges* ranges)
{
    const ulvo::units::UnitID radians(L"rad", L"angle");
    m_latitude = ChannelSampleReader(logFile.findChannel(params.latitudeChannel));
    m_longitude = ChannelSampleReader(logFile.findChannel(params.longitudeChannel));
    m_latitude.convertToUnits(radians);
    m_longitude.convertToUnits(radians);
    m_useAltitude = params.altitudeMode == 3;
    if (m_useAltitude)
    {
        m_altitude = ChannelSampleReader(logFile.findChannel(params.altitudeChannel));
        m_altitude.convertToUnits(ulvo::units::UnitID(L"m", L"distance"));
    }
    if (logFile.getDistanceChannel())
        logFile.prepareDistanceReader(m_distance);
    if (!params.gpsValidChannel.empty())
        m_gpsValid = ChannelSampleReader(logFile.findChannel(params.gpsValidChannel));
    m_ranges = params.gpsErrorRejection ? ranges : nullptr;
    m_smoothing = params.gpsSmoothing;
    m_halfWindow = m_smoothing ? std::clamp<std::uint32_t>(params.gpsSmoothSamples, 1, kMaxSmoothSamples) : 1;
    m_latitudeMean.reset(windowSize());
    m_longitudeMean.reset(windowSize());
    m_window.clear();
    m_output.clear();
}

void GpsSampleSource::seek(TimeValue time)
{
    if (!m_latitude.seekTime(time.count()))
        m_latitude.rewind();
}

bool GpsSampleSource::gpsValidAt(std::int64_t time)
{
    if (!m_gpsValid.channel())
        return true;
    return m_gpsValid.seekTime(time) && m_gpsValid.currentAsReal() != 0.0;
}

bool GpsSampleSource::next()
{
    if (!m_latitude.isValid())
        return false;
    const std::int64_t time = m_latitude.currentTime();
    m_current = GpsSample();
    m_current.time = TimeValue(time);
    m_current.latitude = m_latitude.currentAsReal();
    m_current.longitude = valueAt(m_longitude, time);
    if (m_useAltitude)
        m_current.altitude = valueAt(m_altitude, time);
    if (m_distance.channel())
        m_current.distance = valueAt(m_distance, time);
    m_latitude.next();
    m_valid = gpsValidAt(time) && (!m_ranges || m_ranges->contains(m_current));
    return true;
}

void GpsSampleSource::push()
{
    if (windowFull())
        m_window.pop_front();
    m_window.push_back(m_current);
    const double latitude = m_latitudeMean.push(m_current.latitude);
    const double longitude = m_longitudeMean.push(m_current.longitude);
    if (m_window.size() % 2 == 0)
        return;
    GpsSample emitted = m_window[m_window.size() / 2];
    emitted.latitude = latitude;
    emitted.longitude = longitude;
    emitted.altitude = m_window.back().altitude;
    m_output.push_back(emitted);
}

void GpsSampleSource::flush()
{
    if (m_window.empty())
        return;
    m_latitudeMean.reset(windowSize());
    m_longitudeMean.reset(windowSize());
    while (!m_window.empty())
    {
        const bool even = m_window.size() % 2 == 0;
        m_window.pop_front();
        if (!even || m_window.empty())
            continue;
        GpsSample emitted = m_window[m_window.size() / 2];
        double latitude = 0.0, longitude = 0.0, altitude = 0.0;
        for (const GpsSample& sample : m_window)
        {
            latitude += sample.latitude;
            longitude += sample.longitude;
            altitude += sample.altitude;
        }
        const double n = double(m_window.size());
        emitted.latitude = latitude / n;
        emitted.longitude = longitude / n;
        emitted.altitude = altitude / n;
        m_output.push_back(emitted);
    }
}

} // namespace ryn
