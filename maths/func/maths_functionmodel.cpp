#include "maths_functionmodel.h"

namespace ryn
{

MathFunctionModelTraits::MathFunctionModelTraits()
{
    Column& column = addColumn(ulvo::String());
    column.textFunction = [](const ulvo::RCPtrConst<MathFunction>& function)
    { return function ? function->spec : ulvo::String(); };
    column.toolTipFunction = [](const ulvo::RCPtrConst<MathFunction>& function)
    { return function ? function->description : ulvo::String(); };
}

ulvo::String MathFunctionModelTraits::getDisplayText(const ulvo::RCPtrConst<MathFunction>& function,
                                                     int) const
{
    return function ? function->spec : ulvo::String();
}

ConstMathFunctionModel::ConstMathFunctionModel(const ConstMathFunctionModel& other)
{
    for (const ulvo::RCPtrConst<MathFunction>& row : other.elements())
        append(row);
}

} // namespace ryn
