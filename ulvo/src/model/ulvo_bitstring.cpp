#include "ulvo_bitstring.h"

#include "ulvo_archive.h"

#include <algorithm>
#include <limits>

namespace ulvo
{

void BitString::Item::serialize(Archive& archive)
{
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
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const Item& a, const Item& b) { return a.priority < b.priority; });
}

bool BitString::matches(std::uint64_t value, const Item& item) const
{
    return m_matchOnValue ? value == item.mask : (value & item.mask) == item.mask;
}

std::optional<String> BitString::find(std::uint64_t value) const
{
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
