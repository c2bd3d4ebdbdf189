/*
 * Wires a MathLutMeta to a MetaModel so that tests write and read cells through the model, and
 * counts the change signals the object sends. The free functions build selections from plain row
 * and column pairs, with or without weights.
 */
#pragma once
// A lookup table of a given shape behind a table model, for the table editor's tests.
#include "table_mathlutmeta.h"
#include "table_metamodel.h"

#include <vector>

namespace tabletest
{

// The signal handler captures this and the model is given the address of meta, so an instance has
// to stay where it was built.
struct LutTable
{
    ryn::MathLutMeta meta;
    MetaModel model;
    // Connected last in the constructor, so writing the axes does not count.
    int changes = 0;

    // Rows along axis 1 (none for a curve), columns along axis 0.
    LutTable(int rows, int columns, bool curve = false)
    {
        meta.setAxisCount(curve ? 1 : 2);
        meta.setAxisSize(0, static_cast<std::size_t>(columns));
        if (!curve)
            meta.setAxisSize(1, static_cast<std::size_t>(rows));
        // Each axis point gets its own index as value: column 3 sits at 3.0.
        for (int c = 0; c < columns; ++c)
        {
            const std::size_t at = static_cast<std::size_t>(c);
            meta.axis(0)->setValue(ulvocom::Var::fromDouble(c), ryn::MetaSite{1, &at}, 0);
        }
        for (int r = 0; !curve && r < rows; ++r)
        {
            const std::size_t at = static_cast<std::size_t>(r);
            meta.axis(1)->setValue(ulvocom::Var::fromDouble(r), ryn::MetaSite{1, &at}, 0);
        }
        model.setMetaObject(&meta);
        meta.changeSignal().connect([this] { ++changes; });
    }

    void set(int row, int column, double value)
    {
        model.setRealValue(ulvocom::Var::fromDouble(value), ulvo::ModelIndex(row, column), 0);
    }
    double at(int row, int column)
    {
        return model.realValue(ulvo::ModelIndex(row, column), nullptr).toDouble();
    }
    // Row by row.
    std::vector<double> values()
    {
        std::vector<double> all;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                all.push_back(at(r, c));
        return all;
    }
    // Needs at least rowCount() * columnCount() values, as the length is not checked. In a table
    // of 2 rows and 3 columns, value 4 lands in row 1, column 1.
    void fill(const std::vector<double>& rowByRow)
    {
        MetaModelUpdate update(model);
        std::size_t i = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                set(r, c, rowByRow[i++]);
    }
};

inline ulvo::ModelSelection cellsOf(std::initializer_list<std::pair<int, int>> rowColumn)
{
    ulvo::ModelSelection cells;
    for (const auto& [r, c] : rowColumn)
        cells.add(ulvo::ModelIndex(r, c));
    return cells;
}

// Takes columns before rows, unlike LutTable. The weights are worked out last, from the size,
// cells and spread set before.
inline MetaSelection weightedSelection(const ulvo::ModelSelection& cells, unsigned columns, unsigned rows,
                                       double spread)
{
    MetaSelection selection;
    selection.resize(columns, rows);
    selection.setCells(cells);
    selection.setSpread(spread);
    selection.recomputeWeights();
    return selection;
}

} // namespace tabletest
