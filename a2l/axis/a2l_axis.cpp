#include "a2l_axis.h"

namespace A2L
{

const Layout& FIX_AXIS_PAR_LIST::layout()
{
    static const Layout layout = Layout::block(kTypeCode, {repeated<&FIX_AXIS_PAR_LIST::values>()}, {},
                                               LayoutOptions().noBlankAfterKeyword().expectEndAlways());
    return layout;
}

const Layout& AXIS_DESCR::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode,
                      {param<&AXIS_DESCR::attribute>(), param<&AXIS_DESCR::inputQuantity>(),
                       param<&AXIS_DESCR::conversion>(), param<&AXIS_DESCR::maxAxisPoints>(),
                       param<&AXIS_DESCR::lowerLimit>(), param<&AXIS_DESCR::upperLimit>()},
                      {A2L::member<&AXIS_DESCR::annotation>(), A2L::member<&AXIS_DESCR::axisPtsRef>(),
                       A2L::member<&AXIS_DESCR::byteOrder>(), A2L::member<&AXIS_DESCR::curveAxisRef>(),
                       A2L::member<&AXIS_DESCR::deposit>(), A2L::member<&AXIS_DESCR::extendedLimits>(),
                       A2L::member<&AXIS_DESCR::fixAxisPar>(), A2L::member<&AXIS_DESCR::fixAxisParDist>(),
                       A2L::member<&AXIS_DESCR::fixAxisParList>(), A2L::member<&AXIS_DESCR::format>(),
                       A2L::member<&AXIS_DESCR::maxGrad>(), A2L::member<&AXIS_DESCR::monotony>(),
                       A2L::member<&AXIS_DESCR::physUnit>(), A2L::member<&AXIS_DESCR::readOnly>(),
                       A2L::member<&AXIS_DESCR::stepSize>()});
    return layout;
}

const Layout& AXIS_PTS::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&AXIS_PTS::name>(), param<&AXIS_PTS::longIdentifier>(), param<&AXIS_PTS::address>(),
         param<&AXIS_PTS::inputQuantity>(), param<&AXIS_PTS::recordLayout>(), param<&AXIS_PTS::maxDiff>(),
         param<&AXIS_PTS::conversion>(), param<&AXIS_PTS::maxAxisPoints>(), param<&AXIS_PTS::lowerLimit>(),
         param<&AXIS_PTS::upperLimit>()},
        {A2L::member<&AXIS_PTS::annotation>(), A2L::member<&AXIS_PTS::byteOrder>(),
         A2L::member<&AXIS_PTS::calibrationAccess>(), A2L::member<&AXIS_PTS::deposit>(),
         A2L::member<&AXIS_PTS::displayIdentifier>(), A2L::member<&AXIS_PTS::ecuAddressExtension>(),
         A2L::member<&AXIS_PTS::extendedLimits>(), A2L::member<&AXIS_PTS::format>(),
         A2L::member<&AXIS_PTS::functionList>(), A2L::member<&AXIS_PTS::guardRails>(),
         A2L::member<&AXIS_PTS::ifData>(), A2L::member<&AXIS_PTS::maxRefresh>(),
         A2L::member<&AXIS_PTS::modelLink>(), A2L::member<&AXIS_PTS::monotony>(),
         A2L::member<&AXIS_PTS::physUnit>(), A2L::member<&AXIS_PTS::readOnly>(),
         A2L::member<&AXIS_PTS::refMemorySegment>(), A2L::member<&AXIS_PTS::stepSize>(),
         A2L::member<&AXIS_PTS::symbolLink>()});
    return layout;
}

} // namespace A2L
