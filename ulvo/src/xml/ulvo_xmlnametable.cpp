/*
 * Gives equal names one shared XmlName whose address does not change while the arena keeps it.
 * intern tries a small cache of recent names first; lookUp then hashes the name and probes slot by
 * slot, and a free slot hands over to add, which may grow the table and start the lookup again.
 * Entries only point into the arena, so growth moves entries and no names.
 */
#include "ulvo_xmlnametable.h"

#include "ulvo_domarena.h"

#include <cstring>
#include <new>

namespace ulvo
{
namespace
{

// A power of two, and grow doubles it, so that the size minus one serves as the mask for slots.
constexpr std::size_t kFirstNameSlots = 256;

constexpr std::uint64_t kNameHashFactor = 0x9E3779B97F4A7C15u;

std::uint64_t loadNameWord(const char8_t* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    return word;
}

std::uint32_t loadNameHalfWord(const char8_t* bytes)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, 4);
    return word;
}

std::uint64_t mixNameWord(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * kNameHashFactor;
    return hash ^ (hash >> 29);
}

// Names are short: they are hashed a word at a time, the last word overlapping the one before.
std::uint32_t hashXmlName(const char8_t* name, std::size_t length)
{
    std::uint64_t hash = length * kNameHashFactor;
    if (length >= 8)
    {
        for (std::size_t i = 0; i + 8 < length; i += 8)
            hash = mixNameWord(hash, loadNameWord(name + i));
        // A name of 8 bytes skips the loop and is covered by this load alone; one of 11 loads
        // bytes 0 to 7, then 3 to 10.
        hash = mixNameWord(hash, loadNameWord(name + length - 8));
    }
    else if (length >= 4)
        hash = mixNameWord(hash, (std::uint64_t(loadNameHalfWord(name)) << 32) |
                                     loadNameHalfWord(name + length - 4));
    else
        hash = mixNameWord(hash, name[0] | (name[length / 2] << 8) | (name[length - 1] << 16));
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

} // namespace

XmlNameTable::XmlNameTable(DomArena& arena) : m_arena(&arena), m_entries(kFirstNameSlots) {}

XmlName& XmlNameTable::intern(const char8_t* name, std::size_t length)
{
    // Documents repeat a few names: one found recently is checked before any hashing.
    XmlName*& recent = m_recent[(length * 7 + name[0] + name[length - 1]) % m_recent.size()];
    // A name not packed as its UTF-8 bytes fails this test and goes through lookUp, which compares
    // with the entry's own copy.
    if (recent != nullptr && recent->is(name, length))
        return *recent;
    XmlName& found = lookUp(name, length);
    recent = &found;
    return found;
}

XmlName& XmlNameTable::lookUp(const char8_t* name, std::size_t length)
{
    const std::uint32_t hash = hashXmlName(name, length);
    const std::size_t mask = m_entries.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        Entry& entry = m_entries[slot];
        if (entry.bytes == nullptr)
            return add(slot, name, length, hash);
        if (entry.hash == hash && entry.length == length && sameXmlNameBytes(entry.bytes, name, length))
            return *entry.name;
    }
}

XmlName& XmlNameTable::add(std::size_t slot, const char8_t* name, std::size_t length, std::uint32_t hash)
{
    // At most half full, so that probes stay short.
    if (2 * (m_used + 1) > m_entries.size())
    {
        // Growing moves the entries, so the slot found before no longer holds good and the probe
        // is run again. With 256 slots the 129th name gets here, 2 * 129 being over 256.
        grow();
        return lookUp(name, length);
    }
    ++m_used;
    Entry& entry = m_entries[slot];
    auto* added = ::new (m_arena->allocate(sizeof(XmlName), alignof(XmlName))) XmlName;
    added->packed = m_arena->packUtf8(name, length);
    const DomPackedText* packed = &added->packed;
    entry.name = added;
    entry.length = length;
    entry.hash = hash;
    added->packedAsBytes = packed->width() == 1 && packed->length == length;
    if (added->packedAsBytes)
        entry.bytes = static_cast<const char8_t*>(packed->data);
    else
    {
        auto* bytes = static_cast<char8_t*>(m_arena->allocate(length, 1));
        std::memcpy(bytes, name, length);
        entry.bytes = bytes;
    }
    return *added;
}

void XmlNameTable::grow()
{
    std::vector<Entry> old(m_entries.size() * 2);
    old.swap(m_entries);
    const std::size_t mask = m_entries.size() - 1;
    for (const Entry& entry : old)
    {
        if (entry.bytes == nullptr)
            continue;
        // The old entries are distinct names, so the first free slot will do without comparing
        // bytes, and the stored hash spares computing it again.
        std::size_t slot = entry.hash & mask;
        while (m_entries[slot].bytes != nullptr)
            slot = (slot + 1) & mask;
        m_entries[slot] = entry;
    }
}

} // namespace ulvo
