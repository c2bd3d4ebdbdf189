#pragma once
// How a value between two samples is formed.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

enum class LCInterpolation : std::int32_t
{
    Hold = 0,
    Linear = 1,
    Cosine = 2,
    Cubic = 3,
};

// "Hold", "Linear", "Cosine", "Cubic"; the empty text for any other value.
ulvo::String interpolationName(LCInterpolation mode);

} // namespace ryn
