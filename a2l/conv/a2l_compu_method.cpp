#include "a2l_compu_method.h"

namespace A2L
{

const Layout& COMPU_METHOD::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode,
                      {param<&COMPU_METHOD::name>(), param<&COMPU_METHOD::longIdentifier>(),
                       param<&COMPU_METHOD::conversionType>(), param<&COMPU_METHOD::format>(),
                       param<&COMPU_METHOD::unit>()},
                      {A2L::member<&COMPU_METHOD::coeffs>(), A2L::member<&COMPU_METHOD::coeffsLinear>(),
                       A2L::member<&COMPU_METHOD::compuTabRef>(), A2L::member<&COMPU_METHOD::formula>(),
                       A2L::member<&COMPU_METHOD::refUnit>(), A2L::member<&COMPU_METHOD::statusStringRef>()});
    return layout;
}

} // namespace A2L
