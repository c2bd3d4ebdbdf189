#include "table_metaselection.h"

#include "ulvo_archive.h"
#include "ulvo_model.h"
#include "ulvo_storageerror.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

// 2^-52 stands for no soft edge.
constexpr double kNoSpread = 1.0 / 4503599627370496.0;

// Sets the ends of a selection without adding them as entries.
struct SelectionEnds : ulvo::Model
{
    static void set(ulvo::ModelSelection& selection, const ulvo::ModelIndex& current,
                    const ulvo::ModelIndex& anchor)
    {
        setSelectionEnds(selection, current, anchor);
    }
};

bool isOrdinaryCell(const ulvo::ModelIndex& index)
{
    return index.row() >= 0 && index.column() >= 0;
}

ulvo::ModelIndex shiftedIndex(const ulvo::ModelIndex& index, int dx, int dy)
{
    return index.isValid() ? ulvo::ModelIndex(index.row() + dy, index.column() + dx) : index;
}

int edgePosition(int step, int count, int keep)
{
    if (step < 0)
        return 0;
    if (step > 0)
        return count - 1;
    return keep;
}

// Distance to the nearest marked position along one line, for a kernel falling with distance.
void nearestDistances(const std::vector<char>& marked, std::vector<int>& distance)
{
    const int n = static_cast<int>(marked.size());
    const int far = std::numeric_limits<int>::max() / 2;
    distance.assign(marked.size(), far);
    int last = -far;
    for (int i = 0; i < n; ++i)
    {
        if (marked[i])
            last = i;
        distance[i] = i - last;
    }
    last = 2 * far;
    for (int i = n - 1; i >= 0; --i)
    {
        if (marked[i])
            last = i;
        distance[i] = std::min(distance[i], last - i);
    }
}

} // namespace

MetaSelection::MetaSelection() : m_spread(kNoSpread), m_reciprocal(1.0 / kNoSpread) {}

void MetaSelection::resize(unsigned columns, unsigned rows)
{
    m_columns = columns;
    m_rows = rows;
    m_weights.assign(static_cast<std::size_t>(columns) * rows, 0.0f);
    m_cells.clear();
    if (m_cursor.isValid())
        clampCursor();
}

void MetaSelection::clear()
{
    m_cells.clear();
    std::fill(m_weights.begin(), m_weights.end(), 0.0f);
    m_cursor = ulvo::ModelIndex();
}

void MetaSelection::setCells(const ulvo::ModelSelection& cells)
{
    clear();
    m_cells = cells;
}

bool MetaSelection::hasSpread() const
{
    return m_spread > kNoSpread;
}

double MetaSelection::spread() const
{
    return hasSpread() ? m_spread : 0.0;
}

void MetaSelection::storeSpread(double spread)
{
    m_spread = spread > 0.0 ? spread : kNoSpread;
    m_reciprocal = 1.0 / m_spread;
    m_norm = 1.0;
}

void MetaSelection::setSpread(double spread)
{
    if (spread == this->spread() || (spread <= 0.0 && !hasSpread()))
        return;
    storeSpread(spread);
    recomputeWeights();
}

float MetaSelection::weight(int row, int column) const
{
    if (row < 0 || column < 0 || static_cast<unsigned>(row) >= m_rows ||
        static_cast<unsigned>(column) >= m_columns)
        return 0.0f;
    return m_weights[static_cast<std::size_t>(row) * m_columns + static_cast<std::size_t>(column)];
}

void MetaSelection::recomputeWeights()
{
    std::fill(m_weights.begin(), m_weights.end(), 0.0f);
    std::vector<int> rowsOfCells;
    std::vector<int> columnsOfCells;
    for (const ulvo::ModelIndex& cell : m_cells)
    {
        // A cell outside the weights ends the computation, as an out-of-range position does.
        if (!isOrdinaryCell(cell) || static_cast<unsigned>(cell.row()) >= m_rows ||
            static_cast<unsigned>(cell.column()) >= m_columns)
            break;
        m_weights[static_cast<std::size_t>(cell.row()) * m_columns +
                  static_cast<std::size_t>(cell.column())] = 1.0f;
        rowsOfCells.push_back(cell.row());
        columnsOfCells.push_back(cell.column());
    }
    if (hasSpread() && m_rows > 0 && !rowsOfCells.empty())
        spreadAround(rowsOfCells, columnsOfCells);
}

// The weight of a cell is the largest g(dx) g(dy) over the selected cells. g falls with |d|, so
// within one selected row the nearest selected column gives the row's largest term, and within a
// run of rows selected alike the nearest row of the run does; cells further than 6 spreads from
// every selected cell get weights an edit would skip anyway.
void MetaSelection::spreadAround(const std::vector<int>& rowsOfCells, const std::vector<int>& columnsOfCells)
{
    const int reach = static_cast<int>(std::floor(6.0 * m_spread));
    std::vector<double> kernel(static_cast<std::size_t>(reach) + 1);
    for (int d = 0; d <= reach; ++d)
    {
        const double x = d * m_reciprocal;
        kernel[static_cast<std::size_t>(d)] = std::exp(-x * x / 2.0) * m_norm;
    }
    std::vector<std::vector<char>> marks(m_rows);
    for (std::size_t i = 0; i < rowsOfCells.size(); ++i)
    {
        std::vector<char>& line = marks[static_cast<std::size_t>(rowsOfCells[i])];
        if (line.empty())
            line.assign(m_columns, 0);
        line[static_cast<std::size_t>(columnsOfCells[i])] = 1;
    }
    std::vector<int> distance;
    const int rows = static_cast<int>(m_rows);
    const int columns = static_cast<int>(m_columns);
    for (int first = 0; first < rows;)
    {
        const std::vector<char>& line = marks[static_cast<std::size_t>(first)];
        int last = first;
        while (last + 1 < rows && marks[static_cast<std::size_t>(last + 1)] == line)
            ++last;
        const int next = last + 1;
        if (line.empty())
        {
            first = next;
            continue;
        }
        nearestDistances(line, distance);
        const auto marked = std::find(line.begin(), line.end(), 1) - line.begin();
        const auto lastMarked = line.rend() - std::find(line.rbegin(), line.rend(), 1) - 1;
        const int left = std::max(0, static_cast<int>(marked) - reach);
        const int right = std::min(columns - 1, static_cast<int>(lastMarked) + reach);
        for (int target = std::max(0, first - reach); target <= std::min(rows - 1, last + reach); ++target)
        {
            const int dy = target < first ? first - target : target > last ? target - last : 0;
            const double gy = kernel[static_cast<std::size_t>(dy)];
            float* weights = m_weights.data() + static_cast<std::size_t>(target) * m_columns;
            for (int c = left; c <= right; ++c)
            {
                const int dx = distance[static_cast<std::size_t>(c)];
                if (dx > reach)
                    continue;
                const double g = std::clamp(kernel[static_cast<std::size_t>(dx)] * gy, 0.0, 1.0);
                weights[c] = std::max(weights[c], static_cast<float>(g));
            }
        }
        first = next;
    }
}

bool MetaSelection::contains(const ulvo::ModelIndex& index) const
{
    return index.row() >= 0 && static_cast<unsigned>(index.row()) < m_rows && index.column() >= 0 &&
           static_cast<unsigned>(index.column()) < m_columns;
}

void MetaSelection::clampCursor()
{
    const int row = std::min(m_cursor.row(), static_cast<int>(m_rows) - 1);
    const int column = std::min(m_cursor.column(), static_cast<int>(m_columns) - 1);
    m_cursor = ulvo::ModelIndex(row, column);
}

void MetaSelection::setCursor(const ulvo::ModelIndex& index)
{
    m_cursor = index;
    clampCursor();
}

void MetaSelection::collapseToCurrent()
{
    const ulvo::ModelIndex target = m_cursor.isValid() ? m_cursor : m_cells.current();
    if (!target.isValid())
    {
        clear();
        return;
    }
    m_cells.clear();
    m_cells.setCurrent(target);
    m_cursor = target;
    recomputeWeights();
}

bool MetaSelection::moveSelection(int dx, int dy)
{
    ulvo::ModelSelection moved;
    for (const ulvo::ModelIndex& cell : m_cells)
    {
        const ulvo::ModelIndex target = shiftedIndex(cell, dx, dy);
        if (!isOrdinaryCell(cell) || !contains(target))
            return false;
        moved.add(target);
    }
    SelectionEnds::set(moved, shiftedIndex(m_cells.current(), dx, dy),
                       shiftedIndex(m_cells.anchor(), dx, dy));
    m_cells.swap(moved);
    if (m_cursor.isValid())
        setCursor(shiftedIndex(m_cursor, dx, dy));
    recomputeWeights();
    return true;
}

void MetaSelection::selectBlock(const ulvo::ModelIndex& anchor, const ulvo::ModelIndex& current)
{
    m_cells.clear();
    m_cells.selectRange(anchor, current);
    m_cursor = current;
    recomputeWeights();
}

bool MetaSelection::moveCurrent(int dx, int dy)
{
    const ulvo::ModelIndex& current = m_cells.current();
    if (!isOrdinaryCell(current) || m_rows == 0 || m_columns == 0)
        return false;
    const ulvo::ModelIndex target(std::clamp(current.row() + dy, 0, static_cast<int>(m_rows) - 1),
                                  std::clamp(current.column() + dx, 0, static_cast<int>(m_columns) - 1));
    if (target == current)
        return false;
    const ulvo::ModelIndex anchor = m_cells.anchor().isValid() ? m_cells.anchor() : target;
    selectBlock(anchor, target);
    return true;
}

bool MetaSelection::selectEdge(int dx, int dy)
{
    const ulvo::ModelIndex& anchor = m_cells.anchor();
    const ulvo::ModelIndex edge(edgePosition(dy, static_cast<int>(m_rows), anchor.row()),
                                edgePosition(dx, static_cast<int>(m_columns), anchor.column()));
    selectBlock(edge, edge);
    return true;
}

bool MetaSelection::extendToEdge(int dx, int dy)
{
    const ulvo::ModelIndex& current = m_cells.current();
    const ulvo::ModelIndex edge(edgePosition(dy, static_cast<int>(m_rows), current.row()),
                                edgePosition(dx, static_cast<int>(m_columns), current.column()));
    const ulvo::ModelIndex anchor = m_cells.anchor().isValid() ? m_cells.anchor() : edge;
    selectBlock(anchor, edge);
    return true;
}

void MetaSelection::serialize(ulvo::Archive& archive)
{
    archive.value(m_columns);
    archive.value(m_rows);
    double spread = this->spread();
    archive.value(spread);
    if (archive.isLoading())
        storeSpread(spread);
    archive.serializeSequence(m_weights);
    m_cells.serialize(archive);
    if (archive.isLoading() && m_weights.size() != static_cast<std::size_t>(m_columns) * m_rows)
        throw ulvo::ArchiveReadFailException();
}
