#pragma once
// The element and attribute names of one reading, each packed once into the reader's arena however
// often it recurs: an open-addressing table keyed by the names' UTF-8 bytes.
#include "ulvo_domvalue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ulvo
{

class DomArena;

// Names are short: compared a word at a time, the last word overlapping the one before.
inline bool sameXmlNameBytes(const char8_t* a, const char8_t* b, std::size_t length)
{
    const auto word = [](const char8_t* bytes)
    {
        std::uint64_t value = 0;
        std::memcpy(&value, bytes, 8);
        return value;
    };
    const auto halfWord = [](const char8_t* bytes)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, 4);
        return value;
    };
    if (length >= 8)
    {
        for (std::size_t i = 0; i + 8 < length; i += 8)
        {
            if (word(a + i) != word(b + i))
                return false;
        }
        return word(a + length - 8) == word(b + length - 8);
    }
    if (length >= 4)
        return halfWord(a) == halfWord(b) && halfWord(a + length - 4) == halfWord(b + length - 4);
    for (std::size_t i = 0; i < length; ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// A name as the reader keeps it, in its arena.
struct XmlName
{
    // First: nodes point at it, and the name is found again from there.
    DomPackedText packed;
    // The element whose attributes last took the name (0: none), and its place among them.
    std::uint64_t owner = 0;
    std::size_t index = 0;
    // The attributes the last element of this name had, as the reader stored them.
    const void* attributes = nullptr;
    // Packed as its UTF-8 bytes: the name is ASCII. A name of one-byte characters beyond ASCII
    // could otherwise pass for another one's UTF-8 bytes.
    bool packedAsBytes = false;

    static XmlName& of(const DomPackedText* packed)
    {
        return *reinterpret_cast<XmlName*>(const_cast<DomPackedText*>(packed));
    }
    // Whether these are the name's UTF-8 bytes.
    bool is(const char8_t* name, std::size_t length) const
    {
        return packedAsBytes && packed.length == length &&
               sameXmlNameBytes(static_cast<const char8_t*>(packed.data), name, length);
    }
};

class XmlNameTable
{
public:
    explicit XmlNameTable(DomArena& arena);

    // The name (not empty), added when new.
    XmlName& intern(const char8_t* name, std::size_t length);

private:
    struct Entry
    {
        const char8_t* bytes = nullptr;
        std::size_t length = 0;
        std::uint32_t hash = 0;
        XmlName* name = nullptr;
    };

    XmlName& lookUp(const char8_t* name, std::size_t length);
    XmlName& add(std::size_t slot, const char8_t* name, std::size_t length, std::uint32_t hash);
    void grow();

    DomArena* m_arena;
    std::vector<Entry> m_entries;
    std::size_t m_used = 0;
    std::array<XmlName*, 32> m_recent{};
};

} // namespace ulvo
