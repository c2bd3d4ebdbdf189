/*
 * Formats the message into the object's own buffer and copies that buffer whole between
 * exceptions.
 */
#include "ulvo_svgexception.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace agg::svg
{

exception::exception(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Cuts an overlong message and still ends it with a NUL.
    std::vsnprintf(m_message, sizeof m_message, format, args);
    va_end(args);
}

exception::exception(const exception& other) noexcept : std::exception(other)
{
    std::memcpy(m_message, other.m_message, sizeof m_message);
}

exception& exception::operator=(const exception& other) noexcept
{
    std::memcpy(m_message, other.m_message, sizeof m_message);
    return *this;
}

} // namespace agg::svg
