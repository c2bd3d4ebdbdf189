/*
 * Describes the kinds of item a setup can hold and applies those descriptions to the setup tree. A
 * Class lists properties, constants and child collections; resolveFor narrows it to one item,
 * first by variant and then by the conditions that hold for it. writeDefaults and enforceCounts
 * bring an item into line with its class. Templates work in two ways: a class's own template item
 * is copied in and its children are marked, or a template item of the setup is merged into target
 * items, whose children keep a reference to the template child they came from. That reference
 * decides in later runs what is updated, kept or deleted.
 */
#include "setup_class.h"

#include "setup_kpsids.h"
#include "setup_uniqueid.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_itemvalue.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <queue>
#include <set>

namespace ryn::kps
{

namespace
{

// Gives `variants` its order, so every constructor has to pass it to the map. It can throw for
// kinds that cannot be compared, which variantFor catches.
bool classVariantLess(const ulvo::Variant& left, const ulvo::Variant& right)
{
    return left.compare(right) < 0;
}

// Zero, false and an empty string count as values; only Empty and Null mean that nothing is set.
bool classHasValue(const ulvo::Variant& value)
{
    return value.kind() != ulvo::Variant::Kind::Empty && value.kind() != ulvo::Variant::Kind::Null;
}

bool classIsInteger(const ulvo::Variant& value)
{
    using Kind = ulvo::Variant::Kind;
    const Kind kind = value.kind();
    return kind == Kind::Bool || kind == Kind::Int32 || kind == Kind::UInt32 || kind == Kind::Int64 ||
           kind == Kind::UInt64;
}

// One more than `previous`, in the kind of `like`.
ulvo::Variant classNextValue(const ulvo::Variant& previous, const ulvo::Variant& like)
{
    using Kind = ulvo::Variant::Kind;
    // One non-integer side is enough to count in doubles: 1.5 is followed by 2.5.
    if (!classIsInteger(previous) || !classIsInteger(like))
        return ulvo::Variant(previous.toDouble() + 1.0);
    // The cast keeps the property's own kind and wraps at its limit: a UInt32 of 4294967295 is
    // followed by 0. A Bool default lands in the last case and yields a UInt64.
    switch (like.kind())
    {
    case Kind::Int32:
        return ulvo::Variant(static_cast<std::int32_t>(previous.toInt64() + 1));
    case Kind::UInt32:
        return ulvo::Variant(static_cast<std::uint32_t>(previous.toUInt64() + 1));
    case Kind::Int64:
        return ulvo::Variant(previous.toInt64() + 1);
    default:
        return ulvo::Variant(previous.toUInt64() + 1);
    }
}

// Pre-order over every child type, the root excluded.
template<class Visit>
void classEachBelow(const Item& root, Visit& visit)
{
    for (const std::uint16_t type : root.childTypes())
        for (int i = 0; i < root.childCount(type); ++i)
            if (const Item child = root.child(type, i); child.isAttached())
            {
                // Visited before its own children are walked. The walk goes by index, so a visitor
                // should collect items and leave changes to the tree for later.
                visit(child);
                classEachBelow(child, visit);
            }
}

bool classHasLiveTemplate(const Item& item)
{
    return item.reference(REF_SLOT_TEMPLATE).isAttached();
}

} // namespace

// The collection's own setting wins when it has one, even if it is false; otherwise the class
// decides, and without a class the collection is disabled.
bool ClassCollection::isEnabled() const
{
    if (classHasValue(enabled))
        return enabled.toBool();
    return itemClass && itemClass->enabled;
}

std::uint64_t ClassCollection::countIn(const Item& item) const
{
    return itemClass ? static_cast<std::uint64_t>(item.childCount(itemClass->itemType)) : 0;
}

// With a maximum of 4, a fourth child can be added but not a fifth.
bool ClassCollection::canAdd(const Item& item) const
{
    return isEnabled() && itemClass && countIn(item) < maximum();
}

// With a minimum of 1, the last remaining child cannot be removed.
bool ClassCollection::canRemove(const Item& item) const
{
    return isEnabled() && itemClass && countIn(item) > minimum();
}

ulvo::String ClassCollection::shownName() const
{
    if (!displayName.empty() || !itemClass)
        return displayName;
    return itemClass->displayName;
}

// The collection's number counts when it is flagged as its own or when there is no class to ask;
// otherwise the class's limit applies.
std::uint64_t ClassCollection::minimum() const
{
    return hasOwnMin || !itemClass ? minCount : itemClass->minCount;
}

std::uint64_t ClassCollection::maximum() const
{
    return hasOwnMax || !itemClass ? maxCount : itemClass->maxCount;
}

// Looks at the count alone, unlike canAdd, which also refuses on a disabled collection.
bool ClassCollection::isFull(const Item& item) const
{
    return countIn(item) >= maximum();
}

Class::Class() : properties(std::make_shared<PropertyList>()), variants(classVariantLess) {}

// Variants and cached condition classes are not taken over: a copy starts with neither, and
// assignment leaves those of the target as they were.
Class::Class(const Class& other) : variants(classVariantLess)
{
    copyDescription(other);
}

Class& Class::operator=(const Class& other)
{
    if (this != &other)
        copyDescription(other);
    return *this;
}

void Class::copyDescription(const Class& other)
{
    name = other.name;
    displayName = other.displayName;
    definitionItem = other.definitionItem;
    itemType = other.itemType;
    description = other.description;
    value10065 = other.value10065;
    variantVid = other.variantVid;
    minCount = other.minCount;
    maxCount = other.maxCount;
    flag6135 = other.flag6135;
    enabled = other.enabled;
    auditVisible = other.auditVisible;
    loggingUnit = other.loggingUnit;
    isTemplate = other.isTemplate;
    templateSearchType = other.templateSearchType;
    templatedClass = other.templatedClass;
    templateClass = other.templateClass;
    templateItem = other.templateItem;
    constants = other.constants;
    collections = other.collections;
    ancestors = other.ancestors;
    conditionVids = other.conditionVids;
    iconName = other.iconName;
    // The copy gets a list of its own, but the entries still point to the same properties.
    // Replacing an entry affects one class, changing a property in place affects both.
    properties = std::make_shared<PropertyList>(other.properties ? *other.properties : PropertyList());
}

// Picks the variant by the value the item stores under `variantVid`. Without variants, without a
// stored value or without a match, the class itself is the answer.
const Class* Class::variantFor(const Item& item) const
{
    if (variants.empty() || !item.isAttached())
        return this;
    const ulvo::Variant key = Brindle5::itemValue(item.handle(), variantVid);
    if (!classHasValue(key))
        return this;
    try
    {
        const auto found = variants.find(key);
        return found != variants.end() ? found->second.get() : this;
    }
    catch (const std::exception&)
    {
        // A key of a kind that has no order with the variants' keys selects none of them.
        return this;
    }
}

// Gives the class as it looks for an item after its property conditions are applied. The result
// depends only on which conditions hold, so it is built once per combination and then reused for
// other items.
const Class* Class::conditionClassFor(const Item& item) const
{
    if (!properties || properties->empty() || conditionVids.empty())
        return this;
    std::vector<std::int32_t> serials;
    for (const PropertyPtr& property : *properties)
        for (const PropertyCondition& condition : property->conditions)
            if (condition.test && condition.test(item.handle()))
                serials.push_back(condition.serial);
    // Sorted and without repeats, so the order of testing does not matter: serials 7, 3, 7 become
    // the key {3, 7}. Nothing holding gives the empty key, which has a cached class too, since
    // hidden properties still have to go. The binary search below relies on this order.
    std::sort(serials.begin(), serials.end());
    serials.erase(std::unique(serials.begin(), serials.end()), serials.end());
    if (const auto found = conditionClasses.find(serials); found != conditionClasses.end())
        return found->second.get();
    auto specific = std::make_unique<Class>(*this);
    for (const PropertyPtr& property : *properties)
    {
        PropertyPtr narrowed = property;
        bool applied = false;
        for (const PropertyCondition& condition : property->conditions)
            if (std::binary_search(serials.begin(), serials.end(), condition.serial))
            {
                // Each matching condition works on the result of the one before it, so the order
                // of the property's conditions matters.
                narrowed = condition.specialise(narrowed);
                applied = true;
            }
        // The specialised property must keep its vid, because replaceProperty finds the entry to
        // swap by it. The loop runs over this class's list, which the swap in `specific` does not
        // touch.
        if (applied)
            specific->replaceProperty(narrowed);
    }
    // Done last, so that `present` is judged as the conditions left it.
    specific->removeHiddenProperties();
    return conditionClasses.emplace(std::move(serials), std::move(specific)).first->second.get();
}

// The variant comes first, because the conditions tested are those of the variant's properties.
const Class* Class::resolveFor(const Item& item) const
{
    return variantFor(item)->conditionClassFor(item);
}

// `item` is the child itself: its type selects the collection and its values then narrow the
// class. Null when this class has no collection for the type.
const Class* Class::childClassOf(const Item& item) const
{
    const ClassCollection* collection = collectionForType(item.type());
    return collection ? collection->itemClass->resolveFor(item) : nullptr;
}

// Fills a new list and swaps it in, so anyone still holding the old list sees no change.
void Class::removeHiddenProperties()
{
    auto own = std::make_shared<PropertyList>(properties ? *properties : PropertyList());
    std::erase_if(*own, [](const PropertyPtr& property) { return !property->present; });
    properties = std::move(own);
}

// Swaps the first entry with the same vid; without one the list stays as it was.
void Class::replaceProperty(const PropertyPtr& property)
{
    auto own = std::make_shared<PropertyList>(properties ? *properties : PropertyList());
    for (PropertyPtr& entry : *own)
        if (entry->vid == property->vid)
        {
            entry = property;
            break;
        }
    properties = std::move(own);
}

// A vid of 0 marks a property without a stored value, so it finds nothing even if such properties
// exist.
PropertyPtr Class::property(std::uint16_t vid) const
{
    if (vid == 0 || !properties)
        return nullptr;
    for (const PropertyPtr& entry : *properties)
        if (entry->vid == vid)
            return entry;
    return nullptr;
}

// Skips collections without a class, so callers may use `itemClass` of the result unchecked.
const ClassCollection* Class::collectionForType(std::uint16_t type) const
{
    for (const ClassCollectionPtr& collection : collections)
        if (collection->itemClass && collection->itemClass->itemType == type)
            return collection.get();
    return nullptr;
}

bool Class::isSensorClass() const
{
    return std::find(ancestors.begin(), ancestors.end(), "kps.sensor") != ancestors.end();
}

PropertyPtr Class::findPropertyByUuid(const std::string& text) const
{
    // The conditional produces a temporary list, empty when there is none, which lives as long as
    // the loop.
    for (const PropertyPtr& entry : properties ? *properties : PropertyList())
        if (entry->uuid == text)
            return entry;
    return nullptr;
}

PropertyPtr Class::findPropertyBySemantic(const ulvo::String& text) const
{
    for (const PropertyPtr& entry : properties ? *properties : PropertyList())
        if (entry->semantic == text)
            return entry;
    return nullptr;
}

PropertyPtr Class::findPropertyByName(const ulvo::String& text) const
{
    for (const PropertyPtr& entry : properties ? *properties : PropertyList())
        if (entry->name == text)
            return entry;
    return nullptr;
}

// Compares pointers, not vids: a property specialised by a condition is not the same as the one it
// was made from.
bool Class::hasProperty(const PropertyPtr& property) const
{
    return properties && std::find(properties->begin(), properties->end(), property) != properties->end();
}

// Constants are forced onto the item, defaults fill only what is missing, and the child counts are
// settled last. Running it again therefore keeps edited values but resets changed constants.
void Class::writeDefaults(const Item& item) const
{
    if (!item.isAttached())
        return;
    for (const ConstantPtr& constant : constants)
    {
        if (constant->vid == 0)
            continue;
        // A constant without a value means that the item must not have one either.
        if (!classHasValue(constant->value))
            item.deleteValue(constant->vid);
        else if (Brindle5::itemValue(item.handle(), constant->vid,
                                     constant->signedness == 2
                                         ? Brindle5::Signedness::Signed
                                         : Brindle5::Signedness::Unsigned) != constant->value)
            Brindle5::setItemValue(item.handle(), constant->vid, constant->value);
    }
    for (const PropertyPtr& property : properties ? *properties : PropertyList())
    {
        if (!classHasValue(property->defaultValue) || property->vid == 0 || item.hasValue(property->vid))
            continue;
        ulvo::Variant value = property->defaultValue;
        // Continues from the sibling just before this item: with a default of 10, three new items
        // get 10, 11 and 12, and after a sibling edited to 20 the next one gets 21. The first item
        // takes the default itself.
        if (property->autoIncrement && item.indexInType() > 0 && item.indexInType() != 0xFFFF)
        {
            const Item previous = item.parent().child(item.type(), item.indexInType() - 1);
            ulvo::Variant before = Brindle5::itemValue(previous.handle(), property->vid,
                                                       property->isSigned ? Brindle5::Signedness::Signed
                                                                          : Brindle5::Signedness::Unsigned);
            // A sibling without a value counts as holding the default, so this item gets the
            // default plus one.
            if (!classHasValue(before))
                before = property->defaultValue;
            value = classNextValue(before, property->defaultValue);
        }
        Brindle5::setItemValue(item.handle(), property->vid, value);
    }
    enforceCounts(item);
}

// Adds or deletes children until the count lies within the bounds. With bounds 2 and 4, an empty
// item gets two children, and one with six loses those at index 5 and then 4. Collections that
// merely inherit both bounds from their class are left alone. Crossed bounds throw before that
// collection is changed.
void Class::enforceCounts(const Item& item) const
{
    for (const ClassCollectionPtr& collection : collections)
    {
        if (!collection->hasOwnMin && !collection->hasOwnMax)
            continue;
        const std::uint64_t low = collection->minimum();
        const std::uint64_t high = collection->maximum();
        if (high < low)
            throw ulvo::Exception(ulvo::translate("Invalid collection bounds in class %0: %1")
                                      .arg(displayName)
                                      .arg(collection->shownName()));
        if (!collection->itemClass)
            continue;
        const std::uint16_t type = collection->itemClass->itemType;
        auto count = static_cast<std::uint64_t>(item.childCount(type));
        if (count < low)
        {
            const int first = static_cast<int>(count);
            BL5_appendItems(item.handle(), type, static_cast<int>(low - count));
            // Starts at the first appended child, so existing ones are not initialised again.
            for (int i = first; i < item.childCount(type); ++i)
                item.child(type, i).initialise();
        }
        for (count = static_cast<std::uint64_t>(item.childCount(type)); count > high; --count)
            if (const Item last = item.child(type, static_cast<int>(count) - 1); last.isAttached())
                BL5_deleteItem(last.handle());
    }
}

void Class::removeTemplateContent(const Item& item) const
{
    if (!Item::isAttached(templateItem) || !item.isAttached())
        return;
    // Goes by the value ids of the template, so a value edited since on the item is deleted too.
    for (const std::uint16_t vid : Brindle5::Item(templateItem).valueIds())
        item.deleteValue(vid);
    removeTemplateChildren(item);
}

void Class::copyTemplateItem(const Item& item) const
{
    if (!Item::isAttached(templateItem) || !item.isAttached())
        return;
    // The template is copied into a session of its own, so that renumbering changes neither the
    // template nor the target. The ids continue from the target session's counter, which is then
    // moved on past them; taking the counter from the scratch session could give ids the setup
    // already uses.
    Brindle5::Session scratch;
    const Item copy(BL5_copyItem(templateItem, BL5_getRoot(scratch.handle())));
    const BL5_Session session = BL5_getItemSession(item.handle());
    setUniqueIdCounter(session, renumberCopy(copy, uniqueIdCounter(session)));
    BL5_copyValues(copy.handle(), item.handle());
    for (const std::uint16_t type : copy.childTypes())
        for (int i = 0; i < copy.childCount(type); ++i)
        {
            const Item source = copy.child(type, i);
            const Item added(Brindle5::Item::appendItem(item.handle(), type));
            if (!added.isAttached())
                continue;
            fillFromTemplateChild(source, added);
            // Set after the template's values are copied, so that they cannot overwrite it. Only
            // the direct children carry the mark, which is enough, as removeTemplateChildren
            // deletes them with all they contain.
            added.setByte(VID_FROM_TEMPLATE, 1);
        }
}

void Class::fillFromTemplateChild(const Item& source, const Item& target) const
{
    // Defaults first, so that the template's values override them.
    target.applyDefaults();
    BL5_copyValues(source.handle(), target.handle());
    for (const std::uint16_t type : source.childTypes())
        for (int i = 0; i < source.childCount(type); ++i)
            if (const Item added(Brindle5::Item::appendItem(target.handle(), type)); added.isAttached())
                fillFromTemplateChild(source.child(type, i), added);
    // The new item may be of a class with its own template, whose content is added on top.
    if (const Class* targetClass = target.schemaClass())
        targetClass->copyTemplateItem(target);
}

void Class::removeTemplateChildren(const Item& item) const
{
    // Collected first, because deleting during the walk would shift the indices of the siblings
    // still to be checked.
    std::vector<BL5_Item> marked;
    for (const std::uint16_t type : item.childTypes())
        for (int i = 0; i < item.childCount(type); ++i)
            if (const Item child = item.child(type, i);
                child.valueOr<std::uint8_t>(VID_FROM_TEMPLATE, 0) != 0)
                marked.push_back(child.handle());
    for (const BL5_Item child : marked)
        BL5_deleteItem(child);
    // The deleted children may have been referenced elsewhere in the logger.
    if (const Logger logger = item.loggerItem(); logger.isAttached())
        logger.pruneReferences();
}

// Decides how far a template reaches: type 0 means its parent, 170 the root of the session, and
// another number the nearest ancestor of that type. No such ancestor gives an unattached item.
Item Class::templateSearchParent(const Item& item) const
{
    if (!item.isAttached())
        return {};
    if (templateSearchType == 0)
        return item.parent();
    if (templateSearchType == 170)
        return Item(BL5_getRoot(BL5_getItemSession(item.handle())));
    for (Item at = item.parent(); at.isAttached(); at = at.parent())
        if (at.type() == templateSearchType)
            return at;
    return {};
}

// Finds the template closest to the item. The key is the depth in the tree and the deepest entry
// is taken first, so the whole subtree is searched before the parent. From an item at depth 3, its
// children queue with 4 and its parent with 2; once the parent is reached, the siblings queue with
// 3 and come before the grandparent with 1. The item itself is checked first.
Item Class::findTemplateItem(const Item& item) const
{
    if (!item.isAttached() || !templateClass)
        return {};
    struct Entry
    {
        BL5_Item item;
        int key;
        std::uint64_t order;
        bool operator<(const Entry& other) const
        {
            // Largest key first; equal keys in the order they were queued.
            return key != other.key ? key < other.key : order > other.order;
        }
    };
    std::priority_queue<Entry> queue;
    std::set<BL5_Item> queued;
    std::uint64_t order = 0;
    const auto push = [&](const Item& at, int key)
    {
        // Parents and children queue each other, so the set is what ends the search.
        if (at.isAttached() && queued.insert(at.handle()).second)
            queue.push({at.handle(), key, order++});
    };
    push(item, item.depth());
    while (!queue.empty())
    {
        const Entry top = queue.top();
        queue.pop();
        const Item at(top.item);
        const Class* atClass = at.schemaClass();
        // Compared by name, since variants and condition copies are separate objects: a copy keeps
        // the name but not the address.
        if (atClass && atClass->name == templateClass->name)
            return at;
        for (const std::uint16_t type : at.childTypes())
            for (int i = 0; i < at.childCount(type); ++i)
                push(at.child(type, i), top.key + 1);
        push(at.parent(), top.key - 1);
    }
    return {};
}

void Class::collectTemplatedItems(const Item& root, std::vector<Item>& list) const
{
    auto visit = [this, &list](const Item& at)
    {
        if (const Class* atClass = at.schemaClass(); atClass && atClass->name == templatedClass)
            list.push_back(at);
    };
    classEachBelow(root, visit);
}

void Class::applyTemplateClass(const Item& item) const
{
    // An attached result implies that `templateClass` is set, as the search returns nothing
    // without it.
    const Item found = findTemplateItem(item);
    if (found.isAttached())
        templateClass->applyTemplateItem(found, item, *this);
}

void Class::instantiateTemplate(const Item& templateItemOfSetup) const
{
    if (!isTemplate)
        throw ulvo::Exception(ulvo::translate("Class is not a template: %0").arg(name));
    if (templatedClass.empty())
        throw ulvo::Exception(ulvo::translate("Templated class not specified: %0").arg(name));
    const Item searchParent = templateSearchParent(templateItemOfSetup);
    if (!searchParent.isAttached())
        throw ulvo::Exception(ulvo::translate("Could not find template search parent for: %0").arg(name));
    // All targets are gathered before the first is changed, because applying the template adds,
    // moves and deletes children in the tree being walked.
    std::vector<Item> targets;
    collectTemplatedItems(searchParent, targets);
    for (const Item& target : targets)
    {
        const Class* targetClass = target.schemaClass();
        if (!targetClass)
            throw ulvo::Exception(
                ulvo::translate("Item does not have a class: %0").arg(target.utf8(VID_NAME)));
        applyTemplateItem(templateItemOfSetup, target, *targetClass);
    }
}

// Merges a template item into a target, with this class describing the template and `targetClass`
// the target. Only properties known to both are considered. It can run repeatedly: children are
// matched to their template child by the stored reference, so a later run updates them instead of
// adding more.
void Class::applyTemplateItem(const Item& source, const Item& target, const Class& targetClass) const
{
    if (!source.isAttached() || !target.isAttached())
        return;
    for (const PropertyPtr& property : properties ? *properties : PropertyList())
    {
        const PropertyPtr targetProperty = targetClass.property(property->vid);
        if (!targetProperty)
            continue;
        const bool live = classHasLiveTemplate(target);
        // An enabled name belongs to the target: a live instance keeps its own, and otherwise the
        // name is deleted rather than copied. A name that is not enabled is handled like any other
        // value below.
        if (property->vid == VID_NAME && targetProperty->enabled)
        {
            if (!live)
                target.deleteValue(VID_NAME);
            continue;
        }
        // A target not yet tied to a template takes every value. A live instance keeps what it
        // has, except for missing values and properties with `flag6150`, so later edits survive.
        if ((property->flag6150 || !target.hasValue(property->vid) || !live) &&
            !BL5_isValueEqual(property->vid, source.handle(), target.handle()))
            BL5_copyValue(property->vid, source.handle(), target.handle());
    }
    for (const ClassCollectionPtr& collection : collections)
    {
        if (!collection->itemClass)
            continue;
        const std::uint16_t type = collection->itemClass->itemType;
        std::vector<std::pair<BL5_Item, BL5_Item>> instances;
        std::vector<BL5_Item> strays;
        for (int i = 0; i < target.childCount(type); ++i)
        {
            const Item child = target.child(type, i);
            if (!child.isAttached())
                continue;
            if (const Item templateChild = child.reference(REF_SLOT_TEMPLATE); templateChild.isAttached())
            {
                const auto at =
                    std::find_if(instances.begin(), instances.end(),
                                 [&](const auto& entry) { return entry.first == templateChild.handle(); });
                // If two children refer to the same template child, the later one is the one
                // updated; the earlier one stays untouched.
                if (at != instances.end())
                    at->second = child.handle();
                else
                    instances.emplace_back(templateChild.handle(), child.handle());
            }
            else if (!child.hasReferenceRecord(REF_SLOT_TEMPLATE))
                strays.push_back(child.handle());
        }
        for (const BL5_Item stray : strays)
            BL5_deleteItem(stray);
        for (int i = 0; i < source.childCount(type); ++i)
        {
            const Item templateChild = source.child(type, i);
            const Class* childClass = templateChild.schemaClass();
            if (!childClass)
                continue;
            const auto recorded =
                std::find_if(instances.begin(), instances.end(),
                             [&](const auto& entry) { return entry.first == templateChild.handle(); });
            const bool isNew = recorded == instances.end();
            const Item instance(isNew ? Brindle5::Item::appendItem(target.handle(), type) : recorded->second);
            if (!instance.isAttached())
                continue;
            // Instances follow the order of the template: an instance appended at index 5 for
            // template child 2 moves to 2.
            if (instance.indexInType() != templateChild.indexInType())
                BL5_moveItem(instance.handle(), templateChild.indexInType());
            const Class* instanceClass = targetClass.childClassOf(instance);
            if (!instanceClass)
                throw ulvo::Exception(ulvo::translate("KPD Template Instatiation: Could not find class for "
                                                      "target item for template item: %0")
                                          .arg(templateChild.utf8(VID_NAME)));
            // Runs before the reference is set, so a new instance does not count as live yet and
            // takes all values of the template child.
            childClass->applyTemplateItem(templateChild, instance, *instanceClass);
            if (isNew)
            {
                // After the merge, so that defaults fill only what the template left open. The
                // reference comes last and makes the instance live for the next run.
                instanceClass->writeDefaults(instance);
                instance.setReference(REF_SLOT_TEMPLATE, templateChild);
            }
        }
    }
}

void applyClassDefaults(const Item& item)
{
    if (item.isAttached())
        applyClassDefaults(item, item.schemaClass());
}

void applyClassDefaults(const Item& item, const Class* itemClass)
{
    if (!item.isAttached())
        return;
    if (itemClass)
    {
        // Defaults before the template, whose values are copied over them.
        itemClass->writeDefaults(item);
        itemClass->copyTemplateItem(item);
    }
    // Also reaches the children that the two calls above have added, and runs for an item without
    // a class too.
    for (const std::uint16_t type : item.childTypes())
        for (int i = 0; i < item.childCount(type); ++i)
            applyClassDefaults(item.child(type, i));
}

} // namespace ryn::kps
