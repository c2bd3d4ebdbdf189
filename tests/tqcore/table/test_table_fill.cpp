/*
 * Runs four ways of filling a table from a few known cells: nearest, inverse distance, linear
 * along the columns, and linear over triangles. FillTable marks the cells with a sentinel, writes
 * the known ones and hands the model with their selection to a method, so a cell the method
 * skipped can be told from one it computed. Small cases are checked against values worked out by
 * hand. Larger ones go as text lines to a Python script, whose numbers are then compared cell by
 * cell.
 */
#include "table_delaunayfill.h"
#include "table_fill.h"
#include "table_test_support.h"

#include "python_oracle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <set>
#include <sstream>

namespace
{

using tabletest::LutTable;

// Cells a fill leaves alone keep this.
constexpr double kUntouched = -12345.0;

struct Known
{
    int row;
    int column;
    double value;
};

// The selection names only where the known cells are; a fill method reads their values from the
// model.
struct FillTable
{
    LutTable table;
    ulvo::ModelSelection known;

    FillTable(int rows, int columns, const std::vector<Known>& cells) : table(rows, columns)
    {
        // Has to come before the known cells are written, as it overwrites the whole table.
        table.fill(std::vector<double>(static_cast<std::size_t>(rows * columns), kUntouched));
        MetaModelUpdate update(table.model);
        for (const Known& cell : cells)
        {
            table.set(cell.row, cell.column, cell.value);
            known.add(ulvo::ModelIndex(cell.row, cell.column));
        }
    }
    void run(IFillMethod& method) { method.fill(table.model, known); }
    double at(int row, int column) { return table.at(row, column); }
};

TEST(SparseFill, SmallCasesOfEachMethod)
{
    {
        // Column 1 is as far from column 0 as from column 2; the tie goes to the cell listed
        // first.
        FillTable ties(1, 3, {{0, 0, 1.0}, {0, 2, 5.0}});
        NearestFill nearest;
        ties.run(nearest);
        EXPECT_EQ(ties.at(0, 1), 1.0);
    }
    {
        // Equal distances give equal weights whatever the power, so the result is the mean of 0
        // and 10.
        FillTable idw(1, 3, {{0, 0, 0.0}, {0, 2, 10.0}});
        IdwFill method;
        idw.run(method);
        EXPECT_DOUBLE_EQ(idw.at(0, 1), 5.0);
    }
    {
        // From 4 at column 2 to 12 at column 6 the value rises by 2 a column; beyond the outer
        // known cells their values are held.
        FillTable curve(1, 9, {{0, 2, 4.0}, {0, 6, 12.0}});
        Linear1dFill linear;
        curve.run(linear);
        EXPECT_EQ(curve.table.values(), (std::vector<double>{4, 4, 4, 6, 8, 10, 12, 12, 12}));
    }
    {
        // The three corners define the plane 2 * row + column, so (1, 1) is 3. (2, 2) lies exactly
        // on the slanted edge and still counts as inside.
        FillTable corners(5, 5, {{0, 0, 0.0}, {0, 4, 4.0}, {4, 0, 8.0}});
        DelaunayFill delaunay;
        corners.run(delaunay);
        EXPECT_DOUBLE_EQ(corners.at(1, 1), 3.0);
        EXPECT_DOUBLE_EQ(corners.at(2, 2), 6.0);
        // Outside the known cells' hull nothing is computed, so nothing is written.
        EXPECT_EQ(corners.at(4, 4), kUntouched);
        EXPECT_EQ(corners.at(3, 2), kUntouched);
    }
    {
        // The cells come in no sorted order and lie on the plane row + column. At column 3 the
        // triangle spans rows 1.5 to 4.5, so row 3 is inside and row 1 is not.
        FillTable ordered(7, 5, {{2, 4, 6.0}, {0, 0, 0.0}, {6, 4, 10.0}});
        DelaunayFill delaunay;
        ordered.run(delaunay);
        EXPECT_DOUBLE_EQ(ordered.at(3, 3), 6.0);
        EXPECT_EQ(ordered.at(1, 3), kUntouched);
    }
    // DelaunayFill is left out, as it throws for fewer than three known cells. The methods are
    // created with new, and each is deleted at the end of its round.
    for (IFillMethod* method :
         std::initializer_list<IFillMethod*>{new NearestFill, new IdwFill, new Linear1dFill})
    {
        FillTable single(1, 1, {{0, 0, 3.0}});
        single.run(*method);
        EXPECT_EQ(single.at(0, 0), 3.0) << ulvo::toUtf8(method->name());
        FillTable none(2, 2, {});
        none.run(*method);
        EXPECT_EQ(none.table.values(), std::vector<double>(4, kUntouched)) << ulvo::toUtf8(method->name());
        delete method;
    }
}

TEST(SparseFill, WholeRowsOfTheKnownCellsStayAsTheyAre)
{
    FillTable table(3, 3, {{0, 0, 1.0}, {2, 2, 5.0}});
    // Column -1 stands for the whole of row 1. That row is neither filled nor used as a source, or
    // its sentinel would spread to its neighbours.
    table.known.add(ulvo::ModelIndex(1, -1));
    NearestFill nearest;
    table.run(nearest);
    EXPECT_EQ(table.table.values(),
              (std::vector<double>{1, 1, 1, kUntouched, kUntouched, kUntouched, 1, 5, 5}));
}

TEST(SparseFill, DelaunayRefusesTooFewCellsAndLeavesLinesAlone)
{
    FillTable two(3, 3, {{0, 0, 1.0}, {2, 2, 2.0}});
    DelaunayFill delaunay;
    // Caught by hand so that the message can be checked as well as the type.
    try
    {
        two.run(delaunay);
        ADD_FAILURE() << "no error";
    }
    catch (const TriangulationError& error)
    {
        EXPECT_EQ(error.message(), ulvo::String(L"Cannot triangulate less than 3 points"));
    }
    EXPECT_EQ(two.at(1, 1), kUntouched);

    // Four cells in one row are enough points but span no area: no error, no triangles, nothing
    // written. The same object is used again after its error.
    FillTable row(4, 6, {{1, 0, 1.0}, {1, 2, 2.0}, {1, 3, 3.0}, {1, 5, 4.0}});
    row.run(delaunay);
    EXPECT_TRUE(delaunay.triangles().empty());
    EXPECT_EQ(row.at(0, 0), kUntouched);
    EXPECT_EQ(row.at(1, 1), kUntouched);
}

// Every cell of a grid's corners and inside lies on circles through four points: any choice of
// diagonal triangulates, and the result stays between the known values.
TEST(SparseFill, DelaunayTriangulatesCocircularAndCollinearCells)
{
    // The modulo keeps the known values within 0..10, which gives the bounds below.
    std::vector<Known> grid;
    for (int r = 0; r <= 8; r += 2)
        for (int c = 0; c <= 8; c += 2)
            grid.push_back({r, c, static_cast<double>((r * 7 + c * 3) % 11)});
    FillTable table(9, 9, grid);
    DelaunayFill delaunay;
    table.run(delaunay);
    // 25 points on a 5 x 5 lattice: 2 (n - 1) - hull = 32 triangles.
    EXPECT_EQ(delaunay.triangles().size(), 32u);
    // The known cells reach all four corners, so the triangles cover the whole table; a cell left
    // at the sentinel would fail the lower bound.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
        {
            EXPECT_GE(table.at(r, c), 0.0) << r << ',' << c;
            EXPECT_LE(table.at(r, c), 10.0) << r << ',' << c;
        }
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct OracleCase
{
    const char* name;
    int rows;
    int columns;
    std::vector<Known> known;
};

// Draws again when a cell is already taken, so count must not exceed rows * columns or the loop
// never ends. The generator's sequence is fixed by the C++ standard, so a seed gives the same
// cells everywhere.
std::vector<Known> randomKnown(int rows, int columns, int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::set<std::pair<int, int>> taken;
    std::vector<Known> known;
    while (static_cast<int>(known.size()) < count)
    {
        const int r = static_cast<int>(random() % static_cast<unsigned>(rows));
        const int c = static_cast<int>(random() % static_cast<unsigned>(columns));
        if (!taken.insert({r, c}).second)
            continue;
        known.push_back(
            {r, c, std::sin(r * 0.05) * 40.0 + c * 0.3 + static_cast<double>(random() % 100) / 10.0});
    }
    return known;
}

// Each known cell is written column first. The case "single" with power 2.5 becomes "nearest 4 5
// 2.5 3 2 6.5". Seventeen digits carry a double through text unchanged.
std::string oracleRequest(const char* method, const OracleCase& c, double power)
{
    std::ostringstream line;
    line.precision(17);
    line << method << ' ' << c.rows << ' ' << c.columns << ' ' << power;
    for (const Known& k : c.known)
        line << ' ' << k.column << ' ' << k.row << ' ' << k.value;
    return line.str() + "\n";
}

// Column by column, as the oracle prints them.
std::vector<double> columnMajor(FillTable& table, int rows, int columns)
{
    std::vector<double> values;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            values.push_back(table.at(r, c));
    return values;
}

class SparseFillOracle : public testing::TestWithParam<OracleCase>
{
};

TEST_P(SparseFillOracle, AgreesWithScipyAndNumpy)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python3 with numpy and scipy is not installed (scripts/install-deps.sh installs it)";
    const OracleCase& c = GetParam();
    const double power = 2.5;
    const std::string input = oracleRequest("nearest", c, power) + oracleRequest("linear", c, power) +
                              oracleRequest("idw", c, power) + oracleRequest("linear1d", c, power);
    const std::vector<std::string> lines = ryn::testing::runPythonOracle("fill_oracle.py", "", input);
    // Four requests bring six lines: nearest answers with two, linear with its values and a flag,
    // and the other two with one each.
    ASSERT_EQ(lines.size(), 6u);
    const std::size_t cells = static_cast<std::size_t>(c.rows * c.columns);
    double lowest = 1e300;
    double highest = -1e300;
    for (const Known& k : c.known)
    {
        lowest = std::min(lowest, k.value);
        highest = std::max(highest, k.value);
    }
    std::set<std::pair<int, int>> knownCells;
    std::set<int> knownColumns;
    for (const Known& k : c.known)
    {
        knownCells.insert({k.column, k.row});
        knownColumns.insert(k.column);
    }
    // Turns an index in column-major order back into a cell: with 4 rows, 14 is column 14 / 4 = 3
    // and row 14 % 4 = 2.
    const auto isKnown = [&](std::size_t i) {
        return knownCells.count({static_cast<int>(i) / c.rows, static_cast<int>(i) % c.rows}) != 0;
    };
    // Each method gets a fresh table, so no fill sees the output of another. The clock covers the
    // fill alone, not the setup. A triangulation error is accepted only below three known cells,
    // and the table then still holds the sentinel.
    const auto timed = [&](IFillMethod& method)
    {
        FillTable table(c.rows, c.columns, c.known);
        const auto start = std::chrono::steady_clock::now();
        try
        {
            table.run(method);
        }
        catch (const TriangulationError&)
        {
            EXPECT_LT(c.known.size(), 3u);
        }
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
        return columnMajor(table, c.rows, c.columns);
    };

    NearestFill nearest;
    const std::vector<double> near = timed(nearest);
    const std::vector<double> firstNearest = ryn::testing::pythonOracleNumbers({lines[0]});
    const std::vector<double> scipyNearest = ryn::testing::pythonOracleNumbers({lines[1]});
    DelaunayFill delaunay;
    const std::vector<double> linear = timed(delaunay);
    const std::vector<double> scipyLinear = ryn::testing::pythonOracleNumbers({lines[2]});
    // Some layouts have more than one valid triangulation. In "corners" the middle cell (3, 4) is
    // (1 + 9) / 2 = 5 over one diagonal and (5 - 3) / 2 = 1 over the other. Without this flag the
    // linear result is therefore only held between the lowest and highest known value.
    const bool general = lines[3] == "general 1";
    IdwFill idw;
    idw.setPower(power);
    const std::vector<double> weighted = timed(idw);
    const std::vector<double> formula = ryn::testing::pythonOracleNumbers({lines[4]});
    Linear1dFill linear1d;
    const std::vector<double> along = timed(linear1d);
    const std::vector<double> interp = ryn::testing::pythonOracleNumbers({lines[5]});
    ASSERT_EQ(near.size(), cells);
    for (std::size_t i = 0; i < cells; ++i)
    {
        SCOPED_TRACE(testing::Message()
                     << "cell " << i << " (column " << i / c.rows << ", row " << i % c.rows << ")");
        if (isKnown(i))
            continue;
        ASSERT_EQ(near[i], firstNearest[i]);
        // A NaN here means there is no scipy value to compare; the check above still covers the
        // cell.
        if (!std::isnan(scipyNearest[i]))
        {
            ASSERT_EQ(near[i], scipyNearest[i]);
        }
        // The tolerance is relative for results above 1 and absolute below, so values near zero do
        // not demand impossible precision.
        ASSERT_NEAR(weighted[i], formula[i], 1e-9 * std::max(1.0, std::abs(formula[i])));
        // Cells sharing a column have no order along the columns.
        if (knownColumns.size() == c.known.size())
        {
            ASSERT_NEAR(along[i], interp[i], 1e-9 * std::max(1.0, std::abs(interp[i])));
        }
        // NaN marks a cell scipy gives no linear value for, and the fill must not have written it
        // either.
        if (std::isnan(scipyLinear[i]))
            ASSERT_EQ(linear[i], kUntouched);
        else if (general)
            ASSERT_NEAR(linear[i], scipyLinear[i], 1e-9 * std::max(1.0, std::abs(scipyLinear[i])));
        else
        {
            ASSERT_GE(linear[i], lowest - 1e-9);
            ASSERT_LE(linear[i], highest + 1e-9);
        }
    }
}

// The values follow 2 * column + 1, so interpolating between them is exact: columns 3 and 5 hold 7
// and 11, and column 4 gets 9.
std::vector<Known> lineOf(int row, std::initializer_list<int> columns)
{
    std::vector<Known> known;
    for (const int c : columns)
        known.push_back({row, c, 2.0 * c + 1.0});
    return known;
}

// "collinear", "curve" and "diagonal" have enough cells but no triangle, and "single" has too few.
// "corners", "scattered" and "large" have known cells that share columns, so the comparison along
// the columns is skipped for them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SparseFillOracle,
    testing::Values(OracleCase{"collinear", 6, 8, lineOf(2, {0, 3, 5, 7})},
                    OracleCase{"curve", 1, 12, lineOf(0, {1, 4, 5, 10})},
                    OracleCase{"diagonal", 6, 6, {{0, 0, 1}, {2, 2, 5}, {5, 5, 3}}},
                    OracleCase{"corners", 7, 9, {{0, 0, 1}, {0, 8, 5}, {6, 0, -3}, {6, 8, 9}}},
                    OracleCase{"triangle", 9, 9, {{0, 1, 2}, {8, 3, 7}, {4, 8, -1}}},
                    OracleCase{"single", 4, 5, {{2, 3, 6.5}}},
                    OracleCase{"scattered", 40, 30, randomKnown(40, 30, 60, 5)},
                    OracleCase{"large", 256, 256, randomKnown(256, 256, 500, 17)}),
    [](const testing::TestParamInfo<OracleCase>& info) { return std::string(info.param.name); });

} // namespace
