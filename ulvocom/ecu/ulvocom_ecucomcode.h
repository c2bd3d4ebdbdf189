#pragma once
// The communication code of an ECU value: an address, a size code and a page, packed into 16
// bits by older ECUs and into 32 bits by newer ones.
#include "ulvocom_ecuobject.h"

#include <cstdint>

namespace ulvocom
{

class EcuComCode
{
public:
    EcuComCode() = default;
    EcuComCode(std::uint32_t address, std::uint8_t sizeCode, std::uint8_t page, bool valid = true)
        : m_address(address & 0xFFFFFF), m_sizeCode(sizeCode & 7), m_page(page & 7), m_valid(valid)
    {
    }

    // Codes 32512 to 32767 are invalid; the others carry a 13-bit address and one or two bytes.
    static EcuComCode fromCode(std::uint16_t code);
    // Throws std::domain_error "EcuComCode::fromDataRef: Invalid size" for a byte count without
    // a size code.
    static EcuComCode fromDataRef(const EcuDataRef& ref);
    // The invalid code is address all ones and one byte.
    EcuDataRef toDataRef() const;
    // Address in bits 0-23, size code in bits 24-26, page in bits 29-31.
    std::uint32_t toValue() const;

    std::uint32_t address() const { return m_address; }
    std::uint8_t sizeCode() const { return m_sizeCode; }
    std::uint8_t page() const { return m_page; }
    bool isValid() const { return m_valid; }

    // Byte count of a size code: 0 to 4 as they are, 5 to 7 give 8, 16 and 32.
    static std::uint32_t byteCountOf(std::uint8_t sizeCode);

private:
    std::uint32_t m_address = 0;
    std::uint8_t m_sizeCode = 0;
    std::uint8_t m_page = 0;
    bool m_valid = true;
};

} // namespace ulvocom
