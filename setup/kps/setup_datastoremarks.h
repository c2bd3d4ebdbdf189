#pragma once
// Which items of a setup have a datastore of their own: the datastore's number on the item and
// a mark on every ancestor up to the source reference at the top.
#include "setup_item.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ryn::kps
{

// The item's datastore, appended under `owner` with `value` as its 1044 when it has none.
std::uint16_t getDatastore(const Item& owner, const Item& item, std::uint16_t value);
// Marks `from` and its ancestors, stopping at the first one marked already.
void markDatastoreAncestors(const Item& from);
// Deletes datastore numbers and marks at and below the item.
void clearDatastoreMarks(const Item& item);
ulvo::String clearDatastoresText();

} // namespace ryn::kps
