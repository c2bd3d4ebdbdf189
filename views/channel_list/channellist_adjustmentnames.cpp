#include "channellist_adjustmentnames.h"

#include "ulvo_rounding.h"
#include "ulvo_stringarg.h"

#include <cmath>
#include <cstdint>

namespace ryn
{

ulvo::String uniqueAdjustmentName(const ulvo::String& base, const ulvo::String& suffix,
                                  const std::function<bool(const ulvo::String&)>& taken)
{
    const ulvo::String stem = base + suffix;
    if (!taken(stem))
        return stem;
    for (std::uint64_t counter = 1;; ++counter)
    {
        const ulvo::String candidate =
            stem + ulvo::String(wxString::Format(L".%03llu", static_cast<unsigned long long>(counter)));
        if (!taken(candidate))
            return candidate;
    }
}

double zeroOffsetLabelValue(double valueAtCursor)
{
    // Subtracted from +0 so that a zero shows as "0", not "-0".
    const double offset = 0.0 - valueAtCursor;
    return std::fabs(offset) < 1.0 ? ulvo::roundToSignificant(offset) : offset;
}

ulvo::String zeroOffsetLabel(double valueAtCursor)
{
    return ulvo::String(ulvo::translate(L"With Zero Offset (%0)"))
        .arg(ulvo::String(wxString::Format(L"%g", zeroOffsetLabelValue(valueAtCursor))));
}

} // namespace ryn
