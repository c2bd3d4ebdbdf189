#include "maths_value.h"

#include <algorithm>

namespace ryn
{

void MathLanes::fill(std::int64_t count, const MathValue& value)
{
    std::fill_n(payloads.begin(), count, value.payload);
    std::fill_n(tags.begin(), count, value.tag);
    std::fill_n(extras.begin(), count, value.extra);
}

void MathLanes::copyFrom(const MathLanes& other, std::int64_t count)
{
    std::copy_n(other.payloads.begin(), count, payloads.begin());
    std::copy_n(other.tags.begin(), count, tags.begin());
    std::copy_n(other.extras.begin(), count, extras.begin());
}

bool MathLanes::allTagged(std::int64_t count, MathOp tag) const
{
    // No early exit: the whole count is compared in one vector loop.
    unsigned differing = 0;
    for (std::int64_t k = 0; k < count; ++k)
        differing |= tags[k] != tag ? 1u : 0u;
    return differing == 0;
}

void MathRegister::refreshUniform()
{
    const MathValue first = lanes[0];
    for (std::int64_t k = 1; k < count; ++k)
        if (lanes.tags[k] != first.tag || (first.isReference() && lanes.payloads[k] != first.payload))
        {
            uniform = false;
            return;
        }
}

} // namespace ryn
