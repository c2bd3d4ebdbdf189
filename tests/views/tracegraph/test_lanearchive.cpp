/*
 * Checks that one call, serializeLaneValues(), both writes a lane's settings and proportion to XML
 * and reads them back, the archive's mode choosing the direction. Saving enters a lane element,
 * writes the values and turns the archive into text; loading has to parse the text before it can
 * enter the same element. loadLane() does the loading half for hand-written XML, which shows what
 * absent, non-finite and non-positive values turn into.
 */
#include "tracegraph_lanearchive.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

namespace
{

struct LoadedLane
{
    ryn::LogLaneSettings settings;
    double proportion = 1.0;
};

LoadedLane loadLane(const wchar_t* xml)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"lane");
    LoadedLane lane;
    ryn::serializeLaneValues(in, lane.settings, lane.proportion);
    in.leaveChild();
    return lane;
}

TEST(LaneArchive, ValuesRoundTripInTheirOrder)
{
    ryn::LogLaneSettings settings;
    settings.vzoom = 0.25;
    settings.voffset = 0.75;
    settings.showLegend = false;
    settings.showDeltaLegend = true;
    settings.multiAxis = false;
    settings.autoMinMax = false;
    settings.userMin = -3.5;
    settings.userMax = 12.0;
    double proportion = 2.5;
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"lane");
    ryn::serializeLaneValues(out, settings, proportion);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    // Where the names stand in the text shows the order of writing.
    EXPECT_LT(text.find(L"layout_proportion"), text.find(L"vzoom")) << text;
    EXPECT_LT(text.find(L"auto_minmax"), text.find(L"user_minimum")) << text;

    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"lane");
    ryn::LogLaneSettings back;
    double backProportion = 1.0;
    ryn::serializeLaneValues(in, back, backProportion);
    // 2.5, 0.25 and the other numbers here are exact in binary, so plain equality can be asked
    // for.
    EXPECT_EQ(backProportion, 2.5);
    EXPECT_EQ(back.vzoom, 0.25);
    EXPECT_EQ(back.voffset, 0.75);
    EXPECT_FALSE(back.showLegend);
    // Not set before saving, so its default has to survive the trip.
    EXPECT_TRUE(back.showLayerLegend);
    EXPECT_TRUE(back.showDeltaLegend);
    EXPECT_FALSE(back.multiAxis);
    EXPECT_FALSE(back.autoMinMax);
    EXPECT_EQ(back.userMin, -3.5);
    EXPECT_EQ(back.userMax, 12.0);
}

TEST(LaneArchive, HostileValuesReadAsDefaultsAndAbsentOnesKeepTheField)
{
    const LoadedLane missing = loadLane(L"<lane show_legend=\"0\"/>");
    EXPECT_EQ(missing.settings.vzoom, 1.0);
    EXPECT_EQ(missing.proportion, 1.0);
    EXPECT_FALSE(missing.settings.showLegend);
    // Neither an infinity nor NaN may reach vzoom or voffset. The proportion also has to be above
    // 0: 0, -4 and NaN read as 1.
    const wchar_t* hostile[] = {
        L"<lane vzoom=\"nan\" voffset=\"inf\" layout_proportion=\"0\"/>",
        L"<lane vzoom=\"-inf\" voffset=\"nan\" layout_proportion=\"-4\"/>",
        L"<lane vzoom=\"inf\" voffset=\"-inf\" layout_proportion=\"nan\"/>",
    };
    for (const wchar_t* xml : hostile)
    {
        const LoadedLane lane = loadLane(xml);
        EXPECT_EQ(lane.settings.vzoom, 1.0) << xml;
        EXPECT_EQ(lane.settings.voffset, 0.0) << xml;
        EXPECT_EQ(lane.proportion, 1.0) << xml;
    }
}

} // namespace
