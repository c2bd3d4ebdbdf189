#pragma once
// A bounded read window over one block of logger memory.
#include "ulvo_exception.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ryn::logger
{

class DataReader
{
public:
    DataReader(const std::uint8_t* begin, const std::uint8_t* end) : m_current(begin), m_end(end) {}

    std::size_t remaining() const { return static_cast<std::size_t>(m_end - m_current); }
    const std::uint8_t* current() const { return m_current; }

    // Throws "DataReader::readBytes invalid size" when fewer than `count` bytes are left.
    void readBytes(void* destination, std::size_t count) { std::memcpy(destination, take(count), count); }
    const std::uint8_t* take(std::size_t count)
    {
        if (count > remaining())
            throw ulvo::Exception(ulvo::translate("DataReader::readBytes invalid size"));
        const std::uint8_t* first = m_current;
        m_current += count;
        return first;
    }
    void skip(std::size_t count) { take(count); }
    // For callers that checked remaining() first.
    const std::uint8_t* takeUnchecked(std::size_t count)
    {
        const std::uint8_t* first = m_current;
        m_current += count;
        return first;
    }
    // Little-endian 16-bit value at the position, which must hold two bytes.
    std::uint16_t peekU16() const { return static_cast<std::uint16_t>(m_current[0] | (m_current[1] << 8)); }
    std::uint16_t readU16()
    {
        const std::uint8_t* p = take(2);
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }

private:
    const std::uint8_t* m_current;
    const std::uint8_t* m_end;
};

} // namespace ryn::logger
