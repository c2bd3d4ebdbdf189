/*
 * Fills the waypoint and segment tables with a few literal rows and checks what they give back:
 * cell and header texts, search results, sort orders and the signals sent on changes. Sorting goes
 * through one helper that serves both tables, because it needs only their common sort interface.
 * The segment tests share a fixture that records inserted row ranges and counts change signals, so
 * they can compare the stored rows with what was announced. Edits go through free functions that
 * take a table, a row and a text, called directly or bound to a row by a setter object.
 */
#include "track_segmenttable.h"
#include "track_waypointtable.h"

#include "ulvo_modelrowmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using ryn::GpsWaypoint;
using ryn::TrackSegment;
using ulvo::ModelIndex;
using ulvo::String;

// Waypoints hold their coordinates in radians, so test values written in degrees are multiplied by
// this: 48.5 degrees becomes about 0.8465.
constexpr double kWaypointDegree = M_PI / 180.0;

// The map starts as 0 to rows - 1, so after the sort the entry at position i is the table row
// shown there. The caller passes the row count and has to keep it equal to the table's.
std::vector<int> sortedTrackTableRows(ulvo::ModelSortPolicy& table, int rows, int column,
                                      ulvo::ModelSortMode mode)
{
    ulvo::ModelRowMap map;
    for (int row = 0; row < rows; ++row)
        map.push_back(row);
    table.sort(nullptr, map, column, mode);
    return std::vector<int>(map.begin(), map.end());
}

TEST(GpsWaypointTable, FindsByNameWithOrWithoutCase)
{
    ryn::GpsWaypointTable table;
    EXPECT_FALSE(table.find(L"start", ulvo::RoleText, false).isValid());
    table.append(GpsWaypoint{L"Pit", {}});
    table.append(GpsWaypoint{L"Start", {}});
    for (const int role : {ulvo::RoleText, ulvo::RoleToolTip})
    {
        const ModelIndex found = table.find(L"start", role, false);
        EXPECT_EQ(found.row(), 1) << role;
        EXPECT_EQ(found.column(), 0) << role;
        EXPECT_FALSE(table.find(L"start", role, true).isValid()) << role;
        EXPECT_EQ(table.find(L"Start", role, true).row(), 1) << role;
    }
    // Other roles have no text, and a longer text is no match.
    EXPECT_FALSE(table.find(L"Start", ulvo::RoleDisplayValue, false).isValid());
    EXPECT_FALSE(table.find(L"Start ", ulvo::RoleText, false).isValid());
}

TEST(GpsWaypointTable, SortsByTextIgnoringCaseNotByValue)
{
    ryn::GpsWaypointTable table;
    EXPECT_TRUE(sortedTrackTableRows(table, 0, 0, ulvo::ModelSortMode::Ascending).empty());
    // A sort that minded case would put "alpha" last and give 0, 2, 1.
    table.append(GpsWaypoint{L"Beta", {0.0, 0.0, 9.0}});
    table.append(GpsWaypoint{L"alpha", {0.0, 0.0, 10.0}});
    // As numbers, the elevations 9, 10 and -1 would sort to 2, 0, 1, which differs from the order
    // by text checked below.
    table.append(GpsWaypoint{L"Gamma", {0.0, 0.0, -1.0}});
    EXPECT_EQ(sortedTrackTableRows(table, 3, 0, ulvo::ModelSortMode::Ascending), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(sortedTrackTableRows(table, 3, 0, ulvo::ModelSortMode::Descending),
              (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(sortedTrackTableRows(table, 3, 0, ulvo::ModelSortMode::None), (std::vector<int>{0, 1, 2}));
    // Elevations by their texts: "-1" before "10" before "9".
    EXPECT_EQ(sortedTrackTableRows(table, 3, 3, ulvo::ModelSortMode::Ascending), (std::vector<int>{2, 1, 0}));
}

TEST(GpsWaypointTable, CoordinatesReadAsDegreesMinutesAndSeconds)
{
    ryn::GpsWaypointTable table;
    // The position is longitude, latitude, elevation, while the columns show latitude before
    // longitude. The sum 2 + 20/60 + 30.6/3600 has to come back as 2 degrees, 20 minutes and 30.60
    // seconds.
    table.append(GpsWaypoint{
        L"North east", {(2.0 + 20.0 / 60 + 30.6 / 3600) * kWaypointDegree, 48.5 * kWaypointDegree, 35.0}});
    // Negative angles lose their sign to the letters S and W, so -70.25 reads as 70 degrees 15
    // minutes W. The elevation keeps its minus.
    table.append(
        GpsWaypoint{L"South west", {-70.25 * kWaypointDegree, -(33.0 + 1.0 / 3600) * kWaypointDegree, -2.5}});
    table.append(GpsWaypoint{});
    const wchar_t* cells[3][3] = {{L"48\u00B0 30'00.00\" N", L"2\u00B0 20'30.60\" E", L"35"},
                                  {L"33\u00B0 0'01.00\" S", L"70\u00B0 15'00.00\" W", L"-2.5"},
                                  {L"0\u00B0 0'00.00\" N", L"0\u00B0 0'00.00\" E", L"0"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 1; column <= 3; ++column)
            EXPECT_EQ(table.text(ModelIndex(row, column), ulvo::RoleText), String(cells[row][column - 1]))
                << row << "," << column;
    // Row 3 and column 4 are one past the end and give an empty text.
    EXPECT_EQ(table.text(ModelIndex(3, 0), ulvo::RoleText), String());
    EXPECT_EQ(table.columnHeaderText(4), String());
}

TEST(GpsWaypointTable, ListsDifferInOneNamesCaseOrByANaN)
{
    const std::vector<GpsWaypoint> list{{L"Start", {0.1, 0.2, 3.0}}, {L"Pit", {0.3, 0.4, 5.0}}};
    EXPECT_EQ(list, std::vector<GpsWaypoint>(list));
    std::vector<GpsWaypoint> recased = list;
    // Equality minds case, although a search can be told to ignore it.
    recased[1].name = L"PIT";
    EXPECT_NE(recased, list);
    std::vector<GpsWaypoint> withNaN = list;
    // NaN is unequal to itself, so a list that holds one differs even from its own copy.
    withNaN[0].geo.x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(withNaN, std::vector<GpsWaypoint>(withNaN));
    EXPECT_NE(std::vector<GpsWaypoint>(list.begin(), list.begin() + 1), list);
}

class TrackSegmentTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The range is inclusive at both ends: two rows inserted into an empty table arrive as {0,
        // 1}.
        table.rowsInsertedSignal().connect(
            [this](const ModelIndex&, int first, int last) {
                inserted.push_back({first, last});
            });
        table.changedSignal().connect([this] { ++changes; });
    }

    ryn::TrackSegmentTable table;
    std::vector<std::pair<int, int>> inserted;
    int changes = 0;
};

TEST_F(TrackSegmentTableTest, HeadersAndCellTexts)
{
    // The value 7 is no declared type. Its row must still be listed, with an empty type text.
    table.assign(std::vector<TrackSegment>{{L"Turn 1", 120.5, TrackSegment::LeftTurn},
                                           {L"Back", 1234567.0, TrackSegment::RightTurn},
                                           {L"Odd", 0.0, static_cast<TrackSegment::Type>(7)}});
    ASSERT_EQ(table.columnCount(), 3);
    const wchar_t* headers[] = {L"Name", L"Distance [m]", L"Type", L""};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(table.columnHeaderText(column), String(headers[column]));
    // Distances show six significant digits, which turns 1234567 into 1.23457e+06.
    const wchar_t* cells[3][3] = {
        {L"Turn 1", L"120.5", L"Left Turn"}, {L"Back", L"1.23457e+06", L"Right Turn"}, {L"Odd", L"0", L""}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(table.text(ModelIndex(row, column), ulvo::RoleToolTip), String(cells[row][column]));
    EXPECT_EQ(table.find(L"back", ulvo::RoleText, false).row(), 1);
    // Types sort by their texts too: the empty one, then "Left Turn", then "Right Turn".
    EXPECT_EQ(sortedTrackTableRows(table, 3, 2, ulvo::ModelSortMode::Ascending), (std::vector<int>{2, 0, 1}));
}

TEST_F(TrackSegmentTableTest, ReplacingTheRowsAnnouncesOnlyWhatThereIs)
{
    // With no rows there is no first and last to report, so the insert signal must stay silent.
    table.assign(std::vector<TrackSegment>{});
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(table.count(), 0);
    table.assign(std::vector<TrackSegment>{{L"A"}, {L"B", 10.0, TrackSegment::RightTurn, 4.0, 1}});
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 1}}));
    // The working members move with the row.
    EXPECT_EQ(table.element(1).workingDistance, 4.0);
    EXPECT_EQ(table.element(1).workingFlag, 1);
}

TEST_F(TrackSegmentTableTest, SettersStoreTheTextInTheirRowOnly)
{
    table.append(TrackSegment{L"Turn 1", 100.0, TrackSegment::LeftTurn});
    // Drops whatever the append signalled, so that the count below covers just the three setters,
    // one signal each.
    changes = 0;
    ryn::setTrackSegmentName(table, 0, L"Hairpin");
    ryn::setTrackSegmentDistance(table, 0, L"250.25");
    ryn::setTrackSegmentType(table, 0, L"right turn");
    EXPECT_EQ(table.element(0), (TrackSegment{L"Hairpin", 250.25, TrackSegment::RightTurn}));
    EXPECT_EQ(changes, 3);
    // An unknown type text does not keep the old type but falls back to Straight.
    ryn::setTrackSegmentType(table, 0, L"Chicane");
    EXPECT_EQ(table.element(0).kind, TrackSegment::Straight);
    // A text that is no number, and rows outside the table, change nothing.
    ryn::setTrackSegmentDistance(table, 0, L"far");
    // Row 1 is the position right after the only row. No pending row was set in this test, and
    // none may be appended.
    for (const int row : {-1, 1})
        ryn::setTrackSegmentName(table, row, L"Nowhere");
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(table.element(0), (TrackSegment{L"Hairpin", 250.25, TrackSegment::Straight}));
}

TEST_F(TrackSegmentTableTest, TheRowAfterTheLastAppendsThePendingRow)
{
    table.setPendingElement(TrackSegment{L"Template", 5.0, TrackSegment::LeftTurn});
    // Row 0 of an empty table is the row after the last, so the call first appends the pending row
    // and then sets its name. Distance and type stay those of the template.
    const ryn::TrackRowSetter setter{0, &table, &ryn::setTrackSegmentName};
    setter(L"New");
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.element(0), (TrackSegment{L"New", 5.0, TrackSegment::LeftTurn}));
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST(TrackRowSetter, OutlivingItsTableDoesNothing)
{
    auto table = std::make_unique<ryn::TrackSegmentTable>();
    table->append(TrackSegment{L"A"});
    const ryn::TrackRowSetter setter{0, table.get(), &ryn::setTrackSegmentName};
    // The setter was built from a plain pointer, so it has to notice by itself that the table is
    // gone. The test passes when the call below simply returns.
    table.reset();
    setter(L"B");
}

} // namespace
