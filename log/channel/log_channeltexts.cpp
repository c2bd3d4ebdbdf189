/*
 * Turns values, masks and conditions into display text. valueText carries the number formatting:
 * integers print from their payload, floating values with a fixed count of places go through
 * fixedDigits into a stack buffer, and signedValueText puts a plus before its result where one is
 * due. conditionText joins channel name, comparator and threshold into one text.
 */
#include "log_channeltexts.h"

#include "log_channelinfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace ryn
{

namespace
{

ulvo::String textsMaskHex(std::uint64_t mask)
{
    // Masks are padded to whole widths of 2, 4, 8 or 16 digits: 0xF reads 0F and 0x1FF reads 01FF.
    int digits = 4;
    if (mask >= (std::uint64_t(1) << 32))
        digits = 16;
    else if (mask >= 65536)
        digits = 8;
    else if (mask < 256)
        digits = 2;
    ulvo::String text = ulvo::String::number(static_cast<unsigned long long>(mask), 16).Upper();
    while (text.length() < static_cast<std::size_t>(digits))
        text.insert(0, 1, L'0');
    return text;
}

const wchar_t* textsComparator(std::int32_t comparator)
{
    static constexpr std::array<const wchar_t*, 6> names = {L"<", L">", L"=", L"<>", L"<=", L">="};
    return comparator >= 1 && comparator <= 6 ? names[comparator - 1] : L"-";
}

} // namespace

ulvo::String bitStringName(std::uint32_t code)
{
    static constexpr std::array<const wchar_t*, 11> names = {L"16Bit", L"8x1 (LSB)",   L"8x2",  L"8x4",
                                                             L"8x8",   L"8x16",        L"8x32", L"8x64",
                                                             L"8x128", L"8x256 (MSB)", L"None"};
    // Only the low byte selects the name: 0x103 gives 8x4, and a low byte of 11 or more is shown
    // as its number.
    const std::uint32_t low = code & 0xFF;
    return low < names.size() ? ulvo::String(names[low]) : ulvo::toString(low);
}

ulvo::String conditionText(const LogChannelInfo* channel, std::int32_t comparator, double threshold,
                           std::uint64_t mask)
{
    if (!channel)
        return {};
    // A mask of 0 means unmasked and shows the bare name; a mask of 15 shows as 0x0F in the
    // operand.
    const ulvo::String operand =
        mask != 0 ? ulvo::String(L"(%0 & 0x%1)").arg(channel->name).arg(textsMaskHex(mask)) : channel->name;
    ulvo::String number;
    number.setNum(threshold, 'g', -1);
    return ulvo::String(L"%0 %1 %2").arg(operand).arg(textsComparator(comparator)).arg(number);
}

ulvo::String noValueText()
{
    return L"-";
}

ulvo::String valueText(const ulvocom::Var& value, int decimals)
{
    if (!value.isFloating())
        return value.isSigned() ? ulvo::toString(static_cast<long long>(value.signedPayload()))
                                : ulvo::toString(static_cast<unsigned long long>(value.payload()));
    const double x = value.toDouble();
    if (std::isnan(x))
        return L"invalid";
    if (std::isinf(x))
        return x < 0 ? L"-\u221e" : L"\u221e";
    if (decimals < 0)
        return ulvo::toString(x, 10);
    // A stream per value costs more than the digits: reports format thousands at once.
    char digits[512];
    // The cap keeps the digits inside the buffer: a double has at most 309 digits before the
    // point, so sign, point and 128 places make 439.
    const char* const end = fixedDigits(digits, digits + sizeof digits, x, std::min(decimals, 128));
    if (!end)
    {
        ulvo::String text;
        text.setNum(x, 'f', decimals);
        return text;
    }
    return ulvo::String::FromAscii(digits, end - digits);
}

char* fixedDigits(char* first, char* last, double value, int decimals)
{
    const auto written = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return nullptr;
    // A small negative value rounded to zero reads as "-0", as if something were wrong.
    if (*first == '-' && std::all_of(first + 1, written.ptr, [](char c) { return c == '0' || c == '.'; }))
    {
        // Turns -0.00 into 0.00 by moving the text one place left; std::copy permits this overlap
        // because the target starts before the source.
        std::copy(first + 1, written.ptr, first);
        return written.ptr - 1;
    }
    return written.ptr;
}

ulvo::String signedValueText(const ulvocom::Var& value, int decimals)
{
    const ulvo::String text = valueText(value, decimals);
    // Negative numbers already carry their minus from valueText. An integer 0 gets no sign, a
    // floating 0 gets a plus.
    if (!value.isFloating())
        return value.isSigned() ? (value.signedPayload() > 0 ? L"+" + text : text)
                                : (value.payload() > 0 ? L"+" + text : text);
    const double x = value.toDouble();
    if (std::isnan(x))
        return text;
    if (std::isinf(x))
        return x > 0 ? L"+\u221e" : text;
    return x >= 0 ? L"+" + text : text;
}

} // namespace ryn
