/*
 * Holds the layout tables that map the unit keywords to their members; the sequence of params is
 * the sequence of values in the text.
 */
#include "a2l_units.h"

namespace A2L
{

const Layout& REF_UNIT::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&REF_UNIT::unitName>()});
    return layout;
}

const Layout& SI_EXPONENTS::layout()
{
    // The seven exponents are told apart by place alone. A newton, kg m/s², is written 1 1 -2 0 0
    // 0 0: length 1, mass 1, time -2.
    static const Layout layout = Layout::simple(
        kTypeCode,
        {param<&SI_EXPONENTS::length>(), param<&SI_EXPONENTS::mass>(), param<&SI_EXPONENTS::time>(),
         param<&SI_EXPONENTS::electricCurrent>(), param<&SI_EXPONENTS::temperature>(),
         param<&SI_EXPONENTS::amountOfSubstance>(), param<&SI_EXPONENTS::luminousIntensity>()});
    return layout;
}

const Layout& UNIT_CONVERSION::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&UNIT_CONVERSION::gradient>(), param<&UNIT_CONVERSION::offset>()});
    return layout;
}

const Layout& UNIT::layout()
{
    // All four parameters come before the three optional members.
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&UNIT::name>(), param<&UNIT::longIdentifier>(), param<&UNIT::display>(), param<&UNIT::kind>()},
        {A2L::member<&UNIT::refUnit>(), A2L::member<&UNIT::siExponents>(),
         A2L::member<&UNIT::unitConversion>()});
    return layout;
}

} // namespace A2L
