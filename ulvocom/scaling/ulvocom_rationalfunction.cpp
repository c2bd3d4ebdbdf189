#include "ulvocom_rationalfunction.h"

#include "ulvo_exception.h"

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

Var RationalFunction::evaluate(const Var& x) const
{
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
