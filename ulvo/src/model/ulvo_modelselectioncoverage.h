#pragma once
// Counts of a selection's entries by cell, by row and by column, per node, so that whether an
// entry covers an index is answered in constant time instead of by a scan of the entries.
#include "ulvo_modelindex.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ulvo
{

class ModelSelectionCoverage
{
public:
    // Room for `cells` more entries on `rows` more rows of the null node, made before a range is added.
    void reserve(std::size_t cells, std::size_t rows);
    void insert(const ModelIndex& index);
    void erase(const ModelIndex& index);
    // Whether an entry with an identical node covers the index.
    bool coversSameNode(const ModelIndex& index) const;
    // Whether an entry with an identical node equals the index.
    bool holdsSameNode(const ModelIndex& index) const;
    // Entries whose node is counted; only they can match a different node that compares equal.
    std::size_t countedNodeEntries() const { return m_countedNodeEntries; }

private:
    // Open addressing over 64-bit keys whose high half picks a spot and whose low half is added
    // to it: the cells of one row lie side by side, so a range walks the table in order.
    class CountTable
    {
    public:
        std::uint32_t count(std::uint64_t key) const;
        void increment(std::uint64_t key);
        void decrement(std::uint64_t key);
        void reserve(std::size_t keys);

    private:
        struct Slot
        {
            std::uint64_t key;
            std::uint32_t count; // 0 = free
        };
        std::size_t home(std::uint64_t key) const;
        std::size_t find(std::uint64_t key) const;
        void eraseSlot(std::size_t slot);
        void rehash(std::size_t slots);

        std::vector<Slot> m_slots;
        std::size_t m_used = 0;
    };

    // The same for cells, which repeat only after bulk changes: a slot holds the key alone and
    // repeats are counted aside, so the largest table takes half the memory.
    class CellTable
    {
    public:
        std::uint32_t count(std::uint64_t key) const;
        void increment(std::uint64_t key);
        void decrement(std::uint64_t key);
        void reserve(std::size_t keys);

    private:
        std::size_t find(std::uint64_t key) const;
        void eraseSlot(std::size_t slot);
        void rehash(std::size_t slots);

        std::vector<std::uint64_t> m_slots;
        std::size_t m_used = 0;
        std::unordered_map<std::uint64_t, std::uint32_t> m_repeats;
    };

    struct NodeCounts
    {
        CellTable cells;
        CountTable rows;
        CountTable columns;
        std::size_t entries = 0;
    };

    const NodeCounts* countsOf(const void* node) const;
    NodeCounts& countsFor(const void* node);
    void adjust(const ModelIndex& index, bool add);

    std::unordered_map<const void*, NodeCounts> m_nodes;
    std::size_t m_countedNodeEntries = 0;
};

} // namespace ulvo
