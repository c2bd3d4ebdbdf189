#include "log_track.h"

#include "ulvo_archivexml.h"
#include "ulvo_memorystream.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{

using ryn::TrackSegment;
using ulvo::String;

constexpr double kTrackNaN = std::numeric_limits<double>::quiet_NaN();

struct StoredTrackListPair
{
    std::vector<TrackSegment> segments;
    std::vector<ryn::GpsWaypoint> waypoints;

    void serialize(ulvo::Archive& archive)
    {
        ryn::serializeTrackList(archive, L"segments", segments);
        ryn::serializeTrackList(archive, L"gps_waypoints", waypoints);
    }
};

String savedTrackListsXml(StoredTrackListPair lists)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"params");
    lists.serialize(out);
    out.leaveChild();
    String text;
    out.toString(text, false);
    return text;
}

StoredTrackListPair loadedTrackListsXml(const String& text)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    StoredTrackListPair lists;
    in.enterChild(L"params");
    lists.serialize(in);
    in.leaveChild();
    return lists;
}

std::vector<TrackSegment> loadedTrackSegments(const wchar_t* segmentsElement)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(String(L"<params>") + segmentsElement + L"</params>");
    std::vector<TrackSegment> segments{{L"stale"}};
    in.enterChild(L"params");
    ryn::serializeTrackList(in, L"segments", segments);
    in.leaveChild();
    return segments;
}

TEST(StoredTrackLists, XmlRoundTripKeepsEveryStoredField)
{
    StoredTrackListPair lists;
    lists.segments = {{L"Turn 1", 120.5, TrackSegment::LeftTurn, 99.0, 1},
                      {L"Back <Straight>", 350.0, TrackSegment::Straight}};
    lists.waypoints = {{L"Start", {0.25, -0.5, 12.0}}};
    const StoredTrackListPair back = loadedTrackListsXml(savedTrackListsXml(lists));
    EXPECT_EQ(back.segments, lists.segments);
    EXPECT_EQ(back.waypoints, lists.waypoints);
    // The editor's scratch is not stored.
    EXPECT_EQ(back.segments[0].workingDistance, 0.0);
    EXPECT_EQ(back.segments[0].workingFlag, 0);
}

TEST(StoredTrackLists, EmptyListsWriteNeitherLengthNorItems)
{
    const String text = savedTrackListsXml({});
    EXPECT_EQ(text.find(L"length"), String::npos) << text;
    EXPECT_EQ(text.find(L"item"), String::npos) << text;
    const StoredTrackListPair back = loadedTrackListsXml(text);
    EXPECT_TRUE(back.segments.empty());
    EXPECT_TRUE(back.waypoints.empty());
}

TEST(StoredTrackLists, TheItemsDecideTheSizeAndLengthOnlyReservesBoundedRoom)
{
    const std::vector<TrackSegment> three = loadedTrackSegments(
        L"<segments length=\"5\"><item name=\"a\"/><item name=\"b\"/><item name=\"c\"/></segments>");
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2].name, String("c"));
    EXPECT_GE(three.capacity(), 5u);
    // A longer list than usual still gets its room at once.
    EXPECT_GE(loadedTrackSegments(L"<segments length=\"3000\"><item/></segments>").capacity(), 3000u);
    // A hostile length reserves no more than the bound.
    const std::vector<TrackSegment> hostile =
        loadedTrackSegments(L"<segments length=\"4294967295\"><item/></segments>");
    EXPECT_EQ(hostile.size(), 1u);
    EXPECT_LE(hostile.capacity(), ulvo::Archive::kMaxSequenceReserve);
    // Fewer items than "length" is no error, more neither.
    EXPECT_EQ(loadedTrackSegments(L"<segments length=\"1\"><item/><item/></segments>").size(), 2u);
}

TEST(StoredTrackLists, AnItemThatFailsIsRemovedAndTheErrorPasses)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(L"<segments length=\"3\"><item name=\"a\" dist=\"10\"/><item name=\"b\" dist=\"far\"/>"
                  L"<item name=\"c\"/></segments>");
    std::vector<TrackSegment> segments;
    EXPECT_THROW(ryn::serializeTrackList(in, L"segments", segments), ulvo::BadStringConversion);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].name, String("a"));
    EXPECT_EQ(segments[0].startDistance, 10.0);
}

TEST(StoredTrackLists, PlainArchivesHoldTheCountAndRefuseOneTheBytesCannotHold)
{
    ulvo::TStdStringStream stream;
    {
        ulvo::Archive out(&stream, ulvo::Archive::kSaving);
        std::vector<ryn::GpsWaypoint> empty;
        out.serializeSequence(empty);
    }
    EXPECT_EQ(stream.str(), std::string(4, '\0'));

    // Three elements, each taking at least one byte, with three bytes left.
    const std::string fits = std::string("\x03\0\0\0", 4) + "abc";
    ulvo::TConstMemRefStream fitting(fits.data(), static_cast<int>(fits.size()));
    ulvo::Archive in(&fitting, ulvo::Archive::kLoading);
    std::vector<TrackSegment> segments;
    in.serializeSequence(segments);
    EXPECT_EQ(segments.size(), 3u);

    const std::string tooMany = std::string("\x04\0\0\0", 4) + "abc";
    ulvo::TConstMemRefStream shortStream(tooMany.data(), static_cast<int>(tooMany.size()));
    ulvo::Archive refusing(&shortStream, ulvo::Archive::kLoading);
    EXPECT_THROW(refusing.serializeSequence(segments), ulvo::ArchiveReadFailException);
}

TEST(TrackSegmentTypes, NamesAndLookupIgnoringCase)
{
    const auto& names = ryn::trackSegmentTypeNames();
    EXPECT_EQ(names.label(TrackSegment::Straight), String("Straight"));
    EXPECT_EQ(names.label(TrackSegment::LeftTurn), String("Left Turn"));
    EXPECT_EQ(names.label(TrackSegment::RightTurn), String("Right Turn"));
    EXPECT_EQ(names.label(static_cast<TrackSegment::Type>(3)), String());
    EXPECT_EQ(names.valueNoCase(L"left turn"), TrackSegment::LeftTurn);
    EXPECT_EQ(names.valueNoCase(L"RIGHT TURN"), TrackSegment::RightTurn);
    EXPECT_EQ(names.valueNoCase(L"Hairpin"), TrackSegment::Straight);
}

TEST(TrackSegmentEquality, NamesByCaseDistancesByValueWorkingMembersNot)
{
    const std::vector<TrackSegment> list{{L"Turn 1", 100.0, TrackSegment::LeftTurn}, {L"Straight 1", 300.0}};
    std::vector<TrackSegment> same = list;
    same[0].workingDistance = 5.0;
    same[1].workingFlag = 1;
    EXPECT_EQ(same, list);
    std::vector<TrackSegment> renamed = list;
    renamed[0].name = L"turn 1";
    EXPECT_NE(renamed, list);
    std::vector<TrackSegment> retyped = list;
    retyped[1].kind = TrackSegment::RightTurn;
    EXPECT_NE(retyped, list);
    std::vector<TrackSegment> withNaN = list;
    withNaN[1].startDistance = kTrackNaN;
    EXPECT_NE(withNaN, std::vector<TrackSegment>(withNaN));
}

ryn::TrackParams filledTrackParams()
{
    ryn::TrackParams params;
    params.source = L"/logs/a.ulvolog";
    params.latitudeChannel = L"GPS Latitude";
    params.segments = {{L"Turn 1", 100.0, TrackSegment::LeftTurn}};
    params.gpsWaypoints = {{L"Start", {0.1, 0.2, 3.0}}};
    params.gpsLapBeacons.beacons.resize(1);
    params.gpsUnits = ulvo::units::UnitID(L"deg", L"angle");
    return params;
}

TEST(TrackParamsEquality, EveryFieldThatChangesTheTrackCounts)
{
    using Change = std::function<void(ryn::TrackParams&)>;
    const struct
    {
        const char* key;
        Change change;
    } rows[] = {
        {"lap_or_mode", [](auto& p) { p.lapOrMode = 2; }},
        {"type", [](auto& p) { p.trackType = 0; }},
        {"is_g_sensor", [](auto& p) { p.isGSensor = false; }},
        {"yaw_g_channel", [](auto& p) { p.yawGChannel = L"Yaw"; }},
        {"speed_channel", [](auto& p) { p.speedChannel = L"Speed"; }},
        {"time_min", [](auto& p) { p.timeMin = ryn::TimeValue(1); }},
        {"time_max", [](auto& p) { p.timeMax = ryn::TimeValue(1); }},
        {"offset", [](auto& p) { p.offset = 0.5; }},
        {"multiplier", [](auto& p) { p.multiplier = 1.0; }},
        {"start_angle", [](auto& p) { p.startAngle = 0.1; }},
        {"inverted", [](auto& p) { p.inverted = true; }},
        {"use_gps_track_mapping", [](auto& p) { p.useGpsTrackMapping = false; }},
        {"use_average_offset", [](auto& p) { p.useAverageOffset = false; }},
        {"latitude_channel", [](auto& p) { p.latitudeChannel = L"gps latitude"; }},
        {"longitude_channel", [](auto& p) { p.longitudeChannel = L"Lon"; }},
        {"gps_valid_channel", [](auto& p) { p.gpsValidChannel = L"Fix"; }},
        {"altitude_channel", [](auto& p) { p.altitudeChannel = L"Alt"; }},
        {"source", [](auto& p) { p.source = L"/logs/b.ulvolog"; }},
        {"segments name", [](auto& p) { p.segments[0].name = L"Turn 2"; }},
        {"segments count", [](auto& p) { p.segments.emplace_back(); }},
        {"gps_waypoints", [](auto& p) { p.gpsWaypoints[0].geo.z = 4.0; }},
        {"line_width", [](auto& p) { p.lineWidth = 3.0; }},
        {"rotation", [](auto& p) { p.rotation = 90.0; }},
        {"always_recalculate", [](auto& p) { p.alwaysRecalculate = false; }},
        {"use_gps_position", [](auto& p) { p.useGpsPosition = false; }},
        {"units qualifier", [](auto& p) { p.gpsUnits.qualifier = L"dms"; }},
        {"gps_lap_beacons", [](auto& p) { p.gpsLapBeacons.beacons[0].isSplit = true; }},
        {"point_reduction_distance", [](auto& p) { p.pointReductionDistance = 2.0; }},
        {"point_reduction_angle_deg", [](auto& p) { p.pointReductionAngleDeg = 2.0; }},
        {"gps_error_rejection", [](auto& p) { p.gpsErrorRejection = true; }},
        {"gps_smoothing", [](auto& p) { p.gpsSmoothing = true; }},
        {"gps_smooth_samples", [](auto& p) { p.gpsSmoothSamples = 6; }},
    };
    const ryn::TrackParams base = filledTrackParams();
    EXPECT_EQ(base, filledTrackParams());
    for (const auto& row : rows)
    {
        ryn::TrackParams changed = base;
        row.change(changed);
        EXPECT_NE(changed, base) << row.key;
    }
    // The altitude mode follows from the channels; the segments' scratch is the editor's.
    ryn::TrackParams unchanged = base;
    unchanged.altitudeMode = 3;
    unchanged.segments[0].workingFlag = 1;
    EXPECT_EQ(unchanged, base);
}

TEST(TrackParamsEquality, ANaNMakesACopyUnequal)
{
    for (double ryn::TrackParams::*field :
         {&ryn::TrackParams::offset, &ryn::TrackParams::rotation, &ryn::TrackParams::pointReductionAngleDeg})
    {
        ryn::TrackParams params = filledTrackParams();
        params.*field = kTrackNaN;
        EXPECT_NE(params, ryn::TrackParams(params));
    }
    ryn::TrackParams waypoint = filledTrackParams();
    waypoint.gpsWaypoints[0].geo.y = kTrackNaN;
    EXPECT_NE(waypoint, ryn::TrackParams(waypoint));
}

TEST(TrackBounds, TheBoxHoldsTheOriginAndTakesANaN)
{
    ryn::Track track;
    track.points = {{10.0, 20.0, 1.0}, {-5.0, 30.0, 2.0}};
    track.updateBounds();
    EXPECT_EQ(track.bounds, (ryn::TrackBounds{-5.0, 0.0, 0.0, 10.0, 30.0, 2.0}));
    EXPECT_DOUBLE_EQ(track.aspectRatio, 15.0 / 30.0);

    ryn::TrackBounds box = track.bounds;
    box.add(kTrackNaN, 5.0, 1.0);
    EXPECT_TRUE(std::isnan(box.minX));
    EXPECT_TRUE(std::isnan(box.maxX));
    EXPECT_EQ(box.minY, 0.0);
    EXPECT_EQ(box.maxY, 30.0);
}

} // namespace
