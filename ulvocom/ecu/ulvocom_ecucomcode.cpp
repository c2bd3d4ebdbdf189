#include "ulvocom_ecucomcode.h"

#include <stdexcept>

namespace ulvocom
{

std::uint32_t EcuComCode::byteCountOf(std::uint8_t sizeCode)
{
    return sizeCode <= 4 ? sizeCode : 1u << (sizeCode - 2);
}

EcuComCode EcuComCode::fromCode(std::uint16_t code)
{
    const auto value = static_cast<std::int16_t>(code);
    if (value >= 32512)
        return EcuComCode(code & 0xFF, 1, 0, false);
    if (code == 0)
        return EcuComCode(0, 0, 0);
    return EcuComCode(code & 0x1FFF, (code & 0x2000) ? 2 : 1, 0);
}

EcuComCode EcuComCode::fromDataRef(const EcuDataRef& ref)
{
    for (std::uint8_t size = 0; size < 8; ++size)
        if (byteCountOf(size) == ref.byteCount)
            return EcuComCode(ref.address, size, ref.page);
    throw std::domain_error("EcuComCode::fromDataRef: Invalid size");
}

EcuDataRef EcuComCode::toDataRef() const
{
    if (!m_valid)
        return EcuDataRef{0xFFFFFFFFu, 1, m_page};
    return EcuDataRef{m_address, byteCountOf(m_sizeCode), m_page};
}

std::uint32_t EcuComCode::toValue() const
{
    return m_address | (static_cast<std::uint32_t>(m_sizeCode) << 24) |
           (static_cast<std::uint32_t>(m_page) << 29);
}

} // namespace ulvocom
