#include "a2l_coeffs.h"

#include "a2l_one_line_keyword.h"

namespace A2L
{

const Layout& COEFFS::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&COEFFS::a>(), param<&COEFFS::b>(), param<&COEFFS::c>(),
                                   param<&COEFFS::d>(), param<&COEFFS::e>(), param<&COEFFS::f>()});
    return layout;
}

void COEFFS::write(Context& context)
{
    writeKeywordOnOneLine(*this, context);
}

const Layout& COEFFS_LINEAR::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&COEFFS_LINEAR::a>(), param<&COEFFS_LINEAR::b>()});
    return layout;
}

void COEFFS_LINEAR::write(Context& context)
{
    writeKeywordOnOneLine(*this, context);
}

} // namespace A2L
