#include "ulvo_brindleitem.h"

#include "brindle5/bl5_vid.h"

#include <stdexcept>

namespace
{

constexpr int brindleFirstTextBuffer = 256;

// Reads with a first buffer, then again with the size the library asked for.
template<class Text, class Read>
bool readBrindleText(BL5_Item item, std::uint16_t vid, Text& text, Read read)
{
    text.resize(brindleFirstTextBuffer);
    int needed = read(item, vid, text.data(), static_cast<int>(text.size()));
    if (needed > static_cast<int>(text.size()))
    {
        text.resize(static_cast<std::size_t>(needed));
        needed = read(item, vid, text.data(), needed);
    }
    if (needed <= 0 || needed > static_cast<int>(text.size()))
    {
        text.clear();
        return BL5_valueHandle(item, vid) != nullptr;
    }
    text.resize(std::char_traits<typename Text::value_type>::length(text.data()));
    return true;
}

} // namespace

namespace Brindle5
{

BL5_Item Item::appendItem(BL5_Item parent, std::uint16_t tid)
{
    if (BL5_appendItems(parent, tid, 1) != BL5_OK)
        return nullptr;
    const int count = BL5_getItemCount(parent, tid);
    return count > 0 ? BL5_getItem(parent, tid, count - 1) : nullptr;
}

bool Item::getUtf8(BL5_Item item, std::uint16_t vid, std::string& text)
{
    if (vid == VID_VERSION)
        throw std::domain_error("getUtf8(VID_VERSION) not allowed");
    return readBrindleText(item, vid, text, BL5_getUtf8);
}

bool Item::getUtf16(BL5_Item item, std::uint16_t vid, std::u16string& text)
{
    if (vid == VID_VERSION)
        throw std::domain_error("getUtf16(VID_VERSION) not allowed");
    return readBrindleText(item, vid, text, BL5_getUtf16);
}

bool Item::readUtf16(BL5_Item item, std::uint16_t vid, ulvo::String& text)
{
    std::u16string wide;
    if (!getUtf16(item, vid, wide))
        return false;
    text = fromUtf16(wide);
    return true;
}

std::u16string toUtf16(const ulvo::String& text)
{
    std::u16string wide;
    for (wxUniChar c : text)
    {
        const auto code = static_cast<char32_t>(c.GetValue());
        if (code >= 0x10000)
        {
            wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            wide += static_cast<char16_t>(code);
    }
    return wide;
}

ulvo::String fromUtf16(const std::u16string& text)
{
    std::wstring wide;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        wide += static_cast<wchar_t>(c);
    }
    return ulvo::String(wide);
}

} // namespace Brindle5
