#include "setup_item.h"

#include "setup_kpsids.h"
#include "setup_loggroups.h"
#include "setup_referenceindex.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"
#include "setup_uniqueid.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn::kps
{

namespace
{

bool refIsInput(std::uint16_t slot)
{
    return slot >= REF_SLOT_FIRST_INPUT && slot <= REF_SLOT_LAST_INPUT;
}

bool refSlotOf(const Item& record, std::uint16_t& slot)
{
    return Item::readValue(record.handle(), VID_REFERENCE_SLOT, slot);
}

// Visits the attached reference records of an item in order with their slots.
template<class Visit>
bool refAnyRecord(const Item& item, Visit visit)
{
    for (int i = 0; i < item.childCount(TID_REFERENCE); ++i)
    {
        const Item record = item.child(TID_REFERENCE, i);
        std::uint16_t slot = 0;
        if (record.isAttached() && refSlotOf(record, slot) && visit(slot))
            return true;
    }
    return false;
}

// Marks an item as visited; false when it was visited before.
bool refVisit(std::vector<BL5_Item>& visited, const Item& item)
{
    if (std::find(visited.begin(), visited.end(), item.handle()) != visited.end())
        return false;
    visited.push_back(item.handle());
    return true;
}

// The item is attached.
Item refResolve(const Item& item, const ReferenceIndex* index, std::uint16_t slot)
{
    if (index)
        if (const std::optional<Item> target = index->resolve(item, slot))
            return *target;
    const Item target(BL5_getReference(item.handle(), slot));
    return target.isAttached() ? target : Item();
}

} // namespace

Item loggingUnitOf(const Item& item)
{
    return owningSource(item);
}

Item Item::reference(std::uint16_t slot) const
{
    if (!isAttached())
        return {};
    return refResolve(*this, ReferenceIndex::activeFor(*this), slot);
}

Item Item::referenceThrough(const ReferenceIndex* index, std::uint16_t slot) const
{
    if (!isAttached())
        return {};
    return refResolve(*this, index, slot);
}

Item Item::findReferenceRecord(std::uint16_t slot) const
{
    for (int i = 0; i < childCount(TID_REFERENCE); ++i)
    {
        const Item record = child(TID_REFERENCE, i);
        std::uint16_t recordSlot = 0;
        if (record.isAttached() && refSlotOf(record, recordSlot) && recordSlot == slot)
            return record;
    }
    return {};
}

bool Item::hasReferenceRecord(std::uint16_t slot) const
{
    return findReferenceRecord(slot).isAttached();
}

void Item::removeReferenceRecord(std::uint16_t slot) const
{
    if (!isAttached())
        return;
    if (const BL5_Item record = BL5_findShallow(m_handle, TID_REFERENCE, VID_REFERENCE_SLOT, &slot))
        BL5_deleteItem(record);
}

void Item::setReference(std::uint16_t slot, const Item& target) const
{
    if (!isAttached() || !target.isAttached() || reference(slot) == target)
        return;
    createReferenceById(*this, slot, target);
}

void Item::clearInputs() const
{
    for (int i = childCount(TID_REFERENCE) - 1; i >= 0; --i)
    {
        const Item record = child(TID_REFERENCE, i);
        std::uint16_t slot = 0;
        if (record.isAttached() && refSlotOf(record, slot) && refIsInput(slot))
            BL5_deleteItem(record.handle());
    }
}

std::string Item::referenceName(std::uint16_t slot) const
{
    const Item record = findReferenceRecord(slot);
    if (!record.isAttached())
        return {};
    if (record.hasValue(VID_NAME))
        return record.utf8(VID_NAME);
    return reference(slot).utf8(VID_NAME);
}

bool Item::dependsOn(const Item& other) const
{
    std::vector<BL5_Item> visited;
    return dependsOn(other, visited);
}

bool Item::dependsOn(const Item& other, std::vector<BL5_Item>& visited) const
{
    if (!isAttached())
        return false;
    if (*this == other)
        return true;
    if (!refVisit(visited, *this))
        return false;
    return refAnyRecord(*this, [&](std::uint16_t slot) { return reference(slot).dependsOn(other, visited); });
}

bool Item::isSourceOf(const Item& other) const
{
    std::vector<BL5_Item> visited;
    return isSourceOf(other, visited);
}

bool Item::isSourceOf(const Item& other, std::vector<BL5_Item>& visited) const
{
    if (!isAttached() || !other.isAttached() || !refVisit(visited, other))
        return false;
    const bool viaInputs =
        refAnyRecord(other,
                     [&](std::uint16_t slot)
                     {
                         if (!refIsInput(slot))
                             return false;
                         const Item target = other.reference(slot);
                         return target.isAttached() && (target == *this || isSourceOf(target, visited));
                     });
    if (viaInputs)
        return true;
    if (!isAncestorOf(other))
        return false;
    const Item unit = loggingUnitOf(*this);
    return unit.isAttached() && unit == loggingUnitOf(other);
}

bool Item::isSourceOfChecked(const Item& other) const
{
    std::vector<BL5_Item> visited;
    return isSourceOfChecked(other, visited);
}

bool Item::isSourceOfChecked(const Item& other, std::vector<BL5_Item>& visited) const
{
    if (!refVisit(visited, other))
        throw CircularSourceReferenceException(ulvo::translate("'%0': Circular reference detected '%1'")
                                                   .arg(utf8(VID_NAME))
                                                   .arg(other.utf8(VID_NAME)));
    if (isAncestorOf(other))
    {
        const Item unit = loggingUnitOf(*this);
        const Item otherUnit = loggingUnitOf(other);
        if (unit.isAttached() && otherUnit.isAttached() &&
            (unit == otherUnit || unit.isAncestorOf(otherUnit)))
            return true;
    }
    return refAnyRecord(other,
                        [&](std::uint16_t slot)
                        {
                            if (!refIsInput(slot))
                                return false;
                            const Item target = other.reference(slot);
                            return target.isAttached() &&
                                   (target == *this || isSourceOfChecked(target, visited));
                        });
}

void Item::setNameKeepingReferences(const std::string& newName) const
{
    setTextKeepingReferences(VID_NAME, ulvo::fromUtf8(newName.c_str()));
}

void Item::setTextKeepingReferences(std::uint16_t vid, const ulvo::String& text) const
{
    if (!isAttached())
        return;
    BL5_Item* found = nullptr;
    int count = 0;
    std::vector<BL5_Item> records;
    if (BL5_findAllReferences(m_handle, &found, &count, loggerItem().handle()) == BL5_OK && found)
        records.assign(found, found + count);
    BL5_setUtf16(m_handle, vid, Brindle5::toUtf16(text).c_str());
    for (const BL5_Item record : records)
    {
        std::uint16_t slot = 0;
        if (Item(record).isAttached() && Item::hasValue(record, vid) && refSlotOf(Item(record), slot))
            BL5_createReference(BL5_getParent(record), slot, vid, m_handle);
    }
}

void Item::rename(const std::string& newName) const
{
    if (!isAttached())
        return;
    SetupUndoScope scope(setupFile(), ulvo::translate("Rename %0 to %1").arg(utf8(VID_NAME)).arg(newName));
    setTextKeepingReferences(VID_NAME, ulvo::fromUtf8(newName.c_str()));
}

void Item::pruneReferences() const
{
    if (!isAttached())
        return;
    std::vector<std::uint16_t> dangling;
    refAnyRecord(*this,
                 [&](std::uint16_t slot)
                 {
                     if (!reference(slot).isAttached())
                         dangling.push_back(slot);
                     return false;
                 });
    for (const std::uint16_t slot : dangling)
        removeReferenceRecord(slot);
    for (const std::uint16_t childType : childTypes())
        for (int i = 0; i < childCount(childType); ++i)
            child(childType, i).pruneReferences();
    if (type() != TID_LOG_GROUP || parent().type() != TID_LOGGER)
        return;
    for (int i = childCount(TID_SOURCE) - 1; i >= 0; --i)
        if (const Item entry = child(TID_SOURCE, i); entry.isAttached() && !entry.reference(1).isAttached())
            BL5_deleteItem(entry.handle());
}

} // namespace ryn::kps
