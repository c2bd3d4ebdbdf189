#include "ulvo_modelrowindexes.h"

#include "ulvo_model.h"

namespace ulvo
{

ModelRowIndexes::ModelRowIndexes(const Model& source, std::size_t rows, int column)
{
    const std::size_t firstKept = firstRowWithOwnIndex(source, rows, column);
    for (std::size_t row = 0; row < rows && firstKept < rows; ++row)
        m_indexes.push_back(row < firstKept
                                ? ModelIndex(static_cast<int>(row), column)
                                : source.index(static_cast<int>(row), column, ModelIndex::invalid));
}

std::size_t ModelRowIndexes::firstRowWithOwnIndex(const Model& source, std::size_t rows, int column)
{
    for (std::size_t row = 0; row < rows; ++row)
    {
        // What == ModelIndex(row, column) tells, without a call per row.
        const ModelIndex index = source.index(static_cast<int>(row), column, ModelIndex::invalid);
        if (index.node() || index.row() != static_cast<int>(row) || index.column() != column)
            return row;
    }
    return rows;
}

} // namespace ulvo
