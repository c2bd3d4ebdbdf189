#include "a2l_instance.h"

namespace A2L
{

const Layout& LIMITS::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&LIMITS::lowerLimit>(), param<&LIMITS::upperLimit>()});
    return layout;
}

const Layout& OVERWRITE::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {param<&OVERWRITE::element>(), param<&OVERWRITE::axisNumber>()},
                      {A2L::member<&OVERWRITE::conversion>(), A2L::member<&OVERWRITE::extendedLimits>(),
                       A2L::member<&OVERWRITE::format>(), A2L::member<&OVERWRITE::inputQuantity>(),
                       A2L::member<&OVERWRITE::limits>(), A2L::member<&OVERWRITE::monotony>(),
                       A2L::member<&OVERWRITE::physUnit>()});
    return layout;
}

const Layout& INSTANCE::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&INSTANCE::name>(), param<&INSTANCE::longIdentifier>(), param<&INSTANCE::typedefName>(),
         param<&INSTANCE::address>()},
        {A2L::member<&INSTANCE::addressType>(), A2L::member<&INSTANCE::annotation>(),
         A2L::member<&INSTANCE::calibrationAccess>(), A2L::member<&INSTANCE::displayIdentifier>(),
         A2L::member<&INSTANCE::ecuAddressExtension>(), A2L::member<&INSTANCE::ifData>(),
         A2L::member<&INSTANCE::layoutMode>(), A2L::member<&INSTANCE::matrixDim>(),
         A2L::member<&INSTANCE::maxRefresh>(), A2L::member<&INSTANCE::modelLink>(),
         A2L::member<&INSTANCE::overwrites>(), A2L::member<&INSTANCE::readWrite>(),
         A2L::member<&INSTANCE::symbolLink>()});
    return layout;
}

} // namespace A2L
