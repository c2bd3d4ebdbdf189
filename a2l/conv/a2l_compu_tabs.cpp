#include "a2l_compu_tabs.h"

namespace A2L
{

const Layout& COMPU_TAB::VAL::layout()
{
    static const Layout layout = Layout::record({param<&VAL::in>(), param<&VAL::out>()});
    return layout;
}

const Layout& COMPU_TAB::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&COMPU_TAB::name>(), param<&COMPU_TAB::longIdentifier>(), param<&COMPU_TAB::conversionType>(),
         param<&COMPU_TAB::count>(), recordsWhileNumber<&COMPU_TAB::values>()},
        {A2L::member<&COMPU_TAB::defaultValue>(), A2L::member<&COMPU_TAB::defaultValueNumeric>()});
    return layout;
}

const Layout& COMPU_VTAB::VAL::layout()
{
    static const Layout layout = Layout::record({param<&VAL::in>(), param<&VAL::out>()});
    return layout;
}

const Layout& COMPU_VTAB::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode,
                      {param<&COMPU_VTAB::name>(), param<&COMPU_VTAB::longIdentifier>(),
                       param<&COMPU_VTAB::conversionType>(), param<&COMPU_VTAB::count>(),
                       recordsWhileNumber<&COMPU_VTAB::values>()},
                      {A2L::member<&COMPU_VTAB::defaultValue>()});
    return layout;
}

const Layout& COMPU_VTAB_RANGE::VAL::layout()
{
    static const Layout layout =
        Layout::record({param<&VAL::inMin>(), param<&VAL::inMax>(), param<&VAL::out>()});
    return layout;
}

// A new name starts a line of its own, one level deeper than "/begin".
const Layout& COMPU_VTAB_RANGE::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&COMPU_VTAB_RANGE::name>(), param<&COMPU_VTAB_RANGE::longIdentifier>(),
         param<&COMPU_VTAB_RANGE::count>(), recordsWhileNumber<&COMPU_VTAB_RANGE::values>()},
        {A2L::member<&COMPU_VTAB_RANGE::defaultValue>()}, LayoutOptions().noBlankAfterKeyword());
    return layout;
}

} // namespace A2L
