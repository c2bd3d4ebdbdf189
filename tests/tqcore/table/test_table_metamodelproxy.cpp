#include "table_metamodelproxy.h"
#include "table_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using tabletest::cellsOf;
using tabletest::LutTable;
using ulvocom::Var;

struct CountingModel : MetaModel
{
    int formats = 0;
    void formatValue(ulvo::String& out, const ulvo::ModelIndex& index, int decimals, int* state) override
    {
        ++formats;
        MetaModel::formatValue(out, index, decimals, state);
    }
};

// The documented mapping: mirror in proxy coordinates, then swap.
ulvo::ModelIndex expectedSource(int row, int column, int rows, int columns, int flags)
{
    const int r = (flags & ModelOrientInvertY) ? rows - 1 - row : row;
    const int c = (flags & ModelOrientInvertX) ? columns - 1 - column : column;
    return (flags & ModelOrientSwapped) ? ulvo::ModelIndex(c, r) : ulvo::ModelIndex(r, c);
}

TEST(MetaModelProxy, EveryOrientationMapsThereAndBackOnRandomShapes)
{
    std::mt19937 random(2024);
    for (int round = 0; round < 20; ++round)
    {
        const int rows = 1 + static_cast<int>(random() % 6);
        const int columns = 1 + static_cast<int>(random() % 6);
        LutTable table(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                table.set(r, c, r * 100 + c);
        for (int flags = 0; flags < 8; ++flags)
        {
            SCOPED_TRACE(testing::Message() << rows << 'x' << columns << " flags " << flags);
            MetaModelProxy proxy;
            proxy.setSource(&table.model, flags);
            const bool swapped = (flags & ModelOrientSwapped) != 0;
            ASSERT_EQ(proxy.rowCount(), swapped ? columns : rows);
            ASSERT_EQ(proxy.columnCount(), swapped ? rows : columns);
            for (int r = 0; r < proxy.rowCount(); ++r)
            {
                for (int c = 0; c < proxy.columnCount(); ++c)
                {
                    const ulvo::ModelIndex index(r, c);
                    const ulvo::ModelIndex source = proxy.mapToSource(index);
                    ASSERT_EQ(source, expectedSource(r, c, proxy.rowCount(), proxy.columnCount(), flags));
                    ASSERT_EQ(proxy.mapFromSource(source), index);
                    ASSERT_EQ(proxy.realValue(index, nullptr).toDouble(),
                              source.row() * 100 + source.column());
                }
            }
        }
    }
}

TEST(MetaModelProxy, SwapsAndMirrorsAsTheGridAsks)
{
    LutTable table(3, 5);
    table.set(1, 4, 14.0);
    MetaModelProxy proxy;
    proxy.setSource(&table.model, ModelOrientSwapped);
    EXPECT_EQ(proxy.rowCount(), 5);
    EXPECT_EQ(proxy.columnCount(), 3);
    EXPECT_EQ(proxy.realValue(ulvo::ModelIndex(4, 1), nullptr).toDouble(), 14.0);
    EXPECT_EQ(proxy.axis(0), table.meta.axis(1));
    proxy.setSource(&table.model, ModelOrientSwapped | ModelOrientInvertY);
    EXPECT_EQ(proxy.mapToSource(ulvo::ModelIndex(0, 0)), ulvo::ModelIndex(0, 4));
    proxy.setSource(&table.model, ModelOrientInvertY);
    EXPECT_EQ(proxy.mapToSource(ulvo::ModelIndex(0, 2)), ulvo::ModelIndex(2, 2));

    LutTable four(1, 4);
    for (std::size_t i = 0; i < 4; ++i)
        four.meta.axis(0)->setValue(Var::fromDouble(10.0 * static_cast<double>(i)), ryn::MetaSite{1, &i}, 0);
    MetaModelProxy mirrored;
    mirrored.setSource(&four.model, ModelOrientInvertX);
    ulvo::String text;
    mirrored.axisValueText(text, 0, 0);
    EXPECT_EQ(text, ulvo::String(L"30"));
}

TEST(MetaModelProxy, MovesFollowTheOrientation)
{
    struct MoveCase
    {
        int flags;
        int dx;
        int dy;
        ulvo::ModelIndex current;
    };
    const MoveCase cases[] = {
        {ModelOrientSwapped | ModelOrientInvertY, 1, 0, ulvo::ModelIndex(2, 1)},
        {ModelOrientInvertX, 1, 0, ulvo::ModelIndex(1, 0)},
        {ModelOrientNormal, 1, 0, ulvo::ModelIndex(1, 2)},
        {ModelOrientSwapped, 0, -1, ulvo::ModelIndex(1, 0)},
    };
    LutTable table(3, 3);
    for (const MoveCase& c : cases)
    {
        MetaModelProxy proxy;
        proxy.setSource(&table.model, c.flags);
        MetaSelection selection = tabletest::weightedSelection(cellsOf({{1, 1}}), 3, 3, 0.0);
        ulvo::ModelSelection current;
        current.setCurrent(ulvo::ModelIndex(1, 1));
        selection.setCells(current);
        EXPECT_TRUE(proxy.moveCurrent(selection, c.dx, c.dy));
        EXPECT_EQ(selection.cells().current(), c.current) << "flags " << c.flags;
    }
}

TEST(MetaModelProxy, CachesTextsUntilTheirCellsChange)
{
    LutTable table(2, 3);
    CountingModel model;
    model.setMetaObject(&table.meta);
    table.set(0, 0, 1.5);
    MetaModelProxy proxy;
    proxy.setSource(&model, ModelOrientNormal);
    ulvo::String text;
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                proxy.valueText(text, ulvo::ModelIndex(r, c));
    EXPECT_EQ(model.formats, 6);
    proxy.valueText(text, ulvo::ModelIndex(0, 0));
    EXPECT_EQ(text, ulvo::String(L"1.50"));

    // Inside a bracket only the edited cell announces itself.
    table.meta.beginUpdate();
    EXPECT_TRUE(model.setData(ulvo::ModelIndex(1, 2), ulvo::RoleText, ulvo::Variant(ulvo::String(L"4"))));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            proxy.valueText(text, ulvo::ModelIndex(r, c));
    EXPECT_EQ(model.formats, 7);
    EXPECT_EQ(text, ulvo::String(L"4.00"));
    table.meta.endUpdate();
    proxy.valueText(text, ulvo::ModelIndex(0, 0));
    EXPECT_EQ(model.formats, 8);

    proxy.setDecimalPlaces(3);
    proxy.valueText(text, ulvo::ModelIndex(0, 0));
    EXPECT_EQ(text, ulvo::String(L"1.500"));
    proxy.setDecimalPlaces(-1);
    proxy.valueText(text, ulvo::ModelIndex(0, 0));
    EXPECT_EQ(text, ulvo::String(L"1.50"));
}

TEST(MetaModelProxy, WithoutASourceAnswersEmpty)
{
    MetaModelProxy proxy;
    ulvo::String sample;
    proxy.sampleText(sample);
    EXPECT_EQ(sample, ulvo::String(L"888"));
    EXPECT_EQ(proxy.decimalPlaces(), 0);
    EXPECT_EQ(proxy.valueState(ulvo::ModelIndex(0, 0)), ryn::kMetaStateInvalidSite);
    EXPECT_FALSE(proxy.setRealValue(Var::fromDouble(1), ulvo::ModelIndex(0, 0), 0));
    EXPECT_TRUE(proxy.mapSelectionFromSource(cellsOf({{0, 0}})).isEmpty());
}

} // namespace
