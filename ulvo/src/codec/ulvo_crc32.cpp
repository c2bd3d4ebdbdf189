#include "ulvo_crc32.h"

#include <array>

namespace ulvo::hash
{

namespace
{

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320 : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

} // namespace

std::uint32_t Crc32::update(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t value = m_value;
    for (std::size_t i = 0; i < length; ++i)
        value = (value >> 8) ^ kTable[(value ^ bytes[i]) & 0xFF];
    m_value = value;
    return value;
}

} // namespace ulvo::hash
