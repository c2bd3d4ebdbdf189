/*
 * Builds the layouts of SYSTEM_CONSTANT and MOD_PAR, the tables that tie each field to its place
 * in the keyword. Each is a function-local static, made on the first call and shared by every
 * later one.
 */
#include "a2l_mod_par.h"

namespace A2L
{

const Layout& SYSTEM_CONSTANT::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&SYSTEM_CONSTANT::name>(), param<&SYSTEM_CONSTANT::value>()});
    return layout;
}

const Layout& MOD_PAR::layout()
{
    // `comment` is the only positional parameter; the keywords held in a Ptr or List are listed as
    // members, and a new field needs an entry here too.
    static const Layout layout =
        Layout::block(kTypeCode, {param<&MOD_PAR::comment>()},
                      {A2L::member<&MOD_PAR::addrEpk>(), A2L::member<&MOD_PAR::calibrationMethods>(),
                       A2L::member<&MOD_PAR::cpuType>(), A2L::member<&MOD_PAR::customer>(),
                       A2L::member<&MOD_PAR::customerNo>(), A2L::member<&MOD_PAR::ecu>(),
                       A2L::member<&MOD_PAR::ecuCalibrationOffset>(), A2L::member<&MOD_PAR::epk>(),
                       A2L::member<&MOD_PAR::memoryLayouts>(), A2L::member<&MOD_PAR::memorySegments>(),
                       A2L::member<&MOD_PAR::noOfInterfaces>(), A2L::member<&MOD_PAR::phoneNo>(),
                       A2L::member<&MOD_PAR::supplier>(), A2L::member<&MOD_PAR::systemConstants>(),
                       A2L::member<&MOD_PAR::user>(), A2L::member<&MOD_PAR::version>()});
    return layout;
}

} // namespace A2L
