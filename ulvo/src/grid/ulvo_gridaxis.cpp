/*
 * Maps between pixel positions and item indexes along one grid axis. GridAxis holds the shared
 * rules, and GridAxisFixed gives its items one common, possibly fractional size. There
 * itemPosition is the base: total size, item sizes, hit tests and line offsets derive from its
 * truncated products and so agree to the pixel. New values of m_size pass through
 * sizeAtLeastMinimum, which keeps the divisor in indexAt from falling below the minimum.
 */
#include "ulvo_gridaxis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ulvo::gui
{

void GridAxis::setMinimumSize(float size)
{
    // Sizes divide positions, so the floor they are kept at must be above zero.
    m_minimumSize = std::isfinite(size) && size > 0.0f ? size : 1.0f;
}

int GridAxis::nearestLine(int position) const
{
    const int index = indexAt(position);
    if (index < 0)
        return 0;
    // Past the last item the last line is the nearest.
    if (index >= count())
        return totalSize();
    const int offset = offsetToLine(position);
    if (offset < static_cast<int>(itemSize(index) / 2.0f))
        return position - offset;
    return position + offset;
}

void GridAxis::setLineWidth(int width)
{
    m_lineWidth = width;
}

// The base ignores length limits and fitting; GridAxisFixed stores them for setAvailableLength.
void GridAxis::setMinimumLength(int) {}

void GridAxis::setMaximumLength(int) {}

void GridAxis::setFitToLength(bool) {}

int GridAxis::minimumLength() const
{
    return -1;
}

int GridAxis::maximumLength() const
{
    return -1;
}

int GridAxis::distanceToNearestLine(int position) const
{
    return std::abs(nearestLine(position) - position);
}

int GridAxis::truncatePosition(double value)
{
    // clamp would let NaN through, and converting NaN or a double outside int's range is
    // undefined, so both are dealt with before the cast.
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, lowest, highest));
}

float GridAxis::sizeAtLeastMinimum(float size) const
{
    return std::isfinite(size) && size > m_minimumSize ? size : m_minimumSize;
}

void GridAxisFixed::setSize(float size)
{
    m_size = sizeAtLeastMinimum(size);
}

int GridAxisFixed::totalSize() const
{
    return itemPosition(m_count);
}

float GridAxisFixed::itemSize(int index) const
{
    // The difference of truncated positions, so neighbours can differ by a pixel: at size 22.5 the
    // lines lie at 0, 22, 45, 67 and 90, and the items measure 22, 23, 22 and 23.
    return static_cast<float>(itemPosition(index + 1) - itemPosition(index));
}

int GridAxisFixed::itemPosition(int index) const
{
    return truncatePosition(static_cast<double>(index) * m_size);
}

int GridAxisFixed::indexAt(int position) const
{
    if (position < 0)
        return -1;
    if (position >= totalSize())
        return m_count;
    // Positions are truncated products, so with a fractional size the quotient can be one off at
    // the first pixel of an item; the positions decide.
    int index = std::min(truncatePosition(position / static_cast<double>(m_size)), m_count - 1);
    while (index > 0 && itemPosition(index) > position)
        --index;
    // At size 22.5, position 22 divides to 0.97 and so to index 0, but item 1 already starts at
    // 22, so the index moves up to 1.
    while (index + 1 < m_count && itemPosition(index + 1) <= position)
        ++index;
    return index;
}

int GridAxisFixed::offsetToLine(int position) const
{
    const int total = totalSize();
    if (position > total)
        return position - total;
    // With three items of size 20, position 25 lies in item 1 and gives 40 - 25 = 15. Position 70
    // is past the total of 60 and has returned 10 above.
    return itemPosition(indexAt(position) + 1) - position;
}

void GridAxisFixed::setCount(int count)
{
    m_count = std::max(count, 0);
}

void GridAxisFixed::setDefaultSize(float size)
{
    m_size = sizeAtLeastMinimum(size);
}

bool GridAxisFixed::setItemSize(int, float size)
{
    m_size = sizeAtLeastMinimum(size);
    return true;
}

bool GridAxisFixed::setRelativeSizes(const float*, std::size_t)
{
    return false;
}

bool GridAxisFixed::setSizes(const int* values, std::size_t count)
{
    // One size serves the whole axis, so only the first value counts.
    if (count > 0)
        m_size = sizeAtLeastMinimum(static_cast<float>(values[0]));
    return true;
}

bool GridAxisFixed::isResizable(int) const
{
    return m_resizable;
}

void GridAxisFixed::setResizable(int, bool resizable)
{
    m_resizable = resizable;
}

void GridAxisFixed::setMinimumSize(float size)
{
    GridAxis::setMinimumSize(size);
    // The stored size may lie below a raised minimum, so it is checked again.
    m_size = sizeAtLeastMinimum(m_size);
}

float GridAxisFixed::relativeSize(int index) const
{
    const int total = totalSize();
    return total == 0 ? 0.0f : static_cast<float>(static_cast<double>(itemSize(index)) / total);
}

float GridAxisFixed::storedValue(int index) const
{
    return relativeSize(index);
}

bool GridAxisFixed::isOnLine(int position) const
{
    return static_cast<float>(offsetToLine(position)) >= itemSize(indexAt(position));
}

int GridAxisFixed::nearestLine(int position) const
{
    // The hit test wants the line at the end of the item under the pointer, as on the variable
    // axes; the offset here runs forward to that line, so the shared rule does not apply.
    const int index = indexAt(position);
    if (index < 0)
        return 0;
    // The min keeps positions past the end on the last line: with three items of size 20, position
    // 25 gives 40 and position 70 gives 60. An axis without items gives 0.
    return itemPosition(std::min(index, m_count - 1) + 1);
}

void GridAxisFixed::setAvailableLength(int length)
{
    if (!m_fitToLength || m_count <= 0)
        return;
    // The maximum is applied last, so it wins over a larger minimum. A length of 90 for four items
    // gives size 22.5.
    const int clamped = std::min(std::max(length, m_minimumLength), m_maximumLength);
    m_size = sizeAtLeastMinimum(static_cast<float>(clamped) / static_cast<float>(m_count));
}

void GridAxisFixed::setMinimumLength(int length)
{
    m_minimumLength = length;
}

void GridAxisFixed::setMaximumLength(int length)
{
    m_maximumLength = length;
}

void GridAxisFixed::setFitToLength(bool fit)
{
    m_fitToLength = fit;
}

} // namespace ulvo::gui
