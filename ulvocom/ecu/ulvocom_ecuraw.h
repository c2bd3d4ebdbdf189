#pragma once
// Up to eight raw bytes of ECU memory and how many of them count.
#include <array>
#include <cstdint>
#include <stdexcept>

namespace ulvocom
{

struct EcuRaw
{
    std::array<std::uint8_t, 8> bytes{};
    std::uint32_t count = 0;

    EcuRaw() = default;
    // Throws std::domain_error "Invalid size for ulvocom::EcuRaw" above 8 bytes.
    explicit EcuRaw(std::uint32_t byteCount) : count(checkedCount(byteCount)) {}

    static std::uint32_t checkedCount(std::uint32_t byteCount)
    {
        if (byteCount > 8)
            throw std::domain_error("Invalid size for ulvocom::EcuRaw");
        return byteCount;
    }
    bool operator==(const EcuRaw&) const = default;
};

} // namespace ulvocom
