/*
 * Binds sample readers to the main log's channels that the track's parameters name, then reads
 * positions from them by time.
 */
#include "trackmap_gpschannels.h"

#include "log_file.h"
#include "log_logcontext.h"

#include "ulvo_unitid.h"

namespace ryn
{

void TrackGpsChannels::open(LogContext& context)
{
    // Closing first means that an early return below leaves no reader on the channels of a
    // previous log or track.
    close();
    LogFile* logFile = context.getMainLogFile();
    const TrackPtr track = context.getTrack();
    if (!logFile || !track)
        return;
    const TrackParams& params = track->params;
    LogChannelPtr longitude = logFile->findChannel(params.longitudeChannel);
    LogChannelPtr latitude = logFile->findChannel(params.latitudeChannel);
    // Both position channels are looked up before either is bound, so the object never holds a
    // longitude without a latitude.
    if (!longitude || !latitude)
        return;
    m_longitude.setChannel(std::move(longitude));
    m_latitude.setChannel(std::move(latitude));
    m_gpsValid.setChannel(logFile->findChannel(params.gpsValidChannel));
    const ulvo::units::UnitID radians(L"rad", L"angle");
    m_longitude.convertToUnits(radians);
    m_latitude.convertToUnits(radians);
}

ulvo::GeoPointZ TrackGpsChannels::positionAt(TimeValue time)
{
    ulvo::GeoPointZ position;
    position.x = m_longitude.valueAtTime(time.count()).toDouble();
    position.y = m_latitude.valueAtTime(time.count()).toDouble();
    return position;
}

void TrackGpsChannels::close()
{
    m_gpsValid = ChannelSampleReader();
    m_latitude = ChannelSampleReader();
    m_longitude = ChannelSampleReader();
}

} // namespace ryn
