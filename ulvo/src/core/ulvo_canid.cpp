#include "ulvo_canid.h"

#include <cstdint>
#include <limits>

#include "ulvo_stringconversion.h"

namespace ulvo
{
namespace
{

// The errors are made only when thrown: making one writes to the program log.
std::uint32_t badText(bool* ok, const String& digits)
{
    if (!ok)
        throw BadStringConversion::converting(digits, "int");
    *ok = false;
    return 0;
}

std::uint32_t badBase(bool* ok, int base, const String& digits)
{
    if (!ok)
        throw BadStringConversion::unknownBase(base, digits);
    *ok = false;
    return 0;
}

// Reads like parseInteger, but takes the whole unsigned 32-bit range as well: register-layout
// texts of extended identifiers reach 0xFFFFFFF8.
std::uint32_t readValue(const String& digits, int base, bool* ok)
{
    if (base != 2 && base != 10 && base != 16)
        return badBase(ok, base, digits);
    // parseInteger would report an empty text as 0 without touching `ok`.
    if (digits.empty())
        return badText(ok, digits);
    if (base == 2)
        return static_cast<std::uint32_t>(parseInteger(digits, ok, 2));
    long long value = 0;
    if (!detail::readNumber(digits, base, value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::uint32_t>::max())
        return badText(ok, digits);
    if (ok)
        *ok = true;
    return static_cast<std::uint32_t>(value);
}

bool registerLayout(CanIdStyle style)
{
    return (style & kCanIdRegisterLayout) != 0;
}

} // namespace

std::uint32_t parseCanId(const String& text, CanIdStyle style, bool* ok)
{
    int base = 0;
    const String digits = detectBase(text, base);
    const bool hexStyle = (style & kCanIdDecimal) == 0;
    // A plain number is hexadecimal in the hexadecimal style; a text that starts with a letter is
    // no number at all, so "0ABC" is needed for 0xABC.
    if (base == 10 && hexStyle)
        return readValue(digits, 16, ok);
    return readValue(digits, base, ok);
}

CanId parseStandardCanId(const String& text, CanIdStyle style, bool* ok)
{
    return makeStandardCanId(style, parseCanId(text, style, ok));
}

CanId parseExtendedCanId(const String& text, CanIdStyle style, bool* ok)
{
    return makeExtendedCanId(style, parseCanId(text, style, ok));
}

CanId makeStandardCanId(CanIdStyle style, std::uint32_t value)
{
    return (registerLayout(style) ? value >> 5 : value) & kStandardCanIdMask;
}

CanId makeExtendedCanId(CanIdStyle style, std::uint32_t value)
{
    return (registerLayout(style) ? value >> 3 : value & kExtendedCanIdMask) | kCanIdExtendedFlag;
}

String formatCanId(CanId id, CanIdStyle style)
{
    const std::uint32_t number = id & kExtendedCanIdMask;
    if (style & kCanIdDecimal)
        return String::number(number);
    const bool extended = (id & kCanIdExtendedFlag) != 0;
    const bool shifted = registerLayout(style);
    // 64 bits, so a standard identifier with stray high bits loses none of them when shifted.
    const std::uint64_t shown = shifted ? std::uint64_t{number} << (extended ? 3 : 5) : number;
    const size_t width = extended ? 8 : shifted ? 4 : 3;
    String digits = String::number(static_cast<unsigned long long>(shown), 16);
    if (digits.length() < width)
        digits.insert(0, width - digits.length(), L'0');
    return String("0x%1").arg(digits);
}

} // namespace ulvo
