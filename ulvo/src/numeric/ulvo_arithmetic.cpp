#include "ulvo_arithmetic.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ulvo
{

namespace
{

constexpr std::array<std::string_view, 3> endianSwapNames = {"Not Set", "Retain", "Swap"};
constexpr std::array<std::string_view, 4> arithmeticNames = {"Not Set", "Unsigned", "Signed", "Float"};

template<std::size_t N>
std::string_view arithmeticNameAt(const std::array<std::string_view, N>& names, std::int32_t value)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : std::string_view();
}

template<std::size_t N>
std::int32_t arithmeticIndexOf(const std::array<std::string_view, N>& names, std::string_view text)
{
    const auto sameNoCase = [text](std::string_view name)
    {
        return name.size() == text.size() &&
               std::equal(name.begin(), name.end(), text.begin(),
                          [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    };
    const auto found = std::find_if(names.begin(), names.end(), sameNoCase);
    return found == names.end() ? 0 : static_cast<std::int32_t>(found - names.begin());
}

} // namespace

std::string_view endianSwapName(EndianSwap value)
{
    return arithmeticNameAt(endianSwapNames, static_cast<std::int32_t>(value));
}

std::string_view arithmeticName(Arithmetic value)
{
    return arithmeticNameAt(arithmeticNames, static_cast<std::int32_t>(value));
}

EndianSwap endianSwapFromName(std::string_view text)
{
    return static_cast<EndianSwap>(arithmeticIndexOf(endianSwapNames, text));
}

Arithmetic arithmeticFromName(std::string_view text)
{
    return static_cast<Arithmetic>(arithmeticIndexOf(arithmeticNames, text));
}

} // namespace ulvo
