#include "ulvo_gridaxisvariable.h"

#include <algorithm>

namespace ulvo::gui
{

void GridAxisVariableResize::setSize(float size)
{
    m_defaultSize = size;
    const int before = lastEnd();
    double position = 0.0;
    for (int k = 0; k < m_count; ++k)
    {
        position += size;
        m_ends[k] = truncatePosition(position);
    }
    moveKeptEnds(before);
    endsChanged();
}

int GridAxisVariableResize::totalSize() const
{
    return itemPosition(m_count);
}

float GridAxisVariableResize::itemSize(int index) const
{
    if (index < 0 || index >= storedCount())
        return 0.0f;
    if (index == 0)
        return static_cast<float>(m_ends[0]);
    return static_cast<float>(m_ends[index] - m_ends[index - 1]);
}

int GridAxisVariableResize::itemPosition(int index) const
{
    if (index <= 0 || m_ends.empty())
        return 0;
    return m_ends[std::min(index, storedCount()) - 1];
}

int GridAxisVariableResize::firstEndingAfter(int position) const
{
    const auto begin = m_ends.begin();
    const auto end = begin + m_count;
    const auto found = m_endsSorted ? std::upper_bound(begin, end, position)
                                    : std::find_if(begin, end, [position](int e) { return position < e; });
    return static_cast<int>(found - begin);
}

int GridAxisVariableResize::indexAt(int position) const
{
    return position < 0 ? -1 : firstEndingAfter(position);
}

int GridAxisVariableResize::offsetToLine(int position) const
{
    if (m_count == 0)
        return position;
    const int index = firstEndingAfter(position);
    return position - m_ends[std::min(index, m_count - 1)];
}

void GridAxisVariableResize::setCount(int count)
{
    count = std::max(count, 0);
    if (count == m_count)
        return;
    const int stored = storedCount();
    if (stored < count)
        m_ends.resize(static_cast<std::size_t>(count), 0);
    m_count = count;
    double position = stored > 0 && stored < count ? m_ends[stored - 1] : 0.0;
    for (int k = stored; k < count; ++k)
    {
        position += m_defaultSize;
        m_ends[k] = truncatePosition(position);
    }
    endsChanged();
}

void GridAxisVariableResize::setDefaultSize(float size)
{
    m_defaultSize = size;
}

bool GridAxisVariableResize::setItemSize(int index, float size)
{
    if (index < 0 || index >= m_count)
        return false;
    const double start = index == 0 ? 0.0 : m_ends[index - 1];
    const int moved = truncatePosition(start + static_cast<double>(size)) - m_ends[index];
    // Later items keep their sizes, so their ends move by as much; so do those kept beyond
    // the count.
    for (int k = index; k < storedCount(); ++k)
        m_ends[k] = truncatePosition(static_cast<double>(m_ends[k]) + moved);
    endsChanged();
    return true;
}

bool GridAxisVariableResize::setRelativeSizes(const float* values, std::size_t count)
{
    const int before = lastEnd();
    double position = 0.0;
    const int taken = static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(m_count)));
    for (int k = 0; k < taken; ++k)
    {
        position += static_cast<double>(static_cast<float>(m_availableLength) * values[k]);
        m_ends[k] = truncatePosition(position);
    }
    moveKeptEnds(before);
    endsChanged();
    return true;
}

bool GridAxisVariableResize::setSizes(const int* values, std::size_t count)
{
    const int before = lastEnd();
    double position = 0.0;
    const int taken = static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(m_count)));
    for (int k = 0; k < taken; ++k)
    {
        position += values[k];
        m_ends[k] = truncatePosition(position);
    }
    moveKeptEnds(before);
    endsChanged();
    return true;
}

bool GridAxisVariableResize::isResizable(int) const
{
    return true;
}

void GridAxisVariableResize::setResizable(int, bool) {}

float GridAxisVariableResize::relativeSize(int index) const
{
    const int total = totalSize();
    return total == 0 ? 0.0f : static_cast<float>(static_cast<double>(itemSize(index)) / total);
}

float GridAxisVariableResize::storedValue(int index) const
{
    return index >= 0 && index < storedCount() ? static_cast<float>(m_ends[index]) : 0.0f;
}

bool GridAxisVariableResize::isOnLine(int position) const
{
    if (position < 0 || position >= totalSize())
        return false;
    const int index = firstEndingAfter(position);
    return index < m_count && position >= m_ends[index] - m_lineWidth;
}

void GridAxisVariableResize::setAvailableLength(int length)
{
    m_availableLength = length;
}

void GridAxisVariableResize::moveKeptEnds(int lastEndBefore)
{
    const int moved = lastEnd() - lastEndBefore;
    for (int k = m_count; k < storedCount(); ++k)
        m_ends[k] += moved;
}

void GridAxisVariableResize::endsChanged()
{
    m_endsSorted = std::is_sorted(m_ends.begin(), m_ends.begin() + m_count);
}

void GridAxisVariable::setCount(int count)
{
    if (m_resizable.size() < static_cast<std::size_t>(std::max(count, 0)))
        m_resizable.resize(static_cast<std::size_t>(count), false);
    GridAxisVariableResize::setCount(count);
}

bool GridAxisVariable::isResizable(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_resizable.size() && m_resizable[index];
}

void GridAxisVariable::setResizable(int index, bool resizable)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_resizable.size())
        m_resizable[index] = resizable;
}

} // namespace ulvo::gui
