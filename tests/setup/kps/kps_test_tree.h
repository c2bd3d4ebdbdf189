#pragma once
// Small trees of storage items for the schema and setup tests, built value by value: schema
// documents with their classes, properties and collections, and the setups that name them.
#include "setup_kpsids.h"

#include "brindle5/brindle5.h"
#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ryn::testing
{

class Node
{
public:
    Node(BL5_Item item = nullptr) : m_item(item) {}
    BL5_Item item() const { return m_item; }
    operator BL5_Item() const { return m_item; }

    Node add(std::uint16_t type) const { return Node(Brindle5::Item::appendItem(m_item, type)); }
    // A child with a name, the way schema definitions are keyed.
    Node add(std::uint16_t type, const std::string& name) const
    {
        return add(type).text(kps::VID_NAME, name);
    }

    const Node& text(std::uint16_t vid, const std::string& value) const
    {
        BL5_setUtf8(m_item, vid, value.c_str());
        return *this;
    }
    const Node& wide(std::uint16_t vid, const std::u16string& value) const
    {
        BL5_setUtf16(m_item, vid, value.c_str());
        return *this;
    }
    template<class T>
    const Node& set(std::uint16_t vid, T value) const
    {
        BL5_setValue(m_item, vid, &value, sizeof value);
        return *this;
    }
    const Node& u8(std::uint16_t vid, std::uint8_t value) const { return set(vid, value); }
    const Node& u16(std::uint16_t vid, std::uint16_t value) const { return set(vid, value); }
    const Node& i16(std::uint16_t vid, std::int16_t value) const { return set(vid, value); }
    const Node& u32(std::uint16_t vid, std::uint32_t value) const { return set(vid, value); }
    const Node& u64(std::uint16_t vid, std::uint64_t value) const { return set(vid, value); }
    const Node& real(std::uint16_t vid, double value) const { return set(vid, value); }

    // Schema definitions.
    Node addClass(const std::string& name, std::uint16_t itemType) const
    {
        return add(kps::TID_CLASS, name).u16(kps::VID_ITEM_TYPE, itemType);
    }
    // A property of a value id with an 8024 default.
    Node addProperty(std::uint16_t vid, std::uint16_t defaultValue) const
    {
        return add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, vid).u16(8024, defaultValue);
    }
    Node addCollection(const std::string& className) const
    {
        return add(kps::TID_COLLECTION).text(kps::VID_CLASS_NAME, className);
    }

private:
    BL5_Item m_item;
};

inline Node rootOf(BL5_Session session)
{
    return Node(BL5_getRoot(session));
}

// The document image as a schema download brings it.
inline std::string imageOf(BL5_Session session)
{
    BL5_Location location{};
    std::string bytes(BL5_saveSize(session, &location), '\0');
    location.kind = BL5_LOCATION_MEMORY;
    location.size = bytes.size();
    location.data = bytes.data();
    return BL5_save(session, &location) == BL5_OK ? bytes : std::string();
}

} // namespace ryn::testing
