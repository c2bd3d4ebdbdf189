#include "ulvo_realpropertypolicy.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ulvo
{
namespace
{

// Classic notation whatever the desktop locale: a German desktop must not write "1,5".
std::string formatReal(double value, std::chars_format format, int precision)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, result.ptr);
}

std::string withoutTrailingZeros(std::string text)
{
    if (text.find('.') == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

double nearestInteger(double value)
{
    return value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
}

// The digits after the point a value needs, at most 15; the fraction is cut toward zero.
int decimalsShown(double value)
{
    if (!std::isfinite(value))
        return 0;
    double distance = std::fabs(value - nearestInteger(value));
    if (value == 0 || distance <= 1e-7)
        return 0;
    int steps = 0;
    while (steps < 15)
    {
        distance *= 10;
        ++steps;
        if (distance - std::trunc(distance) <= 1e-7)
            break;
    }
    return steps;
}

} // namespace

double roundToDecimals(double value, int decimals)
{
    if (decimals < 0 || !std::isfinite(value))
        return value;
    const double factor = std::pow(10.0, decimals);
    const double scaled = value * factor;
    return (scaled >= 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5)) / factor;
}

String RealPropertyPolicy::valueText(double value) const
{
    if (emptyAllowed && std::isnan(value))
        return String();
    if (minimumDecimals >= 0 && decimalsShown(value) < minimumDecimals)
        return String(formatReal(value, std::chars_format::fixed, minimumDecimals));
    if (decimals < 0)
        return String(formatReal(value, std::chars_format::general, 6));
    return String(withoutTrailingZeros(formatReal(value, std::chars_format::fixed, decimals)));
}

std::optional<double> RealPropertyPolicy::parse(const String& text) const
{
    if (text.empty())
        return emptyAllowed ? std::optional<double>(std::nan("")) : std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return roundToDecimals(value, decimals);
}

std::optional<double> RealPropertyPolicy::fromVariant(const Variant& value) const
{
    switch (value.kind())
    {
    case Variant::Kind::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case Variant::Kind::Int32:
    case Variant::Kind::UInt32:
    case Variant::Kind::Int64:
    case Variant::Kind::UInt64:
    case Variant::Kind::Double:
    case Variant::Kind::Float:
    case Variant::Kind::HexInteger:
        return roundToDecimals(value.toDouble(), decimals);
    case Variant::Kind::String:
    case Variant::Kind::Utf8String:
        return parse(value.toString());
    default:
        return 0.0;
    }
}

double RealKnobMapping::valueFor(double value) const
{
    return std::clamp(roundToDecimals(value, m_decimals), m_minimum, m_minimum + m_range);
}

double RealKnobMapping::valueAtPosition(double position)
{
    m_lastPosition = position;
    return valueFor(m_range * position + m_minimum);
}

double RealKnobMapping::positionOf(double current)
{
    if (m_lastPosition >= 0 && std::fabs(current - valueFor(m_range * m_lastPosition + m_minimum)) < 1e-6)
        return m_lastPosition;
    m_lastPosition = m_range != 0 ? (current - m_minimum) / m_range : 0.0;
    return m_lastPosition;
}

double RealKnobMapping::steppedPosition(double current, int increments)
{
    const double position = positionOf(current);
    if (!(m_range > 0))
        return position;
    double divisor = m_range;
    while (divisor < 10)
        divisor *= 10;
    return position + increments / divisor;
}

} // namespace ulvo
