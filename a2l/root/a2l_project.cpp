/*
 * Holds the layout tables for the project, its header and its modules, which drive both parsing
 * and writing. Each table lists the fixed parameters in text order, then the optional or repeated
 * members found by keyword. A table is built on first use and shared by all objects of its class.
 */
#include "a2l_project.h"

namespace A2L
{

const Layout& HEADER::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode, {param<&HEADER::comment>()},
                      {A2L::member<&HEADER::projectNo>(), A2L::member<&HEADER::version>()});
    return layout;
}

// Members are looked up in the order of their keyword texts but written in the order a reader
// of the file expects: interface data and parameters first, then the description lists.
const Layout& MODULE::layout()
{
    // The numbers given to writeInOrder are indexes into the member list, counted from 0: 0 is
    // a2ml, 11 ifData, 15 modPar, 14 modCommon, 16 recordLayouts, 13 measurements and 3
    // characteristics. Each of the 26 indexes stands there once. Inserting a member shifts the
    // index of all that follow, so both lists must change together.
    static const Layout layout = Layout::block(
        kTypeCode, {param<&MODULE::name>(), param<&MODULE::longIdentifier>()},
        {A2L::member<&MODULE::a2ml>(),
         A2L::member<&MODULE::axisPts>(),
         A2L::member<&MODULE::blobs>(),
         A2L::member<&MODULE::characteristics>(),
         A2L::member<&MODULE::compuMethods>(),
         A2L::member<&MODULE::compuTabs>(),
         A2L::member<&MODULE::compuVtabs>(),
         A2L::member<&MODULE::compuVtabRanges>(),
         A2L::member<&MODULE::frames>(),
         A2L::member<&MODULE::functions>(),
         A2L::member<&MODULE::groups>(),
         A2L::member<&MODULE::ifData>(),
         A2L::member<&MODULE::instances>(),
         A2L::member<&MODULE::measurements>(),
         A2L::member<&MODULE::modCommon>(),
         A2L::member<&MODULE::modPar>(),
         A2L::member<&MODULE::recordLayouts>(),
         A2L::member<&MODULE::transformers>(),
         A2L::member<&MODULE::typedefAxes>(),
         A2L::member<&MODULE::typedefBlobs>(),
         A2L::member<&MODULE::typedefCharacteristics>(),
         A2L::member<&MODULE::typedefMeasurements>(),
         A2L::member<&MODULE::typedefStructures>(),
         A2L::member<&MODULE::units>(),
         A2L::member<&MODULE::userRights>(),
         A2L::member<&MODULE::variantCoding>()},
        LayoutOptions().expectEndAlways().writeInOrder(
            {0, 11, 15, 14, 16, 13, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
    return layout;
}

const Layout& PROJECT::layout()
{
    // Name and long identifier are positional, so their order is fixed.
    static const Layout layout =
        Layout::block(kTypeCode, {param<&PROJECT::name>(), param<&PROJECT::longIdentifier>()},
                      {A2L::member<&PROJECT::header>(), A2L::member<&PROJECT::modules>()});
    return layout;
}

} // namespace A2L
