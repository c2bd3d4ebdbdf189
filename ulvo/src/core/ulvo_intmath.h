#pragma once
// Greatest common divisor and least common multiple of positive 64-bit integers, the ground of the
// program's rational arithmetic (logging-rate periods, record tables).
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace ulvo
{

namespace detail
{

inline void requirePositive(std::int64_t x, std::int64_t y)
{
    if (x <= 0 || y <= 0)
        throw std::runtime_error("greatestCommonDivisor: x and y must be positive");
}

} // namespace detail

// Throws std::runtime_error unless both are greater than 0.
inline std::int64_t greatestCommonDivisor(std::int64_t x, std::int64_t y)
{
    detail::requirePositive(x, y);
    if (x > y)
        std::swap(x, y);
    while (const std::int64_t r = y % x)
    {
        y = x;
        x = r;
    }
    return x;
}

// Throws std::runtime_error unless both are greater than 0, and std::overflow_error when the
// multiple does not fit in 64 bits.
inline std::int64_t leastCommonMultiple(std::int64_t x, std::int64_t y)
{
    const std::int64_t divisor = greatestCommonDivisor(x, y);
    std::int64_t result = 0;
    const bool overflow = x <= y ? __builtin_mul_overflow(x, y / divisor, &result)
                                 : __builtin_mul_overflow(y, x / divisor, &result);
    if (overflow)
        throw std::overflow_error("leastCommonMultiple: the result does not fit in 64 bits");
    return result;
}

} // namespace ulvo
