/*
 * Judges and converts packed samples by their type code.
 */
#include "log_packedvar.h"

#include <cmath>

namespace ryn
{

bool PackedVar::isValid() const
{
    if (type == ulvocom::Var::kDouble)
        return !std::isnan(std::bit_cast<double>(payload()));
    // A float sits in the payload's low 32 bits, so the upper half is dropped before the NaN test.
    if (type == ulvocom::Var::kFloat)
        return !std::isnan(std::bit_cast<float>(static_cast<std::uint32_t>(payload())));
    return type != 0;
}

double PackedVar::toDouble() const
{
    return toVar().toDouble();
}

} // namespace ryn
