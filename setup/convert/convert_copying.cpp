// Carrying the user's data over: trigger numbers, clashing names, values of paired items, new
// items of copied collections, the root's extra items, references and logged sources.
#include "convert_setupconverter.h"

#include "convert_ids.h"

#include "setup_class.h"
#include "setup_kpsids.h"
#include "setup_property.h"
#include "setup_setupfile.h"
#include "setup_uniqueid.h"

#include "ulvo_brindleitem.h"
#include "ulvo_itemvalue.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

namespace ryn::kps
{
namespace
{

using namespace convert;

// Values taken over unchanged, with no property lookup or option conversion. Because
// VID_RECORD_KEY is among them, remapTriggerNumbers has to correct it in the source before the
// items are copied.
constexpr std::uint16_t kVidCopiedAsIs[] = {VID_DESCRIPTION, 6129, VID_RECORD_KEY};
// Also the headroom that renameBase keeps below the largest 64-bit number, so the loop limit in
// renameItem can't wrap around.
constexpr int kRenameTries = 10000;

// Visits a parent before its children. The visitor may change values, as remapTriggerNumbers does,
// but adding or removing children would shift the indices this walk relies on.
template<class Visit>
void visitTree(const Item& item, const Visit& visit)
{
    if (!item.isAttached())
        return;
    visit(item);
    for (const std::uint16_t type : item.childTypes())
        for (int i = 0; i < item.childCount(type); ++i)
            visitTree(item.child(type, i), visit);
}

// copyItem searches with an empty scope item, copyProperties only below the new logger. A count of
// zero or less gives an empty list.
std::vector<BL5_Item> referencesTo(const Item& target, const Item& scope)
{
    BL5_Item* list = nullptr;
    int count = 0;
    BL5_findAllReferences(target.handle(), &list, &count, scope.handle());
    return std::vector<BL5_Item>(list, list + std::max(count, 0));
}

// A reference without a slot value counts as slot 0.
std::uint16_t slotOf(const Item& reference)
{
    return reference.valueOr<std::uint16_t>(VID_REFERENCE_SLOT, 0);
}

ulvo::String shownName(const Property& property)
{
    return property.displayName.empty() ? property.name : property.displayName;
}

// Tries the most specific identity first: uuid, then semantic, then name, and at last the option
// that covers the same raw value. An option renamed between versions is thus still found by its
// uuid. Null means that not even the value fits an option.
const PropertyOption* counterpartOption(const Property& destination, const PropertyOption& option,
                                        const ulvo::Variant& value)
{
    const PropertyOption* found = nullptr;
    if (!option.uuid.empty())
        found = destination.optionByUuid(option.uuid);
    if (!found && !option.semantic.empty())
        found = destination.optionBySemantic(option.semantic);
    if (!found && !option.name.empty())
        found = destination.optionByName(option.name);
    return found ? found : destination.optionForValue(value);
}

// Same order as for options, with the numeric value id as the last resort. Empty keys are skipped,
// so two properties that both lack a uuid don't match on that.
PropertyPtr counterpartProperty(const Class& destination, const Property& property, std::uint16_t vid)
{
    PropertyPtr found;
    if (!property.uuid.empty())
        found = destination.findPropertyByUuid(property.uuid);
    if (!found && !property.semantic.empty())
        found = destination.findPropertyBySemantic(property.semantic);
    if (!found && !property.name.empty())
        found = destination.findPropertyByName(property.name);
    return found ? found : destination.property(vid);
}

// "Speed (4)" counts on from 5; a bracket that is no number, or one too large to count on
// from, is part of the name.
std::pair<std::string, std::uint64_t> renameBase(const std::string& name)
{
    const std::size_t open = name.rfind('(');
    // At least one character must stand between the brackets. "Speed ()" has its bracket at 6 and
    // a size of 8, so 8 > 7 holds and the whole name is kept, counting from 1.
    if (name.empty() || name.back() != ')' || open == std::string::npos || open + 2 > name.size() - 1)
        return {name, 1};
    const char* first = name.data() + open + 1;
    const char* last = name.data() + name.size() - 1;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // The number must reach right up to the closing bracket, so "Speed (4a)" keeps its bracket as
    // part of the name. The upper limit leaves room for number + 1 plus all tries.
    if (error != std::errc() || end != last || *first == '+' || *first == '-' ||
        number > std::numeric_limits<std::uint64_t>::max() - kRenameTries - 1)
        return {name, 1};
    std::string base = name.substr(0, open);
    // renameItem puts the space back in front of the new bracket, so "Speed (4)" is split into
    // "Speed" and 5.
    if (!base.empty() && base.back() == ' ')
        base.pop_back();
    return {base, number + 1};
}

} // namespace

// Trigger numbers are positions among the logger's TID_RECORD_TABLE items, and those positions can
// differ in the new setup. The numbers are rewritten in the source, ahead of copying, so that the
// plain value copy carries the right ones over.
void SetupConverter::remapTriggerNumbers()
{
    const int count = m_sourceLogger.childCount(TID_RECORD_TABLE);
    // Maps the source position to the position in the new setup; -1 marks a trigger without an
    // attached counterpart.
    std::vector<int> table(static_cast<std::size_t>(count), -1);
    bool identity = true;
    for (int i = 0; i < count; ++i)
    {
        const Match* entry = entryOf(m_sourceLogger.child(TID_RECORD_TABLE, i).handle());
        if (entry && Item::isAttached(entry->destination))
            table[static_cast<std::size_t>(i)] = Item(entry->destination).indexInType();
        identity = identity && table[static_cast<std::size_t>(i)] == i;
    }
    // If each trigger keeps its position, or there are none, the walk over the source is spared
    // and no number changes.
    if (identity)
        return;
    visitTree(m_sourceLogger,
              [&](const Item& item)
              {
                  std::uint16_t number = 0;
                  if (!Item::readValue(item.handle(), VID_RECORD_KEY, number))
                      return;
                  // With source triggers 0 and 1 paired to positions 1 and 0, an item bound to 0
                  // now gets 1. Each item is visited once, so a number already changed isn't
                  // mapped a second time.
                  if (number < count && table[number] != -1)
                  {
                      item.setInt16(VID_RECORD_KEY, static_cast<std::uint16_t>(table[number]));
                      return;
                  }
                  // A trigger without counterpart may still come over as a new one.
                  if (number < count)
                      m_onUnpairedTriggers.emplace_back(
                          item.handle(), m_sourceLogger.child(TID_RECORD_TABLE, number).handle());
                  // Also reached by numbers at or beyond the trigger count. The value is removed,
                  // as the old number could name a different trigger in the new setup.
                  item.deleteValue(VID_RECORD_KEY);
              });
}

// Completes what remapTriggerNumbers had to leave open, once the unpaired triggers may have been
// copied. Both the bound item and its trigger need an attached destination by now; otherwise the
// item stays without a number.
void SetupConverter::numberCopiedTriggers()
{
    for (const auto& [bound, trigger] : m_onUnpairedTriggers)
    {
        const Match* item = entryOf(bound);
        const Match* copied = entryOf(trigger);
        if (!item || !copied || !Item::isAttached(item->destination) ||
            !Item::isAttached(copied->destination))
            continue;
        const Item newTrigger(copied->destination);
        // The position counts as a trigger number only for a trigger directly below the new
        // logger.
        if (newTrigger.parent() == m_newLogger)
            Item(item->destination).setInt16(VID_RECORD_KEY, newTrigger.indexInType());
    }
}

// Renames items of the source, not of the new setup, so the new name travels along when the item
// is copied. A clash means an item of the same type and name in the new logger that isn't the
// item's own partner.
void SetupConverter::renameConflicts()
{
    // Every name of both sessions, so that a free name is found without a search per try.
    for (const SetupFile* file : {&m_source, &m_new})
        visitTree(Item(BL5_getRoot(file->handle())),
                  [this](const Item& item)
                  {
                      if (item.hasValue(VID_NAME))
                          m_takenNames.insert(item.utf8(VID_NAME));
                  });
    // A multimap, because items of different types may share a name and each of them has to be
    // compared.
    std::multimap<std::string, BL5_Item> names;
    visitTree(m_newLogger,
              [&names](const Item& item)
              {
                  if (item.hasValue(VID_NAME))
                      names.emplace(item.utf8(VID_NAME), item.handle());
              });
    visitTree(m_sourceLogger,
              [&](const Item& item)
              {
                  if (item.type() == TID_REFERENCE || !item.hasValue(VID_NAME))
                      return;
                  const Class* itemClass = item.schemaClass();
                  const PropertyPtr nameProperty =
                      itemClass ? findNameProperty(itemClass->properties.get()) : nullptr;
                  // Items whose class has no name property, or a read-only one, keep their name
                  // even if it clashes.
                  if (!nameProperty || nameProperty->readOnly)
                      return;
                  const std::string name = item.utf8(VID_NAME);
                  const auto [first, last] = names.equal_range(name);
                  for (auto it = first; it != last; ++it)
                      if (Item(it->second).type() == item.type() && !linkedPair(item, Item(it->second)))
                      {
                          renameItem(item, name);
                          return;
                      }
              });
}

// Appends the first free number: "Speed" tries "Speed (1)" first, "Speed (4)" tries "Speed (5)".
// After kRenameTries taken names the item keeps its old one and a warning is given.
void SetupConverter::renameItem(const Item& item, const std::string& name)
{
    const auto [base, start] = renameBase(name);
    for (std::uint64_t n = start; n < start + kRenameTries; ++n)
    {
        const std::string candidate = base + " (" + std::to_string(n) + ")";
        if (m_takenNames.count(candidate) != 0)
            continue;
        item.rename(candidate);
        // Reserved at once, so a second source item with the same name gets the next number.
        m_takenNames.insert(candidate);
        warning(ulvo::translate(L"Renamed %0 to %1 due to potential name conflict.").arg(name).arg(candidate),
                item);
        return;
    }
    warning(ulvo::translate(L"Could not find a free name for %0").arg(name), item);
}

// Works until nothing is pending. The front is read afresh on each turn, so pairs that are added
// while an item is being copied are handled by the same loop.
void SetupConverter::copyLinkedItems()
{
    while (!m_pending.empty())
    {
        // Splicing keeps the entry where the item map points.
        m_processed.splice(m_processed.end(), m_pending, m_pending.begin());
        const Match& entry = m_processed.back();
        if (Item::isAttached(entry.source) && Item::isAttached(entry.destination))
            copyItem(Item(entry.source), Item(entry.destination));
    }
}

// Carries one pair over: unique id, properties, children and table entries. It calls itself
// through copyChildren and copyCollection for items that are new to the destination. If either
// side has been handled before, nothing happens.
void SetupConverter::copyItem(const Item& source, const Item& destination)
{
    if (handled(source) || handled(destination))
        return;
    if (const std::uint32_t id = uniqueId(source))
    {
        // References inside the new setup that name the destination by its own id follow it.
        const std::uint32_t previous = uniqueId(destination);
        // If the destination has id 7 and the source 42, references holding 7 are changed to 42
        // before the destination itself is. They are searched for while the destination still has
        // its old id. A source without an id leaves the destination's id alone.
        if (previous != 0 && previous != id)
            for (const BL5_Item reference : referencesTo(destination, Item()))
                if (uniqueId(Item(reference)) == previous)
                    setUniqueId(Item(reference), id);
        setUniqueId(destination, id);
    }
    const Class* sourceClass = source.schemaClass();
    if (sourceClass && destination.schemaClass())
    {
        copyProperties(source, sourceClass, destination, destination.schemaClass());
        link(source, destination);
        // The class is asked for again, because copyProperties may have switched the destination
        // to another variant. The link is made before the children are copied.
        if (const Class* destinationClass = destination.schemaClass())
            copyChildren(source, *sourceClass, destination, *destinationClass);
        copyTableEntries(source, destination);
    }
    else
    {
        // Without a class on both sides there are no properties or collections to go by, so only
        // lookup entries are carried over.
        copyTableEntries(source, destination);
        link(source, destination);
    }
    destination.initialise();
    // Both sides are marked, so a later pair that contains either of them is skipped.
    m_handled.insert(source.handle());
    m_handled.insert(destination.handle());
}

void SetupConverter::copyProperties(const Item& source, const Class* sourceClass, const Item& destination,
                                    const Class* destinationClass)
{
    // Nothing can refer to an item this conversion has just made.
    const std::vector<BL5_Item> references = m_created.count(destination.handle()) != 0
                                                 ? std::vector<BL5_Item>()
                                                 : referencesTo(destination, m_newLogger);
    // The value that selects the variant has to come first, since it decides which class, and so
    // which properties, the destination has. The old template content is cleared, the selector
    // copied and the template of the new variant applied. The items this brings in are then
    // indexed and matched before any other value is converted.
    const std::uint16_t selector = destinationClass->variantVid;
    if (selector != 0 && source.hasValue(selector))
    {
        destination.clearTemplate();
        BL5_copyValue(selector, source.handle(), destination.handle());
        destination.copyTemplate();
        indexDestination(destination);
        matchingPasses();
        if (const Class* narrowed = destination.schemaClass())
            destinationClass = narrowed;
    }
    for (const std::uint16_t vid : Brindle5::Item(source.handle()).valueIds())
    {
        if (std::find(std::begin(kVidCopiedAsIs), std::end(kVidCopiedAsIs), vid) != std::end(kVidCopiedAsIs))
        {
            BL5_copyValue(vid, source.handle(), destination.handle());
            continue;
        }
        const PropertyPtr sourceProperty = sourceClass->property(vid);
        // A value that the source class doesn't describe is passed over without a message.
        if (!sourceProperty)
            continue;
        const PropertyPtr destinationProperty = counterpartProperty(*destinationClass, *sourceProperty, vid);
        if (!destinationProperty)
        {
            info(ulvo::translate(
                     L"%0 property %1 could not be matched to a property in the new setup version - "
                     L"the value has been discarded.")
                     .arg(source.utf8(VID_NAME))
                     .arg(shownName(*sourceProperty)),
                 destination);
            continue;
        }
        if (destinationProperty->readOnly)
        {
            info(ulvo::translate(L"%0 property %1 is readonly - skipped.")
                     .arg(destination.utf8(VID_NAME))
                     .arg(shownName(*destinationProperty)),
                 destination);
            continue;
        }
        convertPropertyValue(source, *sourceProperty, destination, *destinationProperty);
        // A reference can identify its target by the value of a property. Where this property is
        // the key of the reference's slot, the reference gets the new value too, or it would still
        // look for the old one.
        for (const BL5_Item reference : references)
        {
            const Item entry(reference);
            if (BL5_getReferenceVid(entry.parent().handle(), slotOf(entry)) == destinationProperty->vid)
                BL5_copyValue(destinationProperty->vid, destination.handle(), reference);
        }
    }
}

// Options are translated by identity rather than by number: if an option has value 3 in the source
// and its counterpart has 5, then 5 is written. If either property has no options, the value is
// written as read.
void SetupConverter::convertPropertyValue(const Item& source, const Property& sourceProperty,
                                          const Item& destination, const Property& destinationProperty)
{
    // Read with the signedness of the source property, so that a negative number isn't taken for a
    // large positive one.
    ulvo::Variant value = Brindle5::itemValue(source.handle(), sourceProperty.vid,
                                              sourceProperty.isSigned ? Brindle5::Signedness::Signed
                                                                      : Brindle5::Signedness::Unsigned);
    if (!sourceProperty.options.empty() && !destinationProperty.options.empty())
    {
        const PropertyOption* option = sourceProperty.optionForValue(value);
        const PropertyOption* counterpart =
            option ? counterpartOption(destinationProperty, *option, value) : nullptr;
        // Both failures only warn; the raw value is still written below.
        if (!option)
            warning(
                ulvo::translate(L"%0 property %1 value is not within range of defined options.  Property has "
                                L"been copied by value.")
                    .arg(source.utf8(VID_NAME))
                    .arg(shownName(sourceProperty)),
                destination);
        else if (!counterpart)
            warning(
                ulvo::translate(L"%0 property %1 option value cannot be converted to an option in the new "
                                L"descriptor.  Property has been copied by value.")
                    .arg(source.utf8(VID_NAME))
                    .arg(shownName(sourceProperty)),
                destination);
        else if (!counterpart->isRange)
            value = counterpart->value;
    }
    Brindle5::setItemValue(destination.handle(), destinationProperty.vid, value);
}

// Pairs each source collection with the first destination collection whose items have the same
// type or the same class name. The search ends there even if flag6120 then rules out copying, so
// no later collection is tried.
void SetupConverter::copyChildren(const Item& source, const Class& sourceClass, const Item& destination,
                                  const Class& destinationClass)
{
    for (const ClassCollectionPtr& collection : sourceClass.collections)
    {
        if (!collection || collection->flag6120 || !collection->itemClass)
            continue;
        const Class& itemClass = *collection->itemClass;
        for (const ClassCollectionPtr& counterpart : destinationClass.collections)
        {
            if (!counterpart || !counterpart->itemClass ||
                (counterpart->itemClass->itemType != itemClass.itemType &&
                 counterpart->itemClass->name != itemClass.name))
                continue;
            if (!counterpart->flag6120)
                copyCollection(source, *collection, destination, *counterpart);
            break;
        }
    }
    // References are only queued here, because their targets may not have been copied yet;
    // relinkReferences sets them afterwards.
    if (source.childCount(TID_REFERENCE) > 0)
        m_referenceQueue.emplace_back(source.handle(), destination.handle());
}

// Works in two passes: the first adds source items that have no partner, the second removes
// default items of the new setup that the user had deleted from the source.
void SetupConverter::copyCollection(const Item& sourceParent, const ClassCollection& sourceCollection,
                                    const Item& destinationParent,
                                    const ClassCollection& destinationCollection)
{
    const Class& sourceClass = *sourceCollection.itemClass;
    const Class& destinationClass = *destinationCollection.itemClass;
    if (sourceClass.flag6135 || destinationClass.flag6135)
        return;
    const std::uint16_t sourceType = sourceClass.itemType;
    const std::uint16_t destinationType = destinationClass.itemType;
    for (int i = 0; i < sourceParent.childCount(sourceType); ++i)
    {
        const Item child = sourceParent.child(sourceType, i);
        // A child that already has a partner must not be added again as a new item.
        if (!child || handled(child) || linked(child))
            continue;
        // Counted anew for each child, because the loop itself fills the collection. With a
        // maximum of 8 and 6 present, two children are added and the others each get a warning.
        if (static_cast<std::uint64_t>(destinationParent.childCount(destinationType)) >=
            destinationCollection.maximum())
        {
            warning(ulvo::translate(
                        L"%0 \"%1\" could not be copied to new setup - the destination collection is full.")
                        .arg(kindName(child))
                        .arg(child.utf8(VID_NAME)),
                    destinationParent);
            continue;
        }
        const Item added = destinationParent.appendChild(destinationType);
        // Recorded before copyItem runs, so that copyProperties can skip the search for references
        // to this item.
        m_created.insert(added.handle());
        // The class may have another name in the new setup, so the new item gets the destination's
        // class name instead of the source's.
        if (child.hasValue(VID_CLASS_NAME) && !destinationClass.name.empty())
            BL5_setUtf8(added.handle(), VID_CLASS_NAME, destinationClass.name.c_str());
        copyItem(child, added);
    }

    // Defaults the user removed from the source are removed from the new setup too.
    std::vector<Item> removed;
    bool looked = false;
    Item original;
    for (int i = 0; i < destinationParent.childCount(destinationType); ++i)
    {
        const Item child = destinationParent.child(destinationType, i);
        if (!child || handled(child))
            continue;
        // The parent is looked up in the source descriptor only when a first unhandled child turns
        // up, and just once per call.
        if (!looked)
        {
            original = findInSourceDescriptor(sourceParent);
            looked = true;
        }
        const Match* entry = entryOf(child.handle());
        // An item with an attached source is in use, and without the original parent there is no
        // telling what the user removed. In both cases the item stays.
        if (!original.isAttached() || (entry && Item::isAttached(entry->source)))
            continue;
        // If the source descriptor has this default, by uuid or semantic, but the item found no
        // partner, the user must have deleted it. A default that is new in this version matches
        // nothing here and is kept.
        for (int k = 0; k < original.childCount(sourceType); ++k)
        {
            const Item kept = original.child(sourceType, k);
            const bool sameUuid = child.hasValue(VID_UUID_STR) && kept.hasValue(VID_UUID_STR) &&
                                  BL5_isValueEqual(VID_UUID_STR, kept.handle(), child.handle());
            const bool sameSemantic = child.hasValue(VID_SEMANTIC) && kept.hasValue(VID_SEMANTIC) &&
                                      BL5_isValueEqual(VID_SEMANTIC, kept.handle(), child.handle());
            if (sameUuid || sameSemantic)
            {
                removed.push_back(child);
                break;
            }
        }
    }
    // Deleted only after the walk, so the child indices don't shift under it. The warning comes
    // first, as it still needs the item's name.
    for (const Item& child : removed)
    {
        warning(
            ulvo::translate(L"%0 \"%1\" default item removed from original setup, removing from new setup.")
                .arg(kindName(child))
                .arg(child.utf8(VID_NAME)));
        BL5_deleteItem(child.handle());
    }
}

// Applies only when both items are of the same type and that type is one of the two table types;
// other items pass through untouched.
void SetupConverter::copyTableEntries(const Item& source, const Item& destination)
{
    const std::uint16_t type = source.type();
    if (type != destination.type() || (type != kTidFunctionTable && type != kTidStringTable))
        return;
    // A fixed table in the new setup keeps its own entries.
    if (destination.valueOr<std::uint8_t>(kVidFixedItem, 0) != 0)
        return;
    // The default entries go first, so the table ends up with the source's entries alone rather
    // than a mixture.
    BL5_deleteItems(destination.handle(), kTidLookupEntry);
    for (int i = 0; i < source.childCount(kTidLookupEntry); ++i)
        BL5_copyItem(source.child(kTidLookupEntry, i).handle(), destination.handle());
}

// Takes over what lies beside the logger at the root. The schema stays that of the new setup, and
// the source logger is left out because its content goes through the pairwise conversion.
void SetupConverter::copyRootItems()
{
    const Item sourceRoot(BL5_getRoot(m_source.handle()));
    const Item newRoot(BL5_getRoot(m_new.handle()));
    for (const std::uint16_t type : sourceRoot.childTypes())
    {
        if (type == TID_SCHEMA)
            continue;
        for (int i = 0; i < sourceRoot.childCount(type); ++i)
            if (const Item child = sourceRoot.child(type, i); child && child != m_sourceLogger)
                deepCopy(child, newRoot);
    }
}

// Copies a whole subtree as it stands, with no property matching or option conversion. Each copy
// is linked to its source, so references to it can be redirected later.
void SetupConverter::deepCopy(const Item& source, const Item& parent)
{
    const Item copy(Brindle5::Item::appendItem(parent.handle(), source.type()));
    link(source, copy);
    BL5_copyValues(source.handle(), copy.handle());
    for (const std::uint16_t type : source.childTypes())
    {
        // A reference copied as it is could still name its target in the old setup's terms, so the
        // parent is queued for relinkReferences instead.
        if (type == TID_REFERENCE)
        {
            m_referenceQueue.emplace_back(source.handle(), copy.handle());
            continue;
        }
        for (int i = 0; i < source.childCount(type); ++i)
            deepCopy(source.child(type, i), copy);
    }
}

// Finds the item in the source setup that a reference slot points to. The result can be detached,
// which relinkReferences checks.
Item SetupConverter::sourceReference(const Item& item, std::uint16_t slot)
{
    // References keyed by unique id are looked up in one index of the source instead of a search
    // of the whole session per reference.
    const std::uint16_t keyVid = BL5_getReferenceVid(item.handle(), slot);
    if (keyVid == VID_UNIQUE_ID16 || keyVid == VID_UNIQUE_ID32)
    {
        // Filled on first use. References are left out because they carry the id of their target
        // and would be found in its place; if an id occurs twice, the first item visited is kept.
        if (m_sourceIds.empty())
            visitTree(Item(BL5_getRoot(m_source.handle())),
                      [this](const Item& each)
                      {
                          if (each.type() != TID_REFERENCE)
                              if (const std::uint32_t id = uniqueId(each))
                                  m_sourceIds.emplace(id, each.handle());
                      });
        const auto found = m_sourceIds.find(uniqueId(item.findReferenceRecord(slot)));
        if (found != m_sourceIds.end() && Item::isAttached(found->second))
            return Item(found->second);
    }
    // Serves references keyed by other values, and ids that the index doesn't know or whose item
    // is no longer attached.
    return Item(BL5_getReference(item.handle(), slot));
}

// Leaves the reference alone if it already names the target by unique id. A target without an id,
// or a slot keyed by another value, leads to a reference being created by id.
void SetupConverter::pointReference(const Item& item, std::uint16_t slot, const Item& target)
{
    const std::uint16_t keyVid = BL5_getReferenceVid(item.handle(), slot);
    const std::uint32_t id = uniqueId(target);
    if (id != 0 && (keyVid == VID_UNIQUE_ID16 || keyVid == VID_UNIQUE_ID32) &&
        uniqueId(item.findReferenceRecord(slot)) == id)
        return;
    createReferenceById(item, slot, target);
}

// Points the references of copied items at the counterparts of their old targets. It has to run
// after the copying steps, because only then do the targets that came over as new items have a
// destination.
void SetupConverter::relinkReferences()
{
    for (const auto& [sourceHandle, destinationHandle] : m_referenceQueue)
    {
        const Item source(sourceHandle);
        const Item destination(destinationHandle);
        for (int i = 0; i < source.childCount(TID_REFERENCE); ++i)
        {
            const Item reference = source.child(TID_REFERENCE, i);
            const std::uint16_t slot = slotOf(reference);
            const Item target = sourceReference(source, slot);
            if (!target.isAttached())
                continue;
            const Match* entry = entryOf(target.handle());
            // An unknown target is reported, while a target that is known but has no attached
            // destination is passed over silently.
            if (!entry)
            {
                warning(L"Reference not matched in new setup", reference);
                continue;
            }
            if (!Item::isAttached(entry->destination))
                continue;
            pointReference(destination, slot, Item(entry->destination));
            // Slot 1 is the one removeMissingLoggedSources checks, so items relinked here are kept
            // there.
            if (slot == 1)
                m_relinkedLogged.insert(destination.handle());
            // The source reference and its counterpart in the destination both count as dealt with
            // from here on.
            markHandled(reference);
            if (const Item own = destination.findReferenceRecord(slot))
                markHandled(own);
        }
    }
}

// Drops logged sources that were neither relinked nor already have a resolving reference in slot
// 1. It relies on m_relinkedLogged, so relinkReferences has to run first.
void SetupConverter::removeMissingLoggedSources()
{
    std::vector<Item> missing;
    for (int g = 0; g < m_newLogger.childCount(TID_LOG_GROUP); ++g)
    {
        const Item group = m_newLogger.child(TID_LOG_GROUP, g);
        for (int i = 0; i < group.childCount(TID_SOURCE); ++i)
            if (const Item logged = group.child(TID_SOURCE, i);
                m_relinkedLogged.count(logged.handle()) == 0 && !logged.reference(1).isAttached())
                missing.push_back(logged);
    }
    // Deletion waits until both loops are done, since removing a child would shift the indices
    // they use.
    for (const Item& logged : missing)
    {
        warning(ulvo::translate(L"Removed missing logged channel \"%0\"").arg(logged.displayName()));
        BL5_deleteItem(logged.handle());
    }
}

} // namespace ryn::kps
