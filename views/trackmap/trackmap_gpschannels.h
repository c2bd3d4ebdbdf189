#pragma once
// Where the vehicle was at a time, read from the GPS channels the project's track names in the
// main log: what the KML export of a track writes.
#include "log_channelsamplereader.h"
#include "log_timevalue.h"

#include "ulvo_geo.h"

namespace ryn
{

class LogContext;

class TrackGpsChannels
{
public:
    // Binds the longitude and latitude readers, in radians, and the GPS-valid one when that
    // channel exists. All three stay unbound without a main log, a track, or either position
    // channel.
    void open(LogContext& context);
    // x the longitude, y the latitude, each interpolated as its reader does; z 0.
    ulvo::GeoPointZ positionAt(TimeValue time);
    void close();

    bool isBound() const { return m_longitude.channel() && m_latitude.channel(); }
    const ChannelSampleReader& longitude() const { return m_longitude; }
    const ChannelSampleReader& latitude() const { return m_latitude; }
    const ChannelSampleReader& gpsValid() const { return m_gpsValid; }

private:
    ChannelSampleReader m_longitude;
    ChannelSampleReader m_latitude;
    ChannelSampleReader m_gpsValid;
};

} // namespace ryn
