#pragma once
// One item of a storage-library document, and the text reads every document kind uses.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brindle5
{

class Item
{
public:
    Item() = default;
    Item(BL5_Item handle) : m_handle(handle) {}

    BL5_Item handle() const { return m_handle; }

    // The block as the item's data value (1063); the library's result code.
    int insertData(std::uint32_t size, const void* bytes) const;
    // Position among the siblings of its type; -1 for an item the library calls invalid.
    std::int32_t index() const;
    // Value 1063; empty when absent.
    std::vector<std::uint8_t> dataBytes() const;
    std::vector<std::uint16_t> valueIds() const;
    // Write unless exactly that value of that width is stored; true when a write succeeded.
    bool setByteIfChanged(std::uint16_t vid, std::uint8_t value) const;
    bool setInt16IfChanged(std::uint16_t vid, std::uint16_t value) const;
    bool setIntIfChanged(std::uint16_t vid, std::int32_t value) const;
    bool setInt64IfChanged(std::uint16_t vid, std::int64_t value) const;
    bool setDoubleIfChanged(std::uint16_t vid, double value) const;
    // The item's unique id, from its 16-bit key 9998, else its 32-bit key 11998; 0 for none.
    std::uint32_t uniqueId() const;
    // The item's unique id (16-bit key 9998 up to 0xFFFF, else 32-bit key 11998), given the next
    // one of its session's counter (11997 on the root) when it has none; 0 when detached.
    // `given` tells whether this call gave it. Throws std::runtime_error "Unique ID counter
    // overflow" when the counter is exhausted.
    std::uint32_t ensureUniqueId(bool* given = nullptr) const;
    // Unless reference `slot` already names the target: a reference keyed by the target's unique
    // id, given one when it has none. True when a reference was written.
    bool setReferenceIfChanged(std::uint16_t slot, const Item& target) const;

    // The new last child of that type; null when appending failed.
    static BL5_Item appendItem(BL5_Item parent, std::uint16_t tid);
    // Texts cut at their first zero. False when the value is absent; an existing empty text
    // answers true. The version value (1003) is refused with std::domain_error.
    static bool getUtf8(BL5_Item item, std::uint16_t vid, std::string& text);
    static bool getUtf16(BL5_Item item, std::uint16_t vid, std::u16string& text);
    // The text unchanged when the value is absent.
    static bool readUtf16(BL5_Item item, std::uint16_t vid, ulvo::String& text);

private:
    BL5_Item m_handle = nullptr;
};

// Between the program's texts and the library's UTF-16.
std::u16string toUtf16(const ulvo::String& text);
ulvo::String fromUtf16(const std::u16string& text);

} // namespace Brindle5
