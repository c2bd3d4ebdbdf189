#include "a2l_mod_common.h"

namespace A2L
{

const Layout& MOD_COMMON::layout()
{
    static const Layout layout = Layout::block(
        kTypeCode, {param<&MOD_COMMON::comment>()},
        {A2L::member<&MOD_COMMON::alignmentByte>(), A2L::member<&MOD_COMMON::alignmentFloat16>(),
         A2L::member<&MOD_COMMON::alignmentFloat32>(), A2L::member<&MOD_COMMON::alignmentFloat64>(),
         A2L::member<&MOD_COMMON::alignmentInt64>(), A2L::member<&MOD_COMMON::alignmentLong>(),
         A2L::member<&MOD_COMMON::alignmentWord>(), A2L::member<&MOD_COMMON::byteOrder>(),
         A2L::member<&MOD_COMMON::dataSize>(), A2L::member<&MOD_COMMON::deposit>()});
    return layout;
}

} // namespace A2L
