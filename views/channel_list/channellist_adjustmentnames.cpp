/*
 * Picks free names for adjustment channels and rounds the values shown or stored for them. Names
 * are tested only through the caller's callback; no list is kept here. Both rounding functions go
 * through ulvo::roundToSignificant, one for a plain double and one for a typed value.
 */
#include "channellist_adjustmentnames.h"

#include "ulvo_rounding.h"
#include "ulvo_stringarg.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ryn
{

ulvo::String uniqueAdjustmentName(const ulvo::String& base, const ulvo::String& suffix,
                                  const std::function<bool(const ulvo::String&)>& taken)
{
    const ulvo::String stem = base + suffix;
    if (!taken(stem))
        return stem;
    // There is no upper limit: the loop ends only when `taken` rejects a candidate.
    for (std::uint64_t counter = 1;; ++counter)
    {
        const ulvo::String candidate =
            stem + ulvo::String(wxString::Format(L".%03llu", static_cast<unsigned long long>(counter)));
        if (!taken(candidate))
            return candidate;
    }
}

namespace
{

// IEEE binary16 widened exactly to a float.
float halfToFloat(std::uint16_t bits)
{
    const float sign = (bits & 0x8000u) != 0 ? -1.0f : 1.0f;
    const int exponent = (bits >> 10) & 0x1F;
    const int mantissa = bits & 0x3FF;
    // Zero and subnormals have no implicit leading bit: mantissa 1 is 2^-24. Multiplying by the
    // sign keeps a negative zero.
    if (exponent == 0)
        return sign * std::ldexp(static_cast<float>(mantissa), -24);
    if (exponent == 0x1F)
        return mantissa == 0 ? sign * std::numeric_limits<float>::infinity()
                             : std::numeric_limits<float>::quiet_NaN();
    // 0x400 is the implicit leading bit, and 25 is the bias 15 plus 10 mantissa bits. 0x3C00 has
    // exponent 15, so 1024 * 2^-10 = 1.
    return sign * std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
}

} // namespace

void roundToSignificantInPlace(ulvocom::Var& value)
{
    switch (value.type())
    {
    case ulvocom::Var::kDouble:
        value = ulvocom::Var::fromDouble(ulvo::roundToSignificant(value.toDouble()));
        break;
    case ulvocom::Var::kFloat:
        value = ulvocom::Var::fromFloat(static_cast<float>(ulvo::roundToSignificant(value.floatValue())));
        break;
    case ulvocom::Var::kHalf:
    {
        const float single = halfToFloat(static_cast<std::uint16_t>(value.payload() & 0xFFFFu));
        value = ulvocom::Var::fromFloat(static_cast<float>(ulvo::roundToSignificant(single)));
        break;
    }
    default:
        break;
    }
}

double zeroOffsetLabelValue(double valueAtCursor)
{
    // Subtracted from +0 so that a zero shows as "0", not "-0".
    const double offset = 0.0 - valueAtCursor;
    // 0.12345 at the cursor gives -0.123, while 12.345 gives -12.345 unrounded.
    return std::fabs(offset) < 1.0 ? ulvo::roundToSignificant(offset) : offset;
}

ulvo::String zeroOffsetLabel(double valueAtCursor)
{
    return ulvo::String(ulvo::translate(L"With Zero Offset (%0)"))
        .arg(ulvo::String(wxString::Format(L"%g", zeroOffsetLabelValue(valueAtCursor))));
}

} // namespace ryn
