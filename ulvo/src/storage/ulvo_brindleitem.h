#pragma once
// One item of a storage-library document, and the text reads every document kind uses.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <cstdint>
#include <string>

namespace Brindle5
{

class Item
{
public:
    Item() = default;
    Item(BL5_Item handle) : m_handle(handle) {}

    BL5_Item handle() const { return m_handle; }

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
