#include "table_test_support.h"

#include "python_oracle.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{

using tabletest::cellsOf;
using tabletest::LutTable;
using tabletest::weightedSelection;
using ulvocom::Var;

std::vector<double> randomValues(std::size_t count, std::uint32_t seed)
{
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        values.push_back(static_cast<double>(seed >> 8) / 167772.16 - 20.0);
    }
    return values;
}

TEST(MetaModel, ShapesMapIndexesToSites)
{
    ryn::MathLutMeta scalar;
    MetaModel scalarModel(&scalar);
    EXPECT_EQ(scalarModel.rowCount(), 1);
    EXPECT_EQ(scalarModel.columnCount(), 1);
    EXPECT_TRUE(scalarModel.isValidIndex(ulvo::ModelIndex(0, 0)));
    EXPECT_FALSE(scalarModel.isValidIndex(ulvo::ModelIndex(0, 1)));

    LutTable curve(1, 5, true);
    EXPECT_EQ(curve.model.rowCount(), 1);
    EXPECT_EQ(curve.model.columnCount(), 5);
    curve.set(0, 3, 9.0);
    const std::size_t three = 3;
    EXPECT_EQ(curve.meta.getValue(ryn::MetaSite{1, &three}, nullptr).toDouble(), 9.0);

    LutTable map(3, 4);
    map.set(2, 1, 6.0);
    const std::size_t site[] = {1, 2};
    EXPECT_EQ(map.meta.getValue(ryn::MetaSite{2, site}, nullptr).toDouble(), 6.0);
    ulvo::String text;
    map.model.formatValue(text, ulvo::ModelIndex(2, 1), 2, nullptr);
    EXPECT_EQ(text, ulvo::String(L"6.00"));
    EXPECT_EQ(map.model.text(ulvo::ModelIndex(2, 1), ulvo::RoleText),
              map.model.text(ulvo::ModelIndex(2, 1), 6));
    EXPECT_TRUE(map.model.text(ulvo::ModelIndex(2, 1), 13).empty());
    try
    {
        map.model.getRVal(ulvo::ModelIndex(3, 0));
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message(), ulvo::String(L"Invalid Axes in MetaModel::getRVal"));
    }
    EXPECT_EQ(map.model.cachedValueState(ulvo::ModelIndex(2, 3)), ryn::kMetaStateValid);
    EXPECT_EQ(map.model.cachedValueState(ulvo::ModelIndex(3, 3)), ryn::kMetaStateInvalidSite);
}

TEST(MetaModel, UnboundModelAnswersEmpty)
{
    MetaModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.isEditable());
    EXPECT_FALSE(model.setRealValue(Var::fromDouble(1), ulvo::ModelIndex(0, 0), 0));
    ulvo::String sample;
    model.sampleText(sample);
    EXPECT_EQ(sample, ulvo::String(L"888"));
    EXPECT_EQ(model.maximum().toDouble(), 0.0);
    EXPECT_EQ(model.metaObject(), nullptr);
}

struct EditCase
{
    const char* op;
    double argument;
    double spread;
};

void applyEdit(MetaModel& model, const MetaSelection& selection, const EditCase& edit)
{
    const std::string op = edit.op;
    if (op == "offset")
        model.offsetSelection(selection, static_cast<float>(edit.argument));
    else if (op == "scale")
        model.scaleSelection(selection, edit.argument, false);
    else if (op == "scalepct")
        model.scaleSelection(selection, edit.argument, true);
    else
        model.setSelectionValue(selection, Var::fromDouble(edit.argument));
}

// The same formulas over the same weights in NumPy; edits go beyond the table's current range.
TEST(MetaModel, WeightedEditsMatchNumpy)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python3 with numpy and scipy is not installed (scripts/install-deps.sh installs it)";
    const int rows = 6;
    const int columns = 7;
    const std::vector<std::pair<int, int>> selected = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {4, 5}};
    const EditCase cases[] = {
        {"offset", 25.5, 0}, {"offset", -3.25, 1}, {"offset", 40, 2}, {"scale", 50, 0}, {"scale", -30, 1},
        {"scalepct", 50, 2}, {"set", 150, 0},      {"set", -75.5, 1}, {"set", 7, 2},
    };
    std::string input;
    const std::vector<double> start = randomValues(rows * columns, 99);
    for (const EditCase& edit : cases)
    {
        std::ostringstream line;
        line.precision(17);
        line << "edit " << edit.op << ' ' << edit.argument << ' ' << edit.spread << ' ' << rows << ' '
             << columns << ' ' << selected.size();
        for (const auto& [r, c] : selected)
            line << ' ' << r << ' ' << c;
        for (const double v : start)
            line << ' ' << v;
        input += line.str() + "\n";
    }
    const std::vector<std::string> lines = ryn::testing::runPythonOracle("table_edit_oracle.py", "", input);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k)
    {
        SCOPED_TRACE(testing::Message()
                     << cases[k].op << ' ' << cases[k].argument << " spread " << cases[k].spread);
        LutTable table(rows, columns);
        table.fill(start);
        ulvo::ModelSelection cells;
        for (const auto& [r, c] : selected)
            cells.add(ulvo::ModelIndex(r, c));
        const MetaSelection selection = weightedSelection(cells, columns, rows, cases[k].spread);
        table.changes = 0;
        applyEdit(table.model, selection, cases[k]);
        EXPECT_EQ(table.changes, 1);
        const std::vector<double> expected = ryn::testing::pythonOracleNumbers({lines[k]});
        const std::vector<double> actual = table.values();
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::abs(expected[i]))) << "cell " << i;
    }
}

TEST(MetaModel, WritesBeyondTheCurrentRangeAreKept)
{
    LutTable table(2, 2);
    table.fill({0, 50, 100, 25});
    EXPECT_TRUE(table.model.setRealValue(Var::fromDouble(150), ulvo::ModelIndex(0, 0), 2));
    EXPECT_EQ(table.at(0, 0), 150.0);
    LutTable zeros(2, 2);
    zeros.model.offsetSelection(weightedSelection(cellsOf({{1, 1}}), 2, 2, 0.0), 10.0f);
    EXPECT_EQ(zeros.at(1, 1), 10.0);
    // A narrow spread leaves weights below the skip threshold on the neighbours: they stay.
    zeros.model.offsetSelection(weightedSelection(cellsOf({{0, 0}}), 2, 2, 0.1), 1.0f);
    EXPECT_EQ(zeros.values(), (std::vector<double>{1, 0, 0, 10}));
}

// A model keeps its cached values over its own edits and re-reads them after anyone else's.
TEST(MetaModel, CachedValuesFollowEditsThroughAnotherModel)
{
    LutTable table(2, 2);
    table.fill({1, 2, 3, 4});
    MetaModel other(&table.meta);
    const MetaSelection all = weightedSelection(cellsOf({{0, 0}, {0, 1}, {1, 0}, {1, 1}}), 2, 2, 0.0);
    table.model.offsetSelection(all, 10.0f);
    EXPECT_EQ(other.getRVal(ulvo::ModelIndex(1, 1)), 14.0);
    other.offsetSelection(all, 1.0f);
    EXPECT_EQ(table.model.getRVal(ulvo::ModelIndex(0, 0)), 12.0);
    table.model.offsetSelection(all, 1.0f);
    EXPECT_EQ(table.values(), (std::vector<double>{13, 14, 15, 16}));
    EXPECT_EQ(table.model.getRVal(ulvo::ModelIndex(1, 0)), 15.0);
    // A change of shape resizes the cache.
    table.meta.setAxisSize(0, 3);
    EXPECT_EQ(table.model.columnCount(), 3);
    EXPECT_EQ(table.model.getRVal(ulvo::ModelIndex(1, 2)), table.at(1, 2));
}

TEST(MetaModel, StepsMoveRealsByPercentAndBlendPartialWeights)
{
    LutTable table(1, 3);
    table.fill({200, 200, -50});
    MetaSelection selection = weightedSelection(cellsOf({{0, 0}}), 3, 1, 1.0);
    table.model.stepSelection(selection, 1);
    EXPECT_DOUBLE_EQ(table.at(0, 0), 202.0);
    EXPECT_NEAR(table.at(0, 1), 200.0 + std::exp(-0.5f) * 2.0, 1e-5);
    LutTable other(1, 3);
    other.fill({10, 10, -50});
    other.model.stepValues(cellsOf({{0, 2}}), -2);
    EXPECT_EQ(other.values(), (std::vector<double>{10, 10, -49}));
    // A percent of zero is zero, up or down.
    LutTable zeros(1, 3);
    zeros.fill({0, 0, 5});
    zeros.model.stepSelection(weightedSelection(cellsOf({{0, 0}}), 3, 1, 0.0), 3);
    zeros.model.stepValues(cellsOf({{0, 1}}), -2);
    EXPECT_EQ(zeros.values(), (std::vector<double>{0, 0, 5}));
}

TEST(MetaModel, InterpolationMatchesNumpyInterp)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python3 with numpy and scipy is not installed (scripts/install-deps.sh installs it)";
    const int rows = 5;
    const int columns = 6;
    const std::vector<double> start = randomValues(rows * columns, 7);
    const std::vector<std::vector<std::pair<int, int>>> selections = {
        {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}},
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}},
        {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}},
        {{3, 3}},
    };
    std::string input;
    for (const auto& selected : selections)
    {
        std::ostringstream line;
        line.precision(17);
        line << "interp " << rows << ' ' << columns << ' ' << selected.size();
        for (const auto& [r, c] : selected)
            line << ' ' << r << ' ' << c;
        for (const double v : start)
            line << ' ' << v;
        input += line.str() + "\n";
    }
    const std::vector<std::string> lines = ryn::testing::runPythonOracle("table_edit_oracle.py", "", input);
    ASSERT_EQ(lines.size(), selections.size());
    for (std::size_t k = 0; k < selections.size(); ++k)
    {
        LutTable table(rows, columns);
        table.fill(start);
        ulvo::ModelSelection cells;
        for (const auto& [r, c] : selections[k])
            cells.add(ulvo::ModelIndex(r, c));
        table.changes = 0;
        interpolateSelection(table.model, cells);
        EXPECT_EQ(table.changes, 1);
        const std::vector<double> expected = ryn::testing::pythonOracleNumbers({lines[k]});
        const std::vector<double> actual = table.values();
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << "selection " << k << " cell " << i;
    }
}

TEST(MetaModel, AxesMonotonicNeedsStrictSteps)
{
    struct AxisCase
    {
        std::vector<double> breakpoints;
        bool monotonic;
    };
    const AxisCase cases[] = {
        {{1, 2, 3}, true},  {{30, 20, 10}, true}, {{5}, true},
        {{2, 2, 3}, false}, {{1, 3, 2}, false},   {{3, 1, 2}, false},
    };
    for (const AxisCase& c : cases)
    {
        LutTable table(1, static_cast<int>(c.breakpoints.size()), true);
        for (std::size_t i = 0; i < c.breakpoints.size(); ++i)
            table.meta.axis(0)->setValue(Var::fromDouble(c.breakpoints[i]), ryn::MetaSite{1, &i}, 0);
        // The axes cache goes stale with the table's change.
        table.meta.beginUpdate();
        table.meta.endUpdate();
        table.set(0, 0, 1.0);
        EXPECT_EQ(table.model.axesMonotonic(), c.monotonic) << c.breakpoints.size() << " breakpoints";
    }
}

TEST(MetaModel, SetValuePopupWritesTheCopiedSelectionInOneBracket)
{
    LutTable table(3, 3);
    MetaSelection live = weightedSelection(cellsOf({{0, 0}, {0, 1}}), 3, 3, 0.0);
    const MetaSelection copied = live;
    ASSERT_TRUE(live.moveSelection(0, 2));
    tqcore::ISetValueTarget<MetaSelection>* target = &table.model;
    table.changes = 0;
    target->setSelectionValue(copied, target->textToValue(L"7.5"));
    EXPECT_EQ(table.changes, 1);
    EXPECT_EQ(table.values(), (std::vector<double>{7.5, 7.5, 0, 0, 0, 0, 0, 0, 0}));
    // Text that is no number writes nothing.
    target->setSelectionValue(copied, target->textToValue(L"seven"));
    EXPECT_EQ(table.at(0, 0), 7.5);
}

TEST(MetaModel, ColourRangeFollowsValuesBeyondTheRange)
{
    LutTable table(2, 2);
    table.fill({0, 5, 10, 2});
    table.model.updateColourRange();
    ColourRange& range = table.model.colourRange();
    range.setMode(2);
    double low = 0;
    double high = 0;
    range.range(low, high);
    EXPECT_EQ(high, 10.0);
    table.model.setSelectionValue(weightedSelection(cellsOf({{1, 1}}), 2, 2, 0.0), Var::fromDouble(150));
    table.model.updateColourRange();
    range.range(low, high);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 150.0);
    int modified = 0;
    table.model.setModifiedHandler([&modified] { ++modified; });
    table.model.setColourRangeMode(2);
    table.model.setColourRangeMode(2);
    EXPECT_EQ(modified, 2);
}

} // namespace
