#include "setup_importhelpers.h"

#include "ulvocom_var.h"

#include <bit>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kEntryInteger = 1025;
constexpr std::uint16_t kEntryReal = 1026;

// A zero minimum would divide by zero: one is the least divisor.
std::uint8_t floorOf(const DbcTextScrambling& scrambling)
{
    return scrambling.minimum == 0 ? std::uint8_t(1) : scrambling.minimum;
}

template<class Step>
void walkDivisors(std::int32_t count, const DbcTextScrambling& scrambling, Step step)
{
    std::uint8_t divisor = scrambling.start(count);
    const std::uint8_t minimum = floorOf(scrambling);
    for (std::int32_t j = 0; j < count; ++j)
    {
        if (divisor < minimum)
            divisor = minimum;
        step(j, divisor);
        divisor = static_cast<std::uint8_t>(divisor + scrambling.step);
    }
}

// By the type code alone: 8- and 4-byte floats, else a signed or unsigned 64-bit integer.
double numberOf(const ulvocom::Var& number)
{
    if (number.type() == ulvocom::Var::kDouble)
        return std::bit_cast<double>(number.payload());
    if (number.type() == ulvocom::Var::kFloat)
        return double(std::bit_cast<float>(static_cast<std::uint32_t>(number.payload())));
    if (ulvocom::Var::isSigned(number.type()))
        return double(number.signedPayload());
    return double(number.payload());
}

} // namespace

std::uint8_t DbcTextScrambling::start(std::int32_t count) const
{
    return static_cast<std::uint8_t>(std::uint32_t(count) * startMultiplier + startOffset);
}

void decodeDbcText(const std::uint16_t* input, std::uint8_t* output, std::int32_t count,
                   const DbcTextScrambling& scrambling)
{
    walkDivisors(count, scrambling,
                 [&](std::int32_t j, std::uint8_t divisor)
                 { output[j] = static_cast<std::uint8_t>(input[j] / divisor); });
}

void encodeDbcText(const std::uint8_t* input, std::uint16_t* output, std::int32_t count,
                   const DbcTextScrambling& scrambling)
{
    walkDivisors(count, scrambling,
                 [&](std::int32_t j, std::uint8_t divisor)
                 { output[j] = static_cast<std::uint16_t>(input[j] * divisor); });
}

bool setEntryValue(const Brindle5::Item& entry, const ulvocom::Var& number)
{
    if (BL5_valueHandle(entry.handle(), kEntryInteger) != nullptr)
        BL5_deleteValue(entry.handle(), kEntryInteger);
    return entry.setDoubleIfChanged(kEntryReal, numberOf(number));
}

} // namespace ryn::kps
