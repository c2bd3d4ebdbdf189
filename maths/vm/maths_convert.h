#pragma once
// Range-checked conversions between the machine's number types.
#include "maths_value.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ryn
{

constexpr std::int64_t kMathIntInvalid = std::numeric_limits<std::int64_t>::min();

// Toward zero; NaN and values outside the signed range give the most negative integer.
inline std::int64_t mathTruncate(double x)
{
    if (!(x >= -0x1p63 && x < 0x1p63))
        return kMathIntInvalid;
    return static_cast<std::int64_t>(x);
}

// Values from 2^63 up convert as unsigned, negative ones wrap; NaN and 2^64 up are invalid.
inline std::uint64_t mathTruncateUnsigned(double x)
{
    if (x >= 0x1p63 && x < 0x1p64)
        return static_cast<std::uint64_t>(x - 0x1p63) + (std::uint64_t{1} << 63);
    return static_cast<std::uint64_t>(mathTruncate(x));
}

inline double mathToReal(const MathValue& value)
{
    switch (value.tag)
    {
    case MathOp::Int:
        return static_cast<double>(value.asInt());
    case MathOp::UInt:
        return static_cast<double>(value.asUInt());
    default:
        return value.asReal();
    }
}

// Int % Int with C's sign rule; 0 divides to the most negative integer, -1 always leaves 0.
inline std::int64_t mathIntModulo(std::int64_t a, std::int64_t b)
{
    if (b == 0)
        return kMathIntInvalid;
    if (b == -1)
        return 0;
    return a % b;
}

inline std::uint64_t mathUIntModulo(std::uint64_t a, std::uint64_t b)
{
    return b == 0 ? static_cast<std::uint64_t>(kMathIntInvalid) : a % b;
}

// Divide's rule: a zero divisor of either sign gives +infinity.
inline double mathDivide(double a, double b)
{
    return b == 0.0 ? std::numeric_limits<double>::infinity() : a / b;
}

inline std::int64_t mathShiftLeft(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << (static_cast<std::uint64_t>(b) & 63));
}

inline std::int64_t mathShiftRightLogical(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) >> (static_cast<std::uint64_t>(b) & 63));
}

inline std::int64_t mathShiftRightArithmetic(std::int64_t a, std::int64_t b)
{
    return a >> (static_cast<std::uint64_t>(b) & 63);
}

} // namespace ryn
