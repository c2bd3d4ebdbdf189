#include "vmf_kvt_itemcompare.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ryn
{

namespace
{

std::vector<std::uint16_t> valueIds(BL5_Item item)
{
    std::vector<std::uint16_t> ids(static_cast<std::size_t>(BL5_getValueList(item, nullptr, 0)));
    BL5_getValueList(item, ids.data(), static_cast<int>(ids.size()));
    return ids;
}

std::vector<std::uint16_t> typeIds(BL5_Item item)
{
    std::vector<std::uint16_t> ids(static_cast<std::size_t>(BL5_getTypeList(item, nullptr, 0)));
    BL5_getTypeList(item, ids.data(), static_cast<int>(ids.size()));
    return ids;
}

bool sameValue(BL5_Item a, BL5_Item b, std::uint16_t vid)
{
    const std::uint32_t size = BL5_getValueSize(a, vid);
    if (size != BL5_getValueSize(b, vid))
        return false;
    std::vector<std::uint8_t> left(size), right(size);
    BL5_getValue(a, vid, left.data(), size);
    BL5_getValue(b, vid, right.data(), size);
    return left == right;
}

} // namespace

bool compareItemSubtrees(BL5_Item item, BL5_Item other)
{
    if (!item || !other)
        return item == other;
    if (BL5_getTid(item, nullptr) != BL5_getTid(other, nullptr))
        return false;
    const std::vector<std::uint16_t> values = valueIds(item);
    if (values != valueIds(other))
        return false;
    for (const std::uint16_t vid : values)
        if (!sameValue(item, other, vid))
            return false;
    const std::vector<std::uint16_t> types = typeIds(item);
    if (types != typeIds(other))
        return false;
    for (const std::uint16_t tid : types)
    {
        const int count = BL5_getItemCount(item, tid);
        if (count != BL5_getItemCount(other, tid))
            return false;
        for (int i = 0; i < count; ++i)
            if (!compareItemSubtrees(BL5_getItem(item, tid, i), BL5_getItem(other, tid, i)))
                return false;
    }
    return true;
}

} // namespace ryn
