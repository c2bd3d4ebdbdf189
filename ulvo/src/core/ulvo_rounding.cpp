#include "ulvo_rounding.h"

#include <cmath>

namespace ulvo
{

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    // So many places that the scale leaves the range of doubles: the value already has no digit
    // there to round (or none at all above the scale).
    if (scale == 0.0)
        return 0.0;
    const double v = value * scale;
    if (std::isinf(v))
        return value;
    return (v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5)) / scale;
}

double roundToSignificant(double value)
{
    const double magnitude =
        std::copysign(std::pow(10.0, std::floor(std::log10(std::fabs(value))) + 1.0), value);
    if (magnitude == 0.0 || std::isinf(magnitude))
        return value;
    return roundTo(value / magnitude, 3) * magnitude;
}

} // namespace ulvo
