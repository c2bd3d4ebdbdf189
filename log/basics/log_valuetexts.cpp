#include "log_valuetexts.h"
#include "log_timeparts.h"

#include "ulvo_archive.h"
#include "ulvo_logging.h"
#include "ulvo_stringconversion.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ryn
{
namespace
{

int significantFractionDigits(std::int32_t nanoseconds)
{
    if (nanoseconds == 0)
        return 0;
    int digits = 9;
    while (nanoseconds % 10 == 0)
    {
        nanoseconds /= 10;
        --digits;
    }
    return digits;
}

// Base 2: at most 32 digits, ending at white space, each 0 or 1.
std::uint64_t byteNumberBinary(const ulvo::String& digits, const ulvo::String& text)
{
    std::uint64_t bits = 0;
    bool any = false;
    for (size_t i = 0; i < digits.length() && i < 32; ++i)
    {
        const wchar_t c = digits[i];
        if (ulvo::detail::isAsciiSpace(c))
            break;
        if (c != L'0' && c != L'1')
            throw ulvo::BadStringConversion::converting(text, "unsigned char");
        bits = bits << 1 | (c == L'1' ? 1u : 0u);
        any = true;
    }
    if (!any)
        throw ulvo::BadStringConversion::converting(text, "unsigned char");
    return bits;
}

std::uint8_t byteNumberFromText(const ulvo::String& text)
{
    if (text.empty())
        return 0;
    int base = 0;
    const ulvo::String digits = ulvo::splitNumberPrefix(text, base);
    std::uint64_t number = 0;
    if (base == 2)
        number = byteNumberBinary(digits, text);
    else if (base == 8 || base == 10 || base == 16)
    {
        long long read = 0;
        if (!ulvo::detail::readNumber(digits, base, read))
            throw ulvo::BadStringConversion::converting(text, "unsigned char");
        number = static_cast<std::uint64_t>(read);
    }
    else
        throw ulvo::BadStringConversion::unknownBase(base, text);
    if (number > 0xFF)
    {
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Warning, "8-bit archive number keeps its low 8 bits: ", text);
    }
    return static_cast<std::uint8_t>(number);
}

} // namespace

ulvo::String dataTypeName(std::uint16_t code)
{
    switch (code)
    {
    case 0:
        return ulvo::translate("undefined");
    case 1:
        return ulvo::translate("u8");
    case 2:
        return ulvo::translate("u16");
    case 3:
        return ulvo::translate("u24");
    case 4:
        return ulvo::translate("u32");
    case 8:
        return ulvo::translate("u64");
    case 66:
        return ulvo::translate("f16");
    case 68:
        return ulvo::translate("f32");
    case 72:
        return ulvo::translate("f64");
    case 129:
        return ulvo::translate("i8");
    case 130:
        return ulvo::translate("i16");
    case 131:
        return ulvo::translate("i24");
    case 132:
        return ulvo::translate("i32");
    case 136:
        return ulvo::translate("i64");
    case 0x8000:
        return ulvo::translate("u8[N]");
    default:
        if (code > 0x8000 && code <= 0x8008)
            return ulvo::translate("u8[%1]").arg(code - 0x8000);
        return ulvo::translate("unknown");
    }
}

ulvo::String hexText(std::uint64_t value)
{
    if (value == 0)
        return ulvo::String();
    const int bits = 64 - std::countl_zero(value);
    int digits = (bits + 3) / 4;
    digits += digits % 2;
    ulvo::String text;
    for (int i = digits - 1; i >= 0; --i)
        text += L"0123456789ABCDEF"[(value >> (4 * i)) & 0xF];
    return L"0x" + text;
}

ulvo::String realText(double value)
{
    if (std::isnan(value))
        return ulvo::translate("invalid");
    return ulvo::toString(value);
}

ulvo::String LinearScale::valueText(double x) const
{
    return ulvo::toString(apply(x)) + L" [" + units + L"]";
}

ulvo::String formatLogTime(TimeValue time, int decimals)
{
    LogTimeParts parts;
    LogTimeParts::fromNanoseconds(time.count(), parts);
    const int digits =
        decimals < 0 ? std::max(3, significantFractionDigits(parts.nanoseconds)) : std::min(decimals, 6);
    ulvo::String text;
    parts.toString(text, digits);
    return text;
}

ulvo::String formatLogTimeSigned(TimeValue time, int decimals)
{
    const ulvo::String text = formatLogTime(time, decimals);
    return time.count() > 0 ? L"+" + text : text;
}

ulvo::String formatLogDuration(TimeValue time)
{
    LogTimeParts parts;
    LogTimeParts::fromNanoseconds(time.count(), parts);
    ulvo::String text = parts.negative ? L"-" : L"";
    if (parts.days > 0)
        text += ulvo::toString(parts.days) + L"d";
    if (parts.days > 0 || parts.hours > 0)
        text += ulvo::toString(parts.hours) + L"h";
    if (parts.days > 0 || parts.hours > 0 || parts.minutes > 0)
        text += ulvo::fitWidth(ulvo::toString(parts.minutes), 2, L'0') + L"m";
    return text + ulvo::fitWidth(ulvo::toString(parts.seconds), 2, L'0') + L"s";
}

std::int64_t parseLogTime(const ulvo::String& text, bool* ok)
{
    LogTimeParts parts;
    LogTimeParseResult result;
    parseLogTime(result, text, parts);
    if (ok)
        *ok = result.error == 0;
    return parts.toNanoseconds();
}

void serializeByteNumber(ulvo::Archive& archive, std::uint8_t& value)
{
    if (archive.isBinary())
    {
        if (archive.isLoading())
            archive.readBytes(reinterpret_cast<char*>(&value), 1);
        else
            archive.writeBytes(reinterpret_cast<const char*>(&value), 1);
    }
    else if (archive.isTyped())
    {
        unsigned char slot = value;
        if (archive.isLoading())
            archive.readValue(slot);
        else
            archive.writeValue(slot);
        value = slot;
    }
    else if (archive.isLoading())
    {
        ulvo::String text;
        archive.text(text);
        value = byteNumberFromText(text);
    }
    else
    {
        ulvo::String text = ulvo::toString(static_cast<unsigned>(value));
        archive.text(text);
    }
}

bool serializeNamedByteNumber(ulvo::Archive& archive, const wchar_t* name, std::uint8_t& value)
{
    ulvo::Archive::LeaveNamedValueGuard leave(archive);
    if (!archive.enterNamedValue(name))
        return false;
    serializeByteNumber(archive, value);
    return true;
}

void serializeTimeDistanceOffset(ulvo::Archive& archive, TimeValue& time, double& distance)
{
    serializeTimeValue(archive, L"t", time);
    archive.namedValue(L"d", distance);
}

} // namespace ryn
