/*
 * Text, knob position and steps all end in setValue, which stores and announces a number only if
 * its rounded form differs from the stored one.
 */
#include "views_doubleeditvalue.h"

#include "ulvo_rounding.h"

#include <cmath>

namespace ryn
{

void DoubleEditValue::setText(const ulvo::String& text)
{
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (ok && std::isfinite(parsed))
        setValue(parsed);
}

void DoubleEditValue::setKnobPosition(double position)
{
    setValue(position * scale + origin);
}

void DoubleEditValue::setValue(double value)
{
    const double rounded = ulvo::roundTo(value, decimals);
    if (rounded == m_value && !std::isnan(rounded))
        return;
    m_value = rounded;
    changed(m_value);
}

ulvo::String DoubleEditValue::text() const
{
    return ulvo::toString(m_value);
}

double DoubleEditValue::knobPosition() const
{
    // Inverse of setKnobPosition: origin 10, scale 2 and value 16 give 3. Zero scale skips the
    // division.
    return scale == 0.0 ? m_value - origin : (m_value - origin) / scale;
}

void DoubleEditValue::step(int increments)
{
    double next = increments * stepSize + m_value;
    if (clamp)
    {
        // Only steps are clamped. The minimum is tested last, so it wins over a smaller maximum.
        if (next > maximum)
            next = maximum;
        if (next < minimum)
            next = minimum;
    }
    setValue(next);
}

} // namespace ryn
