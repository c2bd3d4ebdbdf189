#include "maths_lookuptable.h"

#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ryn
{

MathLookupTable::MathLookupTable(const MathLookupTable& other)
    : ulvo::RCObject(), m_axes(other.m_axes), m_cells(other.m_cells), m_minimum(other.m_minimum),
      m_maximum(other.m_maximum), m_minimumCount(other.m_minimumCount), m_maximumCount(other.m_maximumCount)
{
}

bool MathLookupTable::operator==(const MathLookupTable& other) const
{
    return m_cells == other.m_cells &&
           std::equal(m_axes.begin(), m_axes.end(), other.m_axes.begin(), other.m_axes.end(),
                      [](const Axis& a, const Axis& b) { return a.breakpoints == b.breakpoints; });
}

void MathLookupTable::checkSize(std::size_t axes, std::size_t cells)
{
    if (axes > kMaxAxes || cells > kMaxCells)
        throw ulvo::Exception(
            ulvo::translate("Lookup table too large: at most %0 axes and %1 cells are allowed.")
                .arg(static_cast<std::int64_t>(kMaxAxes))
                .arg(static_cast<std::int64_t>(kMaxCells)));
}

std::size_t MathLookupTable::cellsForLengths() const
{
    std::size_t cells = 1;
    for (const Axis& axis : m_axes)
    {
        // Saturates instead of wrapping, so the limit check sees every oversized table.
        if (!axis.breakpoints.empty() && cells > (kMaxCells + 1) / axis.breakpoints.size())
            return kMaxCells + 1;
        cells *= axis.breakpoints.size();
    }
    return cells;
}

void MathLookupTable::setAxisCount(std::size_t count)
{
    checkSize(count, 0);
    m_axes.resize(count);
}

void MathLookupTable::setAxisLength(std::size_t axis, std::size_t count)
{
    std::vector<double>& breakpoints = m_axes[axis].breakpoints;
    const std::size_t before = breakpoints.size();
    checkSize(0, count);
    breakpoints.resize(count, 0.0);
    const std::size_t cells = cellsForLengths();
    if (cells > kMaxCells)
    {
        breakpoints.resize(before);
        checkSize(0, cells);
    }
    m_cells.resize(cells, 0.0);
    updateExtremes();
}

void MathLookupTable::setAxisValue(std::size_t axis, std::size_t index, double value)
{
    m_axes[axis].breakpoints[index] = value;
    m_axes[axis].update();
}

double MathLookupTable::axisMinimum(std::size_t axis) const
{
    const Axis& a = m_axes[axis];
    if (a.breakpoints.empty())
        return 0.0;
    return a.increasing ? a.breakpoints.front() : a.breakpoints.back();
}

double MathLookupTable::axisMaximum(std::size_t axis) const
{
    const Axis& a = m_axes[axis];
    if (a.breakpoints.empty())
        return 0.0;
    return a.increasing ? a.breakpoints.back() : a.breakpoints.front();
}

std::size_t MathLookupTable::cellCount() const
{
    // Tables past the limit are refused, so the saturated product is the product.
    return cellsForLengths();
}

std::size_t MathLookupTable::cellIndex(const std::size_t* indexes, std::size_t count) const
{
    std::size_t index = 0;
    std::size_t stride = 1;
    for (std::size_t a = 0; a < count && a < m_axes.size(); ++a)
    {
        index += stride * indexes[a];
        stride *= m_axes[a].breakpoints.size();
    }
    return index;
}

double MathLookupTable::cell(const std::size_t* indexes, std::size_t count) const
{
    const std::size_t index = cellIndex(indexes, count);
    return index < m_cells.size() ? m_cells[index] : 0.0;
}

void MathLookupTable::setCell(const std::size_t* indexes, std::size_t count, double value)
{
    const std::size_t index = cellIndex(indexes, count);
    if (index >= m_cells.size())
        return;
    const double before = m_cells[index];
    m_cells[index] = value;
    trackExtremes(before, value);
}

// A whole pass only when the last cell holding an extreme moves inside the range: filling a
// table cell by cell stays linear.
void MathLookupTable::trackExtremes(double before, double value)
{
    if (std::isnan(before) || std::isnan(value))
    {
        updateExtremes();
        return;
    }
    if (before == m_minimum)
        --m_minimumCount;
    if (before == m_maximum)
        --m_maximumCount;
    if (value < m_minimum)
    {
        m_minimum = value;
        m_minimumCount = 1;
    }
    else if (value == m_minimum)
        ++m_minimumCount;
    if (value > m_maximum)
    {
        m_maximum = value;
        m_maximumCount = 1;
    }
    else if (value == m_maximum)
        ++m_maximumCount;
    if (m_minimumCount == 0 || m_maximumCount == 0)
        updateExtremes();
}

void MathLookupTable::updateExtremes()
{
    if (m_cells.empty())
    {
        m_minimum = m_maximum = 0.0;
        return;
    }
    m_minimum = m_maximum = m_cells.front();
    for (const double value : m_cells)
    {
        if (value < m_minimum)
            m_minimum = value;
        if (value > m_maximum)
            m_maximum = value;
    }
    m_minimumCount = static_cast<std::size_t>(std::count(m_cells.begin(), m_cells.end(), m_minimum));
    m_maximumCount = static_cast<std::size_t>(std::count(m_cells.begin(), m_cells.end(), m_maximum));
}

void MathLookupTable::Axis::update()
{
    increasing = decreasing = false;
    if (breakpoints.size() < 2)
        return;
    first = breakpoints.front();
    last = breakpoints.back();
    for (std::size_t i = 1; i < breakpoints.size() && !(increasing && decreasing); ++i)
    {
        if (breakpoints[i] > breakpoints[i - 1])
            increasing = true;
        else if (breakpoints[i] < breakpoints[i - 1])
            decreasing = true;
    }
}

void MathLookupTable::Axis::locate(double input, std::size_t& lower, double& fraction) const
{
    lower = 0;
    fraction = 0.0;
    const std::size_t n = breakpoints.size();
    if (n < 2 || !(increasing || decreasing))
        return;
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    if (increasing)
    {
        if (input >= last)
        {
            lower = n - 1;
            return;
        }
        if (input < first)
            return;
        while (hi - lo > 1)
        {
            // Selects rather than branches: the halves are taken at random sample by sample.
            const std::size_t mid = (lo + hi) / 2;
            const bool above = breakpoints[mid] > input;
            hi = above ? mid : hi;
            lo = above ? lo : mid;
        }
    }
    else
    {
        if (input > first)
            return;
        if (input <= last)
        {
            lower = n - 1;
            return;
        }
        while (hi - lo > 1)
        {
            const std::size_t mid = (lo + hi) / 2;
            const bool below = input > breakpoints[mid];
            hi = below ? mid : hi;
            lo = below ? lo : mid;
        }
    }
    lower = lo;
    const double span = breakpoints[hi] - breakpoints[lo];
    fraction = span == 0.0 ? 0.0 : (input - breakpoints[lo]) / span;
}

double MathLookupTable::lookup(const double* inputs, std::size_t count, Scratch& scratch) const
{
    count = std::min(count, m_axes.size());
    scratch.lower.resize(count);
    scratch.fraction.resize(count);
    scratch.stride.resize(count);
    std::size_t stride = 1;
    for (std::size_t a = 0; a < count; ++a)
    {
        m_axes[a].locate(inputs[a], scratch.lower[a], scratch.fraction[a]);
        scratch.stride[a] = stride;
        stride *= m_axes[a].breakpoints.size();
    }
    if (count == 0)
        return m_cells.empty() ? 0.0 : m_cells.front();
    return interpolate(count - 1, 0, scratch);
}

// Corners below `axis` add their indexes to `offset`, the cell number of the axes above.
double MathLookupTable::interpolate(std::size_t axis, std::size_t offset, const Scratch& scratch) const
{
    const std::size_t length = m_axes[axis].breakpoints.size();
    const std::size_t last = length == 0 ? 0 : length - 1;
    const std::size_t lower = std::min(scratch.lower[axis], last);
    const std::size_t upper = std::min(scratch.lower[axis] + 1, last);
    const std::size_t stride = scratch.stride[axis];
    double c = 0.0;
    double d = 0.0;
    if (axis > 0)
    {
        c = interpolate(axis - 1, offset + lower * stride, scratch);
        d = interpolate(axis - 1, offset + upper * stride, scratch);
    }
    else
    {
        const std::size_t first = offset + lower;
        const std::size_t second = offset + upper;
        c = first < m_cells.size() ? m_cells[first] : 0.0;
        d = second < m_cells.size() ? m_cells[second] : 0.0;
    }
    return (d - c) * scratch.fraction[axis] + c;
}

ulvo::String MathLookupTable::argumentText() const
{
    static const char* const named[] = {"x", "y", "z", "w"};
    std::string text = "(";
    for (std::size_t a = 0; a < m_axes.size(); ++a)
    {
        if (a > 0)
            text += ',';
        if (a < 4)
            text += named[a];
        else
            text.append("a").append(std::to_string(a));
    }
    text += ')';
    return ulvo::String(text);
}

void MathLookupTable::Axis::serialize(ulvo::Archive& archive)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"axis"))
        archive.serializeSequence(breakpoints);
}

void MathLookupTable::serialize(ulvo::Archive& archive)
{
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"axes"))
            archive.serializeSequence(m_axes);
    }
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"values"))
            archive.serializeSequence(m_cells);
    }
    if (!archive.isLoading())
        return;
    checkSize(m_axes.size(), std::max(cellsForLengths(), m_cells.size()));
    for (Axis& axis : m_axes)
        axis.update();
    updateExtremes();
}

} // namespace ryn
