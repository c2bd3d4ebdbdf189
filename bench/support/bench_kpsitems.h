#pragma once
// Items of a schema-based setup written straight through the storage library, for the
// benchmarks that build large setups in memory: named items, values, and the schema's classes
// with their collections and properties.
#include "setup_kpsids.h"

#include "ulvo_brindleitem.h"

#include <cstdint>
#include <string>

namespace ryn::bench
{

inline BL5_Item addItem(BL5_Item parent, std::uint16_t type, const std::string& name, const char* className)
{
    BL5_Item item = Brindle5::Item::appendItem(parent, type);
    BL5_setUtf8(item, ryn::kps::VID_NAME, name.c_str());
    BL5_setUtf8(item, ryn::kps::VID_CLASS_NAME, className);
    return item;
}

template<class T>
void setItemValue(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

// A class of the schema: the items of `type` it describes, shown as `shown`, enabled.
inline BL5_Item addSchemaClass(BL5_Item schema, const char* name, std::uint16_t type, const char* shown)
{
    BL5_Item definition = addItem(schema, ryn::kps::TID_CLASS, name, "");
    BL5_deleteValue(definition, ryn::kps::VID_CLASS_NAME);
    setItemValue<std::uint16_t>(definition, ryn::kps::VID_ITEM_TYPE, type);
    BL5_setUtf8(definition, ryn::kps::VID_DISPLAY_NAME, shown);
    setItemValue<std::uint8_t>(definition, ryn::kps::VID_ENABLED, 1);
    return definition;
}

// The class holds items of the class `className`.
inline void addSchemaCollection(BL5_Item definition, const char* className)
{
    BL5_Item entry = Brindle5::Item::appendItem(definition, ryn::kps::TID_COLLECTION);
    BL5_setUtf8(entry, ryn::kps::VID_CLASS_NAME, className);
}

inline void addSchemaProperty(BL5_Item definition, std::uint16_t vid, const char* name)
{
    BL5_Item property = Brindle5::Item::appendItem(definition, ryn::kps::TID_PROPERTY);
    setItemValue<std::uint16_t>(property, ryn::kps::VID_VALUE_ID, vid);
    BL5_setUtf8(property, ryn::kps::VID_NAME, name);
}

} // namespace ryn::bench
