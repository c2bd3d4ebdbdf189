/*
 * Gives both reference keywords the same shape: a single identifier, stored as the table's name
 * and not resolved here.
 */
#include "a2l_table_refs.h"

namespace A2L
{

const Layout& COMPU_TAB_REF::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&COMPU_TAB_REF::tableName>()});
    return layout;
}

const Layout& STATUS_STRING_REF::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&STATUS_STRING_REF::tableName>()});
    return layout;
}

} // namespace A2L
