/*
 * Lays out the structuring blocks and their inner keywords. Each layout is a static built on the
 * first call and lists the fixed parameters, which are positional, followed by the keywords the
 * block can contain. The listed members point at fields of the class, so a new keyword needs both
 * the field and an entry here.
 */
#include "a2l_groups.h"

namespace A2L
{

const Layout& FUNCTION_VERSION::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&FUNCTION_VERSION::version>()});
    return layout;
}

const Layout& AR_PROTOTYPE_OF::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&AR_PROTOTYPE_OF::functionName>()});
    return layout;
}

// A new component type starts a line of its own, one level deeper than "/begin".
const Layout& AR_COMPONENT::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {param<&AR_COMPONENT::componentType>()},
                      {A2L::member<&AR_COMPONENT::prototypeOf>()}, LayoutOptions().noBlankAfterKeyword());
    return layout;
}

// Subgroups, functions and objects appear as keywords that hold name lists; no GROUP is nested in
// another.
const Layout& GROUP::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {param<&GROUP::name>(), param<&GROUP::longIdentifier>()},
                      {A2L::member<&GROUP::annotation>(), A2L::member<&GROUP::functionList>(),
                       A2L::member<&GROUP::ifData>(), A2L::member<&GROUP::refCharacteristic>(),
                       A2L::member<&GROUP::refMeasurement>(), A2L::member<&GROUP::root>(),
                       A2L::member<&GROUP::subGroup>()});
    return layout;
}

// The only layout here that contains AR_COMPONENT, which in turn contains AR_PROTOTYPE_OF.
const Layout& FUNCTION::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {param<&FUNCTION::name>(), param<&FUNCTION::longIdentifier>()},
                      {A2L::member<&FUNCTION::annotation>(), A2L::member<&FUNCTION::arComponent>(),
                       A2L::member<&FUNCTION::defCharacteristic>(), A2L::member<&FUNCTION::functionVersion>(),
                       A2L::member<&FUNCTION::ifData>(), A2L::member<&FUNCTION::inMeasurement>(),
                       A2L::member<&FUNCTION::locMeasurement>(), A2L::member<&FUNCTION::outMeasurement>(),
                       A2L::member<&FUNCTION::refCharacteristic>(), A2L::member<&FUNCTION::subFunction>()});
    return layout;
}

const Layout& FRAME::layout()
{
    // Four values come before the member keywords: in a frame written with the numbers 3 and 5
    // after its texts, 3 is the scaling unit and 5 the rate.
    static const Layout layout =
        Layout::block(kTypeCode,
                      {param<&FRAME::name>(), param<&FRAME::longIdentifier>(), param<&FRAME::scalingUnit>(),
                       param<&FRAME::rate>()},
                      {A2L::member<&FRAME::frameMeasurement>(), A2L::member<&FRAME::ifData>()});
    return layout;
}

} // namespace A2L
