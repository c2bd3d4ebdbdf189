/*
 * Adds, places, removes and copies items in the groups of their parents. An item's group pointer,
 * its index and its entry in the group's list are set together on insertion; an edit in the middle
 * of a group clears indexValid instead of renumbering the siblings. Copies are made in two steps:
 * cloneSubtree builds them outside the tree, then placeClones hangs them under a parent and marks
 * them attached. Walks over subtrees use an explicit stack, so depth costs heap rather than call
 * stack.
 */
#include "bl5_tree.h"

#include "bl5_format.h"
#include "bl5_handles.h"

#include <algorithm>

namespace bl5
{

int appendChildren(Item* parent, std::uint16_t tid, int count)
{
    if (tid < 1 || tid > 999 || count < 0)
        return BL5_ERR_INVALID_ARGUMENT;
    if (count == 0)
        return BL5_OK;
    // Looked up without creating, so that a refused call leaves no empty group behind.
    Group* existing = parent->findGroup(tid);
    if ((existing ? existing->items.size() : 0) + static_cast<std::size_t>(count) > MaxGroupCount)
        return BL5_ERR_TOO_LARGE;
    Group* group = parent->groupFor(tid);
    for (int i = 0; i < count; ++i)
    {
        Item* child = parent->session->newItem(parent, tid);
        child->attached = parent->attached;
        child->group = group;
        child->index = static_cast<std::uint32_t>(group->items.size());
        group->items.push_back(child);
    }
    return BL5_OK;
}

void insertIntoGroup(Item* item, Group* group, std::size_t index)
{
    Item* parent = group->parent;
    // removeFromGroup takes an emptied group out of its parent's order, so groupFor is asked for
    // it again before it gets an item.
    if (group->items.empty())
        parent->groupFor(group->tid);
    index = std::min(index, group->items.size());
    group->items.insert(group->items.begin() + static_cast<std::ptrdiff_t>(index), item);
    group->indexValid = false;
    item->group = group;
    item->index = static_cast<std::uint32_t>(index);
}

// Takes the item, which must have a group, out of that group's list; its own group and attached
// fields are left as they were.
void removeFromGroup(Item* item)
{
    Group* group = item->group;
    group->renumber();
    auto place = std::find(group->items.begin(), group->items.end(), item);
    if (place == group->items.end())
        return;
    group->items.erase(place);
    group->indexValid = false;
    if (group->items.empty())
        bl5::eraseFromOrder(group->parent, group);
}

Item* cloneSubtree(const Item* source, Session& session, Item* parent)
{
    Item* top = session.newItem(parent, source->tid);
    top->copyValuesOf(*source);
    std::vector<std::pair<const Item*, Item*>> stack{{source, top}};
    while (!stack.empty())
    {
        auto [from, to] = stack.back();
        stack.pop_back();
        for (const Group* group : from->order)
        {
            Group* target = to->groupFor(group->tid);
            for (const Item* child : group->items)
            {
                Item* copy = session.newItem(to, child->tid);
                copy->copyValuesOf(*child);
                copy->group = target;
                copy->index = static_cast<std::uint32_t>(target->items.size());
                target->items.push_back(copy);
                stack.emplace_back(child, copy);
            }
        }
    }
    return top;
}

// Appends in the order given. When a full group is met, the clones before that one stay placed.
int placeClones(Item* parent, const std::vector<Item*>& clones)
{
    for (Item* clone : clones)
    {
        Group* existing = parent->findGroup(clone->tid);
        if (existing && existing->items.size() >= MaxGroupCount)
            return BL5_ERR_TOO_LARGE;
        Group* group = parent->groupFor(clone->tid);
        clone->parent = parent;
        insertIntoGroup(clone, group, group->items.size());
        setSubtreeAttached(clone, parent->attached);
    }
    return BL5_OK;
}

int copyAllValues(const Item* source, Item* destination)
{
    // Putting values into the list being walked could disturb the walk.
    if (source == destination)
        return BL5_OK;
    for (const Value& value : source->values)
        destination->putValue(Value(value));
    return BL5_OK;
}

void setSubtreeAttached(Item* item, bool attached)
{
    std::vector<Item*> stack{item};
    while (!stack.empty())
    {
        Item* node = stack.back();
        stack.pop_back();
        node->attached = attached;
        for (const Group* group : node->order)
            stack.insert(stack.end(), group->items.begin(), group->items.end());
    }
}

} // namespace bl5
