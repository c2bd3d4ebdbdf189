#include "a2l_characteristic.h"

namespace A2L
{

const Layout& CHARACTERISTIC::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode,
                      {param<&CHARACTERISTIC::name>(), param<&CHARACTERISTIC::longIdentifier>(),
                       param<&CHARACTERISTIC::characteristicType>(), param<&CHARACTERISTIC::address>(),
                       param<&CHARACTERISTIC::recordLayout>(), param<&CHARACTERISTIC::maxDiff>(),
                       param<&CHARACTERISTIC::conversion>(), param<&CHARACTERISTIC::lowerLimit>(),
                       param<&CHARACTERISTIC::upperLimit>()},
                      {A2L::member<&CHARACTERISTIC::annotation>(),
                       A2L::member<&CHARACTERISTIC::axisDescriptions>(),
                       A2L::member<&CHARACTERISTIC::bitMask>(),
                       A2L::member<&CHARACTERISTIC::byteOrder>(),
                       A2L::member<&CHARACTERISTIC::calibrationAccess>(),
                       A2L::member<&CHARACTERISTIC::comparisonQuantity>(),
                       A2L::member<&CHARACTERISTIC::dependentCharacteristic>(),
                       A2L::member<&CHARACTERISTIC::discrete>(),
                       A2L::member<&CHARACTERISTIC::displayIdentifier>(),
                       A2L::member<&CHARACTERISTIC::ecuAddressExtension>(),
                       A2L::member<&CHARACTERISTIC::encoding>(),
                       A2L::member<&CHARACTERISTIC::extendedLimits>(),
                       A2L::member<&CHARACTERISTIC::format>(),
                       A2L::member<&CHARACTERISTIC::functionList>(),
                       A2L::member<&CHARACTERISTIC::guardRails>(),
                       A2L::member<&CHARACTERISTIC::ifData>(),
                       A2L::member<&CHARACTERISTIC::mapList>(),
                       A2L::member<&CHARACTERISTIC::matrixDim>(),
                       A2L::member<&CHARACTERISTIC::maxRefresh>(),
                       A2L::member<&CHARACTERISTIC::modelLink>(),
                       A2L::member<&CHARACTERISTIC::number>(),
                       A2L::member<&CHARACTERISTIC::physUnit>(),
                       A2L::member<&CHARACTERISTIC::readOnly>(),
                       A2L::member<&CHARACTERISTIC::refMemorySegment>(),
                       A2L::member<&CHARACTERISTIC::stepSize>(),
                       A2L::member<&CHARACTERISTIC::symbolLink>(),
                       A2L::member<&CHARACTERISTIC::virtualCharacteristic>()});
    return layout;
}

} // namespace A2L
