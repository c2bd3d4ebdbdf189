#pragma once
// One value that the items of a schema class may carry, as its schema definition describes it,
// with the options it offers and the conditions under which another description applies.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ryn::kps
{

struct Property;
using PropertyPtr = std::shared_ptr<Property>;
using PropertyList = std::vector<PropertyPtr>;

struct PropertyOption
{
    ulvo::Variant value;
    ulvo::String name;
    ulvo::String semantic;
    std::string uuid;
    bool isRange = false;
    ulvo::Variant minimum;
    ulvo::Variant maximum;
    std::shared_ptr<PropertyList> subProperties;

    // A plain option by equality; a range by its inclusive bounds, an empty bound open.
    bool matches(const ulvo::Variant& value) const;
};

using ItemTest = std::function<bool(BL5_Item)>;

struct PropertyCondition
{
    std::uint16_t vid = 0;
    ItemTest test;
    BL5_Item specialisation = nullptr;
    std::int32_t serial = 0;

    // The property that applies when the condition holds, cached per base and serial.
    PropertyPtr specialise(const PropertyPtr& base) const;
};

struct Property
{
    // Every member keeps its value when the definition lacks it; so `init` on a copy with a
    // partial definition overrides exactly what that definition holds.
    Property() = default;
    explicit Property(BL5_Item definition);
    // A column or page property that no definition describes.
    Property(std::uint16_t vid, const ulvo::String& displayName);

    // Throws ulvo::Exception for conditions the schema gets wrong.
    void init(BL5_Item definition);
    void deriveFormat();

    // The built-in "Logging" property.
    static PropertyPtr& registry();

    const PropertyOption* optionByUuid(const std::string& uuid) const;
    const PropertyOption* optionBySemantic(const ulvo::String& semantic) const;
    const PropertyOption* optionByName(const ulvo::String& name) const;
    // The first plain option that matches, else the last matching range, else none.
    const PropertyOption* optionForValue(const ulvo::Variant& value) const;

    std::uint16_t vid = 0;
    std::int16_t referenceSlot = 0;
    ulvo::String name;
    std::string uuid;
    ulvo::String semantic;
    ulvo::String displayName;
    ulvo::String description;
    ulvo::String unitId;
    ulvo::String unitText;
    bool present = true;
    bool checkBox = false;
    bool plainFormat = false;
    bool isSigned = false;
    bool readOnly = false;
    bool hidden = false;
    bool flag6130 = true;
    std::uint8_t byte6100 = 255;
    std::uint8_t format = 255;
    double sortOrder = 0;
    bool hasRangeOptions = false;
    bool radixDecimal = false;
    bool flag6150 = false;
    bool gridEditor = false;
    std::int16_t itemType = 0;
    std::int16_t word8209 = 0;
    PropertyList subProperties;
    bool flag1086 = false;
    std::uint32_t radix = 10;
    ulvo::Variant minimum;
    ulvo::Variant maximum;
    ulvo::Variant defaultValue;
    std::vector<PropertyOption> options;
    std::vector<PropertyCondition> conditions;
    bool dependedOn = false;
    bool enabled = false;
    bool autoIncrement = false;
    BL5_Item definition = nullptr;
    std::map<std::int32_t, PropertyPtr> specialisations;
};

// The first property of the name value id (1002).
PropertyPtr findNameProperty(const PropertyList* properties);

} // namespace ryn::kps
