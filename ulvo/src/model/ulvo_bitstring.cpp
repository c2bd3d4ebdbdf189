/*
 * Finds the text that belongs to an integer by testing it against a list of masks, and loads and
 * stores that list through an archive or a storage item. m_items keeps the entries in stored
 * order, which is also the order they are written in, while m_sorted is a copy in priority order
 * that lookups walk. sortItems has to run after m_items changes, as both loading paths do, or
 * lookups would go on using the old entries.
 */
#include "ulvo_bitstring.h"

#include "ulvo_archive.h"
#include "ulvo_brindleitem.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ulvo
{

void BitString::Item::serialize(Archive& archive)
{
    // Read through a wider variable so that 70000 ends up as 65535 and not as 4464.
    unsigned int stored = priority;
    archive.namedValue(L"priority", stored);
    // A stored priority beyond the 16 bits sorts last rather than wrapping round to the front.
    priority =
        static_cast<std::uint16_t>(std::min<unsigned int>(stored, std::numeric_limits<std::uint16_t>::max()));
    archive.namedValue(L"mask", mask);
    archive.namedValue(L"string", text);
}

void BitString::sortItems()
{
    m_sorted = m_items;
    // The lowest priority number comes first. The sort is stable, so entries of equal priority
    // keep their stored order and the earlier one wins a lookup.
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const Item& a, const Item& b) { return a.priority < b.priority; });
}

bool BitString::matches(std::uint64_t value, const Item& item) const
{
    // Without match-on-value, all bits of the entry's mask must be set: value 6 matches mask 2 but
    // not mask 8. A mask of 0 then matches every value, so such an entry hides those sorted after
    // it.
    return m_matchOnValue ? value == item.mask : (value & item.mask) == item.mask;
}

std::optional<String> BitString::find(std::uint64_t value) const
{
    // A mask of 0 means no masking. With 0x0F, the value 0x35 is looked up as 5.
    const std::uint64_t masked = m_mask != 0 ? value & m_mask : value;
    for (const Item& item : m_sorted)
    {
        if (matches(masked, item))
            return item.text;
    }
    return std::nullopt;
}

bool BitString::text(std::uint64_t value, String& out) const
{
    const std::optional<String> found = find(value);
    // `out` is emptied when nothing matches; the return value tells that apart from a match whose
    // text is empty.
    out = found ? *found : String();
    return found.has_value();
}

void BitString::serialize(Archive& archive)
{
    archive.namedValue(L"match_on_value", m_matchOnValue);
    archive.namedValue(L"mask", m_mask);
    {
        Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"items"))
            archive.serializeSequence(m_items);
    }
    if (archive.isLoading())
        sortItems();
}

} // namespace ulvo

namespace ulvo
{

namespace
{

constexpr std::uint16_t kTidBitString = 110;
constexpr std::uint16_t kVidMatchOnValue = 1139;
constexpr std::uint16_t kVidPriority = 1054;
constexpr std::uint16_t kVidText = 1007;
constexpr std::uint16_t kVidMask16 = 1048;
constexpr std::uint16_t kVidMask32 = 10016;
constexpr std::uint16_t kVidMask64 = 13500;

template<class T>
bool readStored(BL5_Item item, std::uint16_t vid, T& value)
{
    // The value goes through a temporary, so a missing value or one of another size leaves `value`
    // as it was. readStoredOr relies on this to return its fallback.
    T read{};
    if (BL5_getValue(item, vid, &read, sizeof read) != static_cast<int>(sizeof read))
        return false;
    value = read;
    return true;
}

template<class T>
T readStoredOr(BL5_Item item, std::uint16_t vid, T fallback)
{
    readStored(item, vid, fallback);
    return fallback;
}

template<class T>
void writeStored(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

// The mask written three ways, each a reader of another width understands.
void writeStoredMasks(BL5_Item item, std::uint64_t mask)
{
    if (mask == 0)
    {
        for (const std::uint16_t vid : {kVidMask16, kVidMask32, kVidMask64})
            BL5_deleteValue(item, vid);
        return;
    }
    // The narrower forms keep just the low bits: 0x100000002 is stored as 2, 2 and the full
    // number.
    writeStored(item, kVidMask16, static_cast<std::uint16_t>(mask));
    writeStored(item, kVidMask32, static_cast<std::uint32_t>(mask));
    writeStored(item, kVidMask64, mask);
}

} // namespace

void BitString::writeBrindle(BL5_Item item) const
{
    writeStored<std::uint8_t>(item, kVidMatchOnValue, m_matchOnValue);
    writeStoredMasks(item, m_mask);
    // New children are appended, so the old ones must go first or they would remain in front of
    // the new list.
    BL5_deleteItems(item, kTidBitString);
    if (m_items.size() > 0xFFFF)
        throw std::overflow_error("too many bit strings for a storage item");
    for (const Item& entry : m_items)
    {
        const BL5_Item child = Brindle5::Item::appendItem(item, kTidBitString);
        writeStored(child, kVidPriority, entry.priority);
        writeStored(child, kVidMask16, static_cast<std::uint16_t>(entry.mask));
        writeStored(child, kVidMask32, static_cast<std::uint32_t>(entry.mask));
        writeStored(child, kVidMask64, entry.mask);
        BL5_setUtf16(child, kVidText, Brindle5::toUtf16(entry.text).c_str());
    }
}

bool BitString::readBrindle(BL5_Item item)
{
    m_matchOnValue = readStoredOr<std::uint8_t>(item, kVidMatchOnValue, 0) != 0;
    std::uint16_t mask16 = 0;
    // Later reads override earlier ones, so the widest mask present wins. If none is present, the
    // current m_mask stays.
    std::uint64_t mask = readStored(item, kVidMask16, mask16) ? mask16 : m_mask;
    std::uint32_t mask32 = 0;
    if (readStored(item, kVidMask32, mask32))
        mask = mask32;
    readStored(item, kVidMask64, mask);
    m_mask = mask;
    const int count = BL5_getItemCount(item, kTidBitString);
    // Without children the old entries are kept, although the match mode and mask above have
    // already been taken over.
    if (count <= 0)
        return false;
    m_items.clear();
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item child = BL5_getItem(item, kTidBitString, i);
        Item entry;
        entry.priority = readStoredOr<std::uint16_t>(child, kVidPriority, 0);
        entry.mask = readStoredOr<std::uint64_t>(child, kVidMask64, 0);
        // For entries a zero counts like a missing value, and the next narrower width is tried.
        if (entry.mask == 0)
            entry.mask = readStoredOr<std::uint32_t>(child, kVidMask32, 0);
        if (entry.mask == 0)
            entry.mask = readStoredOr<std::uint16_t>(child, kVidMask16, 0);
        Brindle5::Item::readUtf16(child, kVidText, entry.text);
        m_items.push_back(entry);
    }
    sortItems();
    return true;
}

} // namespace ulvo
