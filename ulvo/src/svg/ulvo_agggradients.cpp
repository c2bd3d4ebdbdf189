#include "ulvo_agggradients.h"

#include <cmath>
#include <numbers>

namespace ulvo::gui
{

int AngleSweepGradient::calculate(int x, int y, int d) const
{
    double sweep = m_end - m_start;
    if (sweep == 0)
    {
        return 0;
    }
    double angle = std::atan2(static_cast<double>(y), static_cast<double>(x)) - m_start;
    if (angle < 0)
    {
        angle += 2 * std::numbers::pi;
    }
    double value = std::fmod(angle / sweep, 1.0) * d;
    // A non-finite sweep would make the conversion undefined.
    return std::isfinite(value) ? static_cast<int>(value) : 0;
}

} // namespace ulvo::gui
