/*
 * Lays out the frame's measurement list as repeated names with no fixed parameter before them.
 */
#include "a2l_name_lists.h"

namespace A2L
{

const Layout& FRAME_MEASUREMENT::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {repeated<&FRAME_MEASUREMENT::names>()},
                                                LayoutOptions().noBlankAfterKeyword());
    return layout;
}

} // namespace A2L
