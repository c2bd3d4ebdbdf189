#include "a2l_blob.h"

namespace A2L
{

const Layout& BLOB::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&BLOB::name>(), param<&BLOB::longIdentifier>(), param<&BLOB::address>(), param<&BLOB::size>()},
        {A2L::member<&BLOB::addressType>(), A2L::member<&BLOB::annotation>(),
         A2L::member<&BLOB::calibrationAccess>(), A2L::member<&BLOB::displayIdentifier>(),
         A2L::member<&BLOB::ecuAddressExtension>(), A2L::member<&BLOB::ifData>(),
         A2L::member<&BLOB::maxRefresh>(), A2L::member<&BLOB::modelLink>(),
         A2L::member<&BLOB::symbolLink>()});
    return layout;
}

// A new type keeps "/begin" and its keyword alone on their line.
const Layout& TYPEDEF_MEASUREMENT::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&TYPEDEF_MEASUREMENT::name>(), param<&TYPEDEF_MEASUREMENT::longIdentifier>(),
         param<&TYPEDEF_MEASUREMENT::dataType>(), param<&TYPEDEF_MEASUREMENT::conversion>(),
         param<&TYPEDEF_MEASUREMENT::resolution>(), param<&TYPEDEF_MEASUREMENT::accuracy>(),
         param<&TYPEDEF_MEASUREMENT::lowerLimit>(), param<&TYPEDEF_MEASUREMENT::upperLimit>()},
        {A2L::member<&TYPEDEF_MEASUREMENT::addressType>(), A2L::member<&TYPEDEF_MEASUREMENT::bitMask>(),
         A2L::member<&TYPEDEF_MEASUREMENT::bitOperation>(), A2L::member<&TYPEDEF_MEASUREMENT::byteOrder>(),
         A2L::member<&TYPEDEF_MEASUREMENT::discrete>(), A2L::member<&TYPEDEF_MEASUREMENT::errorMask>(),
         A2L::member<&TYPEDEF_MEASUREMENT::format>(), A2L::member<&TYPEDEF_MEASUREMENT::layoutMode>(),
         A2L::member<&TYPEDEF_MEASUREMENT::matrixDim>(), A2L::member<&TYPEDEF_MEASUREMENT::physUnit>()},
        LayoutOptions().noBlankAfterKeyword());
    return layout;
}

const Layout& TYPEDEF_BLOB::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode,
        {param<&TYPEDEF_BLOB::name>(), param<&TYPEDEF_BLOB::longIdentifier>(), param<&TYPEDEF_BLOB::size>()},
        {A2L::member<&TYPEDEF_BLOB::addressType>()});
    return layout;
}

} // namespace A2L
