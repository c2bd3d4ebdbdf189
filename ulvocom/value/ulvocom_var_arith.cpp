#include "ulvocom_var.h"
#include "ulvocom_var_convert.h"

#include <bit>
#include <cmath>
#include <limits>

namespace ulvocom
{
namespace
{

enum class VarOp
{
    Add,
    Subtract,
    Multiply,
    Divide
};

template<class T>
T applyRealOp(VarOp op, T a, T b)
{
    switch (op)
    {
    case VarOp::Add:
        return a + b;
    case VarOp::Subtract:
        return a - b;
    case VarOp::Multiply:
        return a * b;
    case VarOp::Divide:
        return a / b;
    }
    return a;
}

std::uint64_t applyIntegerOp(VarOp op, std::uint64_t a, std::uint64_t b, bool bothSigned)
{
    switch (op)
    {
    case VarOp::Add:
        return a + b;
    case VarOp::Subtract:
        return a - b;
    case VarOp::Multiply:
        return a * b;
    case VarOp::Divide:
        if (b == 0)
            return 0;
        if (!bothSigned)
            return a / b;
        // The one signed quotient that overflows wraps to itself.
        if (static_cast<std::int64_t>(b) == -1)
            return 0 - a;
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(a) / static_cast<std::int64_t>(b));
    }
    return a;
}

// b's numeric value as a float: signed or unsigned by its type.
float integerAsFloat(const Var& b)
{
    return b.isSigned() ? static_cast<float>(b.signedPayload()) : static_cast<float>(b.payload());
}

Var arithmetic(VarOp op, const Var& a, const Var& b)
{
    Var r = a;
    if (r.isComCode())
        r.convertTo(Var::sizeOf(r.type()));
    if (b.type() == Var::kDouble || (b.type() == Var::kFloat && r.type() == Var::kDouble) ||
        r.type() == Var::kDouble)
    {
        r.convertTo(Var::kDouble);
        return Var::fromDouble(applyRealOp(op, r.toDouble(), b.toDouble()));
    }
    if (b.type() == Var::kFloat || r.type() == Var::kFloat)
    {
        r.convertTo(Var::kFloat);
        const float right = b.type() == Var::kFloat ? b.floatValue() : integerAsFloat(b);
        const float result = applyRealOp(op, r.floatValue(), right);
        return Var((r.payload() & 0xFFFFFFFF00000000ull) | std::bit_cast<std::uint32_t>(result), Var::kFloat);
    }
    return Var(applyIntegerOp(op, r.payload(), b.payload(), r.isSigned() && b.isSigned()), r.type());
}

std::uint64_t magnitude(std::int64_t value)
{
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::uint64_t unsignedDistance(std::uint64_t a, std::uint64_t b)
{
    return a > b ? a - b : b - a;
}

// An end of an integer interpolation: signed ends as signed 64-bit, others as unsigned.
std::uint64_t integerEnd(const Var& value, bool asSigned)
{
    if (!value.isFloating())
        return value.payload();
    return asSigned ? static_cast<std::uint64_t>(detail::trunc64(value.toDouble()))
                    : detail::unsigned64(value.toDouble());
}

bool integerPath(const Var& low, const Var& high)
{
    return !low.isFloating() && !high.isFloating() && (low.size() == 8 || high.size() == 8);
}

// A difference of two 64-bit values, exact in 128 bits.
__int128 exactDifference(std::uint64_t a, std::uint64_t b, bool asSigned)
{
    if (asSigned)
        return static_cast<__int128>(static_cast<std::int64_t>(a)) - static_cast<std::int64_t>(b);
    return static_cast<__int128>(a) - static_cast<__int128>(b);
}

std::uint64_t halved(std::uint64_t value)
{
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value) / 2);
}

} // namespace

Var operator+(const Var& a, const Var& b)
{
    return arithmetic(VarOp::Add, a, b);
}

Var operator-(const Var& a, const Var& b)
{
    return arithmetic(VarOp::Subtract, a, b);
}

Var operator*(const Var& a, const Var& b)
{
    return arithmetic(VarOp::Multiply, a, b);
}

Var operator/(const Var& a, const Var& b)
{
    return arithmetic(VarOp::Divide, a, b);
}

Var Var::negate() const
{
    if (m_type == kDouble)
        return Var(m_payload ^ (1ull << 63), m_type);
    if (m_type == kFloat)
        return Var(m_payload ^ (1ull << 31), m_type);
    Var result(0 - m_payload, m_type);
    if (m_type != kUndefined && !isFloating() && !isComCode())
        result.m_type |= kSignedBit;
    return result;
}

Var Var::abs() const
{
    if (m_type == kDouble)
        return Var(m_payload & ~(1ull << 63), m_type);
    if (m_type == kFloat)
        return Var(m_payload & ~(1ull << 31), m_type);
    if (isSigned())
        return Var(magnitude(signedPayload()), m_type);
    return *this;
}

Var Var::absDifference(const Var& a, const Var& b)
{
    if (a.isFloating() || b.isFloating())
        return fromDouble(std::fabs(a.toDouble() - b.toDouble()));
    std::uint32_t type = a.m_type;
    if (b.size() > a.size())
        type = a.isSigned() ? kI64 : kU64;
    if (a.isSigned())
    {
        if (b.m_type != kU64)
            return Var(magnitude(static_cast<std::int64_t>(a.m_payload - b.m_payload)), type);
        if (a.signedPayload() < 0)
            return Var(magnitude(a.signedPayload()) + b.m_payload, kU64);
        return Var(unsignedDistance(a.m_payload, b.m_payload), kU64);
    }
    if (b.isSigned() && b.signedPayload() < 0)
        return Var(a.m_payload + magnitude(b.signedPayload()), type);
    return Var(unsignedDistance(a.m_payload, b.m_payload), type);
}

Var Var::operator>>(int count) const
{
    const unsigned shift = static_cast<unsigned>(count) & 63;
    if (isSigned())
        return Var(static_cast<std::uint64_t>(signedPayload() >> shift), m_type);
    return Var(m_payload >> shift, m_type);
}

Var Var::operator<<(int count) const
{
    return Var(m_payload << (static_cast<unsigned>(count) & 63), m_type);
}

Var Var::adjustBy(std::int64_t steps) const
{
    if (steps == 0 || isComCode())
        return *this;
    if (isReal())
    {
        const double v = toDouble();
        const double adjusted = v + v / 100 * static_cast<double>(steps);
        return m_type == kDouble ? fromDouble(adjusted) : Var(fromFloat(static_cast<float>(adjusted)));
    }
    const Var low = minOf(m_type);
    const Var high = maxOf(m_type);
    if (isSigned())
    {
        const std::int64_t v = signedPayload();
        if (steps > 0 && v > high.signedPayload() - steps)
            return high;
        if (steps < 0 && v < low.signedPayload() - steps)
            return low;
        return Var(static_cast<std::uint64_t>(v) + static_cast<std::uint64_t>(steps), m_type);
    }
    const std::uint64_t v = m_payload;
    const std::uint64_t step = magnitude(steps);
    if (steps > 0 && (v > high.m_payload || high.m_payload - v < step))
        return high;
    if (steps < 0 && v < step)
        return low;
    return Var(steps > 0 ? v + step : v - step, m_type);
}

Var Var::interpolate(const Var& low, const Var& high, double t)
{
    if (integerPath(low, high))
    {
        const bool asSigned = low.isSigned() || high.isSigned();
        const std::uint64_t lo = integerEnd(low, asSigned);
        const std::uint64_t hi = integerEnd(high, asSigned);
        const bool ascending =
            asSigned ? static_cast<std::int64_t>(lo) <= static_cast<std::int64_t>(hi) : lo <= hi;
        const std::uint64_t base = ascending ? lo : hi;
        const std::uint64_t span = ascending ? hi - lo : lo - hi;
        const double scaled = (ascending ? t : 1.0 - t) * 4294967296.0;
        const std::uint64_t f =
            asSigned ? static_cast<std::uint64_t>(detail::trunc64(scaled)) : detail::unsigned64(scaled);
        const std::uint64_t lowPart = f * (span & 0xFFFFFFFFull);
        const std::uint64_t shifted =
            asSigned ? static_cast<std::uint64_t>(static_cast<std::int64_t>(lowPart) >> 32) : lowPart >> 32;
        return Var(base + shifted + f * (span >> 32), asSigned ? kI64 : kU64);
    }
    const double lo = low.toDouble();
    const double hi = high.toDouble();
    if (hi > 1e24)
        return fromDouble(((hi / 1000 - lo / 1000) * t + lo / 1000) * 1000);
    return fromDouble((hi - lo) * t + lo);
}

double Var::fraction(const Var& value, const Var& low, const Var& high)
{
    if (integerPath(low, high))
    {
        const bool asSigned = value.isSigned() || high.isSigned();
        std::uint64_t x = integerEnd(value, asSigned);
        std::uint64_t lo = integerEnd(low, asSigned);
        std::uint64_t hi = integerEnd(high, asSigned);
        if (asSigned && static_cast<std::int64_t>(lo) <= -(1ll << 62) &&
            static_cast<std::int64_t>(hi) >= (1ll << 62) - 1)
        {
            x = halved(x);
            lo = halved(lo);
            hi = halved(hi);
        }
        if (lo == hi)
            return 0.0;
        // Differences are taken exactly: unsigned ones would wrap below the low end.
        __int128 numerator = exactDifference(x, lo, asSigned);
        __int128 span = exactDifference(hi, lo, asSigned);
        const __int128 wide = static_cast<__int128>(1) << 52;
        if (span >= wide || span <= -wide)
        {
            numerator >>= 12;
            span >>= 12;
        }
        return static_cast<double>(numerator) / static_cast<double>(span);
    }
    double x = value.toDouble();
    double lo = low.toDouble();
    double hi = high.toDouble();
    if (hi > 1e24)
    {
        x /= 1000;
        lo /= 1000;
        hi /= 1000;
    }
    return hi == lo ? 0.0 : (x - lo) / (hi - lo);
}

} // namespace ulvocom
