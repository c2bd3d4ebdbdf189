#pragma once
// A stable sort of a row map that needs no large buffer: short runs are sorted in place, then
// merged into a second segmented map and back.
#include "ulvo_modelrowmap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace ulvo
{

namespace rowsort
{

// Reads or writes a row map position by position, walking one block with a plain pointer.
class RowMapCursor
{
public:
    RowMapCursor(ModelRowMap& map, std::size_t position) : m_map(map) { seek(position); }

    std::int32_t value() const { return *m_entry; }
    void put(std::int32_t value)
    {
        *m_entry = value;
        advance();
    }
    void advance()
    {
        ++m_position;
        if (++m_entry == m_blockEnd && m_position < m_map.capacity())
            seek(m_position);
    }

private:
    void seek(std::size_t position)
    {
        m_position = position;
        const std::size_t size = m_map.blockSize();
        if (position >= m_map.capacity())
        {
            m_entry = m_blockEnd = nullptr;
            return;
        }
        std::int32_t* block = m_map.block(position / size);
        m_entry = block + position % size;
        m_blockEnd = block + size;
    }

    ModelRowMap& m_map;
    std::size_t m_position = 0;
    std::int32_t* m_entry = nullptr;
    std::int32_t* m_blockEnd = nullptr;
};

// Merges the sorted runs [first, middle) and [middle, last) of `from` into the same positions
// of `to`; equal entries keep the left run first.
template<class Less>
void mergeRowRuns(ModelRowMap& from, ModelRowMap& to, std::size_t first, std::size_t middle, std::size_t last,
                  Less& less)
{
    RowMapCursor left(from, first);
    RowMapCursor right(from, middle);
    RowMapCursor out(to, first);
    std::size_t leftRest = middle - first;
    std::size_t rightRest = last - middle;
    while (leftRest > 0 && rightRest > 0)
    {
        if (less(right.value(), left.value()))
        {
            out.put(right.value());
            right.advance();
            --rightRest;
        }
        else
        {
            out.put(left.value());
            left.advance();
            --leftRest;
        }
    }
    for (; leftRest > 0; --leftRest, left.advance())
        out.put(left.value());
    for (; rightRest > 0; --rightRest, right.advance())
        out.put(right.value());
}

} // namespace rowsort

// Sorts the entries of `rows` stably by `less` (called with two entries). Short runs are sorted
// first, each while its entries are still in cache, then merged run by run.
template<class Less>
void stableSortRowMap(ModelRowMap& rows, Less less)
{
    constexpr std::size_t kRunLength = 16384;
    const std::size_t count = rows.size();
    if (count < 2)
        return;
    const std::size_t blockSize = rows.blockSize();
    const std::size_t run = std::min(blockSize, kRunLength);
    for (std::size_t first = 0; first < count; first += run)
    {
        std::int32_t* entries = rows.block(first / blockSize) + first % blockSize;
        std::stable_sort(entries, entries + std::min(run, count - first), less);
    }
    if (count <= run)
        return;
    ModelRowMap scratch(blockSize);
    scratch.resize(count);
    ModelRowMap* from = &rows;
    ModelRowMap* to = &scratch;
    for (std::size_t width = run; width < count; width *= 2)
    {
        for (std::size_t first = 0; first < count; first += 2 * width)
        {
            const std::size_t middle = std::min(first + width, count);
            const std::size_t last = std::min(first + 2 * width, count);
            rowsort::mergeRowRuns(*from, *to, first, middle, last, less);
        }
        std::swap(from, to);
    }
    // Copied back rather than swapped: the map keeps the blocks it has.
    if (from != &rows)
        for (std::size_t first = 0; first < count; first += blockSize)
            std::copy_n(scratch.block(first / blockSize), std::min(blockSize, count - first),
                        rows.block(first / blockSize));
}

// Orders `rows` by the texts `foldedTextOf` gives for each entry (folded once per row, not per
// comparison), ascending or descending, keeping equal texts in their order.
template<class FoldedTextOf>
void sortRowMapByFoldedTexts(ModelRowMap& rows, bool descending, FoldedTextOf foldedTextOf)
{
    std::deque<std::wstring> texts;
    for (const ModelRowMap::value_type row : rows)
        texts.push_back(foldedTextOf(row));
    const auto textAt = [&texts](ModelRowMap::value_type position) -> const std::wstring&
    { return texts[static_cast<std::size_t>(position)]; };
    ModelRowMap order(rows.blockSize());
    order.resize(rows.size());
    for (std::size_t position = 0; position < order.size(); ++position)
        order[position] = static_cast<ModelRowMap::value_type>(position);
    if (descending)
        stableSortRowMap(order, [&textAt](auto a, auto b) { return textAt(b) < textAt(a); });
    else
        stableSortRowMap(order, [&textAt](auto a, auto b) { return textAt(a) < textAt(b); });
    for (std::size_t position = 0; position < order.size(); ++position)
        order[position] = rows[static_cast<std::size_t>(order[position])];
    rows.swap(order);
}

} // namespace ulvo
