#include "export_bytes.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <cstring>
#include <stdexcept>

namespace ryn
{

void ExportBytes::append(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void ExportBytes::put16(std::uint16_t value)
{
    put8(static_cast<std::uint8_t>(value));
    put8(static_cast<std::uint8_t>(value >> 8));
}

void ExportBytes::put32(std::uint32_t value)
{
    put16(static_cast<std::uint16_t>(value));
    put16(static_cast<std::uint16_t>(value >> 16));
}

void ExportBytes::put16be(std::uint16_t value)
{
    put8(static_cast<std::uint8_t>(value >> 8));
    put8(static_cast<std::uint8_t>(value));
}

void ExportBytes::put32be(std::uint32_t value)
{
    put16be(static_cast<std::uint16_t>(value >> 16));
    put16be(static_cast<std::uint16_t>(value));
}

void ExportBytes::putFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put32(bits);
}

void ExportBytes::set16(std::size_t offset, std::uint16_t value)
{
    set8(offset, static_cast<std::uint8_t>(value));
    set8(offset + 1, static_cast<std::uint8_t>(value >> 8));
}

void ExportBytes::set32(std::size_t offset, std::uint32_t value)
{
    set16(offset, static_cast<std::uint16_t>(value));
    set16(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

void ExportBytes::set16be(std::size_t offset, std::uint16_t value)
{
    set8(offset, static_cast<std::uint8_t>(value >> 8));
    set8(offset + 1, static_cast<std::uint8_t>(value));
}

std::uint16_t checkedField16(std::uint64_t value, const ulvo::String& message)
{
    if (value > 0xFFFF)
        throw ulvo::Exception(message.arg(value));
    return static_cast<std::uint16_t>(value);
}

void ExportBytes::setText(std::size_t offset, std::string_view text)
{
    if (offset + text.size() > m_bytes.size())
        throw std::out_of_range("ExportBytes::setText");
    std::memcpy(m_bytes.data() + offset, text.data(), text.size());
}

} // namespace ryn
