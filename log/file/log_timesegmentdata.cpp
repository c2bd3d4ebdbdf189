#include "log_timesegmentdata.h"

namespace ryn
{

std::optional<double> LogTimeSegmentData::firstUnflaggedDistance() const
{
    if (!complete)
        return std::nullopt;
    for (const LogTimeSegmentEntry& entry : entries)
        if (!entry.flagged)
            return entry.distance;
    return std::nullopt;
}

} // namespace ryn
