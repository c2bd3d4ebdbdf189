#pragma once
// How a value between two samples is formed, and the codes a channel's setting takes besides the
// four modes.
#include "ulvo_propertypolicies.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

enum class LCInterpolation : std::int32_t
{
    Undefined = -1,
    // The channel follows the interpolation of its definition.
    Default = -2,
    // Several channels that disagree.
    MultiSelect = -3,
    Hold = 0,
    Linear = 1,
    Cosine = 2,
    Cubic = 3,
};

// Its names, from "Undefined" to "Cubic"; the fallback is Default.
void fillEnumLabels(ulvo::EnumLabelTable<LCInterpolation>& table);

// The name of the value; the empty text for a value without one.
ulvo::String interpolationName(LCInterpolation mode);

} // namespace ryn
