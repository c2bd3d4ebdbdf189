#pragma once
// A duration as the short text of run lists and markers: "1d3h02m05s", fractions dropped.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

// A "-" when negative, then days ("d") when there are any, hours ("h") when there are days or
// hours, two-digit minutes ("m") when there is anything larger, and always two-digit seconds.
void durationText(std::int64_t nanoseconds, ulvo::String& text);

} // namespace ryn
