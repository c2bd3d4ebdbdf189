#pragma once
// A setup file built in memory: appends in either byte order and patches at earlier offsets,
// so that nothing reaches the disk before the whole file is known.
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ryn
{

class ExportBytes
{
public:
    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

    void zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    void put8(std::uint8_t value) { m_bytes.push_back(value); }
    void put16(std::uint16_t value);
    void put32(std::uint32_t value);
    void put16be(std::uint16_t value);
    void put32be(std::uint32_t value);
    void putFloat(float value);
    void putText(std::string_view text) { append(text.data(), text.size()); }
    void append(const void* data, std::size_t size);

    void set8(std::size_t offset, std::uint8_t value) { m_bytes.at(offset) = value; }
    void set16(std::size_t offset, std::uint16_t value);
    void set32(std::size_t offset, std::uint32_t value);
    void set16be(std::size_t offset, std::uint16_t value);
    void setText(std::size_t offset, std::string_view text);

private:
    std::vector<std::uint8_t> m_bytes;
};

// A 16-bit length, offset or count of a setup file. A larger value would wrap into a corrupt
// file, so it throws ulvo::Exception with `message`, %0 the value, before anything is written.
std::uint16_t checkedField16(std::uint64_t value, const ulvo::String& message);

} // namespace ryn
