/*
 * Checks how a ryn::Track travels to and from its file and the project archive, and how its points
 * are reduced, bounded and compared. Files made with make_track_file.py are loaded and compared
 * with writtenPoints(), the same points spelled out in C++, so the two lists have to change
 * together. The reduction and bounds tests build their own points with at(). The flag
 * params.alwaysRecalculate ties much of this together: it is on in a new Track, and it decides
 * whether points go into a project archive and whether they count when two tracks are compared.
 */
#include "log_track.h"

#include "../../fixtures/fixture_folder.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace
{

using ryn::Track;
using ryn::TrackPoint;
using ulvo::testing::FixtureFolder;

const char* const kTrackWriter = "make_track_file.py";

// The points make_track_file.py stores.
std::vector<TrackPoint> writtenPoints()
{
    // The first three numbers are x, y and z. The tests compare with ==, so some values would
    // change in a narrower format: 1 << 40 does not fit 32 bits, 1000000001 is not exact in a
    // float, and pi needs its full digits.
    return {
        {0.0, 0.0, 0.0, 0.0, 0.5, ryn::TimeValue(-7), 0.1, 0.9, 12.5},
        {30.25, -4.5, 1.0, 30.6, -1.25, ryn::TimeValue(1000000001), 0.1000047, 0.8999993, 13.5},
        {61.0, 2.0e-7, -2.5, 62.0, std::numbers::pi, ryn::TimeValue(std::int64_t(1) << 40), 0.10001,
         0.9000001, 10.0},
    };
}

std::string fileText(const std::string& path)
{
    // Binary mode keeps the line ends as stored. A file that does not open gives an empty string,
    // so comparing two texts means something only once both saves have been asserted.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Generates the file for one kind and loads it into a new Track. The checks are EXPECT because an
// ASSERT cannot leave a function that returns a value; after a failure the caller goes on with
// whatever the Track holds, and the kind in the message tells which call it was.
Track loaded(const FixtureFolder& folder, const char* kind, const char* name)
{
    EXPECT_TRUE(folder.generate(kind, {}, kTrackWriter)) << kind;
    Track track;
    EXPECT_TRUE(track.loadFromFile(ulvo::String::FromUTF8(folder.path(name)))) << kind;
    return track;
}

TEST(TrackFile, AFileWrittenFromTheLayoutReadsBackExactlyAndSavesStably)
{
    FixtureFolder folder;
    Track track = loaded(folder, "good", "track.ryntrk");
    EXPECT_EQ(track.name, L"Club & Circuit");
    EXPECT_TRUE(track.customData);
    EXPECT_EQ(track.points, writtenPoints());
    // The box lists the minima of x, y and z, then the maxima. Over the three points x runs from 0
    // to 61, y from -4.5 to 2.0e-7 and z from -2.5 to 1. The aspect ratio is the width over the
    // height, 61 / 4.5000002.
    EXPECT_EQ(track.bounds, (ryn::TrackBounds{0.0, -4.5, -2.5, 61.0, 2.0e-7, 1.0}));
    EXPECT_DOUBLE_EQ(track.aspectRatio, 61.0 / (4.5 + 2.0e-7));

    const ryn::TrackParams& p = track.params;
    EXPECT_EQ(p.source, L"runs/a.wnlog");
    // The mode "time" is stored as -2; the LapOrModeTexts test lists the other texts and numbers.
    EXPECT_EQ(p.lapOrMode, -2) << "the names ignore case";
    EXPECT_EQ(p.trackType, 0);
    EXPECT_FALSE(p.isGSensor);
    EXPECT_EQ(p.offset, 0.25);
    EXPECT_EQ(p.multiplier, 2.0);
    EXPECT_EQ(p.startAngle, 1.5);
    EXPECT_TRUE(p.inverted);
    EXPECT_EQ(p.yawGChannel, L"Yaw");
    EXPECT_FALSE(p.useAverageOffset);
    EXPECT_FALSE(p.useGpsPosition);
    EXPECT_TRUE(p.gpsErrorRejection);
    EXPECT_TRUE(p.gpsSmoothing);
    EXPECT_EQ(p.gpsSmoothSamples, 7u);
    EXPECT_EQ(p.gpsValidChannel, L"GPS Ok");
    EXPECT_EQ(p.pointReductionDistance, 0.5);
    EXPECT_EQ(p.pointReductionAngleDeg, 2.0);
    EXPECT_EQ(p.timeMin.count(), 1500) << "the smaller time first";
    // The value lies beyond 32 bits, so a count narrowed on the way would show here.
    EXPECT_EQ(p.timeMax.count(), 9000000000);
    EXPECT_EQ(p.lineWidth, 3.5);
    EXPECT_EQ(p.rotation, -30.0);
    EXPECT_FALSE(p.alwaysRecalculate);
    ASSERT_EQ(p.segments.size(), 2u);
    EXPECT_EQ(p.segments[1].name, L"Back");
    EXPECT_EQ(p.segments[1].startDistance, 40.5);
    EXPECT_EQ(p.segments[0].kind, ryn::TrackSegment::LeftTurn);
    // The beacons repeat the start distances of the two segments, 0 and 40.5.
    EXPECT_EQ(track.lapBeacons, (std::vector<ryn::LapBeacon>{{0.0}, {40.5}})) << "one at each segment";
    ASSERT_EQ(p.gpsWaypoints.size(), 1u);
    EXPECT_EQ(p.gpsWaypoints[0].geo.z, 3.0);
    EXPECT_EQ(p.gpsLapBeacons.longitudeChannel, L"Other Lon");
    EXPECT_EQ(p.gpsLapBeacons.rangeMetres, 25.0);
    EXPECT_EQ(p.gpsLapBeacons.window.count(), 2000000000);
    ASSERT_EQ(p.gpsLapBeacons.beacons.size(), 1u);
    EXPECT_TRUE(p.gpsLapBeacons.beacons[0].isSplit);
    EXPECT_TRUE(p.gpsLapBeacons.beacons[0].rangeMetresEnabled);
    EXPECT_EQ(p.gpsLapBeacons.beacons[0].window.count(), 500000000);

    // The track is saved, loaded and saved again. The two saved files are compared with each other
    // and not with the generated one, so the script may format its XML differently, but a value
    // that drifts in one round trip makes the texts differ.
    const std::string first = folder.path("first.ryntrk");
    const std::string second = folder.path("second.ryntrk");
    ASSERT_TRUE(track.saveToFile(ulvo::String::FromUTF8(first)));
    Track again;
    ASSERT_TRUE(again.loadFromFile(ulvo::String::FromUTF8(first)));
    EXPECT_TRUE(again == track);
    // Track's own == leaves points out while alwaysRecalculate is on, so the points are compared
    // directly as well.
    EXPECT_EQ(again.points, track.points);
    ASSERT_TRUE(again.saveToFile(ulvo::String::FromUTF8(second)));
    EXPECT_EQ(fileText(first), fileText(second));
}

TEST(TrackFile, DamagedPointDataKeepsWhatIsWhole)
{
    FixtureFolder folder;
    // A remainder of a record is ignored and a point that is not finite is dropped.
    Track odd = loaded(folder, "odd", "odd.ryntrk");
    EXPECT_EQ(odd.points, std::vector<TrackPoint>{writtenPoints()[1]});
    // Base64 that breaks after one record gives that record.
    Track broken = loaded(folder, "broken", "broken.ryntrk");
    EXPECT_EQ(broken.points, std::vector<TrackPoint>{writtenPoints()[0]});
    // Another version leaves the points, and the box is recomputed from them.
    ASSERT_TRUE(folder.generate("version", {}, kTrackWriter));
    // This track gets a point before loading, which loaded() cannot do because it starts from an
    // empty one. Point 2 has to survive the load, and maxX is 61 because that is its x.
    Track versioned;
    versioned.points = {writtenPoints()[2]};
    ASSERT_TRUE(versioned.loadFromFile(ulvo::String::FromUTF8(folder.path("version.ryntrk"))));
    EXPECT_EQ(versioned.points, std::vector<TrackPoint>{writtenPoints()[2]});
    EXPECT_EQ(versioned.bounds.maxX, 61.0);
}

TEST(TrackFile, FilesThatCannotBeReadOrWrittenAnswerFalseAndLeaveTheOldFile)
{
    FixtureFolder folder;
    Track track;
    EXPECT_FALSE(track.loadFromFile(ulvo::String::FromUTF8(folder.path("missing.ryntrk"))));
    const std::string other = folder.path("other.xml");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded. This file is well-formed XML with another root element, while the
    // next one does not parse at all.
    std::ofstream(other) << "<?xml version=\"1.0\"?><notatrack/>";
    EXPECT_FALSE(track.loadFromFile(ulvo::String::FromUTF8(other)));
    std::ofstream(folder.path("garbage.ryntrk")) << "not xml at all";
    EXPECT_FALSE(track.loadFromFile(ulvo::String::FromUTF8(folder.path("garbage.ryntrk"))));

    track.points = writtenPoints();
    const std::string kept = folder.path("kept.ryntrk");
    ASSERT_TRUE(track.saveToFile(ulvo::String::FromUTF8(kept)));
    // The path uses the file saved just above as a folder, so nothing can be created there. The
    // failed save must return false and leave the points in memory alone.
    EXPECT_FALSE(track.saveToFile(ulvo::String::FromUTF8(kept + "/inside.ryntrk"))) << "a file is no folder";
    EXPECT_EQ(track.points, writtenPoints());
}

TEST(TrackFile, AnAutoCalculatedTrackIsStoredWithItsPointsAndKeepsItsFlag)
{
    FixtureFolder folder;
    Track track;
    // The test depends on this default: the flag has to be on before the save for the checks below
    // to mean anything.
    ASSERT_TRUE(track.params.alwaysRecalculate);
    const std::string empty = folder.path("empty.ryntrk");
    ASSERT_TRUE(track.saveToFile(ulvo::String::FromUTF8(empty)));
    EXPECT_NE(fileText(empty).find("<data version=\"0\"/>"), std::string::npos) << fileText(empty);
    track.points = writtenPoints();
    const std::string full = folder.path("full.ryntrk");
    ASSERT_TRUE(track.saveToFile(ulvo::String::FromUTF8(full)));
    // The flag stays on in memory while the file says 0. A track loaded from that file therefore
    // has it off and uses the stored points instead of calculating them again.
    EXPECT_TRUE(track.params.alwaysRecalculate);
    EXPECT_NE(fileText(full).find("always_recalculate=\"0\""), std::string::npos);
    Track back;
    ASSERT_TRUE(back.loadFromFile(ulvo::String::FromUTF8(full)));
    EXPECT_FALSE(back.params.alwaysRecalculate);
    EXPECT_EQ(back.points, writtenPoints());
    Track none;
    ASSERT_TRUE(none.loadFromFile(ulvo::String::FromUTF8(empty)));
    EXPECT_TRUE(none.points.empty());
}

TEST(TrackArchive, ProjectsStorePointsOnlyWhenTheyAreNotCalculatedAgain)
{
    for (const bool recalculate : {true, false})
    {
        Track track;
        track.params.alwaysRecalculate = recalculate;
        track.points = writtenPoints();
        // The track is written straight to a saving archive, as part of a project would be. Unlike
        // saveToFile, which stored the points of a track with the flag on, serialize with false
        // leaves out the data element when the points are recalculated.
        ulvo::ArchiveXml out(ulvo::Archive::kSaving);
        out.enterChild(L"track");
        track.serialize(out, false);
        out.leaveChild();
        ulvo::String text;
        out.toString(text, false);
        EXPECT_EQ(text.find(L"<data") == ulvo::String::npos, recalculate) << text.utf8_string();
    }
}

TEST(TrackArchive, LapOrModeTexts)
{
    struct Case
    {
        const wchar_t* text;
        std::int32_t value;
    };
    // Names match in any case, and plain numbers such as "12" and "-3" pass through. The text "-4"
    // is different: it gives -6, the value of "Undefined", while -4 itself comes from the name
    // MAINLAYER. An empty text gives 0, like "Lap".
    for (const Case c :
         {Case{L"All", -1}, Case{L"time", -2}, Case{L"MAINLAYER", -4}, Case{L"-4", -6}, Case{L"-3", -3},
          Case{L"12", 12}, Case{L"", 0}, Case{L"Lap", 0}, Case{L"Undefined", -6}})
        EXPECT_EQ(ryn::lapOrModeFromText(c.text), c.value) << ulvo::String(c.text).utf8_string();
    EXPECT_EQ(ryn::lapOrModeText(-5), L"View");
    EXPECT_EQ(ryn::lapOrModeText(3), L"3");
    // A number that has neither a name nor a meaning as a lap turns into an empty text.
    EXPECT_EQ(ryn::lapOrModeText(-9), L"");
}

// Makes a point whose distance is measured straight from the origin, not along the track: (30, 40)
// gets 50, however the points before it ran. The fields not set here keep their defaults.
TrackPoint at(double x, double y, double heading = 0.0)
{
    TrackPoint point;
    point.x = x;
    point.y = y;
    point.distance = std::hypot(x, y);
    point.heading = heading;
    return point;
}

TEST(TrackReduction, KeepsTheTurnsAndTheEnds)
{
    Track track;
    track.reducePoints();
    EXPECT_TRUE(track.points.empty());

    track.points = {at(0, 0)};
    track.reducePoints();
    EXPECT_EQ(track.points.size(), 2u) << "a lone point occurs twice";

    track.points = {at(0, 0), at(5, 0)};
    track.reducePoints();
    EXPECT_EQ(track.points.size(), 2u);

    // A straight keeps its ends only.
    track.points.clear();
    for (int i = 0; i <= 100; ++i)
        track.points.push_back(at(10.0 * i, 0.0));
    track.reducePoints();
    ASSERT_EQ(track.points.size(), 2u);
    EXPECT_EQ(track.points[1].x, 1000.0);

    // A corner keeps the point before the line leaves it; a change of heading keeps its point.
    track.points.clear();
    // The path has 21 points, 11 along x and 10 upwards. Four remain: the two ends, (10, 0), and
    // (100, 10), the one input point with y = 10. The corner (100, 0) is not among them, because
    // the candidate behind the anchor is kept and not the last point on the line.
    for (int i = 0; i <= 10; ++i)
        track.points.push_back(at(10.0 * i, 0.0));
    for (int i = 1; i <= 10; ++i)
        track.points.push_back(at(100.0, 10.0 * i));
    track.params.pointReductionDistance = 1.0;
    track.reducePoints();
    ASSERT_EQ(track.points.size(), 4u);
    EXPECT_EQ(track.points[1].x, 10.0) << "the candidate after the anchor is what survives";
    EXPECT_EQ(track.points[2].y, 10.0);
}

// leavesLineWithin answers for a point whose y is known only to within a bound: 1 for off the
// line, 0 for on it, -1 when the bound could tip the result and the exact leavesLine has to
// decide. The rule checked is that an answer of 0 or 1 holds for any y inside the bound.
TEST(TrackReduction, ALineTestOnABoundedYAnswersAsTheExactPointOrLeavesItOpen)
{
    using Reducer = ryn::TrackPointReducer;
    const TrackPoint anchor = at(3.0, 4.0), candidate = at(13.0, 4.5);
    const Reducer::Line line = Reducer::lineOf(anchor, candidate);
    struct Case
    {
        const char* name;
        TrackPoint point;
        double bound;
        int answer;
    };
    // The offset where the exact test turns.
    double low = 0.0, high = 3.0;
    for (int i = 0; i < 80; ++i)
        (Reducer::leavesLine(anchor, candidate, at(23.0, 5.0 + (low + high) / 2), 1.0) ? high : low) =
            (low + high) / 2;
    const TrackPoint exactlyOnTolerance = at(23.0, 5.0 + low);
    // At x = 20 the line is at 4.85, so y = 9 is far outside a tolerance of 1 and 4.9 is well
    // inside. With y = 6 and a bound of 2 the true y may be anywhere from 4 to 8, on either side
    // of the limit, so the answer stays open. A NaN stays open too.
    for (const Case& c :
         {Case{"far off", at(20.0, 9.0), 1e-6, 1}, Case{"near the line", at(20.0, 4.9), 1e-6, 0},
          Case{"on the tolerance", exactlyOnTolerance, 1e-6, -1},
          Case{"bound too wide", at(20.0, 6.0), 2.0, -1}, Case{"at the anchor", at(3.0, 4.0), 1e-6, -1},
          Case{"nan", at(20.0, NAN), 1e-6, -1}})
    {
        EXPECT_EQ(Reducer::leavesLineWithin(anchor, line, c.point, 1.0, c.bound), c.answer) << c.name;
        if (c.answer < 0)
            continue;
        // Both ends of the bound and its middle are tried, as the true y may lie at any of them.
        for (const double shift : {-c.bound, 0.0, c.bound})
        {
            TrackPoint exact = c.point;
            exact.y += shift;
            EXPECT_EQ(Reducer::leavesLine(anchor, candidate, exact, 1.0), c.answer == 1)
                << c.name << " " << shift;
        }
    }
    // Anchor and candidate coincide, so there is no direction to measure against, and even a
    // distant point counts as on the line.
    EXPECT_EQ(Reducer::leavesLineWithin(anchor, Reducer::lineOf(anchor, anchor), at(20.0, 9.0), 1.0, 1e-6), 0)
        << "a line of no length";
    // Many points around the line: every answer given is the exact point's.
    int decided = 0;
    for (int i = 0; i < 2000; ++i)
    {
        TrackPoint point = at(5.0 + 0.013 * i, 4.2 + 0.6 * std::sin(0.37 * i) + 0.5 * std::cos(0.011 * i));
        const double bound = 1e-7 * (1 + i % 5);
        const int answer = Reducer::leavesLineWithin(anchor, line, point, 0.25, bound);
        // Counts the answers that were not left open. Without the check after the loop, a reducer
        // that always said -1 would pass.
        decided += answer >= 0;
        // Moves y by minus one, zero or plus one bound in turn, so the exact test sees a point the
        // bound allows.
        point.y += (i % 3 - 1) * bound;
        if (answer >= 0)
        {
            EXPECT_EQ(Reducer::leavesLine(anchor, candidate, point, 0.25), answer == 1) << i;
        }
    }
    EXPECT_GT(decided, 1900) << "the bound decides nearly all";
}

TEST(TrackBounds, AFlatTrackHasAnAspectRatioOfOne)
{
    Track track;
    track.points = {at(0, 0), at(10, 0)};
    // With equal y values the height is 0 and cannot be divided by, so the ratio falls back to 1.
    // For a single point the width is 0 as well.
    track.updateBounds();
    EXPECT_EQ(track.aspectRatio, 1.0);
    track.points = {at(0, 0)};
    track.updateBounds();
    EXPECT_EQ(track.aspectRatio, 1.0);
}

TEST(TrackEquality, NamesParametersAndStoredPointsCount)
{
    Track a;
    Track b;
    b.points = writtenPoints();
    EXPECT_TRUE(a == b) << "points that are calculated again do not count";
    a.params.alwaysRecalculate = b.params.alwaysRecalculate = false;
    EXPECT_FALSE(a == b);
    a.points = writtenPoints();
    EXPECT_TRUE(a == b);
    a.points[1].z = std::nan("");
    b.points[1].z = std::nan("");
    EXPECT_FALSE(a == b) << "a NaN never compares equal";
    b = a;
    // Takes the NaN out of both tracks again, so the smoothing count is the one thing left that
    // can make them differ. The copies b = a further down do the same before the next change.
    b.points = a.points = writtenPoints();
    b.params.gpsSmoothSamples = 9;
    EXPECT_FALSE(a == b) << "smoothing changes the points";
    b = a;
    b.name = L"club";
    EXPECT_FALSE(a == b);
    b = a;
    b.customData = true;
    EXPECT_FALSE(a == b);
}

} // namespace
