// The channels, track type, lap and time range a new track takes from its log.
#include "log_channel.h"
#include "log_file.h"
#include "log_track.h"

#include <algorithm>
#include <initializer_list>

namespace ryn
{
namespace
{

using Names = std::initializer_list<const wchar_t*>;

// In these lists an earlier name wins over a later one, so the order of the entries is a ranking.
const Names kLateralG{L"lateral g", L"g force lat", L"x_axis_accel", L"x axis accel"};
const Names kYaw{L"yaw", L"yaw rate", L"z_axis_yaw_rate", L"z axis yaw rate"};
const Names kSpeed{L"road speed",       L"ground speed",   L"gps ground speed", L"gps speed",
                   L"gps_ground_speed", L"gps_speed",      L"wheel speed",      L"road spd",
                   L"ground spd",       L"wheel spd",      L"lf wheel speed",   L"rf wheel speed",
                   L"lr wheel speed",   L"rr wheel speed", L"lf wheel spd",     L"rf wheel spd",
                   L"lr wheel spd",     L"rr wheel spd"};
const Names kLatitude{L"gps latitude",  L"gps_latitude", L"gpsi latitude",
                      L"gpsi_latitude", L"latitude",     L"lat"};
const Names kLongitude{L"gps longitude",  L"gps_longitude", L"gpsi longitude",
                       L"gpsi_longitude", L"longitude",     L"lon"};
const Names kGpsValid{
    L"gps valid",      L"gps_valid",      L"gps fix", L"gpsi satellitesinuse", L"gpsi_satellitesinuse",
    L"gps satellites", L"gps_satellites", L"fix type"};
const Names kAltitude{L"gps altitude", L"gps_altitude", L"altitude"};

// The log's own spelling of the first candidate it has, names compared without regard to case;
// empty when it has none.
ulvo::String firstChannel(const std::vector<LogChannelPtr>& channels, Names candidates)
{
    // The candidates are the outer loop, so their order counts and not that of the channels: with
    // channels "gps speed" and "Road Speed", kSpeed gives "Road Speed".
    for (const wchar_t* candidate : candidates)
        for (const LogChannelPtr& channel : channels)
            if (channel && channel->getName().CmpNoCase(candidate) == 0)
                return channel->getName();
    return ulvo::String();
}

// True only when this call filled the name. A name already set and a search without a match both
// give false.
bool fillName(ulvo::String& name, const std::vector<LogChannelPtr>& channels, Names candidates)
{
    if (!name.empty())
        return false;
    name = firstChannel(channels, candidates);
    return !name.empty();
}

// The fastest lap between the first and the last; the earliest of equal times.
std::int32_t fastestInnerLap(LogFile& logFile, unsigned laps)
{
    // Only right for more than two laps, which the caller checks; with fewer the loop never runs
    // and 1 is returned. With 5 laps it compares 1, 2 and 3, and times of 95, 90 and 90 give lap
    // 2.
    std::int32_t best = 1;
    std::int64_t bestTime = 0;
    for (unsigned lap = 1; lap + 1 < laps; ++lap)
    {
        const TimeRange range = logFile.getLapRange(int(lap));
        const std::int64_t time = range.second - range.first;
        if (lap == 1 || time < bestTime)
        {
            best = std::int32_t(lap);
            bestTime = time;
        }
    }
    return best;
}

} // namespace

void TrackParams::applyDefaults(LogFile* logFile)
{
    if (!alwaysRecalculate)
        return;
    // This file's channels come before those of the file it is linked to.
    std::vector<LogChannelPtr> channels;
    if (logFile && logFile->isLoaded())
        logFile->collectChannels(channels);
    // A lateral g channel is preferred to a yaw channel. When yawGChannel is already set, both
    // calls return false and isGSensor keeps its value.
    if (fillName(yawGChannel, channels, kLateralG))
        isGSensor = true;
    else if (fillName(yawGChannel, channels, kYaw))
        isGSensor = false;
    fillName(speedChannel, channels, kSpeed);
    fillName(latitudeChannel, channels, kLatitude);
    fillName(longitudeChannel, channels, kLongitude);
    fillName(gpsValidChannel, channels, kGpsValid);
    fillName(altitudeChannel, channels, kAltitude);
    altitudeMode = altitudeChannel.empty() ? 1 : 3;
    useGpsTrackMapping = !latitudeChannel.empty() || !longitudeChannel.empty();
    const unsigned laps = logFile ? logFile->getLapCount() : 0;
    // Only an undefined lap is chosen here. With more than two laps it is the fastest inner one,
    // otherwise -1 for the whole log; laps is 0 without a file, so *logFile is never reached on
    // null.
    if (lapOrMode == -6)
    {
        trackType = laps > 2 ? 1 : 0;
        lapOrMode = laps > 2 ? fastestInnerLap(*logFile, laps) : -1;
    }
    // A lap out of range, or a mode other than -1, clears the range. Without a file it is left as
    // it was.
    if (logFile && !takeTimeRange(*logFile))
        timeMin = timeMax = TimeValue(0);
}

bool TrackParams::takeTimeRange(LogFile& logFile)
{
    TimeRange range(0, 0);
    if (lapOrMode == -1)
        range = TimeRange(0, logFile.getTimeRange().second);
    else if (lapOrMode >= 0 && unsigned(lapOrMode) < logFile.getLapCount())
        range = logFile.getLapRange(lapOrMode);
    else
        return false;
    timeMin = TimeValue(std::min(range.first, range.second));
    timeMax = TimeValue(std::max(range.first, range.second));
    return true;
}

} // namespace ryn
