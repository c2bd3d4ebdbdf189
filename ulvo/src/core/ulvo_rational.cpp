/*
 * Reduces, multiplies and compares fractions without rounding. Construction does not reduce, so
 * multiply works on normalised copies, while compare takes the stored values as they are. Products
 * that leave the 64-bit range throw instead of wrapping.
 */
#include "ulvo_rational.h"

#include <limits>
#include <numeric>
#include <stdexcept>

namespace ulvo
{
namespace
{

constexpr std::int64_t kMostNegative = std::numeric_limits<std::int64_t>::min();

std::int64_t checkedProduct(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("Rational multiplication overflow");
    return product;
}

} // namespace

void Rational::normalize()
{
    if (m_denominator == 0)
    {
        if (m_numerator != 0)
            throw std::runtime_error("Rational with zero denominator");
        m_denominator = 1;
        return;
    }
    // Tested before the gcd and the sign change, since this value has no positive counterpart in
    // 64 bits; throwing here leaves both fields unchanged.
    if (m_numerator == kMostNegative || m_denominator == kMostNegative)
        throw std::runtime_error("Rational cannot be normalised");
    const std::int64_t divisor = std::gcd(m_numerator, m_denominator);
    m_numerator /= divisor;
    m_denominator /= divisor;
    if (m_denominator < 0)
    {
        m_numerator = -m_numerator;
        m_denominator = -m_denominator;
    }
}

Rational Rational::normalized() const
{
    Rational copy = *this;
    copy.normalize();
    return copy;
}

Rational Rational::multiply(const Rational& a, const Rational& b)
{
    // Returns before normalising, so a zero numerator gives 0/1 even when the other operand would
    // make normalize throw.
    if (a.m_numerator == 0 || b.m_numerator == 0)
        return Rational(0, 1);
    Rational left = a.normalized();
    Rational right = b.normalized();
    // Cancelling crosswise keeps the products small and already reduced: 4/9 times 3/8 has the
    // factors 4 and 3 and becomes 1/6.
    const std::int64_t first = std::gcd(left.m_numerator, right.m_denominator);
    const std::int64_t second = std::gcd(right.m_numerator, left.m_denominator);
    return Rational(checkedProduct(left.m_numerator / first, right.m_numerator / second),
                    checkedProduct(left.m_denominator / second, right.m_denominator / first));
}

int Rational::compare(const Rational& a, const Rational& b)
{
    // Both sides times both denominators, exact in 128 bits; the sign of that factor decides.
    const __int128 left = static_cast<__int128>(a.m_numerator) * b.m_denominator;
    const __int128 right = static_cast<__int128>(b.m_numerator) * a.m_denominator;
    // 1/-2 against 1/3 gives 3 and -2; the negative factor reverses their order, so the result is
    // -1.
    const bool flipped = (a.m_denominator < 0) != (b.m_denominator < 0);
    if (left == right)
        return 0;
    return (left < right) != flipped ? -1 : 1;
}

} // namespace ulvo
