/*
 * Turns hexadecimal text into bytes and bytes back into text, the high digit of each byte first,
 * so whole pairs come back from a round trip in lower case.
 */
#pragma once
// Hexadecimal texts of byte strings, for expectations written as published test vectors.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rytest
{

inline std::vector<std::uint8_t> fromHex(std::string_view hex)
{
    auto nibble = [](char c) -> std::uint8_t
    {
        if (c >= '0' && c <= '9')
            return static_cast<std::uint8_t>(c - '0');
        if (c >= 'a' && c <= 'f')
            return static_cast<std::uint8_t>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F')
            return static_cast<std::uint8_t>(c - 'A' + 10);
        throw std::invalid_argument("not a hexadecimal digit");
    };
    std::vector<std::uint8_t> bytes;
    // Takes two digits a turn: "3F" gives 3 << 4 | 15, which is 0x3f. Empty text gives no bytes,
    // and a space between pairs throws.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
    return bytes;
}

// Lower-case, two digits per byte.
inline std::string toHex(const std::uint8_t* data, std::size_t length)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
    {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

template<class Bytes>
std::string toHex(const Bytes& bytes)
{
    // The length passed on counts elements, so these must be one byte wide; the cast lets
    // std::string in too.
    return toHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace rytest
