#include "a2l_user_rights.h"

namespace A2L
{

// A new group name starts a line of its own, one level deeper than "/begin". The names end at
// any other token, so "/end" is expected even when the tokens ran out.
const Layout& REF_GROUP::layout()
{
    static const Layout layout = Layout::block(kTypeCode, {repeated<&REF_GROUP::groupNames>()}, {},
                                               LayoutOptions().noBlankAfterKeyword().expectEndAlways());
    return layout;
}

const Layout& USER_RIGHTS::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {param<&USER_RIGHTS::userLevel>()},
                      {A2L::member<&USER_RIGHTS::readOnly>(), A2L::member<&USER_RIGHTS::refGroups>()});
    return layout;
}

} // namespace A2L
