#pragma once
// Divides a track into straights and left and right turns: three cursors a window apart slide
// along it, the circle through their positions gives the local curvature, and clean-up passes
// remove short pieces and join neighbours of one kind.
#include "log_track.h"

#include <vector>

namespace ryn
{

class TrackSegmentGenerator
{
public:
    // `maxCurvature` in 1/metres; the others in metres. The track must outlive the generator.
    TrackSegmentGenerator(const Track& track, double minSegmentSize, double maxCurvature, double windowSize,
                          double stepSize);

    // False for a track of fewer than 5 points, leaving the one straight at 0.
    bool generate();
    // Names left empty.
    const std::vector<TrackSegment>& segments() const { return m_segments; }

private:
    void cleanUp();

    const Track& m_track;
    double m_minSegmentSize;
    double m_maxCurvature;
    double m_windowSize;
    double m_stepSize;
    std::vector<TrackSegment> m_segments;
};

} // namespace ryn
