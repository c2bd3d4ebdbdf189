#pragma once
// The value ranges a log's GPS coordinates keep to over a time range, learnt in a first pass, so
// that a fix far outside them can be rejected: a few intervals per coordinate, merged across the
// smallest gaps until no more than four are left.
#include "log_file.h"
#include "log_track.h"

#include <functional>
#include <vector>

namespace ryn
{

struct GpsSample;

class ValueRangeSet
{
public:
    struct Interval
    {
        double lo = 0.0;
        double hi = 0.0;
    };

    void insert(double x);
    // Drops the intervals narrower than the threshold unless all of them are.
    void dropNarrow(double threshold);
    bool contains(double value) const;
    const std::vector<Interval>& intervals() const { return m_intervals; }
    double tolerance() const { return m_tolerance; }

private:
    static constexpr std::size_t kTargetCount = 4;

    // Joins neighbours no further apart than the tolerance; the smallest gap left, or infinity.
    double mergeClose();
    void shrink();

    std::vector<Interval> m_intervals;
    double m_tolerance = 0.0;
};

class GpsValueRanges
{
public:
    void open(LogFile& logFile, const TrackParams& params);
    // False when cancelled.
    bool referencePass(TimeValue timeMin, TimeValue timeMax, const std::function<bool()>& isCancelled);
    void dropNarrow();
    bool contains(const GpsSample& sample) const;

    ValueRangeSet latitude;
    ValueRangeSet longitude;
    ValueRangeSet altitude;

private:
    ChannelSampleReader m_latitude;
    ChannelSampleReader m_longitude;
    ChannelSampleReader m_altitude;
    bool m_useAltitude = false;
};

} // namespace ryn
