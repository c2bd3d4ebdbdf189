#pragma once
// The 64-byte block buffer and the length padding that SHA-1 and SHA-256 share: whole blocks go
// to the compression function straight from the caller's bytes, the rest waits in the buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ulvo::hash::detail
{

class MdBlock
{
public:
    static constexpr std::size_t kSize = 64;

    // Starts a message of which `bytesCounted` bytes were already compressed.
    void restart(std::uint64_t bytesCounted = 0)
    {
        m_byteCount = bytesCounted;
        m_fill = 0;
    }

    template<class Compress>
    void update(const std::uint8_t* data, std::size_t length, Compress&& compress)
    {
        if (length == 0)
            return;
        m_byteCount += length;
        if (m_fill > 0)
        {
            const std::size_t take = length < kSize - m_fill ? length : kSize - m_fill;
            std::memcpy(m_buffer + m_fill, data, take);
            m_fill += take;
            data += take;
            length -= take;
            if (m_fill < kSize)
                return;
            compress(m_buffer);
            m_fill = 0;
        }
        for (; length >= kSize; data += kSize, length -= kSize)
            compress(data);
        std::memcpy(m_buffer, data, length);
        m_fill = length;
    }

    // The 1 bit, zeros and the message length in bits, big-endian, in one or two final blocks.
    template<class Compress>
    void pad(Compress&& compress)
    {
        const std::uint64_t bits = m_byteCount * 8;
        m_buffer[m_fill++] = 0x80;
        if (m_fill > kSize - 8)
        {
            std::memset(m_buffer + m_fill, 0, kSize - m_fill);
            compress(m_buffer);
            m_fill = 0;
        }
        std::memset(m_buffer + m_fill, 0, kSize - 8 - m_fill);
        for (int i = 0; i < 8; ++i)
            m_buffer[kSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
        compress(m_buffer);
        restart();
    }

private:
    std::uint64_t m_byteCount = 0;
    std::size_t m_fill = 0;
    std::uint8_t m_buffer[kSize] = {};
};

inline std::uint32_t loadBigEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

inline void storeBigEndian32(std::uint32_t value, std::uint8_t* p)
{
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

} // namespace ulvo::hash::detail
