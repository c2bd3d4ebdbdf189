#include "ulvocom_var.h"
#include "ulvocom_var_convert.h"

#include <bit>
#include <cmath>
#include <limits>

namespace ulvocom
{
namespace detail
{

std::int64_t trunc64(double value)
{
    constexpr double limit = 9223372036854775808.0;
    if (!(value >= -limit && value < limit))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int32_t trunc32(double value)
{
    constexpr double limit = 2147483648.0;
    if (!(value >= -limit && value < limit))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint64_t unsigned64(double value)
{
    constexpr double high = 9223372036854775808.0;
    constexpr std::uint64_t highBits = 1ull << 63;
    if (std::isnan(value) || value >= 2.0 * high)
        return highBits;
    if (value >= high)
        return static_cast<std::uint64_t>(value - high) + highBits;
    return static_cast<std::uint64_t>(trunc64(value));
}

} // namespace detail

namespace
{

std::uint64_t lowBytes(std::uint64_t value, std::uint32_t size)
{
    return size >= 8 ? value : value & ((1ull << (8 * size)) - 1);
}

std::uint64_t signExtend(std::uint64_t value, std::uint32_t size)
{
    if (size == 0 || size >= 8)
        return value;
    const unsigned shift = 64 - 8 * size;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value << shift) >> shift);
}

bool isConvertibleTarget(std::uint32_t type)
{
    switch (type)
    {
    case Var::kUndefined:
    case Var::kU8:
    case Var::kU16:
    case Var::kU24:
    case Var::kU32:
    case Var::kU64:
    case Var::kI8:
    case Var::kI16:
    case Var::kI24:
    case Var::kI32:
    case Var::kI64:
    case Var::kBool:
    case Var::kComCode16:
    case Var::kComCode24:
    case Var::kComCode32:
    case Var::kFloat:
    case Var::kDouble:
        return true;
    default:
        return false;
    }
}

// The packings of EcuComCode, which lives in the area above: an address and a flags byte (size
// code in bits 0-2, page in 3-5, 0x40 for a special code).
struct ComCodeBits
{
    std::uint32_t address = 0;
    std::uint32_t flags = 0;
};

constexpr std::uint32_t kSpecialCode = 0x40;

ComCodeBits unpackCode16(std::uint32_t code)
{
    if ((code >> 8) == 0x7F)
        return {code & 0xFF, kSpecialCode | 1};
    return {code & 0x1FFF, code == 0 ? 0u : (code & 0x2000) ? 2u : 1u};
}

ComCodeBits unpackCode24(std::uint32_t value)
{
    return {value & 0xFFFF, (((value >> 21) & 7) << 3) | ((value >> 16) & 7)};
}

ComCodeBits unpackCode32(std::uint32_t value)
{
    return {value & 0xFFFFFF, ((value >> 29) << 3) | ((value >> 24) & 7)};
}

std::uint32_t sizeCodeBytes(std::uint32_t sizeCode)
{
    return sizeCode <= 4 ? sizeCode : 1u << (sizeCode - 2);
}

std::uint64_t packComCode(const ComCodeBits& code, std::uint32_t target)
{
    const std::uint32_t sizeCode = code.flags & 7;
    const std::uint32_t page = (code.flags >> 3) & 7;
    switch (target)
    {
    case Var::kComCode16:
        if ((code.flags & kSpecialCode) != 0)
            return (code.address & 0xFF) | 0x7F00;
        if (sizeCodeBytes(sizeCode) == 0)
            return 0;
        return (code.address & 0x1FFF) | (sizeCodeBytes(sizeCode) >= 2 ? 0x2000 : 0);
    case Var::kComCode24:
        return (sizeCode << 16) | (page << 21) | (code.address & 0xFFFF);
    default:
        return (sizeCode << 24) | (page << 29) | (code.address & 0xFFFFFF);
    }
}

// The value as a com code: reals truncated, others their low 32 bits, read in the packing of
// the value's own size.
ComCodeBits comCodeBitsOf(const Var& value)
{
    const std::uint32_t x = value.comCodeWord();
    switch (value.size())
    {
    case 2:
        return unpackCode16(x & 0xFFFF);
    case 3:
        return unpackCode24(x);
    default:
        return unpackCode32(x);
    }
}

} // namespace

Var Var::fromDouble(double value)
{
    return Var(std::bit_cast<std::uint64_t>(value), kDouble);
}

Var Var::fromFloat(float value)
{
    return Var(std::bit_cast<std::uint32_t>(value), kFloat);
}

Var Var::fromSigned(std::int64_t value, std::uint32_t type)
{
    return Var(static_cast<std::uint64_t>(value), type);
}

Var Var::fromUnsigned(std::uint64_t value, std::uint32_t type)
{
    return Var(value, type);
}

std::uint32_t Var::comCodeWord() const
{
    return isReal() ? static_cast<std::uint32_t>(detail::trunc64(toDouble()))
                    : static_cast<std::uint32_t>(m_payload);
}

Var Var::nan()
{
    return Var(0x7FF8000000000000ull, kDouble);
}

void Var::setFloatBits(float value)
{
    m_payload = (m_payload & 0xFFFFFFFF00000000ull) | std::bit_cast<std::uint32_t>(value);
}

std::uint32_t Var::makeSigned()
{
    if (!isFloating() && !isComCode())
        m_type |= kSignedBit;
    return m_type;
}

bool Var::isNull() const
{
    return m_type == kUndefined || (isReal() && std::isnan(toDouble()));
}

bool Var::isSmallMagnitude() const
{
    return isFloating() || abs().m_payload < 0xFFFFFFFFFFFFull;
}

Var Var::maxOf(std::uint32_t type)
{
    switch (type)
    {
    case kU8:
    case kU16:
    case kU24:
    case kU32:
    case kComCode16:
    case kComCode24:
    case kComCode32:
        return Var(lowBytes(~0ull, sizeOf(type)), type);
    case kU64:
        return Var(~0ull, type);
    case kBool:
        return Var(1, type);
    case kFloat:
        return Var(0x7F7FFFFF, type);
    case kDouble:
        return Var(0x7FEFFFFFFFFFFFFFull, type);
    case kI8:
    case kI16:
    case kI24:
    case kI32:
    case kI64:
        return Var(~0ull >> (65 - 8 * sizeOf(type)), type);
    default:
        return Var(0, type);
    }
}

Var Var::minOf(std::uint32_t type)
{
    switch (type)
    {
    case kFloat:
        return Var(0xFF7FFFFF, type);
    case kDouble:
        return Var(0xFFEFFFFFFFFFFFFFull, type);
    case kI8:
    case kI16:
    case kI24:
    case kI32:
    case kI64:
        return Var(~(~0ull >> (65 - 8 * sizeOf(type))), type);
    default:
        return Var(0, type);
    }
}

void Var::convertTo(std::uint32_t target)
{
    if (target == m_type || !isConvertibleTarget(target))
        return;
    const bool real = isReal();
    const double value = toDouble();
    const std::uint32_t size = sizeOf(target);
    switch (target)
    {
    case kUndefined:
        break;
    case kU8:
    case kU16:
    case kU24:
    case kU32:
        m_payload = lowBytes(real ? static_cast<std::uint64_t>(detail::trunc64(value)) : m_payload, size);
        break;
    case kU64:
        m_payload = real ? detail::unsigned64(value) : m_payload;
        break;
    case kI8:
    case kI16:
    case kI32:
    {
        const std::int32_t v = real ? detail::trunc32(value) : static_cast<std::int32_t>(m_payload);
        m_payload = signExtend(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)), size);
        break;
    }
    case kI24:
    {
        // The sign comes from the 32-bit value, not from bit 23.
        const std::int32_t v = real ? detail::trunc32(value) : static_cast<std::int32_t>(m_payload);
        m_payload = (static_cast<std::uint64_t>(v) & 0xFFFFFF) | (v < 0 ? 0xFFFFFFFFFF000000ull : 0);
        break;
    }
    case kI64:
        m_payload = real ? static_cast<std::uint64_t>(detail::trunc64(value)) : m_payload;
        break;
    case kBool:
        m_payload = m_payload != 0 ? 1 : 0;
        break;
    case kComCode16:
    case kComCode24:
    case kComCode32:
        m_payload = packComCode(comCodeBitsOf(*this), target);
        break;
    case kFloat:
        setFloatBits(m_type == kDouble ? static_cast<float>(value)
                     : isSigned()      ? static_cast<float>(signedPayload())
                                       : static_cast<float>(m_payload));
        break;
    case kDouble:
        m_payload = std::bit_cast<std::uint64_t>(value);
        break;
    }
    m_type = target;
}

bool Var::narrowToInteger()
{
    for (const std::uint32_t type : {kI32, kU32, kI64, kU64})
    {
        Var narrowed = *this;
        narrowed.convertTo(type);
        if (narrowed == *this)
        {
            *this = narrowed;
            return true;
        }
    }
    return false;
}

bool operator==(const Var& a, const Var& b)
{
    if (a.m_type == b.m_type)
    {
        if (a.m_type == Var::kDouble)
            return a.toDouble() == b.toDouble();
        if (a.m_type == Var::kFloat)
            return a.floatValue() == b.floatValue();
        return a.m_payload == b.m_payload;
    }
    if (a.isComCode())
    {
        const ComCodeBits x = comCodeBitsOf(a);
        const ComCodeBits y = comCodeBitsOf(b);
        return x.address == y.address && x.flags == y.flags;
    }
    if (a.isFloating() || b.isFloating())
        return a.toDouble() == b.toDouble();
    return a.m_payload == b.m_payload;
}

bool operator<(const Var& a, const Var& b)
{
    if (a.isFloating() || b.isFloating())
        return a.toDouble() < b.toDouble();
    constexpr std::uint64_t high = 1ull << 63;
    if (a.isSigned() == b.isSigned())
        return a.isSigned() ? a.signedPayload() < b.signedPayload() : a.m_payload < b.m_payload;
    if (!a.isSigned())
        return a.m_payload < high && a.signedPayload() < b.signedPayload();
    return b.m_payload >= high || a.signedPayload() < b.signedPayload();
}

} // namespace ulvocom
