#pragma once
// The element and attribute names of one reading, each packed once into the reader's arena however
// often it recurs: an open-addressing table keyed by the names' UTF-8 bytes.
#include "ulvo_domvalue.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ulvo
{

class DomArena;

class XmlNameTable
{
public:
    struct Entry
    {
        const char8_t* bytes = nullptr;
        std::size_t length = 0;
        std::uint32_t hash = 0;
        const DomPackedText* packed = nullptr;
        // The element whose attributes last took the name (0: none), and its place among them.
        std::uint64_t owner = 0;
        std::size_t index = 0;
    };

    explicit XmlNameTable(DomArena& arena);

    // The entry of the name (not empty), added when new; valid until the next call.
    Entry& intern(const char8_t* name, std::size_t length);

private:
    Entry& add(std::size_t slot, const char8_t* name, std::size_t length, std::uint32_t hash);
    void grow();

    DomArena* m_arena;
    std::vector<Entry> m_entries;
    std::size_t m_used = 0;
};

} // namespace ulvo
