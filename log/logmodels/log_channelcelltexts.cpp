#include "log_channelcelltexts.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ryn
{
namespace
{

using Wide = __int128;
using WideUnsigned = unsigned __int128;

// 2^63 as a double; every double below it and not below -2^63 truncates into an int64.
constexpr double kTwoTo63 = 9223372036854775808.0;

std::optional<std::int64_t> integerOf(const ulvocom::Var& var)
{
    if (var.isFloating())
    {
        const double value = std::trunc(var.toDouble());
        if (!(value >= -kTwoTo63 && value < kTwoTo63))
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    return var.isSigned() ? var.signedPayload() : static_cast<std::int64_t>(var.payload());
}

int widthOfMagnitude(std::uint64_t magnitude)
{
    if (magnitude == 0)
        return 1;
    return (63 - std::countl_zero(magnitude)) / 8 + 1;
}

ulvo::String digitsOf(WideUnsigned value, int base, int minimumDigits)
{
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    wchar_t buffer[48];
    int length = 0;
    do
    {
        buffer[length++] = kDigits[static_cast<int>(value % static_cast<unsigned>(base))];
        value /= static_cast<unsigned>(base);
    } while (value != 0);
    while (length < minimumDigits)
        buffer[length++] = L'0';
    std::reverse(buffer, buffer + length);
    return ulvo::String(buffer, static_cast<size_t>(length));
}

ulvo::String integerText(WideUnsigned magnitude, RawTextMode mode, int width)
{
    if (mode == RawTextMode::Hexadecimal)
        return digitsOf(magnitude, 16, 2 * std::clamp(width, 1, 8)) + L"h";
    return digitsOf(magnitude, 10, 1);
}

// Unsigned logged words keep their full range in a difference.
Wide wideIntegerOf(const CursorChannelValue& value, std::int64_t integer)
{
    const ulvocom::Var& source = value.maths ? value.displayValue : value.rawValue;
    if (!source.isFloating() && !source.isSigned())
        return static_cast<Wide>(static_cast<std::uint64_t>(integer));
    return integer;
}

} // namespace

std::optional<std::int64_t> rawIntegerOf(const CursorChannelValue& value)
{
    return integerOf(value.maths ? value.displayValue : value.rawValue);
}

int rawWidthOf(const CursorChannelValue& value, std::int64_t integer)
{
    if (value.maths)
        return widthOfMagnitude(static_cast<std::uint64_t>(integer));
    return std::clamp(static_cast<int>(std::min<std::uint32_t>(value.rawWidth, 8)), 1, 8);
}

ulvo::String rawValueText(const CursorChannelValue& value, RawTextMode mode)
{
    const std::optional<std::int64_t> integer = rawIntegerOf(value);
    if (!integer)
        return L"-";
    return integerText(static_cast<std::uint64_t>(*integer), mode, rawWidthOf(value, *integer));
}

ulvo::String rawDifferenceText(const CursorChannelValue& p, const CursorChannelValue& q, RawTextMode mode)
{
    const std::optional<std::int64_t> h = rawIntegerOf(p);
    const std::optional<std::int64_t> l = rawIntegerOf(q);
    if (!h || !l)
        return L"-";
    int width = rawWidthOf(p, *h);
    const Wide low = wideIntegerOf(q, *l);
    const WideUnsigned lowMagnitude =
        low < 0 ? -static_cast<WideUnsigned>(low) : static_cast<WideUnsigned>(low);
    if (q.maths)
        width = std::max(width, widthOfMagnitude(static_cast<std::uint64_t>(lowMagnitude)));
    const Wide difference = wideIntegerOf(p, *h) - low;
    const WideUnsigned magnitude =
        difference < 0 ? -static_cast<WideUnsigned>(difference) : static_cast<WideUnsigned>(difference);
    return (difference < 0 ? L"-" : L"+") + integerText(magnitude, mode, width);
}

} // namespace ryn
