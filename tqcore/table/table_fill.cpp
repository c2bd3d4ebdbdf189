#include "table_fill.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace
{

constexpr int kFillFlags = 3;
// Weights by squared distance are tabled up to this size; larger tables use pow directly.
constexpr long long kMaxWeightTable = 1 << 22;

} // namespace

std::vector<KnownPoint> collectKnownPoints(IMetaModel& model, const ulvo::ModelSelection& known)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    std::vector<KnownPoint> points;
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

void fillUnknownCells(IMetaModel& model, const ulvo::ModelSelection& known,
                      const std::function<bool(int column, int row, double& value)>& value)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    MetaModelUpdate update(model);
    for (int c = 0; c < columns; ++c)
    {
        for (int r = 0; r < rows; ++r)
        {
            const ulvo::ModelIndex index(r, c);
            double v = 0.0;
            if (known.contains(index) || !value(c, r, v))
                continue;
            model.setRealValue(ulvocom::Var::fromDouble(v), index, kFillFlags);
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

void IdwFill::fill(IMetaModel& model, const ulvo::ModelSelection& known)
{
    const std::vector<KnownPoint> points = collectKnownPoints(model, known);
    if (points.empty())
        return;
    const long long rows = model.rowCount();
    const long long columns = model.columnCount();
    const long long largest = rows * rows + columns * columns;
    // Squared distances are integers: weigh each once.
    std::vector<double> weights;
    if (largest <= kMaxWeightTable)
    {
        weights.resize(static_cast<std::size_t>(largest) + 1);
        for (long long d2 = 1; d2 <= largest; ++d2)
            weights[static_cast<std::size_t>(d2)] =
                1.0 / std::pow(std::sqrt(static_cast<double>(d2)), m_power);
    }
    const double power = m_power;
    fillUnknownCells(model, known,
                     [&](int c, int r, double& v)
                     {
                         double sum = 0.0;
                         double weightSum = 0.0;
                         for (const KnownPoint& point : points)
                         {
                             const long long dx = static_cast<long long>(point.x) - c;
                             const long long dy = static_cast<long long>(point.y) - r;
                             const long long d2 = dx * dx + dy * dy;
                             if (d2 == 0)
                             {
                                 v = point.z;
                                 return true;
                             }
                             const double w = weights.empty()
                                                  ? 1.0 / std::pow(std::sqrt(static_cast<double>(d2)), power)
                                                  : weights[static_cast<std::size_t>(d2)];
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
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const KnownPoint& a, const KnownPoint& b) { return a.x < b.x; });
    fillUnknownCells(model, known,
                     [this](int c, int, double& v)
                     {
                         const auto found =
                             std::lower_bound(m_points.begin(), m_points.end(), static_cast<double>(c),
                                              [](const KnownPoint& point, double x) { return point.x < x; });
                         if (found == m_points.end())
                             v = m_points.back().z;
                         else if (found == m_points.begin())
                             v = found->z;
                         else
                         {
                             const KnownPoint& q = *(found - 1);
                             v = q.z + (found->z - q.z) * (c - q.x) / (found->x - q.x);
                         }
                         return true;
                     });
}
