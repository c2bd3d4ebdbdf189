// Exported tree, group and list functions.
#include "bl5_handles.h"
#include "bl5_text.h"
#include "bl5_tree.h"
#include "bl5_values.h"
#include "bl5_vid.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

bl5::Item* bl5ChildAt(bl5::Item* parent, std::uint16_t tid, int index)
{
    bl5::Group* group = parent->findGroup(tid);
    if (!group || group->items.empty())
        return nullptr;
    if (index == -1 || index == 0xFFFF)
        return group->items.back();
    if (index < 0 || static_cast<std::size_t>(index) >= group->items.size())
        return nullptr;
    return group->items[static_cast<std::size_t>(index)];
}

template<class Match>
BL5_Item bl5FindChild(BL5_Item parent, std::uint16_t tid, Match match)
{
    bl5::Item* node = bl5::nodeOf(parent);
    bl5::Group* group = node ? node->findGroup(tid) : nullptr;
    if (!group)
        return nullptr;
    for (bl5::Item* child : group->items)
        if (match(*child))
            return bl5::handleOf(child);
    return nullptr;
}

// The values of `vids` one item holds, handed to `visit`; answers how many.
int bl5VisitValuesOfItem(bl5::Item* item, const uint16_t* vids, int vidCount,
                         std::vector<unsigned char>& bytes, BL5_VidValueVisitor visit, void* context)
{
    int visited = 0;
    for (int k = 0; k < vidCount && item->tid != Brindle5::TID_REFERENCE; ++k)
    {
        const bl5::Value* value = item->findValue(vids[k]);
        if (value && value->size() > 0 && value->size() <= bytes.size() &&
            bl5::readValueBytes(*value, 0, bytes.data(), static_cast<std::size_t>(value->size())) == BL5_OK)
        {
            visit(context, bl5::handleOf(item), vids[k], bytes.data(), static_cast<uint32_t>(value->size()));
            ++visited;
        }
    }
    return visited;
}

int bl5Mutated(bl5::Item* item, int result)
{
    return item->session->setError(result);
}

// A walk waits on memory for nearly every node: those a few places down the stack are fetched
// while it looks at this one. Siblings lie there in the order the walk takes them.
constexpr std::size_t kWalkAhead = 4;

// Every item below `top` in document order, each item's children listed as it is reached;
// `goOn` answers whether to go below the item it is given.
template<typename GoOn>
void walkBelow(const bl5::Item* top, GoOn&& goOn)
{
    std::vector<bl5::Item*> stack;
    const auto pushChildren = [&stack](const bl5::Item* item)
    {
        for (auto group = item->order.rbegin(); group != item->order.rend(); ++group)
            stack.insert(stack.end(), (*group)->items.rbegin(), (*group)->items.rend());
    };
    pushChildren(top);
    while (!stack.empty())
    {
        if (stack.size() > kWalkAhead)
            bl5::prefetchItem(stack[stack.size() - 1 - kWalkAhead]);
        bl5::Item* item = stack.back();
        stack.pop_back();
        if (goOn(item))
            pushChildren(item);
    }
}

} // namespace

extern "C"
{

    int BL5_getItemCount(BL5_Item parent, uint16_t tid)
    {
        bl5::Item* node = bl5::nodeOf(parent);
        bl5::Group* group = node ? node->findGroup(tid) : nullptr;
        return group ? static_cast<int>(group->items.size()) : 0;
    }

    BL5_Item BL5_getItem(BL5_Item parent, uint16_t tid, int index)
    {
        bl5::Item* node = bl5::nodeOf(parent);
        return node ? bl5::handleOf(bl5ChildAt(node, tid, index)) : nullptr;
    }

    int BL5_getChildList(BL5_Item parent, BL5_Item* buffer, int capacity)
    {
        bl5::Item* node = bl5::nodeOf(parent);
        if (!node)
            return 0;
        int count = 0;
        for (const bl5::Group* group : node->order)
            for (bl5::Item* child : group->items)
            {
                if (buffer && count < capacity)
                    buffer[count] = bl5::handleOf(child);
                ++count;
            }
        return count;
    }

    int BL5_getItems(BL5_Item parent, uint16_t tid, BL5_Item* buffer, int capacity)
    {
        bl5::Item* node = bl5::nodeOf(parent);
        const bl5::Group* group = node ? node->findGroup(tid) : nullptr;
        if (!group)
            return 0;
        const int count = static_cast<int>(group->items.size());
        for (int i = 0; buffer && i < std::min(count, capacity); ++i)
            buffer[i] = bl5::handleOf(group->items[static_cast<std::size_t>(i)]);
        return count;
    }

    BL5_Item BL5_getParent(BL5_Item item)
    {
        bl5::Item* node = bl5::nodeOf(item);
        return node ? bl5::handleOf(node->parent) : nullptr;
    }

    uint16_t BL5_getTid(BL5_Item item, int32_t* index)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (index)
            *index = -1;
        if (!node || node->tid == 0)
            return 0;
        if (index)
        {
            if (!node->detached)
                node->group->renumber();
            *index = static_cast<int32_t>(node->index);
        }
        return node->tid;
    }

    int BL5_appendItems(BL5_Item parent, uint16_t tid, int count)
    {
        bl5::Item* node = bl5::nodeOf(parent);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->appendItems)
            return hook->appendItems(hook->context, parent, tid, count);
        return bl5Mutated(node, bl5::appendChildren(node, tid, count));
    }

    int BL5_deleteItem(BL5_Item item)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->deleteItem)
            return hook->deleteItem(hook->context, item);
        if (!node->parent)
            return bl5Mutated(node, BL5_ERR_INVALID_ARGUMENT);
        if (!node->detached)
            bl5::removeFromGroup(node);
        bl5::markDeleted(node);
        return bl5Mutated(node, BL5_OK);
    }

    int BL5_deleteItems(BL5_Item parent, uint16_t tid)
    {
        bl5::Item* node = bl5::nodeOf(parent);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->deleteItems)
            return hook->deleteItems(hook->context, parent, tid);
        bl5::Group* group = node->findGroup(tid);
        if (group)
        {
            const auto children = group->items;
            group->items.clear();
            bl5::eraseFromOrder(node, group);
            for (bl5::Item* child : children)
                bl5::markDeleted(child);
        }
        return bl5Mutated(node, BL5_OK);
    }

    BL5_Item BL5_copyItem(BL5_Item item, BL5_Item newParent)
    {
        bl5::Item* source = bl5::nodeOf(item);
        bl5::Item* target = bl5::nodeOf(newParent);
        if (!source || !target)
            return nullptr;
        if (const BL5_UndoHook* hook = bl5::recordingHook(target); hook && hook->copyItem)
            return hook->copyItem(hook->context, item, newParent);
        std::vector<bl5::Item*> clones;
        if (source->tid == 0)
        {
            // A root has no type to be appended under: its contents go under the new parent.
            bl5::copyAllValues(source, target);
            for (const bl5::Group* group : source->order)
                for (const bl5::Item* child : group->items)
                    clones.push_back(bl5::cloneSubtree(child, *target->session, target));
            return bl5Mutated(target, bl5::placeClones(target, clones)) == BL5_OK ? newParent : nullptr;
        }
        clones.push_back(bl5::cloneSubtree(source, *target->session, target));
        if (bl5Mutated(target, bl5::placeClones(target, clones)) != BL5_OK)
            return nullptr;
        return bl5::handleOf(clones.front());
    }

    int BL5_copyContents(BL5_Item source, BL5_Item destination)
    {
        bl5::Item* from = bl5::nodeOf(source);
        bl5::Item* to = bl5::nodeOf(destination);
        if (!from || !to)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(to); hook && hook->copyContents)
            return hook->copyContents(hook->context, source, destination);
        bl5::copyAllValues(from, to);
        std::vector<bl5::Item*> clones;
        for (const bl5::Group* group : from->order)
            for (const bl5::Item* child : group->items)
                clones.push_back(bl5::cloneSubtree(child, *to->session, to));
        return bl5Mutated(to, bl5::placeClones(to, clones));
    }

    int BL5_moveItem(BL5_Item item, int index)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->moveItem)
            return hook->moveItem(hook->context, item, index);
        if (!node->parent || node->detached)
            return bl5Mutated(node, BL5_ERR_DETACHED);
        // Within the group: taking out its only item would also move the group to the end.
        bl5::Group* group = node->group;
        group->renumber();
        auto& items = group->items;
        const auto from = items.begin() + static_cast<std::ptrdiff_t>(node->index);
        const std::size_t last = items.size() - 1;
        const auto to = items.begin() +
                        static_cast<std::ptrdiff_t>(index < 0 ? last : std::min<std::size_t>(index, last));
        if (from < to)
            std::rotate(from, from + 1, to + 1);
        else
            std::rotate(to, from, from + 1);
        group->indexValid = false;
        return bl5Mutated(node, BL5_OK);
    }

    int BL5_changeTid(BL5_Item item, uint16_t tid)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->changeTid)
            return hook->changeTid(hook->context, item, tid);
        if (!node->parent || tid < 1 || tid > 999)
            return bl5Mutated(node, BL5_ERR_INVALID_ARGUMENT);
        if (tid == node->tid)
            return bl5Mutated(node, BL5_OK);
        bl5::Group* existing = node->parent->findGroup(tid);
        if (existing && existing->items.size() >= 0xFFFF)
            return bl5Mutated(node, BL5_ERR_TOO_LARGE);
        const bool detached = node->detached;
        if (!detached)
            bl5::removeFromGroup(node);
        bl5::Group* group = node->parent->groupFor(tid);
        node->tid = tid;
        if (detached)
        {
            if (group->items.empty())
                bl5::eraseFromOrder(node->parent, group);
            node->group = group;
            node->index = static_cast<std::uint32_t>(group->items.size());
        }
        else
            bl5::insertIntoGroup(node, group, group->items.size());
        return bl5Mutated(node, BL5_OK);
    }

    int BL5_detachItem(BL5_Item item)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->detachItem)
            return hook->detachItem(hook->context, item);
        if (!node->parent || node->detached)
            return bl5Mutated(node, BL5_ERR_DETACHED);
        bl5::removeFromGroup(node);
        node->detached = true;
        bl5::setSubtreeAttached(node, false);
        return bl5Mutated(node, BL5_OK);
    }

    int BL5_restoreItem(BL5_Item item)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(node); hook && hook->restoreItem)
            return hook->restoreItem(hook->context, item);
        if (!node->detached || node->parent->deleted)
            return bl5Mutated(node, BL5_ERR_INVALID_ARGUMENT);
        if (node->group->items.size() >= 0xFFFF)
            return bl5Mutated(node, BL5_ERR_TOO_LARGE);
        node->detached = false;
        bl5::insertIntoGroup(node, node->group, node->index);
        bl5::setSubtreeAttached(node, node->parent->attached);
        return bl5Mutated(node, BL5_OK);
    }

    int BL5_isItemDetached(BL5_Item item)
    {
        return bl5::attachedNodeOf(item) ? 0 : 1;
    }

    BL5_Item BL5_findShallow(BL5_Item parent, uint16_t tid, uint16_t vid, const void* value)
    {
        const int type = Brindle5::valueTypeOf(vid);
        std::string wanted;
        if (value)
        {
            const auto* bytes = static_cast<const char*>(value);
            if (type == Brindle5::TypeNarrowText)
                wanted.assign(bytes, std::strlen(bytes) + 1);
            else if (type == Brindle5::TypeWideText)
                wanted = bl5::encodeWide(static_cast<const char16_t*>(value));
            else
                wanted.assign(bytes, Brindle5::fixedWidthOfType(type));
        }
        return bl5FindChild(parent, tid,
                            [&](const bl5::Item& child)
                            {
                                const bl5::Value* found = child.findValue(vid);
                                return found && (!value || (!found->onDisk() && found->bytes == wanted));
                            });
    }

    BL5_Item BL5_findShallowUtf8(BL5_Item parent, uint16_t tid, uint16_t vid, const char* text)
    {
        const std::string wanted = text ? text : "";
        return bl5FindChild(parent, tid,
                            [&](const bl5::Item& child)
                            {
                                const bl5::Value* found = child.findValue(vid);
                                if (!found)
                                    return false;
                                const int type = Brindle5::valueTypeOf(vid);
                                if (type == Brindle5::TypeWideText)
                                    return bl5::utf16ToUtf8(bl5::decodeWide(found->bytes)) == wanted;
                                return bl5::decodeNarrow(found->bytes) == wanted;
                            });
    }

    BL5_Item BL5_findShallowUtf16(BL5_Item parent, uint16_t tid, uint16_t vid, const char16_t* text)
    {
        const std::string wanted = text ? bl5::utf16ToUtf8(text) : std::string();
        return BL5_findShallowUtf8(parent, tid, vid, wanted.c_str());
    }

    int BL5_visitValues(BL5_Item scope, uint16_t vid, uint32_t maxSize, BL5_ValueVisitor visit, void* context)
    {
        if (!visit)
            return 0;
        struct Plain
        {
            BL5_ValueVisitor visit;
            void* context;
        } plain{visit, context};
        return BL5_visitValuesOf(
            scope, &vid, 1, maxSize,
            [](void* at, BL5_Item item, uint16_t, const void* value, uint32_t size)
            {
                const auto* outer = static_cast<const Plain*>(at);
                outer->visit(outer->context, item, value, size);
            },
            &plain);
    }

    int BL5_visitValuesOf(BL5_Item scope, const uint16_t* vids, int vidCount, uint32_t maxSize,
                          BL5_VidValueVisitor visit, void* context)
    {
        bl5::Item* top = bl5::nodeOf(scope);
        if (!top || !visit || !vids || vidCount <= 0)
            return 0;
        std::vector<unsigned char> bytes(maxSize);
        std::vector<bl5::Item*> stack{top};
        int visited = 0;
        while (!stack.empty())
        {
            bl5::Item* item = stack.back();
            stack.pop_back();
            if (item->deleted)
                continue;
            visited += bl5VisitValuesOfItem(item, vids, vidCount, bytes, visit, context);
            for (const bl5::Group* group : item->order)
                stack.insert(stack.end(), group->items.begin(), group->items.end());
        }
        return visited;
    }

    int BL5_visitSessionValuesOf(BL5_Session handle, const uint16_t* vids, int vidCount, uint32_t maxSize,
                                 BL5_VidValueVisitor visit, void* context)
    {
        bl5::Session* session = bl5::sessionOf(handle);
        if (!session || !visit || !vids || vidCount <= 0)
            return 0;
        std::vector<unsigned char> bytes(maxSize);
        int visited = 0;
        // In the order the nodes lie in memory: no walk through the groups.
        session->forEachNode(
            [&](bl5::Item& item)
            {
                if (item.attached && !item.deleted)
                    visited += bl5VisitValuesOfItem(&item, vids, vidCount, bytes, visit, context);
            });
        return visited;
    }

    int BL5_visitItems(BL5_Item scope, BL5_ItemVisitor visit, void* context)
    {
        bl5::Item* top = bl5::attachedNodeOf(scope);
        if (!top || !visit)
            return 0;
        int visited = 0;
        walkBelow(top,
                  [&](bl5::Item* item)
                  {
                      visit(context, bl5::handleOf(item), item->tid);
                      ++visited;
                      return true;
                  });
        return visited;
    }

    int BL5_visitItemsWith(BL5_Item scope, const uint16_t* vids, int vidCount, const uint16_t* tids,
                           int tidCount, BL5_FoundItemVisitor visit, void* context)
    {
        bl5::Item* top = bl5::attachedNodeOf(scope);
        if (!top || !visit)
            return 0;
        const auto wanted = [&](const bl5::Item* item)
        {
            return std::any_of(vids, vids + std::max(vidCount, 0),
                               [item](std::uint16_t vid) { return item->findValue(vid) != nullptr; }) ||
                   std::find(tids, tids + std::max(tidCount, 0), item->tid) != tids + std::max(tidCount, 0);
        };
        int visited = 0;
        walkBelow(top,
                  [&](bl5::Item* item)
                  {
                      // Deleted or detached by an earlier visit.
                      if (!item->attached)
                          return false;
                      if (!wanted(item))
                          return true;
                      ++visited;
                      return visit(context, bl5::handleOf(item), item->tid) == 0;
                  });
        return visited;
    }

    BL5_Group BL5_getGroup(BL5_Item parent, uint16_t tid)
    {
        bl5::Item* node = bl5::nodeOf(parent);
        bl5::Group* group = node ? node->findGroup(tid) : nullptr;
        return group && !group->items.empty() ? bl5::handleOf(group) : nullptr;
    }

    int BL5_groupItemCount(BL5_Group handle)
    {
        bl5::Group* group = bl5::groupOf(handle);
        return group && !group->parent->deleted ? static_cast<int>(group->items.size()) : 0;
    }

    BL5_Item BL5_groupItem(BL5_Group handle, int index)
    {
        bl5::Group* group = bl5::groupOf(handle);
        if (!group || group->parent->deleted)
            return nullptr;
        return bl5::handleOf(bl5ChildAt(group->parent, group->tid, index));
    }

    uint16_t BL5_groupTid(BL5_Group handle)
    {
        bl5::Group* group = bl5::groupOf(handle);
        return group ? group->tid : 0;
    }

    BL5_Item BL5_groupParentItem(BL5_Group handle)
    {
        bl5::Group* group = bl5::groupOf(handle);
        return group && !group->parent->deleted ? bl5::handleOf(group->parent) : nullptr;
    }

    int BL5_groupIndex(BL5_Group handle)
    {
        bl5::Group* group = bl5::groupOf(handle);
        if (!group)
            return -1;
        const auto& order = group->parent->order;
        const auto place = std::find(order.begin(), order.end(), group);
        return place == order.end() ? -1 : static_cast<int>(place - order.begin());
    }

    int BL5_moveGroupIndex(BL5_Group handle, int place)
    {
        bl5::Group* group = bl5::groupOf(handle);
        if (!group || group->parent->deleted)
            return BL5_ERR_INVALID_HANDLE;
        if (const BL5_UndoHook* hook = bl5::recordingHook(group->parent); hook && hook->moveGroupIndex)
            return hook->moveGroupIndex(hook->context, handle, place);
        auto& order = group->parent->order;
        const auto current = std::find(order.begin(), order.end(), group);
        if (current == order.end())
            return bl5Mutated(group->parent, BL5_ERR_NOT_FOUND);
        order.erase(current);
        const std::size_t target = place < 0 ? order.size() : std::min<std::size_t>(place, order.size());
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(target), group);
        return bl5Mutated(group->parent, BL5_OK);
    }

    BL5_Group BL5_itemParentGroup(BL5_Item item)
    {
        bl5::Item* node = bl5::nodeOf(item);
        return node && node->group ? bl5::handleOf(node->group) : nullptr;
    }

    int BL5_getTypeList(BL5_Item item, uint16_t* buffer, int capacity)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return 0;
        const int count = static_cast<int>(node->order.size());
        for (int i = 0; buffer && i < std::min(count, capacity); ++i)
            buffer[i] = node->order[static_cast<std::size_t>(i)]->tid;
        return count;
    }

    int BL5_getValueList(BL5_Item item, uint16_t* buffer, int capacity)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node)
            return 0;
        const int count = static_cast<int>(node->values.size());
        for (int i = 0; buffer && i < std::min(count, capacity); ++i)
            buffer[i] = node->values[static_cast<std::size_t>(i)].vid;
        return count;
    }

    uint16_t BL5_getTypeListItem(BL5_Item item, int index)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node || index < 0 || static_cast<std::size_t>(index) >= node->order.size())
            return 0;
        return node->order[static_cast<std::size_t>(index)]->tid;
    }

    uint16_t BL5_getValueListItem(BL5_Item item, int index)
    {
        bl5::Item* node = bl5::nodeOf(item);
        if (!node || index < 0 || static_cast<std::size_t>(index) >= node->values.size())
            return 0;
        return node->values[static_cast<std::size_t>(index)].vid;
    }

} // extern "C"
