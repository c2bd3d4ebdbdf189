/*
 * Maps unique id values to the items holding them, so that a reference can be resolved by lookup
 * instead of a storage search. Construction walks a whole session once, and noteId adds ids set
 * afterwards. The indexes of a thread form a chain from innermost to outermost, which activeFor
 * follows to find the one for an item's session. A map hit is only a candidate: both resolve and
 * resolveEach read the id again from the holder before answering with it.
 */
#include "setup_referenceindex.h"

#include "setup_kpsids.h"

#include <array>
#include <cstring>
#include <utility>

namespace ryn::kps
{

namespace
{

// Head of the chain linked through m_outer. Being per thread, an index is found by noteId only on
// the thread that constructed it.
thread_local ReferenceIndex* t_innermost = nullptr;

constexpr std::uint32_t kRiLargestKey = 4;

// False for a missing, empty or oversized value, or a short read. Bytes beyond `size` stay as the
// caller left them, so callers that compare whole arrays must zero them first.
bool riReadKey(BL5_Item item, std::uint16_t vid, std::array<unsigned char, kRiLargestKey>& bytes,
               std::uint32_t& size)
{
    size = BL5_getValueSize(item, vid);
    return size > 0 && size <= kRiLargestKey &&
           BL5_getValue(item, vid, bytes.data(), size) == static_cast<int>(size);
}

} // namespace

ReferenceIndex::Holders ReferenceIndex::indexSessionOf(const Item& anyItem)
{
    Holders holders;
    holders.session = anyItem.isAttached() ? BL5_getItemSession(anyItem.handle()) : nullptr;
    if (!holders.session)
        return holders;
    // Keys of the two sizes never meet in the map, so one walk for both gives the same index.
    const std::uint16_t vids[] = {VID_UNIQUE_ID16, VID_UNIQUE_ID32};
    BL5_visitSessionValuesOf(
        holders.session, vids, 2, kRiLargestKey,
        [](void* context, BL5_Item item, std::uint16_t vid, const void* value, std::uint32_t size)
        { add(*static_cast<Holders*>(context), item, vid, value, size); },
        &holders);
    return holders;
}

// The walk finishes before the index joins the chain, so activeFor never meets a half-filled one.
ReferenceIndex::ReferenceIndex(const Item& anyItem) : ReferenceIndex(indexSessionOf(anyItem)) {}

ReferenceIndex::ReferenceIndex(Holders holders) : m_outer(t_innermost), m_holders(std::move(holders))
{
    t_innermost = this;
}

ReferenceIndex::~ReferenceIndex()
{
    // Indexes end in the order opposite their start; one ended early is no longer the innermost.
    if (t_innermost == this)
        t_innermost = m_outer;
}

// Hands over the map and unlinks the index. While a newer index is still innermost, or on a second
// call, it answers empty holders and changes nothing.
ReferenceIndex::Holders ReferenceIndex::end()
{
    if (t_innermost != this)
        return {};
    t_innermost = m_outer;
    return std::move(m_holders);
}

std::optional<std::uint64_t> ReferenceIndex::keyOf(std::uint16_t vid, const void* value, std::uint32_t size)
{
    if ((vid != VID_UNIQUE_ID16 && vid != VID_UNIQUE_ID32) || size == 0 || size > kRiLargestKey)
        return std::nullopt;
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, value, size);
    // The size is part of the key: on a little-endian machine, bytes 05 00 give vid<<48 | 2<<40 |
    // 5, while 05 00 00 00 give vid<<48 | 4<<40 | 5, so the two stay apart.
    return (std::uint64_t(vid) << 48) | (std::uint64_t(size) << 40) | bytes;
}

void ReferenceIndex::add(Holders& holders, BL5_Item holder, std::uint16_t vid, const void* value,
                         std::uint32_t size)
{
    const std::optional<std::uint64_t> key = keyOf(vid, value, size);
    if (!key)
        return;
    const auto [at, added] = holders.items.try_emplace(*key, holder);
    // Two different items with one id make it ambiguous. The null stays in the map, so a third
    // holder cannot claim the key and lookups answer nullopt.
    if (!added && at->second != holder)
        at->second = nullptr;
}

ReferenceIndex* ReferenceIndex::activeFor(const Item& item)
{
    if (!t_innermost)
        return nullptr;
    const BL5_Session session = BL5_getItemSession(item.handle());
    for (ReferenceIndex* index = t_innermost; index; index = index->m_outer)
        if (index->m_holders.session == session)
            return index;
    return nullptr;
}

// Call once the id is written, since the value is read back from the item. An id it held earlier
// stays mapped, and the second read in resolve rejects it.
void ReferenceIndex::noteId(const Item& holder, std::uint16_t vid)
{
    ReferenceIndex* index = holder.isAttached() ? activeFor(holder) : nullptr;
    if (!index || holder.type() == TID_REFERENCE)
        return;
    std::array<unsigned char, kRiLargestKey> bytes{};
    if (std::uint32_t size = 0; riReadKey(holder.handle(), vid, bytes, size))
        add(index->m_holders, holder.handle(), vid, bytes.data(), size);
}

// An empty Item means there is no reference to follow; nullopt means the index cannot tell.
std::optional<Item> ReferenceIndex::resolve(const Item& item, std::uint16_t slot) const
{
    const BL5_Item record = BL5_getReferenceSubtree(item.handle(), slot);
    const std::uint16_t vid = record ? BL5_getReferenceVid(item.handle(), slot) : 0;
    if (vid == 0)
        return Item();
    std::array<unsigned char, kRiLargestKey> bytes{};
    std::uint32_t size = 0;
    if (!riReadKey(record, vid, bytes, size))
        return std::nullopt;
    const std::optional<std::uint64_t> key = keyOf(vid, bytes.data(), size);
    const auto found = key ? m_holders.items.find(*key) : m_holders.items.end();
    if (found == m_holders.items.end() || !found->second)
        return std::nullopt;
    // Still there and still holding the key; else the storage searches.
    const Item holder(found->second);
    std::array<unsigned char, kRiLargestKey> held{};
    std::uint32_t heldSize = 0;
    if (!holder.isAttached() || !riReadKey(holder.handle(), vid, held, heldSize) || heldSize != size ||
        held != bytes)
        return std::nullopt;
    return holder;
}

} // namespace ryn::kps

namespace ryn::kps
{

// Batch form of resolve with the same three outcomes, at the positions of `items`. Targets start
// as nullopt, and stay so unless a loop settles them.
std::vector<std::optional<Item>> ReferenceIndex::resolveEach(const std::vector<BL5_Item>& items,
                                                             std::uint16_t slot) const
{
    const int count = static_cast<int>(items.size());
    std::vector<BL5_ValueRead> keys(items.size());
    BL5_readReferenceKeys(items.data(), count, slot, keys.data());
    std::vector<std::optional<Item>> targets(items.size());
    std::vector<BL5_Item> holders(items.size(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // No reference, or one without a key: nothing to search for.
        if (!keys[i].held || keys[i].vid == 0)
        {
            targets[i] = Item();
            continue;
        }
        const std::optional<std::uint64_t> key = keyOf(keys[i].vid, keys[i].bytes, keys[i].size);
        if (const auto found = key ? m_holders.items.find(*key) : m_holders.items.end();
            found != m_holders.items.end())
            holders[i] = found->second;
    }
    // Still there and still holding the key; else the storage searches.
    const std::uint16_t vids[] = {VID_UNIQUE_ID16, VID_UNIQUE_ID32};
    std::vector<BL5_ValueRead> held(2 * items.size());
    BL5_readItemValues(holders.data(), count, vids, 2, held.data());
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const BL5_ValueRead& key = keys[i];
        // Each item has two slots in `held`, in the order of `vids`: for i = 3, the 16-bit id is
        // at 6 and the 32-bit id at 7.
        const BL5_ValueRead& own = held[2 * i + (key.vid == VID_UNIQUE_ID32 ? 1 : 0)];
        if (holders[i] && own.held && own.size == key.size &&
            std::memcmp(own.bytes, key.bytes, key.size) == 0)
            targets[i] = Item(holders[i]);
    }
    return targets;
}

} // namespace ryn::kps
