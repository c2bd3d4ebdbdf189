#include "ulvolog_ticks.h"

#include "ulvo_exception.h"

#include <limits>

namespace ryn
{

namespace
{

constexpr UlvoTicks kTicksNsPerSecond = 1000000000u;

[[noreturn]] void ticksOutOfRange()
{
    throw ulvo::Exception(L"Timestamp out of range");
}

UlvoTicks ticksTimesNumerator(UlvoTicks ticks, const ulvo::Rational& tick)
{
    UlvoTicks product = 0;
    if (__builtin_mul_overflow(ticks, static_cast<UlvoTicks>(tick.numerator()), &product))
        ticksOutOfRange();
    return product;
}

} // namespace

ulvo::Rational checkedTickLength(const ulvo::Rational& tick)
{
    if (tick.numerator() <= 0 || tick.denominator() <= 0)
        throw ulvo::Exception(L"Invalid tick length");
    return tick;
}

std::int64_t ulvoTicksToNs(UlvoTicks ticks, const ulvo::Rational& tick)
{
    const UlvoTicks product = ticksTimesNumerator(ticks, tick);
    const auto den = static_cast<UlvoTicks>(tick.denominator());
    const UlvoTicks whole = product / den;
    const UlvoTicks rest = product % den;
    constexpr auto kMax = static_cast<UlvoTicks>(std::numeric_limits<std::int64_t>::max());
    if (whole > kMax / kTicksNsPerSecond)
        ticksOutOfRange();
    const UlvoTicks ns = whole * kTicksNsPerSecond + rest * kTicksNsPerSecond / den;
    if (ns > kMax)
        ticksOutOfRange();
    return static_cast<std::int64_t>(ns);
}

bool ulvoTicksAreWholeNs(UlvoTicks ticks, const ulvo::Rational& tick)
{
    const auto den = static_cast<UlvoTicks>(tick.denominator());
    return ticksTimesNumerator(ticks, tick) % den * kTicksNsPerSecond % den == 0;
}

UlvoSignedTicks ulvoNsToTicks(std::int64_t ns, const ulvo::Rational& tick)
{
    // Tick T lies at or before ns exactly when T * num * 10^9 < (ns + 1) * den.
    const UlvoSignedTicks bound = (static_cast<UlvoSignedTicks>(ns) + 1) * tick.denominator() - 1;
    const UlvoSignedTicks perTick =
        static_cast<UlvoSignedTicks>(tick.numerator()) * static_cast<UlvoSignedTicks>(kTicksNsPerSecond);
    const UlvoSignedTicks quotient = bound / perTick;
    return bound % perTick < 0 ? quotient - 1 : quotient;
}

UlvoTicks ulvoTickAt(UlvoTicks count, std::uint64_t period, std::uint64_t start)
{
    UlvoTicks product = 0;
    UlvoTicks sum = 0;
    if (__builtin_mul_overflow(count, static_cast<UlvoTicks>(period), &product) ||
        __builtin_add_overflow(product, static_cast<UlvoTicks>(start), &sum))
        ticksOutOfRange();
    return sum;
}

} // namespace ryn
