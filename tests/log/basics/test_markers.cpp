/*
 * Exercises markers and the laps derived from them. A small shuffled log is sorted first, and the
 * sorted list then feeds computeMarkerLapTimes, which fills in lap and split times, and buildLaps,
 * which cuts the log's duration into lap records. Further tests check marker ordering, the XML
 * form of markers, the type name table and lap queries such as fastestLap, lapAt and range.
 * LapOrMode, one integer that holds either a lap index or a negative mode, is checked through its
 * text form.
 */
#include "log_laps.h"
#include "log_marker.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using ryn::LapOrMode;
using ryn::Marker;
using ryn::MarkerType;

namespace
{

// Marker times are in nanoseconds; this factor lets the tests speak in seconds.
constexpr std::int64_t kMarkerSecond = 1000000000;

Marker markerAt(double seconds, std::uint8_t beacon, bool split = false)
{
    Marker marker(MarkerType::Beacon, static_cast<std::int64_t>(seconds * kMarkerSecond));
    marker.beacon = beacon;
    marker.isSplit = split;
    return marker;
}

// One log's markers, deliberately out of order: lap beacon 1 at 10 s, 70 s and 131 s, a split
// before the first lap, a split at 40 s, another beacon at 80 s, a disabled lap marker at 100 s,
// a split after the last lap.
std::deque<Marker> shuffledLogMarkers()
{
    std::deque<Marker> markers = {markerAt(131, 1),      markerAt(5, 0, true),  markerAt(70, 1),
                                  markerAt(40, 0, true), markerAt(10, 1),       markerAt(80, 2),
                                  markerAt(100, 1),      markerAt(150, 0, true)};
    // Index 6 is the 100 s marker in this unsorted order, so the flag has to be cleared before
    // sorting moves it.
    markers[6].enabledLap = false;
    return markers;
}

// Sorted order is 5, 10, 40, 70, 80, 100, 131, 150 s. Both the lap time and lap building tests
// work on this order.
ryn::LogDataMarkerInfo sortedLogMarkers()
{
    ryn::LogDataMarkerInfo info;
    info.markers = shuffledLogMarkers();
    info.sort();
    return info;
}

Marker markerFromXml(const wchar_t* attributes)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(ulvo::String(L"<m ") + attributes + L"/>");
    in.enterChild(L"m");
    // The marker starts with values that differ from the defaults, so a test can tell a field the
    // load replaced from one it left alone.
    Marker marker(MarkerType::Hand, 99);
    marker.rtcDate = 7;
    marker.serialize(in);
    in.leaveChild();
    return marker;
}

// Takes the marker by value because serialize also loads and so needs an object it may modify.
ulvo::String markerXml(Marker marker)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"m");
    marker.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    // Drops whatever precedes the element, so callers can compare the element text exactly.
    return text.mid(text.find(L"<m"));
}

} // namespace

TEST(Markers, OrderComparesFieldsInTurn)
{
    const Marker base(MarkerType::Hand, 5);
    // Every entry starts equal to base and is then raised in one field, or in the group of flags
    // for index 3, so each of these must count in the ordering.
    std::vector<Marker> later(8, base);
    later[0].time = 6;
    later[1].type = MarkerType::Record;
    later[2].beacon = 1;
    later[3].visible = true;
    later[3].enabledLap = true;
    later[3].isSplit = true;
    later[4].rtcDate = 1;
    later[5].rtcTimeOfDay = 1;
    later[6].title = L"a";
    later[7].message = L"a";
    for (const Marker& marker : later)
    {
        EXPECT_TRUE(base < marker);
        EXPECT_FALSE(marker < base);
    }
    // The working integer and the identifier take no part in equality or ordering. Copying a
    // marker keeps its identifier, while building one from the same arguments gives a different
    // one.
    Marker copy = base;
    copy.workingInteger = 3;
    copy.identifier = ulvo::Uuid(true);
    EXPECT_TRUE(copy == base);
    EXPECT_FALSE(copy < base || base < copy);
    EXPECT_TRUE(Marker(base).identifier == base.identifier);
    EXPECT_FALSE(Marker(MarkerType::Hand, 5).identifier == base.identifier);
}

TEST(Markers, LapAndSplitTimes)
{
    ryn::LogDataMarkerInfo info = sortedLogMarkers();
    EXPECT_EQ(ryn::computeMarkerLapTimes(info.markers, 1), 131 * kMarkerSecond);
    std::vector<std::pair<std::int64_t, std::int64_t>> times;
    for (const Marker& marker : info.markers)
        times.emplace_back(marker.lapTime / kMarkerSecond, marker.splitTime / kMarkerSecond);
    // Pairs are lap and split seconds in sorted order. The split at 40 s counts from the lap at 10
    // s, giving 30; the lap at 70 s gives 60; the lap at 131 s skips the disabled marker and gives
    // 61; the split at 150 s gives 19. The split at 5 s and the first lap marker have no earlier
    // lap, so they stay 0.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{0, 0}, {0, 0}, {0, 30}, {60, 0},
                                                                         {0, 0}, {0, 0}, {61, 0}, {0, 19}};
    EXPECT_EQ(times, expected);
    std::deque<Marker> none;
    EXPECT_EQ(ryn::computeMarkerLapTimes(none, 1), 0);
}

TEST(Markers, ArchiveReadsDefaultsAndOldKeys)
{
    // A bare t is in microseconds, so 3 loads as 3000 ns. The missing type falls back to Beacon,
    // not to the Hand set beforehand, while the missing RTC date keeps its 7.
    const Marker typeless = markerFromXml(L"t=\"3\"");
    EXPECT_EQ(typeless.type, MarkerType::Beacon);
    EXPECT_EQ(typeless.time, 3000);
    EXPECT_EQ(typeless.rtcDate, 7);
    // The older key microsec is still read, in the same unit as a bare t: 2500 becomes 2500000 ns.
    const Marker old = markerFromXml(L"type=\"Hand\" microsec=\"2500\"");
    EXPECT_EQ(old.type, MarkerType::Hand);
    EXPECT_EQ(old.time, 2500000);
    const Marker full =
        markerFromXml(L"type=\"Overrun\" t=\"5ns\" beacon=\"0x20\" enabled_lap=\"0\" visible=\"0\" "
                      L"is_split=\"1\" rtc_jd=\"2460000\" rtc_ns=\"12\" title=\"T\" msg=\"M\"");
    EXPECT_EQ(full.type, MarkerType::Overrun);
    EXPECT_EQ(full.time, 5);
    EXPECT_EQ(full.beacon, 0x20);
    EXPECT_FALSE(full.enabledLap);
    EXPECT_FALSE(full.visible);
    EXPECT_TRUE(full.isSplit);
    EXPECT_EQ(full.rtcDate, 2460000);
    EXPECT_EQ(full.rtcTimeOfDay, 12);
    EXPECT_EQ(full.title, L"T");
    EXPECT_EQ(full.message, L"M");
    EXPECT_EQ(markerFromXml(L"type=\"Sideways\" t=\"1\"").type, MarkerType::Beacon);
}

TEST(Markers, ArchiveWritesOnlyWhatDiffersFromTheDefaults)
{
    // 2000 ns is a whole number of microseconds and is written as 2; the 1 ns below is not, so it
    // gets the ns suffix.
    EXPECT_EQ(markerXml(Marker(MarkerType::Power, 2000)), L"<m type=\"Power\" t=\"2\"/>");
    // 42 has no entry in the name table, so the type is written as empty text. The RTC date and
    // time go out together: a nonzero time also writes the zero date.
    Marker marker(static_cast<MarkerType>(42), 1);
    marker.enabledLap = false;
    marker.beacon = 3;
    marker.title = L"x";
    marker.rtcTimeOfDay = 4;
    EXPECT_EQ(
        markerXml(marker),
        L"<m type=\"\" t=\"1ns\" beacon=\"3\" enabled_lap=\"0\" title=\"x\" rtc_jd=\"0\" rtc_ns=\"4\"/>");
}

TEST(Markers, ListsRoundTripThroughTheArchive)
{
    ryn::LogDataMarkerInfo info = sortedLogMarkers();
    // Angle brackets in the title only survive the trip if the archive escapes them.
    info.markers[2].title = L"Split <1>";
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"markers");
    info.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"markers");
    ryn::LogDataMarkerInfo back;
    back.serialize(in);
    in.leaveChild();
    // The sizes must match before std::equal runs, since it reads as many elements from the second
    // list as the first one has.
    ASSERT_EQ(back.markers.size(), info.markers.size());
    EXPECT_TRUE(std::equal(back.markers.begin(), back.markers.end(), info.markers.begin()));
}

TEST(Markers, TypeNameTable)
{
    const auto& names = ryn::markerTypeNames();
    EXPECT_EQ(names.nameOf(MarkerType::OverrunReset), L"OverrunReset");
    EXPECT_EQ(names.valueOf(L"Looped"), MarkerType::Looped);
    // Starts true so that the false below proves the failed lookup wrote it. Lookup is
    // case-sensitive and yields Undefined on a miss.
    bool found = true;
    EXPECT_EQ(names.valueOf(L"looped", &found), MarkerType::Undefined);
    EXPECT_FALSE(found);
    EXPECT_EQ(names.entries().size(), 9u);
}

TEST(Laps, BuiltFromTheSortedMarkers)
{
    const ryn::LogDataMarkerInfo info = sortedLogMarkers();
    ryn::LogDataSourceInfo source;
    source.duration = 200 * kMarkerSecond;
    source.lapBeacon = 1;
    ryn::LogDataLapInfo laps;
    ryn::buildLaps(info.markers, source, laps);
    ASSERT_EQ(laps.laps.size(), 4u);
    // Three enabled markers with beacon 1 cut the 200 s log into four laps; the parts before the
    // first and after the last marker count as laps too.
    const std::pair<std::int64_t, std::int64_t> ranges[] = {{0, 10}, {10, 70}, {70, 131}, {131, 200}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(laps.laps[i].start, ranges[i].first * kMarkerSecond);
        EXPECT_EQ(laps.laps[i].end, ranges[i].second * kMarkerSecond);
        EXPECT_EQ(laps.laps[i].length, laps.laps[i].end - laps.laps[i].start);
    }
    EXPECT_EQ(laps.laps[0].splits, std::vector<std::int64_t>{5 * kMarkerSecond});
    EXPECT_EQ(laps.laps[1].splits, std::vector<std::int64_t>{40 * kMarkerSecond});
    // The marker with the other beacon at 80 s acts as a split, the disabled one at 100 s does
    // not, and the split at 150 s is not recorded in the last lap.
    EXPECT_EQ(laps.laps[2].splits, std::vector<std::int64_t>{80 * kMarkerSecond});
    EXPECT_TRUE(laps.laps[3].splits.empty());
    // The laps last 10, 60, 61 and 69 s. The first is the shortest but is not a candidate, so
    // index 1 wins.
    EXPECT_EQ(laps.fastestLap(), 1);
    // Times outside the log clamp to the first or last lap, and a time on a boundary belongs to
    // the lap that starts there.
    EXPECT_EQ(laps.lapAt(-5), 0);
    EXPECT_EQ(laps.lapAt(70 * kMarkerSecond), 2);
    EXPECT_EQ(laps.lapAt(500 * kMarkerSecond), 3);
    // -1 selects the whole log; other negative values and an index past the end give an empty
    // range.
    EXPECT_EQ(laps.range(-1), ryn::TimeRange(0, 200 * kMarkerSecond));
    EXPECT_EQ(laps.range(-2), ryn::TimeRange(0, 0));
    EXPECT_EQ(laps.range(4), ryn::TimeRange(0, 0));
}

TEST(Laps, WithoutMarkersOneLapAndNoFastest)
{
    ryn::LogDataSourceInfo source;
    source.duration = -30;
    ryn::LogDataLapInfo laps;
    ryn::buildLaps({}, source, laps);
    ASSERT_EQ(laps.laps.size(), 1u);
    EXPECT_EQ(laps.fastestLap(), -1);
    // The negative duration still makes one lap, and its range comes back with the smaller bound
    // first.
    EXPECT_EQ(laps.range(0), ryn::TimeRange(-30, 0));
    EXPECT_EQ(ryn::LogDataLapInfo().lapAt(5), -1);
}

TEST(Laps, FastestSkipsFirstAndLastAndTakesTheEarlierTie)
{
    ryn::LogDataLapInfo laps;
    // The 10 at the end is the last lap and is skipped; of the two 70s the lower index is taken.
    for (const std::int64_t length : {100, 70, 70, 10})
    {
        ryn::LapRecord lap;
        lap.length = length;
        laps.laps.push_back(lap);
    }
    EXPECT_EQ(laps.fastestLap(), 1);
}

TEST(Laps, SplitSegments)
{
    ryn::LapRecord plain;
    plain.start = 10;
    plain.end = 50;
    plain.length = 40;
    EXPECT_TRUE(plain.hasSegment(0));
    EXPECT_FALSE(plain.hasSegment(1));
    EXPECT_EQ(plain.segmentRange(0), ryn::TimeRange(10, 50));
    EXPECT_EQ(plain.segmentDuration(0), 40);
    ryn::LapRecord split = plain;
    split.splits = {20, 35};
    // Two splits cut the lap into three segments; an index past the last gives a zero range and a
    // zero duration instead of failing.
    const ryn::TimeRange ranges[] = {{10, 20}, {20, 35}, {35, 50}, {0, 0}};
    const std::int64_t durations[] = {10, 15, 15, 0};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(split.hasSegment(i), i < 3);
        EXPECT_EQ(split.segmentRange(i), ranges[i]);
        EXPECT_EQ(split.segmentDuration(i), durations[i]);
    }
}

TEST(Laps, LapOrModeTextForm)
{
    // Not every negative number is taken literally: "-2" stays -2, but "-4" becomes -6, the
    // undefined mode. Text that is neither a number nor a mode name, such as "Lap 3", reads as lap
    // 0.
    const std::pair<const wchar_t*, std::int32_t> cases[] = {
        {L"All", -1}, {L"-2", -2}, {L"-4", -6}, {L"7", 7}, {L"Lap 3", 0}, {L"", 0}, {L"View", -5},
    };
    for (const auto& [text, value] : cases)
    {
        ulvo::ArchiveXml in(ulvo::Archive::kLoading);
        in.fromString(ulvo::String(L"<v lap=\"") + text + L"\"/>");
        in.enterChild(L"v");
        LapOrMode lap(99);
        lap.serialize(in, L"lap");
        in.leaveChild();
        EXPECT_EQ(lap.value(), value) << text;
    }
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"v");
    LapOrMode view(LapOrMode::kView);
    view.serialize(out, L"lap_or_mode");
    LapOrMode lap(12);
    lap.serialize(out, L"lap");
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    EXPECT_NE(text.find(L"lap_or_mode=\"View\" lap=\"12\""), ulvo::String::npos);
    EXPECT_EQ(LapOrMode::defaultSelection().value(), -1);
    // A lap index is not a mode, so asking 3 for its mode gives kUndefined.
    EXPECT_EQ(LapOrMode(3).modeOrUndefined(), LapOrMode::kUndefined);
    EXPECT_TRUE(LapOrMode(LapOrMode::kUndefined).isUndefined());
    EXPECT_EQ(LapOrMode::names().defaultValue(), LapOrMode::kMainLayer);
}
