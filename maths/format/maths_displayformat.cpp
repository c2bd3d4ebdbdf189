#include "maths_displayformat.h"

#include "ulvo_stringarg.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ryn
{

namespace
{

enum DisplayTimeFlag : unsigned
{
    kDisplayHours = 0x01,
    kDisplay12Hour = 0x02,
    kDisplayMinutes = 0x04,
    kDisplaySeconds = 0x08,
    kDisplayTenths = 0x10,
    kDisplayHundredths = 0x20,
    kDisplayDate = 0x40,
    kDisplayMonthName = 0x80,
    kDisplayThirdDigit = 0x100,
};

const char* const kDisplayLabels[] = {"",
                                      "Version x.xx",
                                      "Serial number 25xxx",
                                      "Logging status",
                                      "CANDrv x.xx",
                                      "Network 255.255.255.255",
                                      "FRAM OK",
                                      "Used: 0 Hrs",
                                      "Reset Count: XXXXXX",
                                      "Current File Name",
                                      "fps:20",
                                      "CPU: 132, BUS: 396 MHz"};

// The letter after a first "V" that selects each label, in label order.
constexpr const char* kDisplayLabelLetters = "VSLDNFURCAP";

// Both passes of snprintf, so no text is ever cut.
template<typename... Args>
std::string displayPrintf(const char* format, Args... args)
{
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(size > 0 ? size : 0, '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

std::string displayGeneral(const ulvocom::Var& value)
{
    const double x = value.toDouble();
    if (std::isnan(x))
        return "nan";
    return displayPrintf("%.7g", x);
}

// A double that fits a signed 64-bit integer, truncated; false for NaN and out-of-range values.
bool displayTruncate(double x, std::int64_t& result)
{
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0))
        return false;
    result = static_cast<std::int64_t>(x);
    return true;
}

} // namespace

DisplayFormat::DisplayFormat(const std::string& text)
{
    for (std::size_t i = 0; i < text.size() && m_valid; ++i)
    {
        if (!parseCharacter(text[i], static_cast<int>(i + 1)))
            break;
    }
}

void DisplayFormat::fail(int column, const ulvo::String& detail)
{
    m_valid = false;
    m_error = ulvo::translate(L"Error at column %0: %1.").arg(column).arg(detail);
}

// False once the rest of the text no longer matters.
bool DisplayFormat::parseCharacter(char c, int column)
{
    const char upper = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    const ulvo::String character = ulvo::String(std::string(1, c));
    if (m_labelAnnounced && column > 1)
    {
        if (const char* letter = std::strchr(kDisplayLabelLetters, upper); letter && upper)
        {
            m_label = static_cast<int>(letter - kDisplayLabelLetters) + 1;
            return false;
        }
    }
    switch (upper)
    {
    case '#':
    case '9':
        if (m_pointSeen)
            digitAfterPoint(column, c);
        else
            digitBeforePoint(upper == '9');
        return m_valid;
    case '0':
    case '5':
        return roundingDigit(column, c);
    case '.':
        if (m_pointSeen)
            fail(column, ulvo::translate(L"'%0': floating point already specified earlier in the format text")
                             .arg(character));
        else if (m_rounding)
            fail(column, ulvo::translate(L"Rounding mode already specified before '%0'").arg(character));
        m_pointSeen = true;
        return m_valid;
    case '-':
    case 'X':
    case 'B':
        if (column != 1)
        {
            fail(column,
                 ulvo::translate(L"'%0' may only be placed at the start of the format text").arg(character));
            return false;
        }
        if (upper == '-')
        {
            m_explicitPlus = true;
            return true;
        }
        m_mode = upper == 'X' ? Hexadecimal : Binary;
        return false;
    case 'V':
        m_labelAnnounced = column == 1 || m_labelAnnounced;
        return true;
    case 'F':
    case 'H':
    case 'M':
    case 'S':
    case 'Y':
    case 'Z':
        timeLetter(c);
        return true;
    default:
        fail(column, ulvo::translate(L"Unexpected character '%0'").arg(character));
        return false;
    }
}

void DisplayFormat::digitBeforePoint(bool padding)
{
    ++m_integerDigits;
    if (padding || m_paddingWidth > 0)
        ++m_paddingWidth;
    if (!padding)
        ++m_hashDigits;
    if (m_rounding)
        m_scale *= 0.1;
}

void DisplayFormat::digitAfterPoint(int column, char c)
{
    if (m_rounding)
    {
        fail(column, ulvo::translate(L"Rounding mode already specified before '%0'").arg(std::string(1, c)));
        return;
    }
    ++m_decimals;
    m_scale *= 10;
}

bool DisplayFormat::roundingDigit(int column, char c)
{
    const ulvo::String character = ulvo::String(std::string(1, c));
    if (m_rounding)
    {
        fail(column, ulvo::translate(L"Rounding mode already specified before '%0'").arg(character));
        return false;
    }
    m_rounding = true;
    if (m_pointSeen && c == '0')
    {
        fail(column, ulvo::translate(L"'%0': floating point already specified earlier in the format text")
                         .arg(character));
        return false;
    }
    if (m_pointSeen)
    {
        ++m_decimals;
        m_scale *= 2;
        m_fiveMultiplier *= 5;
        return true;
    }
    m_roundingBeforePoint = true;
    ++m_integerDigits;
    if (m_paddingWidth > 0)
        ++m_paddingWidth;
    m_scale *= c == '0' ? 0.1 : 0.2;
    return true;
}

void DisplayFormat::timeLetter(char c)
{
    m_mode = TimeAndDate;
    switch (c)
    {
    case 'F':
    case 'f':
        if (!(m_timeFlags & kDisplayTenths))
            m_timeFlags |= kDisplayTenths;
        else if (!(m_timeFlags & kDisplayHundredths))
            m_timeFlags |= kDisplayHundredths;
        else
            m_timeFlags |= kDisplayThirdDigit;
        break;
    case 'H':
        m_timeFlags |= kDisplayHours | kDisplayMinutes;
        break;
    case 'h':
        m_timeFlags |= kDisplay12Hour | kDisplayMinutes;
        break;
    case 'M':
    case 'm':
        m_timeFlags |= kDisplayMinutes;
        break;
    case 'S':
    case 's':
        m_timeFlags |= kDisplaySeconds;
        break;
    case 'Y':
    case 'y':
        m_timeFlags |= kDisplayDate;
        break;
    default:
        m_timeFlags |= kDisplayMonthName;
    }
}

std::string DisplayFormat::formatVar(const ulvocom::Var& value) const
{
    if (!m_valid)
        return displayGeneral(value);
    if (m_label)
        return kDisplayLabels[m_label];
    switch (m_mode)
    {
    case Hexadecimal:
    case Binary:
        return formatBits(value);
    case TimeAndDate:
        return formatTime(value.payload());
    default:
        return formatDecimal(value);
    }
}

std::string DisplayFormat::formatBits(const ulvocom::Var& value) const
{
    std::uint64_t bits = value.payload();
    if (value.isFloating())
    {
        std::int64_t whole = 0;
        const double x = value.toDouble();
        // An unsigned type takes the upper half of the unsigned range too.
        if (!value.isSigned() && m_mode == Hexadecimal && x >= 9223372036854775808.0 &&
            x < 18446744073709551616.0)
            bits = static_cast<std::uint64_t>(x);
        else if (displayTruncate(x, whole) && (value.isSigned() || m_mode == Binary || whole >= 0))
            bits = static_cast<std::uint64_t>(whole);
        else
            return displayGeneral(value);
    }
    if (m_mode == Hexadecimal)
        return displayPrintf("0x%" PRIx64, bits);
    std::string text;
    for (int bit = static_cast<int>(value.size()) * 8 - 1; bit >= 0; --bit)
        text += ((bits >> bit) & 1) ? '1' : '0';
    return text;
}

std::string DisplayFormat::formatDecimal(const ulvocom::Var& value) const
{
    if (!value.isFloating() || m_roundingBeforePoint)
        return formatRoundedInteger(value);
    const double x = value.toDouble();
    const char* sign = x < 0 ? "-" : (m_explicitPlus ? "+" : "");
    std::int64_t scaled = 0;
    if (!displayTruncate(std::fabs(x) * m_scale + 0.5, scaled))
        return displayGeneral(value);
    const auto scale = static_cast<std::int64_t>(m_scale);
    return displayPrintf("%s%0*" PRId64 ".%0*" PRId64, sign, m_paddingWidth, scaled / scale, m_decimals,
                         (scaled % scale) * m_fiveMultiplier);
}

std::string DisplayFormat::formatRoundedInteger(const ulvocom::Var& value) const
{
    bool negative = false;
    std::uint64_t magnitude = value.payload();
    if (value.isFloating())
    {
        std::int64_t whole = 0;
        if (!displayTruncate(value.toDouble(), whole))
            return displayGeneral(value);
        negative = whole < 0;
        magnitude = negative ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole);
    }
    else if (value.isSigned())
    {
        negative = value.signedPayload() < 0;
        magnitude = negative ? 0 - value.payload() : value.payload();
    }
    // The scale is a product of tenths and fifths: its inverse is whole up to rounding noise.
    const auto step = static_cast<std::uint64_t>(std::ceil(1.0 / m_scale - 1e-6));
    if (step > 1)
    {
        const std::uint64_t rounded = magnitude + step / 2;
        magnitude = rounded < magnitude ? magnitude : rounded - rounded % step;
    }
    const char* sign = negative ? "-" : (m_explicitPlus ? "+" : "");
    return displayPrintf("%s%0*" PRIu64, sign, m_paddingWidth, magnitude);
}

std::string DisplayFormat::formatTime(std::uint64_t bytes) const
{
    const auto byte = [bytes](int index) { return static_cast<int>((bytes >> (8 * index)) & 0xFF); };
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const unsigned flags = m_timeFlags;
    std::string text;
    if (flags & kDisplay12Hour)
        text += displayPrintf("%2d:", byte(1) % 12 == 0 ? 12 : byte(1) % 12);
    else if (flags & kDisplayHours)
        text += displayPrintf("%2d:", byte(1));
    if (flags & kDisplayMinutes)
        text += displayPrintf("%2d%s", byte(0), (flags & kDisplaySeconds) ? ":" : "");
    if (flags & kDisplaySeconds)
        text += displayPrintf("%2d%s", byte(3), (flags & kDisplayTenths) ? "." : "");
    if (flags & kDisplayTenths)
        text += displayPrintf("%d", byte(2) / 10);
    if (flags & kDisplayHundredths)
        text += displayPrintf("%d", byte(2) % 10);
    if (flags & kDisplayThirdDigit)
        text += displayPrintf("%d", byte(7));
    const char* space = (flags & 0x3F) ? " " : "";
    if (flags & kDisplayDate)
        text += displayPrintf("%s%02d-%02d-%02d", space, byte(4), byte(5), byte(6));
    if (flags & kDisplayMonthName)
        text += displayPrintf("%s%02d %s %02d", space, byte(4),
                              byte(5) >= 1 && byte(5) <= 12 ? months[byte(5) - 1] : "???", byte(6));
    return text;
}

} // namespace ryn
