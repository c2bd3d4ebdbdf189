/*
 * Builds the layouts of the two default-value keywords, each made on the first call of its
 * layout() and shared by all later calls.
 */
#include "a2l_default_value.h"

namespace A2L
{

const Layout& DEFAULT_VALUE::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&DEFAULT_VALUE::text>()});
    return layout;
}

const Layout& DEFAULT_VALUE_NUMERIC::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&DEFAULT_VALUE_NUMERIC::value>()},
                                                LayoutOptions().noBlankAfterKeyword());
    return layout;
}

} // namespace A2L
