/*
 * Gives each reference model its single column, with a display text and, for constants and units,
 * a tool tip.
 */
#include "maths_referencemodels.h"

namespace ryn
{

MathNameTraits::MathNameTraits()
{
    addColumn(ulvo::String()).textFunction = [](const ulvo::String& name) { return name; };
}

MathConstantModelTraits::MathConstantModelTraits()
{
    // The reference matters: the functions must be set on the stored column, not on a copy.
    auto& column = addColumn(ulvo::String());
    column.textFunction = [](const MathConstant& constant) { return constant.name; };
    column.toolTipFunction = [](const MathConstant& constant) { return constant.valueText(); };
}

UnitFlatNodeTraits::UnitFlatNodeTraits()
{
    auto& column = addColumn(ulvo::String());
    column.textFunction = [](const UnitFlatNode& node) { return node.text; };
    column.toolTipFunction = [](const UnitFlatNode& node) { return node.unit.longName; };
}

} // namespace ryn
