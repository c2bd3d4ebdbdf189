#pragma once
// Counts of a selection's entries by cell, by row, by column and by node, so that whether an
// entry covers an index is answered in constant time instead of by a scan of the entries.
#include "ulvo_modelindex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ulvo
{

class ModelSelectionCoverage
{
public:
    void insert(const ModelIndex& index);
    void erase(const ModelIndex& index);
    void clear();
    // Whether an entry with an identical node covers the index.
    bool coversSameNode(const ModelIndex& index) const;
    // Whether an entry with an identical node equals the index.
    bool holdsSameNode(const ModelIndex& index) const;
    // Entries whose node is counted; only they can match a different node that compares equal.
    std::size_t countedNodeEntries() const { return m_countedNodeEntries; }

private:
    enum class KeyKind : std::int32_t
    {
        Cell,
        Row,
        Column,
        Node,
    };
    struct Key
    {
        std::int32_t row;
        std::int32_t column;
        const void* node;
        KeyKind kind;
        bool operator==(const Key&) const = default;
    };
    struct Slot
    {
        Key key;
        std::uint32_t count; // 0 = free
    };

    static Key cellKey(int row, int column, const void* node) { return {row, column, node, KeyKind::Cell}; }
    static Key rowKey(int row, const void* node) { return {row, 0, node, KeyKind::Row}; }
    static Key columnKey(int column, const void* node) { return {0, column, node, KeyKind::Column}; }
    static Key nodeKey(const void* node) { return {0, 0, node, KeyKind::Node}; }
    static std::size_t hashOf(const Key& key);

    std::uint32_t countOf(const Key& key) const;
    void increment(const Key& key);
    void decrement(const Key& key);
    std::size_t findSlot(const Key& key) const;
    void eraseSlot(std::size_t slot);
    void grow();
    void adjust(const ModelIndex& index, bool add);

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    std::size_t m_countedNodeEntries = 0;
};

} // namespace ulvo
