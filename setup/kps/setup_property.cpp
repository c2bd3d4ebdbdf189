/*
 * Builds a property from its schema definition item and answers which option or variant of it
 * applies. Init lists the definition's values once, overwrites the members it finds there, derives
 * the display format, and then turns condition and switch children into tests paired with a
 * specialisation item. Specialising copies the base property and runs init again on that item, so
 * the copy keeps whatever the item does not hold. Each condition has a serial from one
 * process-wide counter, and the base caches its copies under it. Definitions with a broken
 * condition end in an exception.
 */
#include "setup_property.h"

#include "setup_kpsids.h"
#include "setup_propertycompare.h"

#include "brindle5/bl5_vid.h"
#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_itemvalue.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ryn::kps
{

namespace
{

// The counter is atomic so that properties built on different threads never share a serial.
// Callers increment before use, so numbering starts at 1, apart from the default serial 0 of a
// condition.
std::atomic<std::int32_t>& conditionSerialCounter()
{
    static std::atomic<std::int32_t> counter{0};
    return counter;
}

// Reads a value of exactly `width` bytes; false, `out` untouched, for any other size.
bool propRead(BL5_Item item, std::uint16_t vid, void* out, std::uint32_t width)
{
    // A longer value copies nothing, a shorter one fewer bytes: either answers another count.
    unsigned char bytes[8];
    // `width` must not exceed the 8 bytes of the buffer. Reading into the buffer first is what
    // keeps `out` intact on a mismatch.
    if (BL5_getValue(item, vid, bytes, width) != static_cast<int>(width))
        return false;
    std::memcpy(out, bytes, width);
    return true;
}

void propFlag(BL5_Item item, std::uint16_t vid, bool& member)
{
    std::uint8_t byte = 0;
    // A missing value, or one that is not a single byte, leaves the member's earlier setting, be
    // it the default or one copied from a base property.
    if (propRead(item, vid, &byte, 1))
        member = byte != 0;
}

bool propHas(BL5_Item item, std::uint16_t vid)
{
    // Tells presence only. A value stored with an unexpected size is present here, yet propRead
    // still refuses it.
    return BL5_valueHandle(item, vid) != nullptr;
}

// A definition's values, listed once: most of the values a definition may hold it does not.
class PropValues
{
public:
    explicit PropValues(BL5_Item item) : m_item(item)
    {
        const int count = BL5_getValueList(item, m_vids, kMax);
        // More than 64 values don't fit the list, so a search in it could miss some. The count of
        // -1 makes has() ask the store for each value instead.
        m_count = count > kMax ? -1 : count;
    }
    bool has(std::uint16_t vid) const
    {
        if (m_count < 0)
            return propHas(m_item, vid);
        return std::find(m_vids, m_vids + m_count, vid) != m_vids + m_count;
    }
    bool read(std::uint16_t vid, void* out, std::uint32_t width) const
    {
        // The list answers first, which spares a store call for each absent value.
        return has(vid) && propRead(m_item, vid, out, width);
    }
    void flag(std::uint16_t vid, bool& member) const
    {
        if (has(vid))
            propFlag(m_item, vid, member);
    }
    void text(std::uint16_t vid, ulvo::String& member) const
    {
        if (has(vid))
            Brindle5::Item::readUtf16(m_item, vid, member);
    }

private:
    static constexpr int kMax = 64;
    BL5_Item m_item;
    std::uint16_t m_vids[kMax] = {};
    int m_count = 0;
};

// A value of the given kind holding 0 when the stored size is not 8 bytes.
ulvo::Variant propLimitReal(BL5_Item item, std::uint16_t vid)
{
    double value = 0;
    propRead(item, vid, &value, 8);
    return ulvo::Variant(value);
}

ulvo::Variant propLimitInt(BL5_Item item, std::uint16_t vid, bool isSigned)
{
    // The eight bytes are read raw and given a sign only at the end: all bits set become -1 when
    // signed and 18446744073709551615 otherwise.
    std::uint64_t raw = 0;
    propRead(item, vid, &raw, 8);
    return isSigned ? ulvo::Variant(static_cast<std::int64_t>(raw)) : ulvo::Variant(raw);
}

template<class Has>
void propLimits(BL5_Item item, const Has& has, bool isSigned, ulvo::Variant& minimum, ulvo::Variant& maximum)
{
    // `has` is passed in so that a definition can use its value list while an option asks the
    // store directly. Integer bounds are read after the real ones, so they win where a definition
    // holds both.
    if (has(VID_MINIMUM))
        minimum = propLimitReal(item, VID_MINIMUM);
    if (has(VID_MAXIMUM))
        maximum = propLimitReal(item, VID_MAXIMUM);
    if (has(VID_MINIMUM_INT))
        minimum = propLimitInt(item, VID_MINIMUM_INT, isSigned);
    if (has(VID_MAXIMUM_INT))
        maximum = propLimitInt(item, VID_MAXIMUM_INT, isSigned);
}

template<class Has>
bool propDefault(BL5_Item item, const Has& has, bool isSigned, ulvo::Variant& value)
{
    // The first value present decides both the kind and the width, and the later ones are not
    // looked at. If its stored size is wrong, the default becomes 0 of that kind; if none is
    // present, `value` stays as it was.
    if (has(12007))
    {
        double real = 0;
        propRead(item, 12007, &real, 8);
        value = ulvo::Variant(real);
    }
    else if (has(13507))
    {
        std::uint64_t raw = 0;
        propRead(item, 13507, &raw, 8);
        value = isSigned ? ulvo::Variant(static_cast<std::int64_t>(raw)) : ulvo::Variant(raw);
    }
    else if (has(10042))
    {
        std::uint32_t raw = 0;
        propRead(item, 10042, &raw, 4);
        value = isSigned ? ulvo::Variant(static_cast<std::int32_t>(raw)) : ulvo::Variant(raw);
    }
    else if (has(8024))
    {
        std::uint16_t raw = 0;
        propRead(item, 8024, &raw, 2);
        // The cast through int16_t extends the sign: 0xFFFE becomes -2 when signed and 65534
        // otherwise. Both fit an int32_t, so 16-bit and 8-bit defaults have the same variant kind
        // either way.
        value = ulvo::Variant(isSigned ? static_cast<std::int32_t>(static_cast<std::int16_t>(raw))
                                       : static_cast<std::int32_t>(raw));
    }
    else if (has(6102))
    {
        std::uint8_t raw = 0;
        propRead(item, 6102, &raw, 1);
        value = ulvo::Variant(isSigned ? static_cast<std::int32_t>(static_cast<std::int8_t>(raw))
                                       : static_cast<std::int32_t>(raw));
    }
    else
        return false;
    return true;
}

// Children of one type from index 0 until the first missing or detached one.
template<class Visit>
void propEachChild(BL5_Item parent, std::uint16_t type, Visit visit)
{
    const int count = BL5_getItemCount(parent, type);
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item child = BL5_getItem(parent, type, i);
        if (!child || BL5_isItemDetached(child))
            return;
        visit(child);
    }
}

BL5_Item propFirstChild(BL5_Item parent, std::uint16_t type)
{
    // The visitor can't stop the walk, so the check keeps later children from replacing the first.
    // Null means there is none.
    BL5_Item first = nullptr;
    propEachChild(parent, type,
                  [&first](BL5_Item child)
                  {
                      if (!first)
                          first = child;
                  });
    return first;
}

std::uint16_t propWord(BL5_Item item, std::uint16_t vid)
{
    // A missing value and one of the wrong size both read as 0, which is why init treats a value
    // id of 0 as not given.
    std::uint16_t word = 0;
    propRead(item, vid, &word, 2);
    return word;
}

} // namespace

Property::Property(BL5_Item definitionItem)
{
    init(definitionItem);
}

Property::Property(std::uint16_t valueId, const ulvo::String& shownName)
    : vid(valueId), displayName(shownName)
{
    // With no definition to supply a format, it comes from the value id alone, which the
    // initialiser list has already set.
    deriveFormat();
}

void Property::init(BL5_Item item)
{
    definition = item;
    const PropValues in(item);
    // The value id and the sign flag have to be read early: option values are stored under this
    // id, the sign decides how limits and defaults are read, and deriveFormat needs both.
    in.read(VID_VALUE_ID, &vid, 2);
    in.read(VID_REFERENCE_SLOT, &referenceSlot, 2);
    in.flag(VID_PRESENT, present);
    in.flag(VID_SIGNED, isSigned);
    in.flag(VID_READ_ONLY, readOnly);
    in.read(VID_SORT_ORDER, &sortOrder, 8);
    in.flag(VID_ENABLED, enabled);
    in.flag(VID_AUTO_INCREMENT, autoIncrement);
    in.flag(6150, flag6150);
    in.flag(VID_HIDDEN, hidden);
    in.flag(VID_GRID_EDITOR, gridEditor);
    in.read(VID_ITEM_TYPE, &itemType, 2);
    in.read(8209, &word8209, 2);
    in.flag(1086, flag1086);

    in.text(VID_NAME, name);
    in.text(VID_SEMANTIC, semantic);
    if (in.has(VID_UUID_STR))
        Brindle5::Item::getUtf8(item, VID_UUID_STR, uuid);
    in.text(VID_DISPLAY_NAME, displayName);
    // Only an empty display name falls back to the name. A specialised copy usually brings its
    // base's display name along, so a new name alone does not change it.
    if (displayName.empty())
        displayName = name;
    in.text(VID_UNIT_ID, unitId);
    in.text(VID_DESCRIPTION, description);

    if (in.has(6130))
        flag6130 = compare::readValue<std::uint8_t>(item, 6130) != 0;
    in.flag(VID_BOOLEAN, checkBox);
    in.read(6100, &byte6100, 1);
    in.read(VID_FORMAT, &format, 1);

    // The stored number is a code and not the base itself: 0 gives 10, 1 gives 16, 2 gives 2 and 3
    // gives 8. Other codes keep the radix. Only an explicit 0 sets radixDecimal, which tells it
    // from the default of 10.
    if (in.has(VID_RADIX))
    {
        switch (compare::readValue<std::uint8_t>(item, VID_RADIX))
        {
        case 0:
            radix = 10;
            radixDecimal = true;
            break;
        case 1:
            radix = 16;
            break;
        case 2:
            radix = 2;
            break;
        case 3:
            radix = 8;
            break;
        default:
            break;
        }
    }
    const auto has = [&in](std::uint16_t vid) { return in.has(vid); };
    propLimits(item, has, isSigned, minimum, maximum);
    propDefault(item, has, isSigned, defaultValue);

    // Options are appended and not replaced, so a specialised copy keeps its base's options and
    // adds those of its own definition. The conditions further down work the same way.
    propEachChild(item, TID_OPTION,
                  [this](BL5_Item optionItem)
                  {
                      PropertyOption option;
                      // An option stores its value under the value id of the property it belongs
                      // to, so `vid` must be final by now.
                      option.value = Brindle5::itemValue(optionItem, vid);
                      Brindle5::Item::readUtf16(optionItem, VID_NAME, option.name);
                      Brindle5::Item::readUtf16(optionItem, VID_SEMANTIC, option.semantic);
                      Brindle5::Item::getUtf8(optionItem, VID_UUID_STR, option.uuid);
                      propFlag(optionItem, VID_IS_RANGE, option.isRange);
                      if (option.isRange)
                      {
                          hasRangeOptions = true;
                          propLimits(
                              optionItem,
                              [optionItem](std::uint16_t vid) { return propHas(optionItem, vid); }, isSigned,
                              option.minimum, option.maximum);
                      }
                      // The list is made only if there is a child, so a null pointer means no
                      // sub-properties. Each one runs the full init, which goes down through
                      // nested options, and an exception from any level ends the whole build.
                      if (propFirstChild(optionItem, TID_PROPERTY))
                      {
                          option.subProperties = std::make_shared<PropertyList>();
                          propEachChild(optionItem, TID_PROPERTY,
                                        [&option](BL5_Item sub) {
                                            option.subProperties->push_back(std::make_shared<Property>(sub));
                                        });
                      }
                      options.push_back(std::move(option));
                  });
    // Must follow the reads of the format, the value id and the sign flag, as it uses all three.
    deriveFormat();

    propEachChild(
        item, TID_CONDITION,
        [this](BL5_Item conditionItem)
        {
            const std::uint16_t conditionVid = propWord(conditionItem, VID_VALUE_ID);
            const BL5_Item special = propFirstChild(conditionItem, TID_PROPERTY);
            const bool hasComparator = propHas(conditionItem, VID_COMPARATOR);
            // A comparator takes precedence over both simple tests. Without one, a reference slot
            // makes a reference test, a boolean alone makes a presence test, and anything else is
            // compared by value.
            const bool referenceTest = propHas(conditionItem, VID_REFERENCE_SLOT) && !hasComparator;
            const bool presenceTest = !referenceTest && propHas(conditionItem, VID_BOOLEAN) && !hasComparator;
            // Without a stored boolean, the test expects the reference or value to be there. A
            // stored 0 turns it round: the condition then holds for items that lack it.
            std::uint8_t expectedByte = 1;
            propRead(conditionItem, VID_BOOLEAN, &expectedByte, 1);
            const bool expected = expectedByte != 0;
            const std::uint16_t slot = propWord(conditionItem, VID_REFERENCE_SLOT);
            const auto levels = static_cast<std::uint8_t>(propWord(conditionItem, VID_TEMPLATE_SEARCH_TYPE));
            // Throwing leaves this property half filled. That does no harm to the cache, since
            // specialise stores a copy only after init has returned.
            if (!special)
                throw ulvo::Exception(
                    ulvo::translate("Specialization not provided for property condition schema %0")
                        .arg(name));
            // A reference test works from its slot alone, so it is the one kind that may come
            // without a value id.
            if (!referenceTest && conditionVid == 0)
                throw ulvo::Exception(ulvo::translate("Zero VID in property condition schema %0").arg(name));
            PropertyCondition condition;
            // The tests capture plain values, because they are called long after this lambda's
            // locals are gone. For these two kinds `vid` stays 0; only a comparison records the
            // value it depends on.
            if (referenceTest)
                condition.test = [slot, expected](BL5_Item tested)
                { return (BL5_getReferenceVid(tested, slot) != 0) == expected; };
            else if (presenceTest)
                condition.test = [conditionVid, expected](BL5_Item tested)
                { return (BL5_valueHandle(tested, conditionVid) != nullptr) == expected; };
            else
            {
                condition.vid = conditionVid;
                condition.test = MakeVidCompareFunction(conditionVid, conditionItem, levels);
            }
            condition.specialisation = special;
            // A serial belongs to the condition and is copied with it, so a condition that a
            // specialised copy inherits has the same serial as in the base.
            condition.serial = ++conditionSerialCounter();
            conditions.push_back(std::move(condition));
        });

    propEachChild(
        item, TID_SWITCH,
        [this, item](BL5_Item switchItem)
        {
            const std::uint16_t switchVid = propWord(switchItem, VID_VALUE_ID);
            const auto levels = static_cast<std::uint8_t>(propWord(switchItem, VID_TEMPLATE_SEARCH_TYPE));
            if (switchVid == 0)
                throw ulvo::Exception(ulvo::translate("Zero VID in property condition schema %0").arg(name));
            // The cases are the options of the property definition itself; the switch child
            // supplies only the value id and the search levels. One switch on a definition with
            // three options adds three conditions, each comparing the same value id against its
            // own option.
            propEachChild(
                item, TID_OPTION,
                [&](BL5_Item optionItem)
                {
                    // Here an option must have a property child. Without a switch the child may be
                    // missing, and the option then just has no sub-properties.
                    const BL5_Item special = propFirstChild(optionItem, TID_PROPERTY);
                    if (!special)
                        throw ulvo::Exception(
                            ulvo::translate("Specialization not provided for property case schema %0")
                                .arg(name));
                    PropertyCondition condition;
                    condition.vid = switchVid;
                    condition.test = MakeVidCompareFunction(switchVid, optionItem, levels);
                    condition.specialisation = special;
                    condition.serial = ++conditionSerialCounter();
                    conditions.push_back(std::move(condition));
                });
        });
}

void Property::deriveFormat()
{
    // 255 means that no format was given. A stored format is kept, and so is one that a
    // specialised copy took over from its base.
    if (format == 255)
    {
        if (vid == VID_UNIT_ID || vid == 2011 || vid == 2013)
            format = 45;
        else
            switch (Brindle5::valueTypeOf(vid))
            {
            case Brindle5::TypeBool:
                format = 35;
                checkBox = true;
                break;
            case Brindle5::TypeInt8:
                format = isSigned ? 10 : 11;
                break;
            case Brindle5::TypeInt16:
                // The sign picks between paired formats: a 16-bit value gets 9 when signed and 7
                // when not.
                format = isSigned ? 9 : 7;
                break;
            case Brindle5::TypeInt32:
                format = isSigned ? 5 : 3;
                break;
            case Brindle5::TypeReal:
            case Brindle5::TypeReal2:
                format = 0;
                break;
            case Brindle5::TypeVersion:
                format = 18;
                break;
            case Brindle5::TypeUInt64:
                format = isSigned ? 22 : 20;
                break;
            // Any other value type leaves the format at 255, which is not a plain one.
            default:
                break;
            }
    }
    // Needed for a definition that stores 35 itself and so never reaches the boolean case above.
    if (format == 35)
        checkBox = true;
    // Formats missing from this list, such as 18 and 45, leave plainFormat as it was.
    switch (format)
    {
    case 0:
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
    case 19:
    case 20:
    case 21:
    case 22:
    case 35:
        plainFormat = true;
        break;
    default:
        break;
    }
}

PropertyPtr& Property::registry()
{
    // Made on the first call, which the language keeps to one thread, and shared from then on. Its
    // name is translated at that moment and not again.
    static PropertyPtr logging = []
    {
        auto property = std::make_shared<Property>();
        property->name = ulvo::translate("Logging");
        property->displayName = property->name;
        return property;
    }();
    return logging;
}

const PropertyOption* Property::optionByUuid(const std::string& text) const
{
    // The result points into `options` and is valid only until that vector changes. Where several
    // options match, the first wins; the two searches below behave alike.
    for (const PropertyOption& option : options)
        if (option.uuid == text)
            return &option;
    return nullptr;
}

const PropertyOption* Property::optionBySemantic(const ulvo::String& text) const
{
    for (const PropertyOption& option : options)
        if (option.semantic == text)
            return &option;
    return nullptr;
}

const PropertyOption* Property::optionByName(const ulvo::String& text) const
{
    for (const PropertyOption& option : options)
        if (option.name == text)
            return &option;
    return nullptr;
}

const PropertyOption* Property::optionForValue(const ulvo::Variant& value) const
{
    // A range is only remembered, so that a plain option further on can still win. With ranges 0
    // to 10 and 5 to 20 and a plain 7, the value 7 gives the plain option and 6 gives the second
    // range.
    const PropertyOption* range = nullptr;
    for (const PropertyOption& option : options)
        if (option.matches(value))
        {
            if (!option.isRange)
                return &option;
            range = &option;
        }
    return range;
}

bool PropertyOption::matches(const ulvo::Variant& tested) const
{
    if (!isRange)
        return value == tested;
    // Empty and null both count as no bound. With a minimum of 5 and no maximum, 5 and 1000 match
    // and 4 does not; with neither bound, every value matches.
    const auto isSet = [](const ulvo::Variant& bound)
    { return bound.kind() != ulvo::Variant::Kind::Empty && bound.kind() != ulvo::Variant::Kind::Null; };
    if (isSet(minimum) && tested.compare(minimum) < 0)
        return false;
    return !(isSet(maximum) && maximum.compare(tested) < 0);
}

PropertyPtr PropertyCondition::specialise(const PropertyPtr& base) const
{
    // The cache sits in the base and not in the condition, because the same condition may be
    // applied to several bases. `base` must not be null.
    if (const auto cached = base->specialisations.find(serial); cached != base->specialisations.end())
        return cached->second;
    // Falling back to the base is not cached, so the item is checked again on the next call.
    if (!specialisation || BL5_isItemDetached(specialisation))
        return base;
    auto copy = std::make_shared<Property>(*base);
    // The copied cache holds variants made from the base, under serials that the copy's inherited
    // conditions share. Left in place, it would make a second specialisation return a variant
    // without this one's overrides.
    copy->specialisations.clear();
    copy->init(specialisation);
    // Stored only after init has succeeded. The base owns its variants, and a variant holds no
    // pointer back, so the shared pointers form no cycle.
    base->specialisations.emplace(serial, copy);
    return copy;
}

PropertyPtr findNameProperty(const PropertyList* properties)
{
    if (!properties)
        return nullptr;
    // Null entries are skipped, and a null list gives the same null result as a list without a
    // name property.
    for (const PropertyPtr& property : *properties)
        if (property && property->vid == VID_NAME)
            return property;
    return nullptr;
}

} // namespace ryn::kps
