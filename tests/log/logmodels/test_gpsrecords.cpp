/*
 * Checks GPS lap beacons and waypoints as plain records: how a beacon takes its range and window
 * from its set, what counts as equal, how text is accepted by the setters, and how archives are
 * read back. Two helpers wrap saving and loading in a "track" element and take the record's
 * serialize call as a function, so both record types use the same path. The loading tests often
 * start from a filled object, to show what the archive replaces and what it leaves.
 */
#include "log_gpsrecords.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

ulvo::String savedGpsXml(const std::function<void(ulvo::Archive&)>& write)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"track");
    write(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    return text;
}

// The text needs "track" as its outer element. If read throws, leaveChild is skipped and the
// exception goes on to the caller, which the test with the unreadable item relies on.
void loadGpsXml(const ulvo::String& text, const std::function<void(ulvo::Archive&)>& read)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"track");
    read(in);
    in.leaveChild();
}

// The height is always 12.5, and range and window keep their defaults of 50 m and 1 s with their
// enabled flags unset.
ryn::GpsLapBeacon beaconNear(double lon, double lat, bool split)
{
    ryn::GpsLapBeacon beacon;
    beacon.geo = {lon, lat, 12.5};
    beacon.isSplit = split;
    return beacon;
}

TEST(GpsLapBeaconsTest, BeaconAtResolvesRangeAndWindowFromTheSet)
{
    ryn::GpsLapBeacons set;
    set.rangeMetres = 80.0;
    set.window = ryn::TimeValue(3000000000);
    ryn::GpsLapBeacon own = beaconNear(0.1, 0.2, true);
    own.rangeMetres = 10.0;
    own.window = ryn::TimeValue(500);
    // Both copies carry their own 10 m and 500 ns, but only the second has the flags on. The first
    // therefore takes 80 m and 3 s from the set, while the rest of it stays its own.
    set.beacons = {own, own};
    set.beacons[1].rangeMetresEnabled = true;
    set.beacons[1].windowEnabled = true;

    const ryn::GpsLapBeacon first = set.beaconAt(0);
    EXPECT_EQ(first.rangeMetres, 80.0);
    EXPECT_EQ(first.window, ryn::TimeValue(3000000000));
    EXPECT_EQ(first.geo, own.geo);
    EXPECT_TRUE(first.isSplit);
    const ryn::GpsLapBeacon second = set.beaconAt(1);
    EXPECT_EQ(second.rangeMetres, 10.0);
    EXPECT_EQ(second.window, ryn::TimeValue(500));

    // Past the end: the default beacon, not resolved against the set.
    for (const std::size_t index : {std::size_t(2), std::size_t(-1)})
    {
        EXPECT_EQ(set.beaconAt(index), ryn::GpsLapBeacon()) << index;
        EXPECT_EQ(set.beaconAt(index).rangeMetres, 50.0);
        EXPECT_EQ(set.beaconAt(index).window, ryn::TimeValue(1000000000));
    }
}

TEST(GpsLapBeaconsTest, EveryFieldTakesPartInEquality)
{
    ryn::GpsLapBeacons a;
    a.latitudeChannel = L"GPS Lat";
    a.beacons = {beaconNear(0.1, 0.2, false), beaconNear(0.3, 0.4, true)};
    // Each entry changes one thing on a fresh copy, so a failure names the field that the
    // comparison leaves out. The channel name with one space added shows that names are compared
    // exactly.
    const std::function<void(ryn::GpsLapBeacons&)> changes[] = {
        [](ryn::GpsLapBeacons& s) { s.beacons[1].windowEnabled = true; },
        [](ryn::GpsLapBeacons& s) { s.beacons[0].rangeMetresEnabled = true; },
        [](ryn::GpsLapBeacons& s) { s.beacons[0].isSplit = true; },
        [](ryn::GpsLapBeacons& s) { s.beacons[1].geo.z = 13.0; },
        [](ryn::GpsLapBeacons& s) { s.beacons.pop_back(); },
        [](ryn::GpsLapBeacons& s) { s.latitudeChannel = L"GPS Lat "; },
        [](ryn::GpsLapBeacons& s) { s.longitudeChannel = L"x"; },
        [](ryn::GpsLapBeacons& s) { s.window = ryn::TimeValue(1); },
        [](ryn::GpsLapBeacons& s) { s.rangeMetres = 51.0; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i)
    {
        ryn::GpsLapBeacons b = a;
        ASSERT_EQ(a, b);
        changes[i](b);
        EXPECT_NE(a, b) << "change " << i;
    }
    ryn::GpsLapBeacons withNaN = a;
    withNaN.beacons[0].geo.x = NAN;
    // NaN is unequal to itself, so even an exact copy differs. Code that compares records to
    // detect changes will see one every time here.
    EXPECT_NE(withNaN, ryn::GpsLapBeacons(withNaN));
}

TEST(GpsLapBeaconsTest, ThreeBeaconsRoundTripInOrder)
{
    ryn::GpsLapBeacons set;
    set.latitudeChannel = L"GPS Latitude";
    set.longitudeChannel = L"GPS Longitude";
    set.rangeMetres = 25.0;
    set.window = ryn::TimeValue(2500000000);
    set.beacons = {beaconNear(-0.1, 0.9, false), beaconNear(0.2, 0.8, true), beaconNear(0.3, -0.7, false)};
    set.beacons[2].rangeMetres = 7.25;
    set.beacons[2].rangeMetresEnabled = true;
    set.beacons[1].window = ryn::TimeValue(1500);
    set.beacons[1].windowEnabled = true;

    const ulvo::String text = savedGpsXml([&](ulvo::Archive& a) { set.serialize(a); });
    EXPECT_NE(text.find(L"length=\"3\""), ulvo::String::npos) << text;
    EXPECT_NE(text.find(L"lat=\"GPS Latitude\""), ulvo::String::npos) << text;

    ryn::GpsLapBeacons back;
    // The five beacons already there must go; were they kept, the three loaded ones would not make
    // an equal set.
    back.beacons.resize(5);
    loadGpsXml(text, [&](ulvo::Archive& a) { back.serialize(a); });
    EXPECT_EQ(back, set);
}

TEST(GpsLapBeaconsTest, EmptyListWritesABareBeaconsElement)
{
    ryn::GpsLapBeacons set;
    const ulvo::String text = savedGpsXml([&](ulvo::Archive& a) { set.serialize(a); });
    EXPECT_NE(text.find(L"<beacons/>"), ulvo::String::npos) << text;
    EXPECT_EQ(text.find(L"length"), ulvo::String::npos) << text;
    EXPECT_EQ(text.find(L"item"), ulvo::String::npos) << text;

    ryn::GpsLapBeacons back;
    // Loading an element without items must still clear the list and not leave the two old
    // beacons.
    back.beacons.resize(2);
    loadGpsXml(text, [&](ulvo::Archive& a) { back.serialize(a); });
    EXPECT_TRUE(back.beacons.empty());
}

// The stored count only reserves: a hostile one must neither allocate its word's worth nor decide
// the size.
TEST(GpsLapBeaconsTest, StoredLengthNeitherReservesItsWordNorDecidesTheSize)
{
    const ulvo::String item = L"<item is_split=\"1\"><geo lon=\"1\" lat=\"2\" h=\"3\"/></item>";
    // One count is far too high (2^32 - 1) and one too low, and both texts hold three items. The
    // size must be 3 each time, and the capacity may not pass 4096.
    for (const wchar_t* length : {L"4294967295", L"1"})
    {
        const ulvo::String text = ulvo::String(L"<track><beacons length=\"") + length + L"\">" + item + item +
                                  item + L"</beacons></track>";
        ryn::GpsLapBeacons back;
        loadGpsXml(text, [&](ulvo::Archive& a) { back.serialize(a); });
        ASSERT_EQ(back.beacons.size(), 3u) << ulvo::String(length);
        EXPECT_LE(back.beacons.capacity(), 4096u);
        EXPECT_TRUE(back.beacons[2].isSplit);
        EXPECT_EQ(back.beacons[2].geo, (ulvo::GeoPointZ{1, 2, 3}));
    }
}

TEST(GpsLapBeaconsTest, UnreadableItemIsDroppedAndTheErrorPassesOn)
{
    // The first item reads as 5 µs, stored as 5000 ns. The second has an unknown unit, so loading
    // throws, but the beacon read before it stays and no half-read one is left behind it.
    const ulvo::String text = L"<track><beacons length=\"2\"><item range_us=\"5\"/>"
                              L"<item range_us=\"5zs\"/></beacons></track>";
    ryn::GpsLapBeacons back;
    EXPECT_ANY_THROW(loadGpsXml(text, [&](ulvo::Archive& a) { back.serialize(a); }));
    ASSERT_EQ(back.beacons.size(), 1u);
    EXPECT_EQ(back.beacons[0].window, ryn::TimeValue(5000));
}

TEST(GpsWaypointTest, ArchiveKeepsNameAndPositionAndAMissingGeoLeavesThePoint)
{
    ryn::GpsWaypoint waypoint{L"Start line", {-0.0123, 0.9, 101.5}};
    const ulvo::String text = savedGpsXml([&](ulvo::Archive& a) { waypoint.serialize(a); });
    ryn::GpsWaypoint back;
    loadGpsXml(text, [&](ulvo::Archive& a) { back.serialize(a); });
    EXPECT_EQ(back, waypoint);

    // The text has a name but no geo element, so the name is replaced and the point 1, 2, 3 stays.
    ryn::GpsWaypoint kept{L"", {1, 2, 3}};
    loadGpsXml(L"<track name=\"T1\"/>", [&](ulvo::Archive& a) { kept.serialize(a); });
    EXPECT_EQ(kept, (ryn::GpsWaypoint{L"T1", {1, 2, 3}}));
}

TEST(GpsWaypointTest, SettersTakeOnlyTextThatReads)
{
    ryn::GpsWaypoint waypoint{L"A", {0.1, 0.2, 3.0}};
    const ryn::GpsWaypoint before = waypoint;
    EXPECT_FALSE(ryn::SetLatitude(waypoint, L"north-ish"));
    // An E does not fit a latitude, nor an N a longitude. A refused text must leave the waypoint
    // exactly as it was.
    EXPECT_FALSE(ryn::SetLatitude(waypoint, L"51 30 0 E"));
    EXPECT_FALSE(ryn::SetLongitude(waypoint, L"51 30 0 N"));
    EXPECT_FALSE(ryn::SetElevation(waypoint, L"twelve"));
    EXPECT_FALSE(ryn::SetElevation(waypoint, L""));
    EXPECT_EQ(waypoint, before);

    EXPECT_TRUE(ryn::SetLatitude(waypoint, L"51 30 0 S"));
    // Positions are held in radians with latitude in y and longitude in x. 51 degrees 30 minutes
    // south is -51.5 degrees, about -0.899.
    EXPECT_NEAR(waypoint.geo.y, -51.5 * M_PI / 180, 1e-15);
    EXPECT_TRUE(ryn::SetLongitude(waypoint, L"-1.5"));
    EXPECT_NEAR(waypoint.geo.x, -1.5 * M_PI / 180, 1e-15);
    EXPECT_TRUE(ryn::SetElevation(waypoint, L"-4.25"));
    EXPECT_EQ(waypoint.geo.z, -4.25);
    EXPECT_TRUE(ryn::SetName(waypoint, L""));
    EXPECT_TRUE(waypoint.name.empty());
}

} // namespace
