#include "track_segmentgenerator.h"

#include "track_distancecursor.h"

#include "ulvo_circumcircle.h"

#include <functional>

namespace ryn
{
namespace
{

ulvo::PlanePoint planeAt(const TrackDistanceCursor& cursor)
{
    const TrackPosition position = cursor.position();
    return ulvo::PlanePoint{position.x, position.y};
}

bool isTurn(TrackSegment::Type type)
{
    return type != TrackSegment::Straight;
}

double lengthOf(const std::vector<TrackSegment>& segments, std::size_t i)
{
    return segments[i + 1].startDistance - segments[i].startDistance;
}

// Removes every segment but the last that `drop` picks, so its stretch joins the one before.
void removeWhere(std::vector<TrackSegment>& segments, const std::function<bool(std::size_t)>& drop)
{
    for (std::size_t i = 0; i + 1 < segments.size();)
        if (drop(i))
            segments.erase(segments.begin() + std::ptrdiff_t(i));
        else
            ++i;
}

// A turn (or straight) followed by one of its own type hands the follower its start.
void mergeRuns(std::vector<TrackSegment>& segments, bool turns)
{
    for (std::size_t i = 0; i + 1 < segments.size();)
    {
        const TrackSegment& here = segments[i];
        if (isTurn(here.kind) == turns && segments[i + 1].kind == here.kind)
        {
            segments[i + 1].startDistance = here.startDistance;
            segments.erase(segments.begin() + std::ptrdiff_t(i));
        }
        else
            ++i;
    }
}

// The turn's direction is only worked out for a turn: most steps lie on straights.
TrackSegment::Type classify(double curvature, double maxCurvature, const ulvo::PlanePoint& p1,
                            const ulvo::PlanePoint& p2, const ulvo::PlanePoint& p3)
{
    if (curvature > maxCurvature)
        return ulvo::crossProduct(p1, p2, p3) < 0.0 ? TrackSegment::RightTurn : TrackSegment::LeftTurn;
    return TrackSegment::Straight;
}

} // namespace

TrackSegmentGenerator::TrackSegmentGenerator(const Track& track, double minSegmentSize, double maxCurvature,
                                             double windowSize, double stepSize)
    : m_track(track), m_minSegmentSize(minSegmentSize), m_maxCurvature(maxCurvature),
      m_windowSize(windowSize), m_stepSize(stepSize)
{
}

bool TrackSegmentGenerator::generate()
{
    m_segments.assign(1, TrackSegment());
    TrackSegment::Type current = TrackSegment::Straight;
    double nextAllowedStart = 0.0;
    const std::vector<TrackPoint>& points = m_track.points;
    if (points.size() < 5)
        return false;

    TrackDistanceCursor trailing(m_track), middle(m_track), leading(m_track);
    const double start = points.front().distance;
    trailing.advance(start);
    middle.advance(start);
    middle.advance(m_windowSize / 2);
    bool leadingAtEnd = !leading.advance(start) || !leading.advance(m_windowSize);
    for (bool first = true; !leadingAtEnd; first = false)
    {
        if (!first)
        {
            trailing.advance(m_stepSize);
            middle.advance(m_stepSize);
            if (!leading.advance(m_stepSize))
                break;
        }
        const ulvo::PlanePoint p1 = planeAt(trailing), p2 = planeAt(middle), p3 = planeAt(leading);
        const double radius = ulvo::circumcircle(p1, p2, p3).radius;
        if (!(radius > 0.0))
            continue;
        const TrackSegment::Type type = classify(1.0 / radius, m_maxCurvature, p1, p2, p3);
        if (type == current || trailing.distance() < nextAllowedStart)
            continue;
        TrackSegment segment;
        segment.startDistance = trailing.distance();
        segment.kind = type;
        m_segments.push_back(segment);
        current = type;
        nextAllowedStart = isTurn(type) ? leading.distance() : trailing.distance();
    }
    cleanUp();
    return true;
}

void TrackSegmentGenerator::cleanUp()
{
    const double minimum = m_minSegmentSize;
    std::vector<TrackSegment>& list = m_segments;
    removeWhere(list, [&](std::size_t i) { return !isTurn(list[i].kind) && lengthOf(list, i) < minimum; });
    mergeRuns(list, true);
    removeWhere(list, [&](std::size_t i) { return isTurn(list[i].kind) && lengthOf(list, i) < minimum; });
    mergeRuns(list, false);
}

} // namespace ryn
