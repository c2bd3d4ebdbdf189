/*
 * Walks a cursor along a track by distance and checks the position it gives between, on and past
 * the track's points. Each advance adds to the distance covered so far, and its result tells
 * whether the walk can go on.
 */
#include "track_distancecursor.h"

#include <gtest/gtest.h>

namespace
{

ryn::TrackPoint cursorTrackPoint(double x, double y, double z, double distance)
{
    ryn::TrackPoint point;
    point.x = x;
    point.y = y;
    point.z = z;
    point.distance = distance;
    return point;
}

void expectCursorPosition(const ryn::TrackDistanceCursor& cursor, double x, double y, double z)
{
    const ryn::TrackPosition at = cursor.position();
    EXPECT_DOUBLE_EQ(at.x, x) << cursor.distance();
    EXPECT_DOUBLE_EQ(at.y, y) << cursor.distance();
    EXPECT_DOUBLE_EQ(at.z, z) << cursor.distance();
}

class TrackDistanceCursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A double point at 10 m, then a last stretch to 20 m.
        track.points = {cursorTrackPoint(0, 0, 0, 0), cursorTrackPoint(10, 0, 2, 10),
                        cursorTrackPoint(10, 5, 4, 10), cursorTrackPoint(10, 15, 6, 20)};
    }

    ryn::Track track;
};

TEST_F(TrackDistanceCursorTest, StartsOnTheFirstPointAndInterpolatesBetweenTwo)
{
    ryn::TrackDistanceCursor cursor(track);
    expectCursorPosition(cursor, 0, 0, 0);
    // 2.5 m is a quarter of the first 10 m, so z is a quarter of the way from 0 to 2.
    ASSERT_TRUE(cursor.advance(2.5));
    expectCursorPosition(cursor, 2.5, 0, 0.5);
}

TEST_F(TrackDistanceCursorTest, AnExactStepLandsOnThePointAndPassesEqualDistances)
{
    ryn::TrackDistanceCursor cursor(track);
    // On the second of the two points at 10 m: no blend of the jump between them.
    ASSERT_TRUE(cursor.advance(10.0));
    expectCursorPosition(cursor, 10, 5, 4);
    // Half of the last stretch, counted from the second point at 10 m: y goes from 5 to 15 and z
    // from 4 to 6.
    ASSERT_TRUE(cursor.advance(5.0));
    expectCursorPosition(cursor, 10, 10, 5);
}

TEST_F(TrackDistanceCursorTest, PassingTheLastPointEndsTheWalk)
{
    ryn::TrackDistanceCursor cursor(track);
    ASSERT_TRUE(cursor.advance(19.5));
    // 20.5 m is past the end. The cursor stays on the last point, and a further step fails in the
    // same way.
    EXPECT_FALSE(cursor.advance(1.0));
    EXPECT_FALSE(cursor.advance(1.0));
    expectCursorPosition(cursor, 10, 15, 6);

    ryn::TrackDistanceCursor onTheLast(track);
    // Landing exactly on the last point ends the walk too, unlike landing on an earlier one.
    EXPECT_FALSE(onTheLast.advance(20.0));
}

TEST(TrackDistanceCursor, ATrackWithoutPointsHasNoWalk)
{
    const ryn::Track empty;
    ryn::TrackDistanceCursor cursor(empty);
    // Even a step of zero fails without points, and the position is then all zeros.
    EXPECT_FALSE(cursor.advance(0.0));
    expectCursorPosition(cursor, 0, 0, 0);
}

} // namespace
