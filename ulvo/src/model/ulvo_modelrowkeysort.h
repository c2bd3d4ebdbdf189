#pragma once
// Sorts a sorting view's rows by number keys read once per row. Each number becomes a 64-bit key
// whose unsigned order is the numbers' order (NaN after every number, -0 equal to 0), and the keys
// are radix-sorted, which is stable: rows of equal numbers keep the order they were given in.
// Everything is kept in blocks, so millions of rows need no single large allocation, and the
// blocks are kept from one sort to the next of the same size: a view sorting a million rows
// again reuses its memory instead of faulting in fresh pages.
#include "ulvo_modelrowmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{

class Variant;

class ModelRowKeySort
{
public:
    static constexpr std::size_t kDefaultBlockSize = 65536;

    // The block size must be a power of two (std::invalid_argument otherwise).
    explicit ModelRowKeySort(std::size_t blockSize = kDefaultBlockSize);
    ModelRowKeySort(const ModelRowKeySort&) = delete;
    ModelRowKeySort& operator=(const ModelRowKeySort&) = delete;
    ~ModelRowKeySort();

    // Forgets the keys of an earlier sort. Descending keys are stored reversed, so that the sort
    // itself is always ascending.
    void start(bool descending);
    // Appends the sort value of the next row, rows counting from 0. False, adding nothing, when
    // the value is no number or no key can order it with the numbers before: integers beyond 2^53
    // beside fractional numbers, or unsigned integers beyond the signed range.
    bool add(const Variant& value);
    // Orders the rows by their keys; rows of equal keys keep their order in `rows`, which holds
    // size() entries, each a row below size().
    void sort(const ModelRowMap& rows);

    std::size_t size() const { return m_count; }
    // After sort: the row at a place of the order, and whether the next place has an equal key.
    std::int32_t row(std::size_t position) const
    {
        return static_cast<std::int32_t>(m_entries[position] & kRowBits);
    }
    bool tiesWithNext(std::size_t position) const { return (m_entries[position] & kTiesWithNext) != 0; }

private:
    // 64-bit entries in blocks of a power-of-two size.
    class Blocks
    {
    public:
        explicit Blocks(unsigned shift) : m_shift(shift), m_mask((std::size_t{1} << shift) - 1) {}

        std::uint64_t& operator[](std::size_t i) { return m_blocks[i >> m_shift][i & m_mask]; }
        std::uint64_t operator[](std::size_t i) const { return m_blocks[i >> m_shift][i & m_mask]; }
        std::size_t capacity() const { return m_blocks.size() << m_shift; }

        // Room for at least `count` entries; new ones are left as they come.
        void reserve(std::size_t count);
        // Drops the blocks that `count` entries do not need.
        void shrink(std::size_t count);
        void swap(Blocks& other) noexcept { m_blocks.swap(other.m_blocks); }

    private:
        std::vector<std::unique_ptr<std::uint64_t[]>> m_blocks;
        unsigned m_shift;
        std::size_t m_mask;
    };

    // The key of a value, made as the keys before were made; false when there is none.
    bool keyOf(const Variant& value, std::uint64_t& key);
    bool integerKey(std::int64_t value, std::uint64_t& key) const;
    // Turns the integer keys added so far into real ones; false when one cannot be exact.
    bool integersToReals();
    void append(std::uint64_t key)
    {
        if (m_count == m_keyOfRow.capacity())
            m_keyOfRow.reserve(m_count + 1);
        key ^= m_flip;
        m_keyOfRow[m_count++] = key;
        m_least = key < m_least ? key : m_least;
        m_greatest = key > m_greatest ? key : m_greatest;
    }
    // Keys spanning 2^32 or more: sorts by their high halves, then each run of equal high halves
    // by the low halves.
    void sortWideKeys(const ModelRowMap& rows);
    // Stably sorts the entries [first, last) by their high halves, of which only the low
    // `keyBits` bits may differ.
    void sortRange(std::size_t first, std::size_t last, unsigned keyBits);
    void insertionSortRange(std::size_t first, std::size_t last);
    void radixSortRange(std::size_t first, std::size_t last, unsigned keyBits);
    // Marks each entry of [first, last) whose high half equals the next one's.
    void markTies(std::size_t first, std::size_t last);

    // Rows are below 2^31, which leaves the top bit of an entry's low half for the tie mark.
    static constexpr std::uint64_t kRowBits = 0x7FFFFFFF;
    static constexpr std::uint64_t kTiesWithNext = 0x80000000;

    // After a sort, each entry holds a key part in its high half, the row in its low half, and
    // whether the next entry's key is the same.
    Blocks m_entries;
    Blocks m_scratch;
    // Each row's key, as added; kept after the sort only for keys spanning 2^32 or more.
    Blocks m_keyOfRow;
    std::size_t m_count = 0;
    std::uint64_t m_flip = 0;
    std::uint64_t m_least = 0;
    std::uint64_t m_greatest = 0;
    bool m_reals = false;
};

} // namespace ulvo
