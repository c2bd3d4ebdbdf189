// The grid's colour rule and font fitting, and the smoothing window's write-back, without windows.
#include "tableedit_cellcolours.h"
#include "tableedit_filterframe.h"
#include "tableedit_metagrid.h"

#include "../table/table_test_support.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TableCellColours, TextContrastTurnsAtTruncatedLuma128)
{
    struct Case
    {
        wxColour background;
        bool white;
    };
    // (128, 127, 128) has a luma of 127.4 and (129, 128, 128) one of 128.3.
    const std::vector<Case> cases = {
        {wxColour(0, 0, 0), true},        {wxColour(255, 255, 255), false}, {wxColour(128, 127, 128), true},
        {wxColour(129, 128, 128), false}, {wxColour(127, 127, 127), true},  {wxColour(0, 0, 255), true},
        {wxColour(0, 255, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contrastTextColour(c.background),
                  c.white ? wxColour(255, 255, 255, 255) : wxColour(0, 0, 0, 255))
            << c.background.GetAsString().ToStdString();
}

TEST(TableCellColours, RangePositionAndSelectionBlend)
{
    struct Case
    {
        double value, lo, hi, t;
    };
    const std::vector<Case> cases = {
        {10, 10, 20, 0.0},
        {15, 10, 20, 0.5},
        {25, 10, 20, 1.0},
        {5, 10, 20, 0.0},
        // Equal ends: the distance above the low end, clamped.
        {10, 10, 10, 0.0},
        {10.25, 10, 10, 0.25},
        {11, 10, 10, 1.0},
        {9, 10, 10, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(colourRangePosition(c.value, c.lo, c.hi), c.t)
            << c.value << " in " << c.lo << ".." << c.hi;

    EXPECT_EQ(blendColour(wxColour(0, 100, 200, 255), wxColour(200, 100, 0, 255), 0.5),
              wxColour(100, 100, 100, 255));
    EXPECT_EQ(blendColour(wxColour(10, 20, 30, 40), wxColour(250, 250, 250, 250), 0.0),
              wxColour(10, 20, 30, 40));
}

TEST(TableCellColours, GridOverridesDecideBeforeTheUserSettings)
{
    struct ModeCase
    {
        int grid, user;
        bool byValue;
    };
    const std::vector<ModeCase> modes = {
        {0, 0, true},  {0, 1, false}, {0, 2, true},  {0, 7, false},
        {1, 2, false}, {2, 1, true},  {7, 2, false}, {-1, 0, false},
    };
    for (const ModeCase& c : modes)
        EXPECT_EQ(coloursByValue(c.grid, c.user), c.byValue) << c.grid << " over " << c.user;

    struct ContrastCase
    {
        int grid;
        bool user, on;
    };
    const std::vector<ContrastCase> contrasts = {
        {0, true, true}, {0, false, false}, {1, false, true}, {2, true, false}, {-1, true, false},
    };
    for (const ContrastCase& c : contrasts)
        EXPECT_EQ(autoTextContrastOn(c.grid, c.user), c.on) << c.grid << " over " << c.user;
}

TEST(TableFontFitting, SizeStaysWithinItsLimits)
{
    // A text whose extent grows by 6 x 2 pixels per point.
    const auto measure = [](int size) { return wxSize(6 * size, 2 * size); };
    EXPECT_EQ(fittingFontSize(7, 0, 100000, 100000, measure), 50);
    EXPECT_EQ(fittingFontSize(7, 20, 100000, 100000, measure), 19);
    EXPECT_EQ(fittingFontSize(7, 0, 30, 30, measure), 7);
    // 60 pixels wide fits 9 points (54) but not 10 (60).
    EXPECT_EQ(fittingFontSize(7, 0, 60, 1000, measure), 9);
}

TEST(TableSmoothingWindow, CurvesSmoothAlongTheirRowAndSelectionWeightsBlend)
{
    struct Case
    {
        int depth;
        std::vector<double> before;
        std::vector<double> after;
    };
    const std::vector<Case> cases = {
        {5, {0, 0, 0, 1, 0, 0, 0}, {0, 0, 0.2417, 0.5167, 0.2417, 0, 0}},
        {4, {0, 0, 0, 1, 0, 0, 0}, {0, 0, 0.5, 0.5, 0, 0, 0}},
        {5, {0, 1, 2, 3, 4, 5, 6}, {0.2417, 1, 2, 3, 4, 5, 5.7583}},
        {3, {4, 8, 1, 9, 2, 7, 3}, {4, 8, 1, 9, 2, 7, 3}},
        {0, {4, 8, 1, 9, 2, 7, 3}, {4, 8, 1, 9, 2, 7, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        tabletest::LutTable table(1, 7, true);
        table.fill(c.before);
        smoothTable(table.model, MetaSelection(), c.depth, 0.9, false);
        const std::vector<double> values = table.values();
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.after[i], 1e-4) << i;
    }

    tabletest::LutTable table(1, 7, true);
    table.fill({0, 0, 0, 1, 0, 0, 0});
    smoothTable(table.model, tabletest::weightedSelection({}, 7, 1, 0.0), 5, 0.9, true);
    EXPECT_EQ(table.values(), (std::vector<double>{0, 0, 0, 1, 0, 0, 0}));
    const MetaSelection half = tabletest::weightedSelection(tabletest::cellsOf({{0, 2}}), 7, 1, 0.0);
    smoothTable(table.model, half, 5, 0.9, true);
    EXPECT_NEAR(table.at(0, 2), 0.2417, 1e-4);
    EXPECT_DOUBLE_EQ(table.at(0, 3), 1.0);
}
