#include "setup_item.h"

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kItemTidLogger = 33;

} // namespace

BL5_Item Item::loggerItem(BL5_Item item)
{
    if (!isAttached(item))
        return nullptr;
    for (BL5_Item parent = BL5_getParent(item); parent; parent = BL5_getParent(parent))
        if (BL5_getTid(parent, nullptr) == kItemTidLogger)
            return parent;
    return nullptr;
}

bool Item::isAttached(BL5_Item item)
{
    return item && BL5_getItemSession(item) && !BL5_isItemDetached(item);
}

} // namespace ryn::kps
