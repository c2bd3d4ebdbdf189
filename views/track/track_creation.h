#pragma once
// How the track worker builds a track from a log: from its GPS positions, or by integrating yaw
// rate or lateral acceleration over the distance travelled. Every failure is the returned
// track's status text; only a job without a log gives no track.
#include "log_trackcreator.h"

#include <functional>

namespace ryn
{

struct GpsSample;

// Empty on success.
using TrackError = ulvo::String;

TrackPtr buildTrack(const TrackCreator::Job& job);
// After the channel checks, each valid GPS sample from the job's timeMin to its timeMax in time
// order, with progress and a cancel check after each.
TrackError walkGpsSamples(const TrackCreator::Job& job, const std::function<void(const GpsSample&)>& visit);
TrackError buildGpsTrack(const TrackCreator::Job& job, Track& track);
TrackError buildSpeedTrack(const TrackCreator::Job& job, Track& track);

} // namespace ryn
