/*
 * Supplies the defaults a table model inherits, a value range of 0 to 1 and plain conversion
 * between numbers and text, and a bilinear fill that works through the IMetaModel interface alone.
 * The fill reads the four corners, opens an update bracket and then writes each selected cell.
 */
#include "table_imetamodel.h"

#include "ulvo_textconv.h"

#include <algorithm>

IMetaModel::~IMetaModel() = default;

ulvocom::Var IMetaModel::maximum()
{
    return Var::fromDouble(1.0);
}

ulvocom::Var IMetaModel::minimum()
{
    return Var::fromDouble(0.0);
}

ulvo::String IMetaModel::valueToText(const Var& value)
{
    ulvo::String text;
    value.toRealString(text, 'f', -1);
    return text;
}

// Text that is no number gives the empty value, which no edit writes.
ulvocom::Var IMetaModel::textToValue(const ulvo::String& text)
{
    bool ok = false;
    const double value = ulvo::parseDouble(text, &ok);
    return ok ? Var::fromDouble(value) : Var();
}

void interpolateSelection(IMetaModel& model, const ulvo::ModelSelection& selection)
{
    if (selection.isEmpty())
        return;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    selection.bounds(left, right, top, bottom);
    const auto corner = [&model](int row, int column)
    { return model.realValue(ulvo::ModelIndex(row, column), nullptr); };
    // Read before any write, so the selection order does not matter.
    const ulvocom::Var c00 = corner(top, left);
    const ulvocom::Var c01 = corner(top, right);
    const ulvocom::Var c10 = corner(bottom, left);
    const ulvocom::Var c11 = corner(bottom, right);
    // The floor of 1 keeps a selection of one row or one column from dividing by zero; u or v is
    // then 0 for each of its cells.
    const double width = std::max(1, right - left);
    const double height = std::max(1, bottom - top);
    MetaModelUpdate update(model);
    for (const ulvo::ModelIndex& cell : selection)
    {
        // With left 2 and right 6, column 3 gives u = 1 / 4 = 0.25, a quarter of the way from the
        // left corners to the right ones.
        const double u = (cell.column() - left) / width;
        const double v = (cell.row() - top) / height;
        const ulvocom::Var value = ulvocom::Var::interpolate(ulvocom::Var::interpolate(c00, c01, u),
                                                             ulvocom::Var::interpolate(c10, c11, u), v);
        model.setRealValue(value, cell, 3);
    }
}
