#pragma once
// CRC-32 of IEEE 802.3 and zlib (reflected polynomial 0xEDB88320, preset 0xFFFFFFFF, result
// complemented).
#include <cstddef>
#include <cstdint>

namespace ulvo::hash
{

class Crc32
{
public:
    // The running value, not yet complemented.
    std::uint32_t update(const void* data, std::size_t length);
    std::uint32_t result() const { return ~m_value; }

private:
    std::uint32_t m_value = 0xFFFFFFFF;
};

} // namespace ulvo::hash
