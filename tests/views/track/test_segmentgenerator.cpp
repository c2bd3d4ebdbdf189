/*
 * Synthetic tracks are laid out from straights and arcs, run through the segment generator, and
 * the segments that come back are compared with hand-computed starts and kinds. SegmentPathBuilder
 * turns a chain of calls into points, generatedSegments turns readable limits into generator
 * arguments, and expectSegments does the checking. The first test stands apart and pins the circle
 * geometry on its own. Distances are in metres along the path, and bend lengths follow from radius
 * times angle, so 180 degrees at radius 30 is 94.2 m.
 */
#include "track_segmentgenerator.h"

#include "ulvo_circumcircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{

using Type = ryn::TrackSegment::Type;

// Lays a path out in 1 m steps: straights and arcs (positive angles turn left).
class SegmentPathBuilder
{
public:
    SegmentPathBuilder& straight(double length) { return walk(length, 0.0); }
    SegmentPathBuilder& arc(double radius, double degrees)
    {
        // Arc length is radius times the angle in radians. The sign of the angle goes into the
        // curvature alone, so arc(30, -180) walks 94.2 m at -1/30 per metre.
        const double length = radius * std::abs(degrees) * std::numbers::pi / 180.0;
        return walk(length, (degrees > 0 ? 1.0 : -1.0) / radius);
    }
    ryn::Track track() const
    {
        ryn::Track result;
        result.points = m_points;
        return result;
    }

private:
    // Appends one piece at the current end and heading. Both carry over between calls, so pieces
    // join without a kink and the order of the calls is the shape of the track.
    SegmentPathBuilder& walk(double length, double curvature)
    {
        // Rounding the step count and then stretching the step makes the piece end at its exact
        // length: 94.25 m becomes 94 steps of about 1.0027 m.
        const int steps = int(std::lround(length));
        const double step = length / steps;
        for (int i = 0; i < steps; ++i)
        {
            // The first piece also adds the start point, so n steps give n + 1 points on an empty
            // path; later pieces reuse the last point.
            if (m_points.empty())
                m_points.push_back(ryn::TrackPoint());
            m_direction += curvature * step;
            ryn::TrackPoint point = m_points.back();
            point.x += std::cos(m_direction) * step;
            point.y += std::sin(m_direction) * step;
            point.distance += step;
            m_points.push_back(point);
        }
        return *this;
    }

    // Grows with each piece; track() copies it, so a builder could be extended afterwards.
    std::vector<ryn::TrackPoint> m_points;
    // Heading in radians, with 0 along positive x.
    double m_direction = 0.0;
};

// Only start and kind vary between cases; the remaining fields are checked against fixed values.
struct ExpectedSegment
{
    double start;
    Type kind;
};

// Starts within `slack` metres: the window only sees a bend some metres before it begins.
void expectSegments(const std::vector<ryn::TrackSegment>& actual,
                    const std::vector<ExpectedSegment>& expected, double slack)
{
    // A fatal check, because the loop indexes both lists by the same number. It leaves only this
    // helper, not the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << i;
        // With a slack of 0 the start must match exactly.
        EXPECT_NEAR(actual[i].startDistance, expected[i].start, slack) << i;
        EXPECT_TRUE(actual[i].name.empty());
        EXPECT_EQ(actual[i].workingDistance, 0.0);
        EXPECT_EQ(actual[i].workingFlag, 0);
    }
}

std::vector<ryn::TrackSegment> generatedSegments(const ryn::Track& track, double minimum = 50,
                                                 double radius = 300, double window = 20, double step = 2)
{
    // The generator takes a curvature limit, so a radius of 300 m becomes 1/300. Radius 0 is
    // passed on as limit 0 instead of being divided by.
    ryn::TrackSegmentGenerator generator(track, minimum, radius > 0 ? 1 / radius : 0, window, step);
    EXPECT_TRUE(generator.generate());
    return generator.segments();
}

TEST(Circumcircle, RadiusFromTheFirstPointAndCollinearPoints)
{
    const ulvo::Circle unit = ulvo::circumcircle({0, -1}, {1, 0}, {0, 1});
    EXPECT_NEAR(unit.centre.x, 0, 1e-15);
    EXPECT_NEAR(unit.centre.y, 0, 1e-15);
    EXPECT_DOUBLE_EQ(unit.radius, 1);
    // An isosceles triangle with base 6 and height 4 has sides 5, 5 and 6 and area 12, so its
    // radius is 150 / 48 = 25/8. Placing it a million units out shows whether precision survives
    // large coordinates.
    const ulvo::Circle far = ulvo::circumcircle({1e6, 1e6}, {1e6 + 3, 1e6 + 4}, {1e6 + 6, 1e6});
    EXPECT_NEAR(far.centre.x, 1e6 + 3, 1e-6);
    EXPECT_NEAR(far.radius, 25.0 / 8, 1e-9);
    for (const ulvo::Circle& line :
         {ulvo::circumcircle({0, 0}, {1, 1}, {2, 2}), ulvo::circumcircle({1, 1}, {1, 1}, {1, 1})})
    {
        EXPECT_EQ(line.radius, std::numeric_limits<double>::max());
        EXPECT_EQ(line.centre.x, 0);
        EXPECT_EQ(line.centre.y, 0);
    }
    // From (0,0) through (1,1) to (2,0) is a right turn, with cross product 1 * 0 - 1 * 2 = -2.
    EXPECT_LT(ulvo::crossProduct({0, 0}, {1, 1}, {2, 0}), 0);
}

TEST(TrackSegmentGenerator, StadiumAndFigureEight)
{
    // Clockwise: right turns at 100 and 294.2, the bends 94.2 m long.
    const ryn::Track stadium =
        SegmentPathBuilder().straight(100).arc(30, -180).straight(100).arc(30, -180).straight(50).track();
    expectSegments(generatedSegments(stadium),
                   {{0, Type::Straight},
                    {100, Type::RightTurn},
                    {194.2, Type::Straight},
                    {294.2, Type::RightTurn},
                    {388.5, Type::Straight}},
                   20);
    // One full circle at radius 60 is 377 m, where a left bend changes straight into a right one
    // with no straight between them.
    const ryn::Track eight = SegmentPathBuilder().arc(60, 360).arc(60, -360).track();
    expectSegments(generatedSegments(eight), {{0, Type::LeftTurn}, {377, Type::RightTurn}}, 20);
    const ryn::Track circle = SegmentPathBuilder().arc(50, 360).track();
    expectSegments(generatedSegments(circle), {{0, Type::LeftTurn}}, 0);
}

TEST(TrackSegmentGenerator, ShortPiecesAreRemovedAndSameTurnsJoined)
{
    // A 30 m straight between two right bends, then a long straight.
    const ryn::Track track =
        SegmentPathBuilder().arc(40, -90).straight(30).arc(40, -90).straight(200).track();
    // Each bend is 62.8 m. The 30 m straight is under the 50 m minimum, so it goes and the two
    // right turns become one segment of 155.7 m.
    expectSegments(generatedSegments(track), {{0, Type::RightTurn}, {125.7 + 30, Type::Straight}}, 20);
    // Kept with a smaller minimum.
    expectSegments(
        generatedSegments(track, 10),
        {{0, Type::RightTurn}, {62.8, Type::Straight}, {92.8, Type::RightTurn}, {155.7, Type::Straight}}, 20);
    // Collinear positions: a straight, but a turn when any curvature counts (radius 0).
    const ryn::Track line = SegmentPathBuilder().straight(200).track();
    expectSegments(generatedSegments(line), {{0, Type::Straight}}, 0);
    // With a limit of 0 even zero curvature counts as a turn, and it is reported as a left one.
    expectSegments(generatedSegments(line, 50, 0), {{0, Type::LeftTurn}}, 0);
}

TEST(TrackSegmentGenerator, TooFewPointsShortTracksAndNaN)
{
    // Three steps plus the start point make four points.
    ryn::Track four = SegmentPathBuilder().straight(3).track();
    ASSERT_EQ(four.points.size(), 4u);
    // Built directly because generatedSegments expects generate() to succeed. A refusal must still
    // leave one straight from 0 in the list.
    ryn::TrackSegmentGenerator tooFew(four, 50, 1.0 / 300, 20, 2);
    EXPECT_FALSE(tooFew.generate());
    expectSegments(tooFew.segments(), {{0, Type::Straight}}, 0);

    // Shorter than the window: the leading cursor starts at the end.
    expectSegments(generatedSegments(SegmentPathBuilder().arc(5, 180).track()), {{0, Type::Straight}}, 0);

    // At 62.8 m this bend is longer than the 20 m window, so the single straight comes from the
    // NaN positions and not from a short track.
    ryn::Track broken = SegmentPathBuilder().arc(20, 180).track();
    for (ryn::TrackPoint& point : broken.points)
        point.x = std::nan("");
    expectSegments(generatedSegments(broken), {{0, Type::Straight}}, 0);
}

} // namespace
