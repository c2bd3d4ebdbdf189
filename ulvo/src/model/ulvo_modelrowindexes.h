#pragma once
// The indexes a source model gives for its top-level rows in one column, asked once per row
// before sorting so that comparisons need not ask again. Most sources give indexes without a
// node, which equal plain (row, column) pairs: then nothing is kept.
#include "ulvo_modelindex.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace ulvo
{

class ModelRowIndexes
{
public:
    // Asks `source` for index(row, column) under the invalid parent for rows 0 to rows - 1.
    ModelRowIndexes(const Model& source, std::size_t rows, int column);

    // Every index was ModelIndex(row, column): callers may make them themselves.
    bool plain() const { return m_indexes.empty(); }
    // The source's index of a row below the count given at construction; only when not plain.
    const ModelIndex& operator[](std::int32_t row) const { return m_indexes[static_cast<std::size_t>(row)]; }

private:
    // The first row whose index is not the plain (row, column); `rows` when there is none.
    static std::size_t firstRowWithOwnIndex(const Model& source, std::size_t rows, int column);

    // Segmented: millions of rows need no single large allocation.
    std::deque<ModelIndex> m_indexes;
};

} // namespace ulvo
