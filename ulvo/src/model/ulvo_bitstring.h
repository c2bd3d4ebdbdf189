#pragma once
// A table that names an integer value (a status word) by bit masks: the first item, in priority
// order, whose mask matches the value gives the text.
#include "ulvo_string.h"

#include "brindle5/brindle5.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ulvo
{

class Archive;

class BitString
{
public:
    struct Item
    {
        std::uint16_t priority = 0;
        std::uint64_t mask = 0;
        String text;

        void serialize(Archive& archive);
    };

    const std::vector<Item>& items() const { return m_items; }
    std::vector<Item>& items() { return m_items; }
    bool matchOnValue() const { return m_matchOnValue; }
    void setMatchOnValue(bool matchOnValue) { m_matchOnValue = matchOnValue; }
    std::uint64_t mask() const { return m_mask; }
    void setMask(std::uint64_t mask) { m_mask = mask; }

    void append(const Item& item) { m_items.push_back(item); }
    // Truncates, or appends default items.
    void resize(std::size_t count) { m_items.resize(count); }
    // Rebuilds the priority-ordered copy that lookups use.
    void sortItems();

    std::optional<String> find(std::uint64_t value) const;
    // The text of the value, or false with an empty text.
    bool text(std::uint64_t value, String& out) const;
    // The item's own test, without the table's mask.
    bool matches(std::uint64_t value, const Item& item) const;
    void serialize(Archive& archive);
    // The storage-item form: the match flag, the table mask three ways (16, 32 and 64 bits) and
    // one child per item. Throws std::overflow_error past 65,535 items.
    void writeBrindle(BL5_Item item) const;
    // False without item children; the flag and the mask are taken all the same.
    bool readBrindle(BL5_Item item);

private:
    std::vector<Item> m_items;
    std::vector<Item> m_sorted;
    bool m_matchOnValue = false;
    std::uint64_t m_mask = 0;
};

} // namespace ulvo
