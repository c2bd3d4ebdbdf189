#include "a2l_typedefs.h"

namespace A2L
{

// Only the axis typedef keeps a new name on the "/begin" line.
const Layout& TYPEDEF_CHARACTERISTIC::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&TYPEDEF_CHARACTERISTIC::name>(), param<&TYPEDEF_CHARACTERISTIC::longIdentifier>(),
         param<&TYPEDEF_CHARACTERISTIC::characteristicType>(), param<&TYPEDEF_CHARACTERISTIC::recordLayout>(),
         param<&TYPEDEF_CHARACTERISTIC::maxDiff>(), param<&TYPEDEF_CHARACTERISTIC::conversion>(),
         param<&TYPEDEF_CHARACTERISTIC::lowerLimit>(), param<&TYPEDEF_CHARACTERISTIC::upperLimit>()},
        {A2L::member<&TYPEDEF_CHARACTERISTIC::axisDescriptions>(),
         A2L::member<&TYPEDEF_CHARACTERISTIC::bitMask>(), A2L::member<&TYPEDEF_CHARACTERISTIC::byteOrder>(),
         A2L::member<&TYPEDEF_CHARACTERISTIC::discrete>(), A2L::member<&TYPEDEF_CHARACTERISTIC::encoding>(),
         A2L::member<&TYPEDEF_CHARACTERISTIC::extendedLimits>(),
         A2L::member<&TYPEDEF_CHARACTERISTIC::format>(), A2L::member<&TYPEDEF_CHARACTERISTIC::matrixDim>(),
         A2L::member<&TYPEDEF_CHARACTERISTIC::number>(), A2L::member<&TYPEDEF_CHARACTERISTIC::physUnit>(),
         A2L::member<&TYPEDEF_CHARACTERISTIC::stepSize>()},
        LayoutOptions().noBlankAfterKeyword());
    return layout;
}

const Layout& TYPEDEF_AXIS::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode,
                      {param<&TYPEDEF_AXIS::name>(), param<&TYPEDEF_AXIS::longIdentifier>(),
                       param<&TYPEDEF_AXIS::inputQuantity>(), param<&TYPEDEF_AXIS::recordLayout>(),
                       param<&TYPEDEF_AXIS::maxDiff>(), param<&TYPEDEF_AXIS::conversion>(),
                       param<&TYPEDEF_AXIS::maxAxisPoints>(), param<&TYPEDEF_AXIS::lowerLimit>(),
                       param<&TYPEDEF_AXIS::upperLimit>()},
                      {A2L::member<&TYPEDEF_AXIS::byteOrder>(), A2L::member<&TYPEDEF_AXIS::deposit>(),
                       A2L::member<&TYPEDEF_AXIS::extendedLimits>(), A2L::member<&TYPEDEF_AXIS::format>(),
                       A2L::member<&TYPEDEF_AXIS::monotony>(), A2L::member<&TYPEDEF_AXIS::physUnit>(),
                       A2L::member<&TYPEDEF_AXIS::stepSize>()});
    return layout;
}

const Layout& STRUCTURE_COMPONENT::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&STRUCTURE_COMPONENT::name>(), param<&STRUCTURE_COMPONENT::typedefName>(),
         param<&STRUCTURE_COMPONENT::offset>()},
        {A2L::member<&STRUCTURE_COMPONENT::addressType>(), A2L::member<&STRUCTURE_COMPONENT::layoutMode>(),
         A2L::member<&STRUCTURE_COMPONENT::matrixDim>(), A2L::member<&STRUCTURE_COMPONENT::symbolTypeLink>()},
        LayoutOptions().noBlankAfterKeyword());
    return layout;
}

const Layout& TYPEDEF_STRUCTURE::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&TYPEDEF_STRUCTURE::name>(), param<&TYPEDEF_STRUCTURE::longIdentifier>(),
         param<&TYPEDEF_STRUCTURE::size>()},
        {A2L::member<&TYPEDEF_STRUCTURE::addressType>(),
         A2L::member<&TYPEDEF_STRUCTURE::consistentExchange>(), A2L::member<&TYPEDEF_STRUCTURE::components>(),
         A2L::member<&TYPEDEF_STRUCTURE::symbolTypeLink>()},
        LayoutOptions().noBlankAfterKeyword());
    return layout;
}

} // namespace A2L
