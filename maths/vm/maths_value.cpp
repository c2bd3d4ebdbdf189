#include "maths_value.h"

namespace ryn
{

void MathRegister::refreshUniform()
{
    const MathValue& first = lanes[0];
    for (std::int64_t k = 1; k < count; ++k)
    {
        const MathValue& lane = lanes[k];
        if (lane.tag != first.tag || (first.isReference() && lane.payload != first.payload))
        {
            uniform = false;
            return;
        }
    }
}

} // namespace ryn
