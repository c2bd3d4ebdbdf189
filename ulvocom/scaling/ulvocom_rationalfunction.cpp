#include "ulvocom_rationalfunction.h"

#include "ulvocom_brindlevalues.h"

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

bool RationalFunction::hasReciprocalTerm() const
{
    return !rationalIsZero(m_c);
}

LinearScale RationalFunction::toLinearScale() const
{
    if (hasReciprocalTerm())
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

namespace ulvocom
{

namespace
{

constexpr std::uint16_t kTidRational = 288;
constexpr std::uint16_t kVidA = 12012;
constexpr std::uint16_t kVidB = 12011;
constexpr std::uint16_t kVidC = 12015;
constexpr std::uint16_t kVidD = 12014;
constexpr std::uint16_t kVidGain = 1011;
constexpr std::uint16_t kVidOffset = 1012;
constexpr std::uint16_t kVidReciprocal = 1142;

} // namespace

void RationalFunction::readBrindle(const Brindle5::Item& item)
{
    const BL5_Item handle = item.handle();
    m_a = Var::fromDouble(brindle::readOr(handle, kVidA, 1.0));
    m_b = Var::fromDouble(brindle::readOr(handle, kVidB, 0.0));
    m_c = Var::fromDouble(brindle::readOr(handle, kVidC, 0.0));
    m_d = Var::fromDouble(brindle::readOr(handle, kVidD, 1.0));
}

void RationalFunction::readBrindleLinear(const Brindle5::Item& item)
{
    const BL5_Item handle = item.handle();
    const Var gain = Var::fromDouble(brindle::readOr(handle, kVidGain, 1.0));
    const Var offset = Var::fromDouble(brindle::readOr(handle, kVidOffset, 0.0));
    if (brindle::readOr<std::uint8_t>(handle, kVidReciprocal, 0) == 0)
        *this = fromCoefficients(gain, offset, Var::fromDouble(0.0), Var::fromDouble(1.0));
    else
        *this = fromCoefficients(offset, gain, Var::fromDouble(1.0), Var::fromDouble(0.0));
}

void RationalFunction::writeBrindle(const Brindle5::Item& item) const
{
    if (BL5_getTid(item.handle(), nullptr) != kTidRational && hasLinearForm())
        writeBrindleLinear(item);
    else
        writeBrindleRational(item);
}

void RationalFunction::writeBrindleLinear(const Brindle5::Item& item) const
{
    const BL5_Item handle = item.handle();
    if (isLinear())
    {
        BL5_deleteValue(handle, kVidReciprocal);
        brindle::write(handle, kVidGain, m_a.toDouble());
        brindle::write(handle, kVidOffset, m_b.toDouble());
        return;
    }
    if (!(m_d == Var::fromDouble(0.0) && m_c == Var::fromDouble(1.0)))
        throw ulvo::Exception(L"RationalFunction::writeBrindleLinear can't extract offset");
    brindle::write<std::uint8_t>(handle, kVidReciprocal, 1);
    brindle::write(handle, kVidGain, m_b.toDouble());
    brindle::write(handle, kVidOffset, m_a.toDouble());
}

void RationalFunction::writeBrindleRational(const Brindle5::Item& item) const
{
    const BL5_Item handle = item.handle();
    brindle::write(handle, kVidA, m_a.toDouble());
    brindle::write(handle, kVidB, m_b.toDouble());
    brindle::write(handle, kVidC, m_c.toDouble());
    brindle::write(handle, kVidD, m_d.toDouble());
}

} // namespace ulvocom
