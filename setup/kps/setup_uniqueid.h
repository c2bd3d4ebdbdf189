#pragma once
// Unique ids of the items of a storage session: a counter on the session's root hands them out,
// references keyed by them survive renames, copies are renumbered before they join a session.
#include "setup_item.h"

#include <cstdint>

namespace ryn::kps
{

// 0 when the item has none.
std::uint32_t uniqueId(const Item& item);
// Up to 0xFFFF in 16 bits, above in 32 bits; an item holds one of the two.
void setUniqueId(const Item& item, std::uint32_t id);
// Throws std::runtime_error "Unique ID counter overflow" when the counter is exhausted.
std::uint32_t ensureUniqueId(const Item& item);
void createReferenceById(const Item& item, std::uint16_t slot, const Item& target);
// A new child of `parent` referring to the target by id; with no attached target, a child alone.
void appendReferringById(const Item& parent, std::uint16_t type, std::uint16_t slot, const Item& target);
std::uint32_t uniqueIdCounter(BL5_Session session);
void setUniqueIdCounter(BL5_Session session, std::uint32_t value);
// Fresh GUID keys and ids drawn from `start` for a copied subtree; answers the counter reached.
std::uint32_t renumberCopy(const Item& rootItem, std::uint32_t start);
// Raises the counter above every id in use and gives duplicated ids fresh values.
void repairUniqueIds(BL5_Session session);
// Turns every reference below the item that is not keyed by id into an id-keyed one.
void convertReferencesToIds(const Item& item);

} // namespace ryn::kps
