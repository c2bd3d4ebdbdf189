#include "ulvo_gridaxisauto.h"

#include <algorithm>
#include <cmath>

namespace ulvo::gui
{

void GridAxisAutoVariable::setSize(float) {}

int GridAxisAutoVariable::totalSize() const
{
    return truncatePosition(m_length);
}

float GridAxisAutoVariable::itemSize(int index) const
{
    return static_cast<float>(relativeSize(index) * m_length);
}

int GridAxisAutoVariable::itemPosition(int index) const
{
    if (m_weightSum == 0.0 || index <= 0)
        return 0;
    const int taken = std::min(index, storedCount());
    double sum = 0.0;
    for (int k = 0; k < taken; ++k)
        sum += m_weights[k];
    return endOf(sum);
}

int GridAxisAutoVariable::endOf(double cumulative) const
{
    return truncatePosition(cumulative * m_length / m_weightSum);
}

int GridAxisAutoVariable::firstPassing(int position, double& cumulative) const
{
    // Compared as truncated positions, so that a pixel belongs to the item drawn over it.
    cumulative = 0.0;
    if (m_length <= 0.0 || m_weightSum == 0.0)
        return m_count;
    for (int k = 0; k < m_count; ++k)
    {
        cumulative += m_weights[k];
        if (endOf(cumulative) > position)
            return k;
    }
    return m_count;
}

int GridAxisAutoVariable::indexAt(int position) const
{
    double cumulative = 0.0;
    return position < 0 ? -1 : firstPassing(position, cumulative);
}

int GridAxisAutoVariable::offsetToLine(int position) const
{
    if (m_length == 0.0 || m_weightSum == 0.0)
        return position;
    double cumulative = 0.0;
    if (firstPassing(position, cumulative) == m_count)
        return position - truncatePosition(m_length);
    return position - endOf(cumulative);
}

void GridAxisAutoVariable::setCount(int count)
{
    count = std::max(count, 0);
    if (count == m_count)
        return;
    if (m_resizable.size() < static_cast<std::size_t>(count))
        m_resizable.resize(static_cast<std::size_t>(count), false);
    m_count = count;
    m_weightSum = 0.0;
    if (count == 0)
        return;
    if (storedCount() < count)
        m_weights.resize(static_cast<std::size_t>(count), 1.0);
    sumWeights();
}

void GridAxisAutoVariable::setDefaultSize(float size)
{
    m_defaultSize = size;
}

bool GridAxisAutoVariable::setItemSize(int index, float size)
{
    if (index < 0 || index + 1 >= m_count || m_length == 0.0 || !std::isfinite(size))
        return false;
    // The total length stays: the space comes from the next item, down to its minimum size.
    const double wanted = size * m_weightSum / m_length - m_weights[index];
    const double available = std::max(0.0, m_weights[index + 1] - m_minimumSize * m_weightSum / m_length);
    const double delta = std::min(available, wanted);
    m_weights[index] += delta;
    m_weights[index + 1] -= delta;
    return true;
}

template<class Value>
void GridAxisAutoVariable::takeWeights(const Value* values, std::size_t count)
{
    const int taken = static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(m_count)));
    for (int k = 0; k < taken; ++k)
        m_weights[k] = static_cast<double>(values[k]);
    // The sum always covers every counted weight, also those the caller left as they were.
    sumWeights();
}

bool GridAxisAutoVariable::setRelativeSizes(const float* values, std::size_t count)
{
    takeWeights(values, count);
    return true;
}

bool GridAxisAutoVariable::setSizes(const int* values, std::size_t count)
{
    takeWeights(values, count);
    return true;
}

bool GridAxisAutoVariable::isResizable(int index) const
{
    return index >= 0 && index < m_count && m_resizable[index];
}

void GridAxisAutoVariable::setResizable(int index, bool resizable)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_resizable.size())
        m_resizable[index] = resizable;
}

float GridAxisAutoVariable::relativeSize(int index) const
{
    if (index < 0 || index >= storedCount() || m_weightSum == 0.0)
        return 0.0f;
    return static_cast<float>(m_weights[index] / m_weightSum);
}

float GridAxisAutoVariable::storedValue(int index) const
{
    return index >= 0 && index < storedCount() ? static_cast<float>(m_weights[index]) : 0.0f;
}

bool GridAxisAutoVariable::isOnLine(int position) const
{
    if (position < 0 || position >= totalSize())
        return false;
    const int index = indexAt(position);
    return index < m_count && position >= itemPosition(index + 1) - m_lineWidth;
}

void GridAxisAutoVariable::setAvailableLength(int length)
{
    m_length = length;
}

void GridAxisAutoVariable::sumWeights()
{
    m_weightSum = 0.0;
    for (int k = 0; k < m_count; ++k)
        m_weightSum += m_weights[k];
}

} // namespace ulvo::gui
