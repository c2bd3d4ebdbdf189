#pragma once
// Narrow texts formatted by the C printf rules, for the fixed patterns of the sample texts of
// times and dates. The pattern is applied once to learn the length, then into a buffer of that size.
#include <cstdio>
#include <stdexcept>
#include <string>

namespace ryn
{

namespace detail
{

template<class T>
auto formatArgument(const T& value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return value.c_str();
    else if constexpr (std::is_integral_v<T> && sizeof(T) < sizeof(int))
        return static_cast<int>(value);
    else
        return value;
}

} // namespace detail

// Only ever called with literal patterns whose conversions match the argument types.
template<class... Args>
std::string formatText(const char* pattern, const Args&... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // Most texts fit the stack buffer, so they are formatted once.
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, pattern, detail::formatArgument(args)...);
    if (length < 0)
        throw std::runtime_error("formatText: bad pattern");
    if (static_cast<std::size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length), '\0');
    if (std::snprintf(text.data(), text.size() + 1, pattern, detail::formatArgument(args)...) != length)
        throw std::runtime_error("formatText: arguments changed length");
#pragma GCC diagnostic pop
    return text;
}

} // namespace ryn
