/*
 * Checks a set of marker kinds held as bit flags in two ways: converted to comma-separated names
 * and back, and applied to single markers. Both tests run mostly from tables, one row per input
 * with its expected result. Each marker row asks accepts and markerFilterRejects the same
 * question, so the two must stay exact opposites.
 */
#include "views_markerfilter.h"

#include <gtest/gtest.h>

namespace
{

using ryn::Marker;
using ryn::MarkerType;

// With split set, the beacon counts as a split even if its code is the lap code.
Marker filterBeacon(std::uint8_t code, bool split = false)
{
    Marker marker(MarkerType::Beacon, 0);
    marker.beacon = code;
    marker.isSplit = split;
    return marker;
}

TEST(MarkerFilterText, WritesNamesInBitOrderAndReadsOnlyExactNames)
{
    EXPECT_EQ(ryn::markerFilterToText(1 | 4 | 512), L"beacons,splits,overrun_reset");
    EXPECT_EQ(ryn::markerFilterFromText(L"beacons,splits,overrun_reset"), 517u);
    EXPECT_EQ(ryn::markerFilterToText(1 | 2 | 512), L"beacons,laps,overrun_reset");
    EXPECT_EQ(ryn::markerFilterToText(0), L"");
    // Bit 1024 has no name and leaves no trace in the text.
    EXPECT_EQ(ryn::markerFilterToText(ryn::kMarkerFilterAll | 1024),
              ryn::markerFilterToText(ryn::kMarkerFilterAll));

    // Reading drops a name it does not know and goes on with the rest: "laps,LAPS,,power,nothing"
    // gives 2 | 8 = 10. Case matters and spaces are not trimmed, so " laps" gives 0.
    const struct
    {
        const wchar_t* text;
        ryn::MarkerFilterFlags flags;
    } cases[] = {
        {L"", 0},
        {L"Beacons,laps", 2},
        {L"laps,LAPS,,power,nothing", 2 | 8},
        {L" laps", 0},
        {L"overrun_reset,overrun", 256 | 512},
        {L",,,", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ryn::markerFilterFromText(c.text), c.flags) << ulvo::String(c.text);

    // Every set of named bits comes back from its text.
    for (ryn::MarkerFilterFlags flags = 0; flags <= ryn::kMarkerFilterAll; flags += 37)
        EXPECT_EQ(ryn::markerFilterFromText(ryn::markerFilterToText(flags)), flags);
    EXPECT_EQ(ryn::markerFilterNames().size(), 10u);
    EXPECT_EQ(ryn::markerFilterNames().count(L"Laps"), 0u);
}

TEST(MarkerFilterTest, TakesTheKindsOfTheSetBits)
{
    const Marker power(MarkerType::Power, 0);
    const Marker custom(MarkerType::Custom, 0);
    const Marker undefined(MarkerType::Undefined, 0);
    // An empty set means no filtering and shows even an undefined marker, while the full set
    // rejects that marker. A beacon is a lap when its code equals the third argument of accepts,
    // here 1, and a split when the code differs or isSplit is set. So code 3 passes
    // kMarkerFilterSplits, and code 1 without the flag does not.
    const struct
    {
        ryn::MarkerFilterFlags flags;
        Marker marker;
        bool shown;
    } cases[] = {
        {0, filterBeacon(1), true},
        {0, power, true},
        {0, undefined, true},
        {ryn::kMarkerFilterLaps, filterBeacon(1), true},
        {ryn::kMarkerFilterLaps, filterBeacon(2), false},
        {ryn::kMarkerFilterLaps, power, false},
        {ryn::kMarkerFilterLaps | ryn::kMarkerFilterSplits, filterBeacon(2), true},
        {ryn::kMarkerFilterSplits, filterBeacon(1, true), true},
        {ryn::kMarkerFilterSplits, filterBeacon(1), false},
        {ryn::kMarkerFilterSplits, filterBeacon(3), true},
        {ryn::kMarkerFilterBeacons, filterBeacon(9), true},
        {ryn::kMarkerFilterBeacons, custom, false},
        {ryn::kMarkerFilterCustom, custom, true},
        {ryn::kMarkerFilterOverrunReset, Marker(MarkerType::OverrunReset, 0), true},
        {ryn::kMarkerFilterOverrun, Marker(MarkerType::OverrunReset, 0), false},
        {ryn::kMarkerFilterAll, undefined, false},
        // Unnamed bits make a set that takes nothing.
        {1024, filterBeacon(1), false},
        {1024, power, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ryn::MarkerFilter::accepts(c.flags, c.marker, 1), c.shown)
            << c.flags << " type " << int(c.marker.type) << " beacon " << int(c.marker.beacon);
        EXPECT_EQ(ryn::markerFilterRejects(c.flags, c.marker, 1), !c.shown);
    }
}

} // namespace
