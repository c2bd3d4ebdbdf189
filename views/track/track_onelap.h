#pragma once
// The stretch of a track that one lap of its log covers. Segments are placed by their distance
// along the lap, so a track built over several laps (the whole log, a selection) is divided over
// its first lap's distance only, not again at every lap.
#include "log_track.h"

namespace ryn
{

// The distance of the fastest lap of the source log that the track's points cover whole, the
// first and last laps of the log not counted; without such a lap, the distance at which the
// track first passes its start again, heading the way it left it; else the track's length.
double lapLength(const Track& track);

// A copy of the track whose points end at lapLength, the last one placed on it.
Track oneLap(const Track& track);

} // namespace ryn
