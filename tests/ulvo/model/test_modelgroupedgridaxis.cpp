/*
 * Checks a header model in which groups are appended to levels and each group spans a run of
 * consecutive sections. The constructor flag picks the orientation: true lays levels out as rows,
 * false as columns. Levels have to be set before groups are added, since a group for an unknown
 * level is refused.
 */
#include "test_models.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ulvo_modelgroupedgridaxis.h"

namespace
{

using ulvo::ModelGroupedGridAxis;
using ulvo::ModelIndex;

TEST(ModelGroupedGridAxis, ColumnHeaderSpans)
{
    ModelGroupedGridAxis axis(true);
    axis.setLevelCount(2);
    ASSERT_NE(nullptr, axis.addGroup("first", 0, 2));
    ModelGroupedGridAxis::Group* second = axis.addGroup(0, 3);
    ASSERT_NE(nullptr, second);
    second->toolTip = "tip";
    second->icon = ulvo::gui::wx::Icon(nullptr, "icon");
    axis.addGroup("all", 1, 5);

    EXPECT_EQ(2, axis.rowCount());
    EXPECT_EQ(5, axis.columnCount());
    // A group's first cell holds its full width and the cells it covers hold 0. On level 0 the
    // second group starts where the first ends, at column 2, and 2 + 3 = 5 columns.
    const std::vector<std::vector<int>> spans = {{2, 0, 3, 0, 0}, {5, 0, 0, 0, 0}};
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 5; ++column)
        {
            EXPECT_EQ(spans[row][column], axis.columnSpan(ModelIndex(row, column))) << row << "," << column;
            EXPECT_EQ(1, axis.rowSpan(ModelIndex(row, column)));
        }
    }
    EXPECT_EQ(ulvo::String("first"), axis.text(ModelIndex(0, 0), ulvo::RoleText));
    EXPECT_EQ(ulvo::String("tip"), axis.text(ModelIndex(0, 2), ulvo::RoleToolTip));
    // Column 3 is covered by the second group, which shows its content at column 2 only.
    EXPECT_EQ(ulvo::String(), axis.text(ModelIndex(0, 3), ulvo::RoleText));
    EXPECT_EQ(ulvo::String("icon"), axis.data(ModelIndex(0, 2), ulvo::RoleIcon).toIcon().name());
    EXPECT_EQ(ulvo::Variant::Kind::Empty, axis.data(ModelIndex(0, 3), ulvo::RoleIcon).kind());
    EXPECT_EQ(0, axis.columnSpan(ModelIndex(-1, 0)));
    EXPECT_EQ(0, axis.columnSpan(ModelIndex(2, 0)));
}

TEST(ModelGroupedGridAxis, RowHeaderSwapsTheAxes)
{
    ModelGroupedGridAxis axis(false);
    axis.setLevelCount(1);
    axis.addGroup(0, 4);
    axis.addGroup(0, 1);
    EXPECT_EQ(5, axis.rowCount());
    EXPECT_EQ(1, axis.columnCount());
    EXPECT_EQ(4, axis.rowSpan(ModelIndex(0, 0)));
    EXPECT_EQ(0, axis.rowSpan(ModelIndex(1, 0)));
    EXPECT_EQ(1, axis.rowSpan(ModelIndex(4, 0)));
    EXPECT_EQ(1, axis.columnSpan(ModelIndex(0, 0)));
}

TEST(ModelGroupedGridAxis, AddingAndClearing)
{
    ModelGroupedGridAxis axis(true);
    axis.setLevelCount(2);
    ulvo::testing::ModelSignalLog log(axis);
    // Levels run from 0 to 1 here, so 2 and -1 are both refused, without a notification.
    EXPECT_EQ(nullptr, axis.addGroup(2, 3));
    EXPECT_EQ(nullptr, axis.addGroup(-1, 3));
    EXPECT_EQ(0, axis.columnCount());
    EXPECT_TRUE(log.lines.empty());
    axis.addGroup(1, 3);
    axis.addGroup("named", 0, 1);
    // Two accepted groups give three notifications in total.
    EXPECT_EQ((std::vector<std::string>{"changed 0", "changed 0", "changed 0"}), log.lines);
    EXPECT_EQ(3, axis.columnCount());
    axis.clear();
    EXPECT_EQ(2, axis.rowCount());
    EXPECT_EQ(0, axis.columnCount());
    // clear() drops the groups but keeps both levels, so level 0 still accepts a group, and its
    // start is back at 0.
    EXPECT_EQ(0u, axis.addGroup(0, 2)->start);
    axis.setLevelCount(0);
    EXPECT_EQ(0, axis.rowCount());
    EXPECT_EQ(0, axis.columnCount());
}

} // namespace
