#include "ulvocom_ecucomcode.h"

#include <stdexcept>

namespace ulvocom
{

namespace
{

void setOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

} // namespace

std::uint32_t EcuComCode::byteCountOf(std::uint8_t sizeCode)
{
    sizeCode &= kSizeBits;
    return sizeCode <= 4 ? sizeCode : 1u << (sizeCode - 2);
}

EcuComCode EcuComCode::fromCode(std::uint16_t code)
{
    EcuComCode result;
    if ((code >> 8) == 0x7F)
    {
        result.m_address = code & 0xFF;
        result.m_flags = kSpecialBit | 1;
        return result;
    }
    result.m_address = code & 0x1FFF;
    result.m_flags = code == 0 ? 0 : (code & 0x2000) ? 2 : 1;
    return result;
}

EcuComCode EcuComCode::fromPacked24(std::uint32_t value)
{
    EcuComCode result;
    result.m_address = value & 0xFFFF;
    result.m_flags = static_cast<std::uint8_t>((((value >> 21) & 7) << 3) | ((value >> 16) & 7));
    return result;
}

EcuComCode EcuComCode::fromPacked(std::uint32_t value)
{
    EcuComCode result;
    result.m_address = value & 0xFFFFFF;
    result.m_flags = static_cast<std::uint8_t>(((value >> 29) << 3) | ((value >> 24) & 7));
    return result;
}

EcuComCode EcuComCode::fromDataRef(const EcuDataRef& ref)
{
    EcuComCode result;
    if (!ref.hasAddress())
        return result;
    result.m_address = static_cast<std::uint32_t>(ref.address);
    result.m_flags = static_cast<std::uint8_t>((ref.page & 7) << 3);
    if (!result.setByteCount(ref.byteCount))
        throw std::domain_error("EcuComCode::fromDataRef: Invalid size");
    return result;
}

std::uint16_t EcuComCode::toCode16(bool* ok) const
{
    if (isSpecial())
        return static_cast<std::uint16_t>((m_address & 0xFF) | 0x7F00);
    const std::uint32_t count = byteCount();
    if (count == 0)
        return 0;
    setOk(ok, true);
    return static_cast<std::uint16_t>((m_address & 0x1FFF) | (count >= 2 ? 0x2000 : 0));
}

std::uint32_t EcuComCode::toCode24(bool* ok) const
{
    setOk(ok, m_address <= 0xFFFF);
    return (std::uint32_t{sizeCode()} << 16) | (std::uint32_t{page()} << 21) | (m_address & 0xFFFF);
}

std::uint32_t EcuComCode::toValue(bool* ok) const
{
    setOk(ok, m_address <= 0xFFFFFF);
    return (std::uint32_t{sizeCode()} << 24) | (std::uint32_t{page()} << 29) | (m_address & 0xFFFFFF);
}

EcuDataRef EcuComCode::toDataRef() const
{
    if (isSpecial())
        return EcuDataRef{EcuDataRef::kNoAddress, 1, page()};
    return EcuDataRef{static_cast<std::int32_t>(m_address), byteCount(), page()};
}

bool EcuComCode::setByteCount(std::uint32_t count, bool* ok)
{
    std::uint8_t code = 0;
    if (count <= 4)
        code = static_cast<std::uint8_t>(count);
    else if (count == 8)
        code = 5;
    else if (count == 16)
        code = 6;
    else if (count == 32)
        code = 7;
    else
    {
        setOk(ok, false);
        return false;
    }
    m_flags = static_cast<std::uint8_t>((m_flags & ~kSizeBits) | code);
    setOk(ok, true);
    return true;
}

} // namespace ulvocom
