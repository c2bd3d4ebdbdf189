#include "a2l_measurement.h"

namespace A2L
{

const Layout& MATRIX_DIM::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {repeated<&MATRIX_DIM::dimensions>()},
                                                LayoutOptions().noBlankAfterKeyword());
    return layout;
}

const Layout& MAX_REFRESH::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&MAX_REFRESH::scalingUnit>(), param<&MAX_REFRESH::rate>()});
    return layout;
}

const Layout& SYMBOL_LINK::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&SYMBOL_LINK::symbolName>(), param<&SYMBOL_LINK::offset>()});
    return layout;
}

const Layout& BIT_OPERATION::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {},
                      {A2L::member<&BIT_OPERATION::leftShift>(), A2L::member<&BIT_OPERATION::rightShift>(),
                       A2L::member<&BIT_OPERATION::signExtend>()});
    return layout;
}

const Layout& MEASUREMENT::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&MEASUREMENT::name>(), param<&MEASUREMENT::longIdentifier>(), param<&MEASUREMENT::dataType>(),
         param<&MEASUREMENT::conversion>(), param<&MEASUREMENT::resolution>(),
         param<&MEASUREMENT::accuracy>(), param<&MEASUREMENT::lowerLimit>(),
         param<&MEASUREMENT::upperLimit>()},
        {A2L::member<&MEASUREMENT::addressType>(),      A2L::member<&MEASUREMENT::annotation>(),
         A2L::member<&MEASUREMENT::arraySize>(),        A2L::member<&MEASUREMENT::bitMask>(),
         A2L::member<&MEASUREMENT::bitOperation>(),     A2L::member<&MEASUREMENT::byteOrder>(),
         A2L::member<&MEASUREMENT::discrete>(),         A2L::member<&MEASUREMENT::displayIdentifier>(),
         A2L::member<&MEASUREMENT::ecuAddress>(),       A2L::member<&MEASUREMENT::ecuAddressExtension>(),
         A2L::member<&MEASUREMENT::errorMask>(),        A2L::member<&MEASUREMENT::format>(),
         A2L::member<&MEASUREMENT::functionList>(),     A2L::member<&MEASUREMENT::ifData>(),
         A2L::member<&MEASUREMENT::layoutMode>(),       A2L::member<&MEASUREMENT::matrixDim>(),
         A2L::member<&MEASUREMENT::maxRefresh>(),       A2L::member<&MEASUREMENT::modelLink>(),
         A2L::member<&MEASUREMENT::physUnit>(),         A2L::member<&MEASUREMENT::readWrite>(),
         A2L::member<&MEASUREMENT::refMemorySegment>(), A2L::member<&MEASUREMENT::symbolLink>(),
         A2L::member<&MEASUREMENT::virtualSources>()});
    return layout;
}

} // namespace A2L
