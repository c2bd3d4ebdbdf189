/*
 * Fills the unselected cells of a table from the selected ones, by nearest cell, inverse distance
 * or linear interpolation across columns. Each fill() first gathers the known cells with
 * collectKnownPoints() and returns without a change if there are none. It then hands
 * fillUnknownCells() a function that works out one cell, and that loop skips the selected cells
 * and writes the rest. In the points x is the column and y the row.
 */
#include "table_fill.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace
{

constexpr int kFillFlags = 3;
// Inverse distance weights are tabled for tables up to this many cells; larger ones use pow
// directly.
constexpr long long kMaxWeightTable = 1 << 22;

} // namespace

std::vector<KnownPoint> collectKnownPoints(IMetaModel& model, const ulvo::ModelSelection& known)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    std::vector<KnownPoint> points;
    // Maps a cell to its place in the list. A cell selected twice keeps its first place and takes
    // the value read last, so the points stay distinct and in selection order, on which ties in
    // the fill methods depend.
    std::map<std::pair<int, int>, std::size_t> seen;
    for (const ulvo::ModelIndex& cell : known)
    {
        // Whole rows and columns stay untouched but give no point.
        if (cell.row() < 0 || cell.column() < 0 || cell.row() >= rows || cell.column() >= columns)
            continue;
        const double z = model.realValue(cell, nullptr).toDouble();
        const auto [at, added] = seen.emplace(std::make_pair(cell.column(), cell.row()), points.size());
        if (added)
            points.push_back({static_cast<double>(cell.column()), static_cast<double>(cell.row()), z});
        else
            points[at->second].z = z;
    }
    return points;
}

namespace
{

// Which cells the selection covers, column by column: asked once per cell of the table.
std::vector<char> knownMask(const ulvo::ModelSelection& known, int rows, int columns)
{
    const std::size_t height = static_cast<std::size_t>(rows);
    std::vector<char> mask(height * static_cast<std::size_t>(columns), 0);
    for (const ulvo::ModelIndex& entry : known)
    {
        const int row = entry.row();
        const int column = entry.column();
        // -1 stands for every row or every column.
        if (row >= rows || column >= columns || row < -1 || column < -1)
            continue;
        // An entry with row 3 and column -1 marks row 3 in each column, and one with -1 in both
        // marks the whole table.
        for (int c = column == -1 ? 0 : column; c <= (column == -1 ? columns - 1 : column); ++c)
            for (int r = row == -1 ? 0 : row; r <= (row == -1 ? rows - 1 : row); ++r)
                mask[static_cast<std::size_t>(c) * height + static_cast<std::size_t>(r)] = 1;
    }
    return mask;
}

} // namespace

void fillUnknownCells(IMetaModel& model, const ulvo::ModelSelection& known,
                      const std::function<bool(int column, int row, double& value)>& value)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    const std::vector<char> mask = knownMask(known, rows, columns);
    // Lives until the function returns, so all the writes below fall within its lifetime.
    MetaModelUpdate update(model);
    for (int c = 0; c < columns; ++c)
    {
        for (int r = 0; r < rows; ++r)
        {
            double v = 0.0;
            // The mask is tested first, so the function is never called for a selected cell.
            // idwByRows() relies on this, as its means at known positions leave out the cell's own
            // value.
            if (mask[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                     static_cast<std::size_t>(r)] ||
                !value(c, r, v))
                continue;
            model.setRealValue(ulvocom::Var::fromDouble(v), ulvo::ModelIndex(r, c), kFillFlags);
        }
    }
}

ulvo::String NearestFill::name() const
{
    return ulvo::translate(L"Nearest");
}

void NearestFill::fill(IMetaModel& model, const ulvo::ModelSelection& known)
{
    const std::vector<KnownPoint> points = collectKnownPoints(model, known);
    if (points.empty())
        return;
    fillUnknownCells(model, known,
                     [&points](int c, int r, double& v)
                     {
                         // Starting at infinity lets the first point set v. Squared distances
                         // order the points as real ones do, so no root is needed.
                         double best = std::numeric_limits<double>::infinity();
                         for (const KnownPoint& point : points)
                         {
                             const double dx = point.x - c;
                             const double dy = point.y - r;
                             const double d2 = dx * dx + dy * dy;
                             // Only a strictly nearer cell wins: ties go to the one selected first.
                             if (d2 < best)
                             {
                                 best = d2;
                                 v = point.z;
                             }
                         }
                         return true;
                     });
}

ulvo::String IdwFill::name() const
{
    return ulvo::translate(L"Inverse Distance Weighting");
}

namespace
{

// With power 2 an offset of (3, 4) weighs 1 / 25 = 0.04. Both offsets must not be 0 together,
// which for a positive power would divide by zero; the callers treat that case themselves.
double idwWeight(long long dx, long long dy, double power)
{
    return 1.0 / std::pow(std::sqrt(static_cast<double>(dx * dx + dy * dy)), power);
}

// Row by row: a known cell adds to a whole target row with one row of the kernel, mirrored so
// that it runs forward over contiguous memory from the cell's column. Answers the weighted means
// column by column; the known cells' own positions are never asked for.
std::vector<double> idwByRows(const std::vector<KnownPoint>& points, int rows, int columns, double power)
{
    const std::size_t width = static_cast<std::size_t>(columns);
    // A kernel row holds the weights for column offsets from -(width - 1) to width - 1, with
    // offset 0 in the middle.
    const std::size_t span = 2 * width - 1;
    std::vector<double> kernel(static_cast<std::size_t>(rows) * span);
    for (int dy = 0; dy < rows; ++dy)
    {
        double* centre = kernel.data() + static_cast<std::size_t>(dy) * span + (width - 1);
        // Weights depend on distance only, so one calculation serves both sides. Offset (0, 0)
        // gets 0 instead of an infinite weight.
        for (int dx = 0; dx < columns; ++dx)
            centre[dx] = centre[-dx] = dx == 0 && dy == 0 ? 0.0 : idwWeight(dx, dy, power);
    }
    std::vector<double> means(static_cast<std::size_t>(rows) * width);
    std::vector<const double*> lines(points.size());
    // Sums of a few columns at a time stay in registers, two to a register, over all known cells.
    using Pair = double __attribute__((vector_size(16)));
    constexpr std::size_t kTile = 8;
    for (int r = 0; r < rows; ++r)
    {
        for (std::size_t p = 0; p < points.size(); ++p)
        {
            const std::size_t dy = static_cast<std::size_t>(std::abs(static_cast<int>(points[p].y) - r));
            // Shifts the row so that lines[p][c] is the weight at offset c - x. With width 5 and a
            // point in column 3 the line starts at index 1, so c = 3 lands on the middle, index 4;
            // columns 0 to 4 use indices 1 to 5 and stay inside the row.
            lines[p] = kernel.data() + dy * span + (width - 1 - static_cast<std::size_t>(points[p].x));
        }
        std::size_t c0 = 0;
        for (; c0 + kTile <= width; c0 += kTile)
        {
            Pair sum[kTile / 2] = {};
            Pair weightSum[kTile / 2] = {};
            for (std::size_t p = 0; p < points.size(); ++p)
            {
                const double* line = lines[p] + c0;
                const Pair z = {points[p].z, points[p].z};
                for (std::size_t k = 0; k < kTile / 2; ++k)
                {
                    Pair weight;
                    // Copied because the line may start at an odd index, where a Pair could not be
                    // read directly for lack of alignment.
                    std::memcpy(&weight, line + 2 * k, sizeof weight);
                    sum[k] += weight * z;
                    weightSum[k] += weight;
                }
            }
            for (std::size_t k = 0; k < kTile; ++k)
                means[(c0 + k) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r)] =
                    sum[k / 2][k % 2] / weightSum[k / 2][k % 2];
        }
        // Takes the columns left over from the tiles: of 19 columns the tiles cover 16 and this
        // loop the last 3. Tables narrower than 8 columns are done here entirely.
        for (; c0 < width; ++c0)
        {
            double sum = 0.0;
            double weightSum = 0.0;
            for (std::size_t p = 0; p < points.size(); ++p)
            {
                sum += lines[p][c0] * points[p].z;
                weightSum += lines[p][c0];
            }
            means[c0 * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r)] = sum / weightSum;
        }
    }
    return means;
}

} // namespace

void IdwFill::fill(IMetaModel& model, const ulvo::ModelSelection& known)
{
    const std::vector<KnownPoint> points = collectKnownPoints(model, known);
    // Past this point the table has at least one row and one column, so 2 * width - 1 in
    // idwByRows() cannot wrap.
    if (points.empty())
        return;
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    const double power = m_power;
    // Counts kernel entries, nearly twice the table's cells: 1000 rows by 2000 columns need
    // 3,999,000 and fit in 4,194,304, while 2100 columns need 4,199,000 and take the direct way
    // below. The 2LL keeps the product from overflowing int.
    if (static_cast<long long>(rows) * (2LL * columns - 1) <= kMaxWeightTable)
    {
        const std::vector<double> means = idwByRows(points, rows, columns, power);
        fillUnknownCells(model, known,
                         [&](int c, int r, double& v)
                         {
                             v = means[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                                       static_cast<std::size_t>(r)];
                             // A mean that is no finite number leaves the cell as it was. This
                             // happens when all weights shrink to 0, giving 0 / 0, or when a known
                             // value is itself not finite.
                             return std::isfinite(v);
                         });
        return;
    }
    fillUnknownCells(model, known,
                     [&](int c, int r, double& v)
                     {
                         double sum = 0.0;
                         double weightSum = 0.0;
                         for (const KnownPoint& point : points)
                         {
                             const long long dx = static_cast<long long>(point.x) - c;
                             const long long dy = static_cast<long long>(point.y) - r;
                             // Distance 0 has no finite weight, so the known value is the answer.
                             if (dx == 0 && dy == 0)
                             {
                                 v = point.z;
                                 return true;
                             }
                             const double w = idwWeight(dx, dy, power);
                             sum += w * point.z;
                             weightSum += w;
                         }
                         v = sum / weightSum;
                         return std::isfinite(v);
                     });
}

ulvo::String Linear1dFill::name() const
{
    return ulvo::translate(L"Linear");
}

void Linear1dFill::fill(IMetaModel& model, const ulvo::ModelSelection& known)
{
    m_points = collectKnownPoints(model, known);
    if (m_points.empty())
        return;
    // Rows play no part in this method. The stable sort keeps points of one column in selection
    // order, which fixes which of them is used below.
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const KnownPoint& a, const KnownPoint& b) { return a.x < b.x; });
    fillUnknownCells(model, known,
                     [this](int c, int, double& v)
                     {
                         // Finds the first point at or right of column c. On an exact hit that is
                         // the one selected first in its column, and the formula below yields its
                         // value.
                         const auto found =
                             std::lower_bound(m_points.begin(), m_points.end(), static_cast<double>(c),
                                              [](const KnownPoint& point, double x) { return point.x < x; });
                         // Beyond the last or before the first known column the end value is
                         // carried on, not extrapolated.
                         if (found == m_points.end())
                             v = m_points.back().z;
                         else if (found == m_points.begin())
                             v = found->z;
                         else
                         {
                             const KnownPoint& q = *(found - 1);
                             // With 10 in column 2 and 30 in column 6, column 3 gets 10 + 20 * 1 /
                             // 4 = 15. The divisor is never 0, because q lies left of c and the
                             // found point does not.
                             v = q.z + (found->z - q.z) * (c - q.x) / (found->x - q.x);
                         }
                         return true;
                     });
}
