#include "setup_numbertext.h"

#include <array>
#include <charconv>
#include <string>

namespace ryn
{

std::optional<double> parseReal(const ulvo::String& text)
{
    const std::string narrow = text.utf8_string();
    const char* begin = narrow.data();
    const char* end = begin + narrow.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || begin == end)
        return std::nullopt;
    return value;
}

ulvo::String exactRealText(double value)
{
    std::array<char, 32> digits{};
    const auto [stop, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc()
               ? ulvo::String::FromUTF8(digits.data(), static_cast<std::size_t>(stop - digits.data()))
               : ulvo::String();
}

} // namespace ryn
