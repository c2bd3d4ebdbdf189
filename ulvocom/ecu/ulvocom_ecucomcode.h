#pragma once
// The compact form of an ECU memory place that definitions and logs carry: an address, a size
// code, three page bits and a special bit, packed into 16, 24 or 32 bits.
#include "ulvocom_ecudataref.h"

#include <cstdint>

namespace ulvocom
{

class EcuComCode
{
public:
    static constexpr std::uint8_t kSizeBits = 0x07;
    static constexpr std::uint8_t kPageBits = 0x38;
    // The code names no memory.
    static constexpr std::uint8_t kSpecialBit = 0x40;

    EcuComCode() = default;
    EcuComCode(std::uint32_t address, std::uint8_t sizeCode, std::uint8_t page)
        : m_address(address), m_flags(static_cast<std::uint8_t>((sizeCode & kSizeBits) | ((page & 7) << 3)))
    {
    }

    // High byte 0x7F: a special code whose low byte is the address; else 13 address bits and
    // bit 13 for two bytes, 0 for no bytes.
    static EcuComCode fromCode(std::uint16_t code);
    // Address in bits 0-15, size code in 16-18, page bits in 21-23.
    static EcuComCode fromPacked24(std::uint32_t value);
    // Address in bits 0-23, size code in 24-26, page bits in 29-31.
    static EcuComCode fromPacked(std::uint32_t value);
    // Address -1 gives the zero code; a byte count without a size code throws std::domain_error
    // "EcuComCode::fromDataRef: Invalid size". The page's low three bits become the page bits.
    static EcuComCode fromDataRef(const EcuDataRef& ref);

    // The packings drop what does not fit; `ok` tells whether the address fitted. The 16-bit form
    // reports nothing for special codes and sizes of 0.
    std::uint16_t toCode16(bool* ok = nullptr) const;
    std::uint32_t toCode24(bool* ok = nullptr) const;
    std::uint32_t toValue(bool* ok = nullptr) const;
    // Special codes give address -1 and one byte.
    EcuDataRef toDataRef() const;

    std::uint32_t address() const { return m_address; }
    std::uint8_t flags() const { return m_flags; }
    std::uint8_t sizeCode() const { return m_flags & kSizeBits; }
    std::uint8_t page() const { return static_cast<std::uint8_t>((m_flags & kPageBits) >> 3); }
    bool isSpecial() const { return (m_flags & kSpecialBit) != 0; }

    std::uint32_t byteCount() const { return byteCountOf(sizeCode()); }
    // 0 to 4, 8, 16 or 32; any other count leaves the code as it is and answers false.
    bool setByteCount(std::uint32_t count, bool* ok = nullptr);

    // Byte count of a size code: 0 to 4 as they are, 5 to 7 give 8, 16 and 32.
    static std::uint32_t byteCountOf(std::uint8_t sizeCode);

    bool operator==(const EcuComCode&) const = default;

private:
    std::uint32_t m_address = 0;
    std::uint8_t m_flags = 0;
};

} // namespace ulvocom
