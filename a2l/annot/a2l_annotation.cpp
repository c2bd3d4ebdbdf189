#include "a2l_annotation.h"

namespace A2L
{

const Layout& ANNOTATION_LABEL::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&ANNOTATION_LABEL::label>()});
    return layout;
}

const Layout& ANNOTATION_ORIGIN::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&ANNOTATION_ORIGIN::origin>()});
    return layout;
}

// Every new line starts a line of its own, the first one too; running out of tokens inside the
// block still asks for its end.
const Layout& ANNOTATION_TEXT::layout()
{
    static const Layout layout = Layout::block(kTypeCode, {repeated<&ANNOTATION_TEXT::lines>()}, {},
                                               LayoutOptions().noBlankAfterKeyword().expectEndAlways());
    return layout;
}

const Layout& ANNOTATION::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {},
                      {A2L::member<&ANNOTATION::label>(), A2L::member<&ANNOTATION::origin>(),
                       A2L::member<&ANNOTATION::text>()},
                      LayoutOptions().noBlankAfterKeyword());
    return layout;
}

} // namespace A2L
