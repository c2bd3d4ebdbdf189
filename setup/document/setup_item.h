#pragma once
// Where a setup item stands in its document.
#include "brindle5/brindle5.h"

namespace ryn::kps
{

struct Item
{
    // The nearest ancestor of the logger type (33), or null; its values give the defaults of
    // the values below it, such as the byte order.
    static BL5_Item loggerItem(BL5_Item item);
    // False for a null handle and for an item detached from its document.
    static bool isAttached(BL5_Item item);
};

} // namespace ryn::kps
