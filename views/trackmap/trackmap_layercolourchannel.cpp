/*
 * Looks up a channel's values at given distances along a lap by going from distance to time and
 * from time to value, and finds the range of values a channel logged.
 */
#include "trackmap_layercolourchannel.h"

#include <cmath>
#include <limits>

namespace ryn
{

LayerColourChannel::LayerColourChannel(const LogFilePtr& logFile, const ulvo::String& channel,
                                       std::int64_t startTime)
    : m_logFile(logFile), m_channel(logFile ? logFile->findChannel(channel) : LogChannelPtr()),
      m_startTime(startTime)
{
}

// Each wanted distance takes the first distance sample that reaches it, without interpolating
// between samples. With a start at 1200 and a lap distance of 5, that is the first sample of 1205
// or more.
void LayerColourChannel::valuesAtDistances(const std::vector<double>& distances, std::vector<double>& values)
{
    // Everything starts as NaN, so missing channels and distances beyond the end of the log need
    // no further handling.
    values.assign(distances.size(), std::numeric_limits<double>::quiet_NaN());
    if (!m_logFile || !m_channel || !m_logFile->getDistanceChannel())
        return;
    ChannelSampleReader distance;
    m_logFile->prepareDistanceReader(distance);
    ChannelSampleReader channel(m_channel);
    // If the start time cannot be sought, the walk begins at the first sample instead.
    if (!distance.seekTime(m_startTime))
        distance.rewind();
    const double start = distance.valueAtTime(m_startTime).toDouble();
    // The distances ascend, and so does the log's: one walk through the distance samples.
    for (std::size_t i = 0; i < distances.size() && distance.isValid(); ++i)
    {
        const double wanted = start + distances[i];
        while (distance.isValid() && distance.currentAsReal() < wanted)
            distance.next();
        if (!distance.isValid())
            break;
        values[i] = channel.valueAtTime(distance.currentTime()).toDouble();
    }
}

std::optional<ValueRange> loggedRange(LogFile* logFile, const ulvo::String& name)
{
    const LogChannelPtr channel = logFile && !name.empty() ? logFile->findChannel(name) : LogChannelPtr();
    if (!channel)
        return std::nullopt;
    ChannelSampleReader reader(channel);
    // An inverted range: the first finite value replaces both ends, and if none comes low stays
    // above high, which the test after the loop turns into no range.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (reader.rewind(); reader.isValid(); reader.next())
    {
        const double value = reader.currentAsReal();
        if (std::isfinite(value))
        {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    if (!(low <= high))
        return std::nullopt;
    return ValueRange{low, high};
}

} // namespace ryn
