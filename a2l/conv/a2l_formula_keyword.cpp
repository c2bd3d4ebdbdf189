/*
 * Describes the formula block with its text as the fixed parameter and the inverse formula as a
 * member keyword inside it.
 */
#include "a2l_formula_keyword.h"

namespace A2L
{

const Layout& FORMULA_INV::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&FORMULA_INV::formula>()});
    return layout;
}

const Layout& FORMULA::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {param<&FORMULA::formula>()}, {A2L::member<&FORMULA::inverse>()});
    return layout;
}

} // namespace A2L
