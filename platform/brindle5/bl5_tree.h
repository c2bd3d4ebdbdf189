#pragma once
// Structural edits of a session's tree, shared by the exported functions.
#include "bl5_model.h"

#include <vector>

namespace bl5
{

int appendChildren(Item* parent, std::uint16_t tid, int count);
void insertIntoGroup(Item* item, Group* group, std::size_t index);
void removeFromGroup(Item* item);
// A deep copy of `source` in `session`, not yet placed in any group.
Item* cloneSubtree(const Item* source, Session& session, Item* parent);
int placeClones(Item* parent, const std::vector<Item*>& clones);
int copyAllValues(const Item* source, Item* destination);
// Marks an item and what its groups hold, after it joined or left the tree.
void setSubtreeAttached(Item* item, bool attached);

} // namespace bl5
