#pragma once
// Checked narrowing of numbers read from files, devices and documents, and unsigned integer parsing.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace ulvo
{

class narrow_cast_error : public std::runtime_error
{
public:
    narrow_cast_error(const char* targetType, const char* sourceType);
};

namespace detail
{

template<class T>
constexpr const char* arithmeticTypeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, signed char>)
        return "signed char";
    else if constexpr (std::is_same_v<T, unsigned char>)
        return "unsigned char";
    else if constexpr (std::is_same_v<T, wchar_t>)
        return "wchar_t";
    else if constexpr (std::is_same_v<T, char8_t>)
        return "char8_t";
    else if constexpr (std::is_same_v<T, char16_t>)
        return "char16_t";
    else if constexpr (std::is_same_v<T, char32_t>)
        return "char32_t";
    else if constexpr (std::is_same_v<T, short>)
        return "short";
    else if constexpr (std::is_same_v<T, unsigned short>)
        return "unsigned short";
    else if constexpr (std::is_same_v<T, int>)
        return "int";
    else if constexpr (std::is_same_v<T, unsigned int>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, long>)
        return "long";
    else if constexpr (std::is_same_v<T, unsigned long>)
        return "unsigned long";
    else if constexpr (std::is_same_v<T, long long>)
        return "long long";
    else if constexpr (std::is_same_v<T, unsigned long long>)
        return "unsigned long long";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        return "long double";
}

// Whether static_cast<To>(value) is defined: a floating value converts to an integer only when its
// truncation lies in the integer's range (NaN never does).
template<class To, class From>
bool conversionDefined(From value)
{
    if constexpr (std::is_floating_point_v<From> && std::is_integral_v<To> && !std::is_same_v<To, bool>)
    {
        const From truncated = std::trunc(value);
        const From limit = std::ldexp(From(1), std::numeric_limits<To>::digits);
        const From lowest = std::is_signed_v<To> ? -limit : From(0);
        return truncated >= lowest && truncated < limit;
    }
    else
        return true;
}

[[noreturn]] void throwNarrowCastError(const char* targetType, const char* sourceType);

} // namespace detail

// Converts with the language's ordinary conversion and throws narrow_cast_error unless converting
// the result back gives the value passed in.
template<class Target, class Source>
requires std::is_arithmetic_v<Target> && std::is_arithmetic_v<Source> Target narrow_cast(Source value)
{
    if (detail::conversionDefined<Target>(value))
    {
        const Target result = static_cast<Target>(value);
        if (detail::conversionDefined<Source>(result) && static_cast<Source>(result) == value)
            return result;
    }
    detail::throwNarrowCastError(detail::arithmeticTypeName<Target>(), detail::arithmeticTypeName<Source>());
}

// Parses at most the first 63 characters of [begin, end) with strtoull. Base 0 means 16 after a
// leading "0x", else 10. Never throws: 0 when nothing parses, the largest value on overflow.
std::uint64_t parseUInt64(const char* begin, const char* end, int base, bool* parsed = nullptr);

} // namespace ulvo
