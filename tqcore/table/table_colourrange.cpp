/*
 * Chooses the span of values that cell colours are spread over. Setters store candidate ranges or
 * a mode and mark the result stale; range() then runs recompute() at most once before handing out
 * the cached ends. zoom(), widen() and fitToItem() edit the working range only, so they show in
 * modes 1 and 3. They read the limits, so setLimits() has to come before them.
 */
#include "table_colourrange.h"

#include <algorithm>
#include <cmath>

namespace tqcore
{

void TableColourRange::setMode(int mode)
{
    m_mode = mode;
    m_stale = true;
}

void TableColourRange::setDefaultMode(int mode)
{
    m_defaultMode = mode;
    m_stale = true;
}

int TableColourRange::effectiveMode() const
{
    if (m_mode != 0)
        return m_mode;
    // The default mode starts at 1, so 4 is reached only after setDefaultMode(0) with mode 0.
    return m_defaultMode != 0 ? m_defaultMode : 4;
}

void TableColourRange::setFixedMinimum(double minimum)
{
    m_fixed.minimum = minimum;
    m_stale = true;
}

void TableColourRange::setFixedMaximum(double maximum)
{
    m_fixed.maximum = maximum;
    m_stale = true;
}

TableColourRange::Span TableColourRange::ordered(double a, double b)
{
    return {std::min(a, b), std::max(a, b)};
}

void TableColourRange::setLimits(double a, double b)
{
    m_limits = ordered(a, b);
    m_stale = true;
}

void TableColourRange::setDataRange(double a, double b)
{
    m_data = ordered(a, b);
    m_stale = true;
}

void TableColourRange::setWorkingRange(double a, double b)
{
    m_working = ordered(a, b);
    m_stale = true;
}

void TableColourRange::range(double& minimum, double& maximum)
{
    if (m_stale)
        recompute();
    minimum = m_current.minimum;
    maximum = m_current.maximum;
}

void TableColourRange::recompute()
{
    m_stale = false;
    switch (effectiveMode())
    {
    // With limits 0..100, working 20..50 and data 10..120 the result is 10..50: 10 lies between
    // limit and working end, while 120 passes the limit and is ignored, not cut to 100.
    case 1:
        // The data range may stretch the working range, but only as far as it stays inside the limits.
        m_current.minimum = m_limits.minimum < m_data.minimum && m_data.minimum < m_working.minimum
                                ? m_data.minimum
                                : m_working.minimum;
        m_current.maximum = m_working.maximum < m_data.maximum && m_data.maximum < m_limits.maximum
                                ? m_data.maximum
                                : m_working.maximum;
        break;
    case 2:
        m_current = m_limits;
        break;
    case 3:
        m_current = m_working;
        break;
    case 4:
        m_current = {std::max(m_data.minimum, m_limits.minimum), std::min(m_data.maximum, m_limits.maximum)};
        break;
    case 5:
        m_current = m_fixed;
        break;
    // An unknown mode keeps the range worked out last.
    default:
        break;
    }
}

void TableColourRange::zoom(double factor)
{
    const double width = std::abs(m_working.maximum - m_working.minimum);
    // Both ends move by the full growth: 10..20 with factor 1.1 grows by 1 on each side to 9..21,
    // then is clamped.
    const double growth = width * factor - width;
    m_working.maximum = std::clamp(m_working.maximum + growth, m_limits.minimum, m_limits.maximum);
    m_working.minimum = std::clamp(m_working.minimum - growth, m_limits.minimum, m_limits.maximum);
    m_stale = true;
}

void TableColourRange::widen(double amount)
{
    m_working.maximum = std::min(m_working.maximum + amount, m_limits.maximum);
    m_working.minimum = std::max(m_working.minimum - amount, m_limits.minimum);
    m_stale = true;
}

void TableColourRange::fitToItem(const IRawValueLookup* item)
{
    // Zooming comes first because its growth depends on the width, which widen() changes.
    zoom(1.1);
    if (item)
    {
        // In doubles: the unsigned difference of a falling scale would wrap.
        const double step =
            std::abs(item->toReal(ulvocom::Var::fromUnsigned(255, ulvocom::Var::kU8)).toDouble() -
                     item->toReal(ulvocom::Var::fromUnsigned(0, ulvocom::Var::kU8)).toDouble());
        // A step that is no number would leave no range to colour by.
        if (std::isfinite(step))
            widen(step);
    }
    m_stale = true;
}

} // namespace tqcore
