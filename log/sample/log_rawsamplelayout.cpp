/*
 * Runs a definition chain's bit program on raw words and gives the result its final type.
 * applySteps feeds the output of one step into the next, and castByArithmetic then interprets the
 * finished word, so for integers the steps must already have spread the sign through the payload.
 */
#include "log_rawsamplelayout.h"

#include "ulvo_arithmetic.h"

#include <bit>
#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

// When a control's top bit is clear, only its low three bits pick the byte. Controls
// 0x8080808080800001 turn the word 0x1234 into 0x3412.
std::uint64_t layoutShuffleBytes(std::uint64_t word, std::uint64_t controls)
{
    std::uint64_t out = 0;
    for (int k = 0; k < 8; ++k)
    {
        const auto control = static_cast<std::uint8_t>(controls >> (8 * k));
        if ((control & 0x80) == 0)
            out |= ((word >> (8 * (control & 7))) & 0xFF) << (8 * k);
    }
    return out;
}

// IEEE half precision to single, subnormals and specials included.
float layoutHalfToFloat(std::uint16_t half)
{
    const std::uint32_t sign = (half & 0x8000u) << 16;
    const int exponent = (half >> 10) & 0x1F;
    std::uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0x1F)
        return mantissa != 0 ? std::numeric_limits<float>::quiet_NaN()
                             : std::bit_cast<float>(sign | 0x7F800000u);
    // 112 is the difference between the exponent biases 127 and 15: 0x3C00 has exponent 15, which
    // becomes 127 and gives 1.0.
    if (exponent != 0)
        return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(exponent + 112) << 23) |
                                    (mantissa << 13));
    if (mantissa == 0)
        return std::bit_cast<float>(sign);
    const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    return sign ? -magnitude : magnitude;
}

} // namespace

bool DecodeStep::isIdentity() const
{
    return shuffle == kIdentityShuffle && mask == ~std::uint64_t(0) && shiftLeft == 0 && shiftRight == 0 &&
           signBit == 0;
}

std::uint64_t DecodeStep::apply(std::uint64_t word) const
{
    if (shuffle != kIdentityShuffle)
        word = layoutShuffleBytes(word, shuffle);
    word &= mask;
    // Counts wrap at the word's width, as the logger's own shifts do.
    word <<= shiftLeft & 63;
    word >>= shiftRight & 63;
    // The shifts bring in zeros, so the sign is spread last: with mask 0xFFF0, shiftRight 4 and
    // signBit 0x800, the word 0xFFE0 becomes 0xFFE and then -2.
    if (word & signBit)
        word |= ~(signBit - 1);
    return word;
}

void DecodeSteps::push_back(const DecodeStep& step)
{
    if (m_count < kInline)
        m_inline[m_count] = step;
    else
        m_spill.push_back(step);
    ++m_count;
}

void DecodeSteps::clear()
{
    m_spill.clear();
    m_count = 0;
}

// Compares the steps in use only, because clear leaves old ones behind in the inline array.
bool operator==(const DecodeSteps& a, const DecodeSteps& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (!(a[i] == b[i]))
            return false;
    }
    return true;
}

std::uint64_t RawSampleLayout::applySteps(std::uint64_t word) const
{
    for (std::size_t i = 0; i < steps.size(); ++i)
        word = steps[i].apply(word);
    return word;
}

ulvocom::Var RawSampleLayout::castByArithmetic(const ulvocom::Var& value) const
{
    using ulvocom::Var;
    switch (static_cast<ulvo::Arithmetic>(arithmetic))
    {
    case ulvo::Arithmetic::Float:
        if (bitSize == 32)
            return Var(value.payload() & 0xFFFFFFFFu, Var::kFloat);
        if (bitSize == 64)
            return Var(value.payload(), Var::kDouble);
        if (bitSize == 16)
            return Var::fromFloat(layoutHalfToFloat(static_cast<std::uint16_t>(value.payload())));
        return Var::fromDouble(std::numeric_limits<double>::quiet_NaN());
    case ulvo::Arithmetic::Signed:
        // Only the type code is replaced and the payload bits pass through; floating, COM, signed
        // and untyped values stay as they are.
        if (!value.isFloating() && !value.isComCode() && !value.isSigned() && value.type() != 0)
            return Var(value.payload(), Var::signedType(value.type()));
        return value;
    default:
        return value;
    }
}

std::int32_t readSigned24(const std::uint8_t* bytes)
{
    const std::uint32_t word = bytes[0] | (bytes[1] << 8) | (static_cast<std::uint32_t>(bytes[2]) << 16);
    // Bit 23 is moved to the top so that the arithmetic right shift copies it down: bytes FE FF FF
    // form 0xFFFFFE and give -2.
    return static_cast<std::int32_t>(word << 8) >> 8;
}

} // namespace ryn
