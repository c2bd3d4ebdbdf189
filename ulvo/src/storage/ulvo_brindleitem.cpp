#include "ulvo_brindleitem.h"

#include "brindle5/bl5_vid.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{

constexpr int brindleFirstTextBuffer = 256;

constexpr std::uint16_t brindleUniqueId16 = 9998;
constexpr std::uint16_t brindleUniqueIdCounter = 11997;
constexpr std::uint16_t brindleUniqueId32 = 11998;
constexpr std::uint32_t brindleIdsExhausted = 0xFFFFFFFF;

bool brindleAttached(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

constexpr std::uint16_t brindleIdKeys[2] = {brindleUniqueId16, brindleUniqueId32};

// The 16-bit key when held, else the 32-bit one, each only at its own width; 0 for neither.
std::uint32_t brindleHeldId(const BL5_ValueRead (&held)[2])
{
    if (held[0].held)
    {
        std::uint16_t id = 0;
        if (held[0].size == sizeof id)
            std::memcpy(&id, held[0].bytes, sizeof id);
        return id;
    }
    std::uint32_t id = 0;
    if (held[1].held && held[1].size == sizeof id)
        std::memcpy(&id, held[1].bytes, sizeof id);
    return id;
}

std::uint16_t brindleIdKey(std::uint32_t id)
{
    return id <= 0xFFFF ? brindleUniqueId16 : brindleUniqueId32;
}

// Reads into a scratch buffer of the thread, then again with the size the library asked for;
// the text itself then takes only its own length.
template<class Text, class Read>
bool readBrindleText(BL5_Item item, std::uint16_t vid, Text& text, Read read)
{
    using Unit = typename Text::value_type;
    thread_local std::vector<Unit> scratch(brindleFirstTextBuffer);
    int needed = read(item, vid, scratch.data(), static_cast<int>(scratch.size()));
    if (needed > static_cast<int>(scratch.size()))
    {
        scratch.resize(static_cast<std::size_t>(needed));
        needed = read(item, vid, scratch.data(), needed);
    }
    if (needed <= 0 || needed > static_cast<int>(scratch.size()))
    {
        text.clear();
        return BL5_valueHandle(item, vid) != nullptr;
    }
    text.assign(scratch.data(), std::char_traits<Unit>::length(scratch.data()));
    return true;
}

template<class T>
bool setBrindleIfChanged(BL5_Item item, std::uint16_t vid, T value)
{
    T stored{};
    if (BL5_getValue(item, vid, &stored, sizeof stored) == static_cast<int>(sizeof stored) &&
        std::memcmp(&stored, &value, sizeof value) == 0)
        return false;
    return BL5_setValue(item, vid, &value, sizeof value) == BL5_OK;
}

} // namespace

namespace Brindle5
{

// Asked for every reference made, thousands at a time: both keys are read in one call.
std::uint32_t Item::uniqueId() const
{
    BL5_ValueRead held[2]{};
    BL5_readItemValues(&m_handle, 1, brindleIdKeys, 2, held);
    return brindleHeldId(held);
}

// Writes that must change a value skip reading it first.
std::uint32_t Item::ensureUniqueId(bool* given) const
{
    if (given)
        *given = false;
    BL5_ValueRead held[2]{};
    BL5_readItemValues(&m_handle, 1, brindleIdKeys, 2, held);
    if (const std::uint32_t id = brindleHeldId(held); id != 0 || !brindleAttached(m_handle))
        return id;
    const BL5_Item root = BL5_getRoot(BL5_getItemSession(m_handle));
    std::uint32_t counter = 0;
    if (BL5_getValue(root, brindleUniqueIdCounter, &counter, sizeof counter) !=
        static_cast<int>(sizeof counter))
        counter = 0;
    if (counter == brindleIdsExhausted)
        throw std::runtime_error("Unique ID counter overflow");
    const std::uint32_t id = counter + 1;
    BL5_setValue(root, brindleUniqueIdCounter, &id, sizeof id);
    // No key held the new id, so each write changes what it writes.
    if (id <= 0xFFFF)
    {
        const auto id16 = static_cast<std::uint16_t>(id);
        BL5_setValue(m_handle, brindleUniqueId16, &id16, sizeof id16);
        if (held[1].held)
            BL5_deleteValue(m_handle, brindleUniqueId32);
    }
    else
    {
        BL5_setValue(m_handle, brindleUniqueId32, &id, sizeof id);
        if (held[0].held)
            BL5_deleteValue(m_handle, brindleUniqueId16);
    }
    if (given)
        *given = true;
    return id;
}

bool Item::setReferenceIfChanged(std::uint16_t slot, const Item& target) const
{
    if (!brindleAttached(m_handle) || !brindleAttached(target.m_handle) ||
        BL5_getReference(m_handle, slot) == target.m_handle)
        return false;
    const std::uint32_t id = target.ensureUniqueId();
    return BL5_addReference(m_handle, slot, brindleIdKey(id), target.m_handle) == BL5_OK;
}

int Item::insertData(std::uint32_t size, const void* bytes) const
{
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = size;
    location.data = const_cast<void*>(bytes);
    return BL5_insertData(m_handle, &location, 0);
}

std::int32_t Item::index() const
{
    std::int32_t position = 0;
    return BL5_getTid(m_handle, &position) == 0 ? -1 : position;
}

std::vector<std::uint8_t> Item::dataBytes() const
{
    std::vector<std::uint8_t> bytes(BL5_getValueSize(m_handle, VID_DATA));
    if (!bytes.empty())
        BL5_getValue(m_handle, VID_DATA, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

std::vector<std::uint16_t> Item::valueIds() const
{
    const int count = BL5_getValueList(m_handle, nullptr, 0);
    std::vector<std::uint16_t> ids(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (!ids.empty())
        BL5_getValueList(m_handle, ids.data(), static_cast<int>(ids.size()));
    return ids;
}

bool Item::setByteIfChanged(std::uint16_t vid, std::uint8_t value) const
{
    return setBrindleIfChanged(m_handle, vid, value);
}

bool Item::setInt16IfChanged(std::uint16_t vid, std::uint16_t value) const
{
    return setBrindleIfChanged(m_handle, vid, value);
}

bool Item::setIntIfChanged(std::uint16_t vid, std::int32_t value) const
{
    return setBrindleIfChanged(m_handle, vid, value);
}

bool Item::setInt64IfChanged(std::uint16_t vid, std::int64_t value) const
{
    return setBrindleIfChanged(m_handle, vid, value);
}

bool Item::setDoubleIfChanged(std::uint16_t vid, double value) const
{
    return setBrindleIfChanged(m_handle, vid, value);
}

BL5_Item Item::appendItem(BL5_Item parent, std::uint16_t tid)
{
    if (BL5_appendItems(parent, tid, 1) != BL5_OK)
        return nullptr;
    // -1 asks for the last of that type.
    return BL5_getItem(parent, tid, -1);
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
    wide.reserve(text.length());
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
    // Without a high surrogate every unit is its own character: widened in one go.
    if (std::none_of(text.begin(), text.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }))
        return ulvo::String(std::wstring(text.begin(), text.end()));
    std::wstring wide;
    wide.reserve(text.size());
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
