/*
 * Copies the contents of base definitions into the items that refer to them by name, in place
 * within one tree. The constructor indexes the root's named children; resolve then turns name
 * values into reference records, expands each record's target, merges it into the item and goes on
 * to the children. Values are merged only into gaps, so the base merged first wins over later
 * ones. Names that are not written at once wait in m_pendingNames, and applyPendingNames has to be
 * called after the last resolve.
 */
#include "setup_schemainheritance.h"

#include "setup_kpsids.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kInheritFirstSlot = 200;
constexpr std::uint16_t kInheritLastSlot = 264;

// Uses the lowest slot, 200, so this base is merged after those of higher slots and only supplies
// values that they and the item lack.
void inheritAppendReference(const Item& item, std::uint16_t targetType, const std::string& name)
{
    const BL5_Item record = Brindle5::Item::appendItem(item.handle(), TID_REFERENCE);
    const std::uint16_t slot = kInheritFirstSlot;
    BL5_setValue(record, VID_REFERENCE_SLOT, &slot, sizeof slot);
    BL5_setValue(record, VID_REFERENCE_TYPE, &targetType, sizeof targetType);
    BL5_setUtf8(record, VID_NAME, name.c_str());
}

int inheritValueCount(const Item& item)
{
    return BL5_getValueList(item.handle(), nullptr, 0);
}

// The override of a base child among the derived item's children of its type.
Item inheritOverrideOf(const Item& derived, const Item& baseChild, std::uint16_t type)
{
    // Properties and constants match by VID_VALUE_ID, classes by VID_ITEM_TYPE. Children of other
    // types, or with a missing or zero key, have no override and give an empty Item.
    std::uint16_t keyVid = 0;
    if (type == TID_PROPERTY || type == TID_CONSTANT)
        keyVid = VID_VALUE_ID;
    else if (type == TID_CLASS)
        keyVid = VID_ITEM_TYPE;
    std::uint16_t key = 0;
    if (keyVid == 0 || BL5_getValue(baseChild.handle(), keyVid, &key, sizeof key) != sizeof key || key == 0)
        return {};
    const int count = BL5_getItemCount(derived.handle(), type);
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item child = BL5_getItem(derived.handle(), type, i);
        std::uint16_t childKey = 0;
        if (BL5_getValue(child, keyVid, &childKey, sizeof childKey) == sizeof childKey && childKey == key)
            return Item(child);
    }
    return {};
}

// The first reference record of the highest slot from 200 up to, not including, `below`.
Item highestRecordBelow(const Item& item, int below)
{
    BL5_Item found = nullptr;
    // Starting at 199 leaves out slots under 200. With records in 150, 200 and 210, a `below` of
    // 265 gives 210, then 210 gives 200, then 200 gives nothing.
    int foundSlot = kInheritFirstSlot - 1;
    const int count = BL5_getItemCount(item.handle(), TID_REFERENCE);
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item record = BL5_getItem(item.handle(), TID_REFERENCE, i);
        std::uint16_t slot = 0;
        if (BL5_getValue(record, VID_REFERENCE_SLOT, &slot, sizeof slot) == sizeof slot && slot < below &&
            slot > foundSlot)
        {
            found = record;
            foundSlot = slot;
        }
    }
    return Item(found);
}

} // namespace

SchemaInheritanceResolver::SchemaInheritanceResolver(const Item& root) : m_root(root)
{
    // Only direct children that carry a name are indexed, and only once: try_emplace keeps the
    // first of equal type and name, and items created later are not found.
    for (const std::uint16_t type : root.childTypes())
        for (int i = 0; i < root.childCount(type); ++i)
            if (const Item child = root.child(type, i); child.isAttached() && child.hasValue(VID_NAME))
                m_index.try_emplace({type, child.utf8(VID_NAME)}, child.handle());
}

Item SchemaInheritanceResolver::findTarget(std::uint16_t type, const std::string& name) const
{
    const auto found = m_index.find({type, name});
    if (found != m_index.end())
        return Item(found->second);
    return {};
}

std::string SchemaInheritanceResolver::nameOf(const Item& item) const
{
    if (item.hasValue(VID_NAME))
        return item.utf8(VID_NAME);
    const auto pending = m_pendingNames.find(item.handle());
    return pending != m_pendingNames.end() ? pending->second : std::string();
}

void SchemaInheritanceResolver::resolve(const Item& item)
{
    // Every item of the merged body is reached from its root: attached.
    if (!item.handle() || m_finished.count(item.handle()))
        return;
    // insert reports false when the item is already being expanded further up the call chain, so
    // its bases lead back to it.
    if (!m_inProgress.insert(item.handle()).second)
        throw ulvo::Exception(ulvo::translate("Schema class inheritance is circular: %0").arg(nameOf(item)));
    const std::uint16_t type = BL5_getTid(item.handle(), nullptr);
    // The name value becomes a reference record, handled by the loop below with the others.
    // Deleting it keeps mergeValues from copying it into classes that derive from this one.
    if (type == TID_CLASS && BL5_valueHandle(item.handle(), VID_CLASS_NAME))
    {
        inheritAppendReference(item, TID_CLASS, item.utf8(VID_CLASS_NAME));
        item.deleteValue(VID_CLASS_NAME);
    }
    // A property with the name value alone and no children is left as it is. With one more value
    // or a child it is expanded, and the name is kept as pending because its value is deleted.
    if (type == TID_PROPERTY && BL5_valueHandle(item.handle(), VID_PROPERTY_NAME) &&
        (inheritValueCount(item) > 1 || !item.childTypes().empty()))
    {
        const std::string name = item.utf8(VID_PROPERTY_NAME);
        inheritAppendReference(item, TID_PROPERTY, name);
        item.deleteValue(VID_PROPERTY_NAME);
        m_pendingNames[item.handle()] = name;
    }
    // From the highest slot down; inheriting may bring further records of lower slots.
    for (int below = kInheritLastSlot + 1;;)
    {
        const Item record = highestRecordBelow(item, below);
        if (!record.handle())
            break;
        // Lowered before the target is looked up, so the loop ends even when a record stays
        // because its target is not found.
        below = record.valueOr<std::uint16_t>(VID_REFERENCE_SLOT, 0);
        const Item target =
            findTarget(record.valueOr<std::uint16_t>(VID_REFERENCE_TYPE, 0), record.utf8(VID_NAME));
        if (!target.isAttached())
            continue;
        // Left in place, the record would be copied by mergeAllChildren into items that derive
        // from this one. The target is resolved before merging, so it passes on what it inherited
        // itself.
        BL5_deleteItem(record.handle());
        resolve(target);
        inherit(item, target);
    }
    // Leaves the in-progress set before the children are visited, so a child that refers to the
    // definition around it is not taken for a cycle.
    m_inProgress.erase(item.handle());
    m_finished.insert(item.handle());
    resolveChildren(item);
}

void SchemaInheritanceResolver::resolveChildren(const Item& item)
{
    // Called for every item of the body: the type list is read without allocating.
    std::uint16_t few[32];
    std::vector<std::uint16_t> many;
    const int typeCount = BL5_getTypeList(item.handle(), few, 32);
    const std::uint16_t* types = few;
    if (typeCount > 32)
    {
        many = item.childTypes();
        types = many.data();
    }
    for (int t = 0; t < typeCount; ++t)
    {
        const int count = BL5_getItemCount(item.handle(), types[t]);
        for (int i = 0; i < count; ++i)
            resolve(Item(BL5_getItem(item.handle(), types[t], i)));
    }
}

void SchemaInheritanceResolver::inherit(const Item& derived, const Item& base)
{
    mergeValues(derived, base);
    mergeAllChildren(derived, base);
    // Read after the merge, so a name just taken from the base counts. Each direct base is listed
    // once, in the order merged.
    const std::string derivedName = nameOf(derived);
    const std::string baseName = nameOf(base);
    if (derivedName.empty() || baseName.empty())
        return;
    std::vector<std::string>& list = m_bases[derivedName];
    if (std::find(list.begin(), list.end(), baseName) == list.end())
        list.push_back(baseName);
}

void SchemaInheritanceResolver::mergeValues(const Item& derived, const Item& base)
{
    bool tookName = false;
    for (const std::uint16_t vid : Brindle5::Item(base.handle()).valueIds())
    {
        // A base's name is only noted for an item without its own; applyPendingNames writes it
        // later. A base that has just a pending name passes that on below.
        if (vid == VID_NAME)
        {
            if (!derived.hasValue(VID_NAME))
            {
                m_pendingNames[derived.handle()] = base.utf8(VID_NAME);
                tookName = true;
            }
        }
        else if (!derived.hasValue(vid))
            BL5_copyValue(vid, base.handle(), derived.handle());
    }
    if (tookName || derived.hasValue(VID_NAME))
        return;
    if (const auto pending = m_pendingNames.find(base.handle()); pending != m_pendingNames.end())
        m_pendingNames[derived.handle()] = pending->second;
}

void SchemaInheritanceResolver::mergeAllChildren(const Item& derived, const Item& base)
{
    for (const std::uint16_t type : base.childTypes())
        mergeChildren(derived, base, type);
}

void SchemaInheritanceResolver::mergeChildren(const Item& derived, const Item& base, std::uint16_t type)
{
    const bool hadChildren = BL5_getItemCount(derived.handle(), type) > 0;
    // Base children come first in base order, the derived item's additional ones after them: base
    // 1, 2 with derived 2', 3 gives 1, 2', 3. An item that had no children of the type needs no
    // moving.
    int position = 0;
    const int count = BL5_getItemCount(base.handle(), type);
    for (int i = 0; i < count; ++i)
    {
        const Item baseChild(BL5_getItem(base.handle(), type, i));
        if (!baseChild.handle())
            continue;
        const Item override = inheritOverrideOf(derived, baseChild, type);
        if (override.handle() && BL5_getTypeList(baseChild.handle(), nullptr, 0) == 0)
        {
            // Without children the copy overlaid with the override is the override with the
            // values only the base holds: no copy to make and delete.
            for (const std::uint16_t vid : Brindle5::Item(baseChild.handle()).valueIds())
                if (!BL5_valueHandle(override.handle(), vid))
                    BL5_copyValue(vid, baseChild.handle(), override.handle());
            if (hadChildren)
                BL5_moveItem(override.handle(), position++);
            continue;
        }
        const Item copy(BL5_copyItem(baseChild.handle(), derived.handle()));
        if (!copy.handle())
            continue;
        if (override.handle())
        {
            // The copy takes the override's place, so a pending name moves to the new handle
            // before the old item is deleted.
            if (const auto pending = m_pendingNames.find(override.handle()); pending != m_pendingNames.end())
            {
                m_pendingNames[copy.handle()] = pending->second;
                m_pendingNames.erase(pending);
            }
            BL5_copyContents(override.handle(), copy.handle());
            BL5_deleteItem(override.handle());
        }
        if (hadChildren)
            BL5_moveItem(copy.handle(), position++);
    }
}

void SchemaInheritanceResolver::applyPendingNames()
{
    // Handles that are not attached are skipped, and a name the item already has is kept.
    for (const auto& [handle, name] : m_pendingNames)
        if (const Item item(handle); item.isAttached() && !item.hasValue(VID_NAME))
            BL5_setUtf8(handle, VID_NAME, name.c_str());
}

} // namespace ryn::kps
