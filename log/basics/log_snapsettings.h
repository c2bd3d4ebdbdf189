#pragma once
// Where a log view's cursor and range edges snap to: subdivisions of the ruler's tick spacing or
// the sample period of the fastest channel. The project holds one record and stores it under
// "snap"; the log context hands it out as its decimation settings.
#include "ulvo_propertypolicies.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ulvo
{
class Archive;
}

namespace ryn
{

enum class SnapMode : std::int32_t
{
    Line = 0,
    FastestRate = 1,
};

void fillEnumLabels(ulvo::EnumLabelTable<SnapMode>& table);
// "Line" and "FastestRate"; names compare without regard to case (findNoCase, valueNoCase).
inline const ulvo::EnumLabelTable<SnapMode>& snapModeNames()
{
    return ulvo::EnumLabelTable<SnapMode>::instance();
}

class SnapSettings
{
public:
    static constexpr double kFastestDistancePeriod = 0.001;

    // "enabled", "mode", "divisor"; an absent value keeps the current one.
    void serialize(ulvo::Archive& archive);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    SnapMode mode() const { return m_mode; }
    void setMode(SnapMode mode) { m_mode = mode; }
    std::uint32_t divisor() const { return m_divisor; }
    // 0 is stored as 1.
    void setDivisor(std::uint32_t divisor) { m_divisor = divisor == 0 ? 1 : divisor; }
    void reset() { *this = SnapSettings(); }

    // Nanoseconds; the fastest period stands in for a period that works out non-positive.
    std::int64_t timePeriod(std::int64_t tickSpacing, std::int64_t fastestPeriod) const;
    // Metres; 0.001 m stands in for a period that works out non-positive.
    double distancePeriod(double tickSpacing) const;
    // The nearest multiple of the period, halves rounding up; unchanged while disabled or for a
    // zero period.
    std::int64_t snapTime(std::int64_t time, std::int64_t period) const;
    double snapDistance(double distance, double period) const;

    friend bool operator==(const SnapSettings&, const SnapSettings&) = default;

private:
    bool m_enabled = true;
    SnapMode m_mode = SnapMode::FastestRate;
    std::uint32_t m_divisor = 1;
};

// The name the log context's slot has always had.
using DecimationSettings = SnapSettings;

} // namespace ryn
