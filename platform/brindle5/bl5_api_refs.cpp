// Exported bookmark and reference functions.
#include "bl5_handles.h"
#include "bl5_tree.h"
#include "bl5_values.h"
#include "bl5_vid.h"

#include <cstring>
#include <utility>

namespace
{

std::uint16_t bl5SlotOf(const bl5::Item& reference)
{
    const bl5::Value* slot = reference.findValue(Brindle5::VID_REFERENCE_SLOT);
    if (!slot || slot->bytes.size() != 2)
        return 0;
    std::uint16_t value = 0;
    std::memcpy(&value, slot->bytes.data(), 2);
    return value;
}

bl5::Item* bl5ReferenceItem(const bl5::Item* item, std::uint16_t slot)
{
    const bl5::Group* group = item->findGroup(Brindle5::TID_REFERENCE);
    if (!group)
        return nullptr;
    for (bl5::Item* reference : group->items)
        if (bl5SlotOf(*reference) == slot)
            return reference;
    return nullptr;
}

const bl5::Value* bl5KeyOf(const bl5::Item& reference)
{
    for (const bl5::Value& value : reference.values)
        if (value.vid != Brindle5::VID_REFERENCE_SLOT)
            return &value;
    return nullptr;
}

// First item in document order under `scope` carrying the key, not entering `skip`.
bl5::Item* bl5SearchScope(bl5::Item* scope, const bl5::Item* skip, const bl5::Value& key)
{
    std::vector<bl5::Item*> stack{scope};
    while (!stack.empty())
    {
        bl5::Item* item = stack.back();
        stack.pop_back();
        if (item == skip)
            continue;
        if (item->tid != Brindle5::TID_REFERENCE && bl5::valuesEqual(item->findValue(key.vid), &key))
            return item;
        for (auto group = item->order.rbegin(); group != item->order.rend(); ++group)
            for (auto child = (*group)->items.rbegin(); child != (*group)->items.rend(); ++child)
                stack.push_back(*child);
    }
    return nullptr;
}

// Names resolve outward from the referring item: the nearest scope wins.
bl5::Item* bl5Resolve(bl5::Item* item, const bl5::Item& reference)
{
    const bl5::Value* key = bl5KeyOf(reference);
    if (!key)
        return nullptr;
    const bl5::Item* searched = nullptr;
    for (bl5::Item* scope = item; scope; searched = scope, scope = scope->parent)
        if (bl5::Item* found = bl5SearchScope(scope, searched, *key))
            return found;
    return nullptr;
}

// Copies can leave a slot with several references: the slot is emptied whole, so that creating
// one leaves exactly one.
int bl5RemoveReference(bl5::Item* item, std::uint16_t slot)
{
    bl5::Item* reference = bl5ReferenceItem(item, slot);
    if (!reference)
        return BL5_ERR_NOT_FOUND;
    for (; reference; reference = bl5ReferenceItem(item, slot))
    {
        bl5::removeFromGroup(reference);
        bl5::markDeleted(reference);
    }
    return BL5_OK;
}

// The reference of a new item holding none yet: the slot, then the target's key copied.
int bl5AddReference(bl5::Item* node, const bl5::Item* to, std::uint16_t slot, std::uint16_t keyVid)
{
    if (to->session != node->session)
        return BL5_ERR_OTHER_SESSION;
    const bl5::Value* key = to->findValue(keyVid);
    if (!key || keyVid == Brindle5::VID_REFERENCE_SLOT)
        return BL5_ERR_NOT_FOUND;
    bl5::Value keyCopy = *key;
    bl5RemoveReference(node, slot);
    if (const int result = bl5::appendChildren(node, Brindle5::TID_REFERENCE, 1); result != BL5_OK)
        return result;
    bl5::Item* reference = node->findGroup(Brindle5::TID_REFERENCE)->items.back();
    // A new item: neither id is there yet, and they differ.
    bl5::Value slotValue;
    slotValue.vid = Brindle5::VID_REFERENCE_SLOT;
    slotValue.bytes.assign(reinterpret_cast<const char*>(&slot), sizeof slot);
    reference->putNewValue(std::move(slotValue));
    reference->putNewValue(std::move(keyCopy));
    return BL5_OK;
}

// Finding an item's reference waits on its slot, its node, its groups, the reference items and
// their values in turn. Those of the items a few places on are fetched meanwhile, each step once
// the one before has arrived.
constexpr int kRefSlotsAhead = 16;
constexpr int kRefNodesAhead = 12;
constexpr int kRefGroupsAhead = 8;
constexpr int kRefItemsAhead = 4;
constexpr int kRefValuesAhead = 2;

template<class Visit>
void bl5ReferencesOf(const BL5_Item* items, int count, int at, Visit visit)
{
    if (at >= count)
        return;
    if (const bl5::Item* node = bl5::liveNodeOf(items[at]))
        if (const bl5::Group* group = node->findGroup(Brindle5::TID_REFERENCE))
            for (const bl5::Item* reference : group->items)
                visit(reference);
}

void bl5PrefetchReferencesAhead(const BL5_Item* items, int count, int at)
{
    if (at + kRefSlotsAhead < count)
        bl5::SlotTable::instance().prefetch(
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(items[at + kRefSlotsAhead])));
    if (at + kRefNodesAhead < count)
        if (const bl5::Item* node = bl5::liveNodeOf(items[at + kRefNodesAhead]))
            bl5::prefetchItem(node);
    if (at + kRefGroupsAhead < count)
        if (const bl5::Item* node = bl5::liveNodeOf(items[at + kRefGroupsAhead]))
            for (const auto& group : node->groups)
                __builtin_prefetch(group.get());
    bl5ReferencesOf(items, count, at + kRefItemsAhead,
                    [](const bl5::Item* reference) { bl5::prefetchItem(reference); });
    bl5ReferencesOf(items, count, at + kRefValuesAhead,
                    [](const bl5::Item* reference)
                    {
                        if (!reference->values.empty())
                            __builtin_prefetch(reference->values.data());
                    });
}

// The key of an attached item's reference of a slot, as BL5_readItemValues reads a value.
void bl5ReadKey(const bl5::Item* reference, BL5_ValueRead& read)
{
    const bl5::Value* key = reference ? bl5KeyOf(*reference) : nullptr;
    read.vid = key ? key->vid : 0;
    read.held = key ? 1 : 0;
    read.size = key ? bl5::smallValue(*key, read.bytes) : 0;
}

} // namespace

extern "C"
{

    int32_t BL5_createBookmark(BL5_Item item)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return -1;
        const std::int32_t id = node->session->nextBookmark++;
        node->session->bookmarks[id] = node;
        return id;
    }

    BL5_Item BL5_getBookmark(BL5_Session session, int32_t bookmark)
    {
        bl5::Session* owner = bl5::sessionOf(session);
        if (!owner)
            return nullptr;
        const auto found = owner->bookmarks.find(bookmark);
        if (found == owner->bookmarks.end() || found->second->deleted)
            return nullptr;
        return bl5::handleOf(found->second);
    }

    int BL5_removeBookmark(BL5_Session session, int32_t bookmark)
    {
        bl5::Session* owner = bl5::sessionOf(session);
        if (!owner)
            return BL5_ERR_INVALID_HANDLE;
        return owner->setError(owner->bookmarks.erase(bookmark) ? BL5_OK : BL5_ERR_NOT_FOUND);
    }

    BL5_Item BL5_createReference(BL5_Item item, uint16_t slot, uint16_t keyVid, BL5_Item target)
    {
        bl5::Item* node = bl5::nodeOf(item);
        bl5::Item* to = bl5::nodeOf(target);
        if (!node || !to)
            return nullptr;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->createReference)
            return hook->createReference(hook->context, item, slot, keyVid, target);
        if (node->session->setError(bl5AddReference(node, to, slot, keyVid)) != BL5_OK)
            return nullptr;
        return bl5::handleOf(node->findGroup(Brindle5::TID_REFERENCE)->items.back());
    }

    int BL5_addReference(BL5_Item item, uint16_t slot, uint16_t keyVid, BL5_Item target)
    {
        bl5::Item* node = bl5::nodeOf(item);
        bl5::Item* to = bl5::nodeOf(target);
        if (!node || !to)
            return BL5_ERR_INVALID_HANDLE;
        // Undo records the step by the new record's handle.
        if (bl5::recordingHook(node))
            return BL5_createReference(item, slot, keyVid, target) ? BL5_OK
                                                                   : BL5_lastError(BL5_getItemSession(item));
        return node->session->setError(bl5AddReference(node, to, slot, keyVid));
    }

    int BL5_appendReferringItem(BL5_Item parent, uint16_t tid, uint16_t slot, uint16_t keyVid,
                                BL5_Item target)
    {
        bl5::Item* node = bl5::nodeOf(parent);
        bl5::Item* to = bl5::nodeOf(target);
        if (!node || !to)
            return BL5_ERR_INVALID_HANDLE;
        // Recorded as the two steps it stands for, so that undo knows both.
        if (bl5::recordingHook(node))
        {
            if (const int appended = BL5_appendItems(parent, tid, 1); appended != BL5_OK)
                return appended;
            return BL5_createReference(BL5_getItem(parent, tid, -1), slot, keyVid, target)
                       ? BL5_OK
                       : BL5_lastError(BL5_getItemSession(parent));
        }
        if (const int appended = bl5::appendChildren(node, tid, 1); appended != BL5_OK)
            return node->session->setError(appended);
        return node->session->setError(bl5AddReference(node->findGroup(tid)->items.back(), to, slot, keyVid));
    }

    BL5_Item BL5_getReference(BL5_Item item, uint16_t slot)
    {
        bl5::Item* node = bl5::nodeOf(item);
        const bl5::Item* reference = node ? bl5ReferenceItem(node, slot) : nullptr;
        return reference ? bl5::handleOf(bl5Resolve(node, *reference)) : nullptr;
    }

    uint16_t BL5_getReferenceVid(BL5_Item item, uint16_t slot)
    {
        bl5::Item* node = bl5::nodeOf(item);
        const bl5::Item* reference = node ? bl5ReferenceItem(node, slot) : nullptr;
        const bl5::Value* key = reference ? bl5KeyOf(*reference) : nullptr;
        return key ? key->vid : 0;
    }

    int BL5_removeReference(BL5_Item item, uint16_t slot)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->removeReference)
            return hook->removeReference(hook->context, item, slot);
        return node->session->setError(bl5RemoveReference(node, slot));
    }

    int BL5_findAllReferences(BL5_Item target, BL5_Item** list, int* count, BL5_Item scope)
    {
        bl5::Item* to = bl5::nodeOf(target);
        if (!to || !list || !count)
            return BL5_ERR_INVALID_ARGUMENT;
        bl5::Item* top = scope ? bl5::nodeOf(scope) : to->session->root;
        if (!top || top->session != to->session)
            return to->session->setError(BL5_ERR_OTHER_SESSION);
        auto& found = to->session->referenceList;
        found.clear();
        std::vector<bl5::Item*> stack{top};
        while (!stack.empty())
        {
            bl5::Item* item = stack.back();
            stack.pop_back();
            if (item->tid == Brindle5::TID_REFERENCE && item->parent && bl5Resolve(item->parent, *item) == to)
                found.push_back(bl5::handleOf(item));
            for (auto group = item->order.rbegin(); group != item->order.rend(); ++group)
                for (auto child = (*group)->items.rbegin(); child != (*group)->items.rend(); ++child)
                    stack.push_back(*child);
        }
        *list = found.data();
        *count = static_cast<int>(found.size());
        return to->session->setError(BL5_OK);
    }

    BL5_Item BL5_getReferenceSubtree(BL5_Item item, uint16_t slot)
    {
        bl5::Item* node = bl5::nodeOf(item);
        return node ? bl5::handleOf(bl5ReferenceItem(node, slot)) : nullptr;
    }

    int BL5_readReferenceKeys(const BL5_Item* items, int itemCount, uint16_t slot, BL5_ValueRead* keys)
    {
        if (!items || !keys || itemCount <= 0)
            return 0;
        int held = 0;
        for (int i = 0; i < itemCount; ++i)
        {
            bl5PrefetchReferencesAhead(items, itemCount, i);
            const bl5::Item* node = bl5::attachedNodeOf(items[i]);
            BL5_ValueRead& key = keys[i];
            bl5ReadKey(node ? bl5ReferenceItem(node, slot) : nullptr, key);
            held += key.held;
        }
        return held;
    }

} // extern "C"
