#pragma once
// Between handles and nodes. Every exported function resolves its handles here first.
#include "bl5_model.h"
#include "bl5_slots.h"

#include <cstdint>

namespace bl5
{

Session* sessionOf(BL5_Session handle);

// Inline, as every exported item function starts here. A session frees its slots before it goes,
// so the node of a live slot has a live session.
inline Item* liveNodeOf(BL5_Item handle)
{
    return static_cast<Item*>(SlotTable::instance().find(
        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle)), SlotKind::Item));
}
// Leaves BL5_ERR_INVALID_HANDLE as the last error of a deleted item's session; answers null.
Item* refuseDeleted(Item* item);
// The node of a live handle (possibly detached). A deleted item answers null like a stale handle
// and leaves BL5_ERR_INVALID_HANDLE as its session's last error, so that callers can say why.
inline Item* nodeOf(BL5_Item handle)
{
    Item* item = liveNodeOf(handle);
    if (!item || !item->deleted) [[likely]]
        return item;
    return refuseDeleted(item);
}
inline bool isAttached(const Item* item)
{
    return item && item->attached;
}
// Quietly: a node that is in its session's tree, neither it nor an ancestor detached or deleted.
inline Item* attachedNodeOf(BL5_Item handle)
{
    Item* item = liveNodeOf(handle);
    return isAttached(item) ? item : nullptr;
}
// A group whose parent is deleted answers like a deleted item.
Group* groupOf(BL5_Group handle);
// A value handle's item and value id.
Item* nodeOfValue(BL5_Value handle, std::uint16_t& vid);

BL5_Session handleOf(Session* session);
// The handle of an item that has none yet.
BL5_Item newHandleOf(Item* item);
// Inline: items are handed out far more often than they get their first handle.
inline BL5_Item handleOf(Item* item)
{
    if (!item)
        return nullptr;
    if (const std::uint64_t existing = item->handle.load(std::memory_order_acquire))
        return reinterpret_cast<BL5_Item>(static_cast<std::uintptr_t>(existing));
    return newHandleOf(item);
}
BL5_Group handleOf(Group* group);
BL5_Value valueHandleOf(Item* item, std::uint16_t vid);

// For bulk reads of items that lie apart in memory: each read waits on its slot, its node and its
// values in turn. Those of the items a few places on are fetched meanwhile, each step once the
// one before has arrived.
constexpr int kSlotsAhead = 12;
constexpr int kItemsAhead = 6;
constexpr int kValuesAhead = 3;

inline void prefetchAhead(const BL5_Item* items, int count, int at)
{
    const auto raw = [items](int i)
    { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(items[i])); };
    if (at + kSlotsAhead < count)
        SlotTable::instance().prefetch(raw(at + kSlotsAhead));
    if (at + kItemsAhead < count)
        if (const Item* node = liveNodeOf(items[at + kItemsAhead]))
            prefetchItem(node);
    if (at + kValuesAhead < count)
        if (const Item* node = liveNodeOf(items[at + kValuesAhead]); node && !node->values.empty())
            __builtin_prefetch(node->values.data());
}

// A value added to an item goes after the last in its list, which only a reader of every value
// would have fetched: while the list has room, its lines are fetched for writing.
inline void prefetchAheadForAdding(const BL5_Item* items, int count, int at)
{
    prefetchAhead(items, count, at);
    if (at + kValuesAhead >= count)
        return;
    const Item* node = liveNodeOf(items[at + kValuesAhead]);
    if (!node || node->values.size() == node->values.capacity())
        return;
    const char* room = reinterpret_cast<const char*>(node->values.data() + node->values.size());
    __builtin_prefetch(room, 1);
    __builtin_prefetch(room + sizeof(Value) - 1, 1);
}

// The hook when the session records undo; null otherwise.
const BL5_UndoHook* recordingHook(const Item* item);
const BL5_UndoHook* recordingHook(const Session* session);
// Makes a node's subtree unreachable and frees its values; handles answer "deleted".
void markDeleted(Item* item);

} // namespace bl5
