#include "ulvocom_rationalfunction.h"

#include "ulvo_exception.h"

#include <bit>
#include <cmath>
#include <limits>

namespace ulvocom
{
namespace
{

bool rationalIsZero(const Var& value)
{
    return value == Var::fromSigned(0, Var::kI32);
}

bool rationalIsOne(const Var& value)
{
    return value == Var::fromSigned(1, Var::kI32);
}

ulvo::String coefficientText(const Var& value)
{
    ulvo::String text;
    value.toRealString(text, 'f', -1);
    return text;
}

} // namespace

ulvo::String linearTermText(const Var& coefficient, const Var& constant)
{
    if (rationalIsZero(coefficient))
        return coefficientText(constant);
    ulvo::String text = coefficientText(coefficient) + L" * x";
    if (rationalIsZero(constant))
        return text;
    if (constant < Var::fromDouble(0.0))
        return text + L" - " + coefficientText(constant.negate());
    return text + L" + " + coefficientText(constant);
}

RationalFunction::RationalFunction()
    : m_a(Var::fromDouble(1.0)), m_b(Var::fromDouble(0.0)), m_c(Var::fromDouble(0.0)),
      m_d(Var::fromDouble(1.0))
{
}

RationalFunction::RationalFunction(const Var& gain, const Var& offset)
    : m_a(gain), m_b(offset), m_c(Var::fromDouble(0.0)), m_d(Var::fromDouble(1.0))
{
}

RationalFunction::RationalFunction(const LinearScale& scale)
    : RationalFunction(Var::fromDouble(scale.gain), Var::fromDouble(scale.offset))
{
}

RationalFunction RationalFunction::reciprocal(const Var& numerator, const Var& shift)
{
    return fromCoefficients(Var::fromDouble(0.0), numerator, Var::fromDouble(1.0), shift);
}

RationalFunction RationalFunction::fromCoefficients(const Var& a, const Var& b, const Var& c, const Var& d)
{
    RationalFunction function;
    function.m_a = a;
    function.m_b = b;
    function.m_c = c;
    function.m_d = d;
    return function;
}

namespace
{

// A plain number as Var::toDouble reads it; false for every other type.
bool plainNumberAsDouble(const Var& x, double& out)
{
    switch (x.type())
    {
    case Var::kU8:
    case Var::kU16:
    case Var::kU24:
    case Var::kU32:
    case Var::kU64:
        out = static_cast<double>(x.payload());
        return true;
    case Var::kI8:
    case Var::kI16:
    case Var::kI24:
    case Var::kI32:
    case Var::kI64:
        out = static_cast<double>(x.signedPayload());
        return true;
    case Var::kFloat:
        out = std::bit_cast<float>(static_cast<std::uint32_t>(x.payload()));
        return true;
    case Var::kDouble:
        out = std::bit_cast<double>(x.payload());
        return true;
    default:
        return false;
    }
}

double payloadAsDouble(const Var& value)
{
    return std::bit_cast<double>(value.payload());
}

} // namespace

bool RationalFunction::linearInDoubles(double& gain, double& offset) const
{
    if (!(m_a.type() == Var::kDouble && m_b.type() == Var::kDouble && m_c.type() == Var::kDouble &&
          m_d.type() == Var::kDouble && payloadAsDouble(m_c) == 0.0 && payloadAsDouble(m_d) == 1.0))
        return false;
    gain = payloadAsDouble(m_a);
    offset = payloadAsDouble(m_b);
    return true;
}

Var RationalFunction::evaluate(const Var& x) const
{
    // Sensors scale every sample: a linear function in doubles over a finite number takes the
    // same steps in plain doubles (a product, then a sum) without the typed arithmetic.
    double value, gain, offset;
    if (plainNumberAsDouble(x, value) && std::isfinite(value) && linearInDoubles(gain, offset))
        return Var(std::bit_cast<std::uint64_t>(gain * value + offset), Var::kDouble);
    const Var denominator = m_c * x + m_d;
    if (rationalIsZero(denominator))
        return Var::fromDouble(std::numeric_limits<double>::infinity());
    const Var numerator = m_a * x + m_b;
    return rationalIsOne(denominator) ? numerator : numerator / denominator;
}

RationalFunction RationalFunction::inverse() const
{
    if (isIdentity())
        return *this;
    return fromCoefficients(m_d, m_b.negate(), m_c.negate(), m_a);
}

Var RationalFunction::evaluateInverse(const Var& y) const
{
    return inverse().evaluate(y);
}

RationalFunction RationalFunction::compose(const RationalFunction& inner) const
{
    if (isIdentity())
        return inner;
    if (inner.isIdentity())
        return *this;
    return fromCoefficients(m_a * inner.m_a + m_b * inner.m_c, m_a * inner.m_b + m_b * inner.m_d,
                            m_c * inner.m_a + m_d * inner.m_c, m_c * inner.m_b + m_d * inner.m_d);
}

bool RationalFunction::isIdentity() const
{
    return rationalIsOne(m_a) && rationalIsZero(m_b) && isLinear();
}

bool RationalFunction::isLinear() const
{
    return rationalIsZero(m_c) && rationalIsOne(m_d);
}

bool RationalFunction::isReciprocal() const
{
    return rationalIsOne(m_c) && rationalIsZero(m_d);
}

LinearScale RationalFunction::toLinearScale() const
{
    if (!rationalIsZero(m_c))
        throw ulvo::Exception(L"RationalFunction::toLinearScale not possible for reciprocals");
    if (rationalIsOne(m_d))
        return LinearScale{m_a.toDouble(), m_b.toDouble()};
    return LinearScale{(m_a / m_d).toDouble(), (m_b / m_d).toDouble()};
}

ulvo::String RationalFunction::toString() const
{
    const ulvo::String numerator = linearTermText(m_a, m_b);
    if (isLinear())
        return numerator;
    const ulvo::String denominator = linearTermText(m_c, m_d);
    ulvo::String text = rationalIsZero(m_a) ? numerator + L" / " : L"(" + numerator + L") / ";
    return text + (rationalIsZero(m_c) ? denominator : L"(" + denominator + L")");
}

} // namespace ulvocom
