/*
 * Turns handles into nodes and back through the shared slot table. A node gets its slot when its
 * handle is first asked for and keeps that handle, and the session lists the slots taken for its
 * nodes. Deletion only marks nodes and empties them, so that a lookup can still find one and
 * report it as deleted.
 */
#include "bl5_handles.h"

#include "bl5_slots.h"

#include <vector>

namespace bl5
{
namespace
{

std::uint64_t rawHandle(const void* handle)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
}

// Answers 0 when the table has no slot to give. Threads may ask for the same node at once: the
// exchange lets one handle win, and a loser gives its slot back and returns the winner's, which
// the failed exchange left in `existing`. Only the winner's slot is listed in the session.
template<class Node>
std::uint64_t handleForNode(Node* node, SlotKind kind, Session* session)
{
    std::uint64_t existing = node->handle.load();
    if (existing)
        return existing;
    const std::uint64_t fresh = SlotTable::instance().add(kind, node, session);
    if (!fresh)
        return 0;
    if (!node->handle.compare_exchange_strong(existing, fresh))
    {
        SlotTable::instance().release({slotIndexOf(fresh)});
        return existing;
    }
    std::lock_guard lock(session->slotsMutex);
    session->ownedSlots.push_back(slotIndexOf(fresh));
    return fresh;
}

} // namespace

Session* sessionOf(BL5_Session handle)
{
    return static_cast<Session*>(SlotTable::instance().find(rawHandle(handle), SlotKind::Session));
}

Item* refuseDeleted(Item* item)
{
    item->session->setError(BL5_ERR_INVALID_HANDLE);
    return nullptr;
}

Group* groupOf(BL5_Group handle)
{
    auto* group = static_cast<Group*>(SlotTable::instance().find(rawHandle(handle), SlotKind::Group));
    if (!group || !group->parent->deleted)
        return group;
    group->parent->session->setError(BL5_ERR_INVALID_HANDLE);
    return nullptr;
}

// Reverses the packing of valueHandleOf. The value id is set even when no item is found, and the
// item's deleted flag is not looked at here.
Item* nodeOfValue(BL5_Value handle, std::uint16_t& vid)
{
    const std::uint64_t raw = rawHandle(handle);
    vid = static_cast<std::uint16_t>(raw >> 32);
    Session* owner = nullptr;
    return static_cast<Item*>(SlotTable::instance().findShort(
        static_cast<std::uint32_t>(raw), static_cast<std::uint16_t>(raw >> 48), SlotKind::Item, &owner));
}

BL5_Session handleOf(Session* session)
{
    return reinterpret_cast<BL5_Session>(
        static_cast<std::uintptr_t>(handleForNode(session, SlotKind::Session, session)));
}

BL5_Item newHandleOf(Item* item)
{
    return reinterpret_cast<BL5_Item>(
        static_cast<std::uintptr_t>(handleForNode(item, SlotKind::Item, item->session)));
}

BL5_Group handleOf(Group* group)
{
    if (!group)
        return nullptr;
    return reinterpret_cast<BL5_Group>(
        static_cast<std::uintptr_t>(handleForNode(group, SlotKind::Group, group->parent->session)));
}

BL5_Value valueHandleOf(Item* item, std::uint16_t vid)
{
    const std::uint64_t handle = handleForNode(item, SlotKind::Item, item->session);
    if (!handle)
        return nullptr;
    // Generation in the top 16 bits, value id in the next 16, slot index in the low 32: generation
    // 3, id 12 and slot 7 give 0x0003000C00000007.
    const std::uint64_t generation = (handle >> 32) & 0xFFFF;
    return reinterpret_cast<BL5_Value>(static_cast<std::uintptr_t>(
        (generation << 48) | (static_cast<std::uint64_t>(vid) << 32) | slotIndexOf(handle)));
}

const BL5_UndoHook* recordingHook(const Session* session)
{
    return session && session->undoEnabled ? session->undoHook : nullptr;
}

const BL5_UndoHook* recordingHook(const Item* item)
{
    return item ? recordingHook(item->session) : nullptr;
}

// Walks with its own stack, so a deep tree cannot exhaust the call stack. The item is not taken
// out of its parent's group here; that is left to the caller.
void markDeleted(Item* item)
{
    std::vector<Item*> stack{item};
    while (!stack.empty())
    {
        Item* node = stack.back();
        stack.pop_back();
        node->deleted = true;
        node->attached = false;
        node->clearValues();
        for (Group* group : node->order)
            for (Item* child : group->items)
                stack.push_back(child);
        // Only after the children are on the stack, as this list is the way to them.
        node->order.clear();
    }
}

} // namespace bl5
