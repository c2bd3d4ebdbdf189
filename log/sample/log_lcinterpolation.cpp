/*
 * Names the interpolation codes, the negative settings as well as the four modes, through one
 * label table that interpolationName looks up. With Default as fallback, an unrecognised name
 * makes a channel follow its definition.
 */
#include "log_lcinterpolation.h"

namespace ryn
{

void fillEnumLabels(ulvo::EnumLabelTable<LCInterpolation>& table)
{
    table.add(L"Undefined", LCInterpolation::Undefined);
    table.add(L"Default", LCInterpolation::Default);
    table.add(L"MultiSelect", LCInterpolation::MultiSelect);
    table.add(L"Hold", LCInterpolation::Hold);
    table.add(L"Linear", LCInterpolation::Linear);
    table.add(L"Cosine", LCInterpolation::Cosine);
    table.add(L"Cubic", LCInterpolation::Cubic);
    table.setFallback(LCInterpolation::Default);
}

ulvo::String interpolationName(LCInterpolation mode)
{
    return ulvo::EnumLabelTable<LCInterpolation>::instance().label(mode);
}

} // namespace ryn
