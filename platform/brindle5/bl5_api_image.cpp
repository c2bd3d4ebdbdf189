// Exported bulk reads and comparisons: many values or a whole subtree in one call.
#include "bl5_handles.h"
#include "bl5_values.h"

#include <cstring>
#include <vector>

namespace
{

// The first `size` of eight bytes alike: one comparison of two words rather than a call for a
// few bytes, as a record table compares tens of thousands of small values.
bool bl5SameBytes(const unsigned char* a, const unsigned char* b, std::uint8_t size)
{
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    std::memcpy(&left, a, sizeof left);
    std::memcpy(&right, b, sizeof right);
    const std::uint64_t mask = size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
    return ((left ^ right) & mask) == 0;
}

bool bl5HoldsValues(const bl5::Item& item, const BL5_ValueRead* expected, std::size_t count)
{
    if (item.values.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (item.values[i].vid != expected[i].vid)
            return false;
        unsigned char bytes[8] = {};
        const std::uint8_t size = bl5::smallValue(item.values[i], bytes);
        if (size != expected[i].size || !bl5SameBytes(bytes, expected[i].bytes, size))
            return false;
    }
    return true;
}

// Every group in the type list holds items: an empty one is a child type the image cannot have.
bool bl5ChildCount(const bl5::Item& item, std::uint32_t& count)
{
    count = 0;
    for (const bl5::Group* group : item.order)
    {
        if (group->items.empty())
            return false;
        count += static_cast<std::uint32_t>(group->items.size());
    }
    return true;
}

bool bl5HoldsItem(const bl5::Item& node, const BL5_ItemImage& image, const BL5_ValueRead* values)
{
    std::uint32_t children = 0;
    return node.tid == image.tid && bl5HoldsValues(node, values, image.valueCount) &&
           bl5ChildCount(node, children) && children == image.childCount;
}

} // namespace

extern "C"
{

    int BL5_readItemValues(const BL5_Item* items, int itemCount, const uint16_t* vids, int vidCount,
                           BL5_ValueRead* reads)
    {
        if (!items || !vids || !reads || vidCount <= 0)
            return 0;
        int held = 0;
        for (int i = 0; i < itemCount; ++i)
        {
            bl5::prefetchAhead(items, itemCount, i);
            const bl5::Item* node = bl5::attachedNodeOf(items[i]);
            for (int k = 0; k < vidCount; ++k)
            {
                BL5_ValueRead& read = reads[static_cast<std::size_t>(i) * static_cast<std::size_t>(vidCount) +
                                            static_cast<std::size_t>(k)];
                const bl5::Value* value = node ? node->findValue(vids[k]) : nullptr;
                read.vid = vids[k];
                read.held = value ? 1 : 0;
                read.size = value ? bl5::smallValue(*value, read.bytes) : 0;
                held += read.held;
            }
        }
        return held;
    }

    void BL5_prefetchAhead(const BL5_Item* items, int itemCount, int at)
    {
        if (items && at >= 0)
            bl5::prefetchAhead(items, itemCount, at);
    }

    void BL5_prefetchAheadForAdding(const BL5_Item* items, int itemCount, int at)
    {
        if (items && at >= 0)
            bl5::prefetchAheadForAdding(items, itemCount, at);
    }

    int BL5_holdsImage(BL5_Item item, const BL5_ItemImage* items, int itemCount, const BL5_ValueRead* values,
                       int valueCount)
    {
        const bl5::Item* top = bl5::nodeOf(item);
        if (!top || !items || itemCount <= 0 || valueCount < 0 || (!values && valueCount > 0))
            return 0;
        std::vector<const bl5::Item*> stack{top};
        int nextItem = 0;
        int nextValue = 0;
        while (!stack.empty())
        {
            const bl5::Item* node = stack.back();
            stack.pop_back();
            if (nextItem == itemCount)
                return 0;
            const BL5_ItemImage& image = items[nextItem++];
            if (image.valueCount > valueCount - nextValue || !bl5HoldsItem(*node, image, values + nextValue))
                return 0;
            nextValue += image.valueCount;
            for (auto group = node->order.rbegin(); group != node->order.rend(); ++group)
                stack.insert(stack.end(), (*group)->items.rbegin(), (*group)->items.rend());
        }
        return nextItem == itemCount && nextValue == valueCount ? 1 : 0;
    }

    int BL5_holdsItemImage(BL5_Item item, const BL5_ItemImage* image, const BL5_ValueRead* values)
    {
        const bl5::Item* node = bl5::nodeOf(item);
        if (!node || !image || (!values && image->valueCount > 0))
            return 0;
        return bl5HoldsItem(*node, *image, values) ? 1 : 0;
    }

} // extern "C"
