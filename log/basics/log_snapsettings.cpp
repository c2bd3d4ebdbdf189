#include "log_snapsettings.h"

#include "ulvo_archive.h"

#include <cmath>
#include <limits>

namespace ryn
{

void fillEnumLabels(ulvo::EnumLabelTable<SnapMode>& table)
{
    table.add(L"Line", SnapMode::Line);
    table.add(L"FastestRate", SnapMode::FastestRate);
    table.setFallback(SnapMode::Line);
}

void SnapSettings::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"enabled", m_enabled);
    int mode = static_cast<int>(m_mode);
    if (archive.namedValue(L"mode", mode) && archive.isLoading())
        m_mode = static_cast<SnapMode>(mode);
    unsigned int divisor = m_divisor;
    if (archive.namedValue(L"divisor", divisor) && archive.isLoading())
        setDivisor(divisor);
}

std::int64_t SnapSettings::timePeriod(std::int64_t tickSpacing, std::int64_t fastestPeriod) const
{
    if (!m_enabled)
        return tickSpacing;
    std::int64_t period = m_mode == SnapMode::FastestRate ? fastestPeriod : tickSpacing;
    if (m_divisor != 0)
        period /= static_cast<std::int64_t>(m_divisor);
    return period <= 0 ? fastestPeriod : period;
}

double SnapSettings::distancePeriod(double tickSpacing) const
{
    if (!m_enabled)
        return tickSpacing;
    if (m_mode == SnapMode::FastestRate)
        return kFastestDistancePeriod;
    const double period = m_divisor != 0 ? tickSpacing / m_divisor : tickSpacing;
    return period > 0.0 ? period : kFastestDistancePeriod;
}

std::int64_t SnapSettings::snapTime(std::int64_t time, std::int64_t period) const
{
    if (!m_enabled || period == 0)
        return time;
    // In 128 bits so that times near the ends of the range neither overflow nor wrap.
    const __int128 p = period;
    const __int128 shifted = static_cast<__int128>(time) + p / 2;
    __int128 quotient = shifted / p;
    if ((shifted % p != 0) && ((shifted < 0) != (p < 0)))
        --quotient;
    const __int128 snapped = quotient * p;
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(snapped < lowest ? lowest : snapped > highest ? highest : snapped);
}

double SnapSettings::snapDistance(double distance, double period) const
{
    if (!m_enabled || period == 0.0)
        return distance;
    return std::floor((distance + period * 0.5) / period) * period;
}

} // namespace ryn
