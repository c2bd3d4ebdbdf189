#include "setup_item.h"

#include "brindle5/bl5_vid.h"

#include <algorithm>
#include <vector>

namespace ryn
{

namespace
{

std::vector<std::uint16_t> compareSorted(BL5_Item item, int (*list)(BL5_Item, std::uint16_t*, int))
{
    std::vector<std::uint16_t> ids(static_cast<std::size_t>(std::max(0, list(item, nullptr, 0))));
    if (!ids.empty())
        list(item, ids.data(), static_cast<int>(ids.size()));
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool compareValue(BL5_Item item, BL5_Item other, std::uint16_t vid)
{
    const std::uint32_t size = BL5_getValueSize(item, vid);
    if (size != BL5_getValueSize(other, vid))
        return false;
    std::vector<unsigned char> left(size);
    std::vector<unsigned char> right(size);
    return size == 0 ||
           (BL5_getValue(item, vid, left.data(), size) == BL5_getValue(other, vid, right.data(), size) &&
            left == right);
}

} // namespace

bool compareItemSubtrees(BL5_Item item, BL5_Item other)
{
    if (!kps::Item::isAttached(item) || !kps::Item::isAttached(other))
        return kps::Item::isAttached(item) == kps::Item::isAttached(other);
    const std::vector<std::uint16_t> vids = compareSorted(item, BL5_getValueList);
    if (vids != compareSorted(other, BL5_getValueList))
        return false;
    for (const std::uint16_t vid : vids)
        if (!compareValue(item, other, vid))
            return false;
    const std::vector<std::uint16_t> types = compareSorted(item, BL5_getTypeList);
    if (types != compareSorted(other, BL5_getTypeList))
        return false;
    for (const std::uint16_t type : types)
    {
        const int count = BL5_getItemCount(item, type);
        if (count != BL5_getItemCount(other, type))
            return false;
        for (int i = 0; i < count; ++i)
            if (!compareItemSubtrees(BL5_getItem(item, type, i), BL5_getItem(other, type, i)))
                return false;
    }
    return true;
}

int vidValueKind(std::uint16_t vid)
{
    return Brindle5::valueTypeOf(vid);
}

} // namespace ryn
