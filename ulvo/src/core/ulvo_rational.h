#pragma once
// Exact fractions of two signed 64-bit integers, for periods and clock ratios.
#include <cstdint>

namespace ulvo
{

class Rational
{
public:
    Rational() = default;
    Rational(std::int64_t numerator, std::int64_t denominator = 1)
        : m_numerator(numerator), m_denominator(denominator)
    {
    }

    std::int64_t numerator() const { return m_numerator; }
    std::int64_t denominator() const { return m_denominator; }

    // Reduces by the greatest common divisor and moves the sign to the numerator; 0/0 becomes 0/1.
    // std::runtime_error for a zero denominator under a non-zero numerator, and for a value whose
    // sign cannot move (the most negative 64-bit number).
    void normalize();
    Rational normalized() const;
    // The reduced product, 0/1 when either numerator is 0; common factors cancel first.
    // std::overflow_error when the reduced product does not fit.
    static Rational multiply(const Rational& a, const Rational& b);
    // -1, 0 or 1 by value, for non-zero denominators.
    static int compare(const Rational& a, const Rational& b);

    friend bool operator==(const Rational& a, const Rational& b) { return compare(a, b) == 0; }

private:
    std::int64_t m_numerator = 0;
    std::int64_t m_denominator = 1;
};

} // namespace ulvo
