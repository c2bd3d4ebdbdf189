#include "setup_dashformat.h"

#include <cmath>
#include <cstdint>

namespace ryn
{

namespace
{

constexpr std::size_t kDashTextLimit = 63;
constexpr std::size_t kDashNumberLimit = 32;
// Wider fields or more decimals would only pad past the text's end or overflow the fraction.
constexpr unsigned kDashMaxWidth = 63;
constexpr unsigned kDashMaxDecimals = 9;
// 2^63: the first value that no longer truncates into a signed 64-bit integer.
constexpr double kDashInt64Limit = 9223372036854775808.0;

struct DashDirective
{
    bool leftAlign = false;
    bool plus = false;
    bool zeroPad = false;
    unsigned width = 0;
    unsigned decimals = 0;
    unsigned minimumWidth = 0;
    char conversion = 0;
};

class DashWriter
{
public:
    explicit DashWriter(DashValueText& text) : m_text(text) {}

    bool full() const { return m_size == kDashTextLimit; }
    void put(char c)
    {
        if (!full())
            m_text[m_size++] = c;
    }
    void put(std::string_view text)
    {
        for (const char c : text)
            put(c);
    }
    void pad(std::size_t count)
    {
        for (std::size_t i = 0; i < count && !full(); ++i)
            m_text[m_size++] = ' ';
    }

private:
    DashValueText& m_text;
    std::size_t m_size = 0;
};

// A directive's own text, at most kDashNumberLimit characters.
class DashNumberText
{
public:
    void put(char c)
    {
        if (m_size < kDashNumberLimit)
            m_text[m_size++] = c;
    }
    // The digits of the magnitude (none for 0), zero-filled to the width when asked.
    void putDigits(std::uint64_t magnitude, unsigned zeroWidth)
    {
        char digits[20];
        unsigned count = 0;
        for (; magnitude != 0; magnitude /= 10)
            digits[count++] = static_cast<char>('0' + magnitude % 10);
        for (unsigned i = count; i < zeroWidth; ++i)
            put('0');
        while (count > 0)
            put(digits[--count]);
    }
    std::string_view view() const { return {m_text, m_size}; }

private:
    char m_text[kDashNumberLimit];
    std::size_t m_size = 0;
};

bool isDashConversion(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%' || c == '{' || c == '}';
}

unsigned appendDashDigit(unsigned number, char digit, unsigned limit)
{
    const unsigned next = number * 10 + static_cast<unsigned>(digit - '0');
    return next < limit ? next : limit;
}

// Parses from just after the "%"; false for a directive that is cut short or meets a stray
// character. `at` ends after the conversion character.
bool parseDashDirective(std::string_view format, std::size_t& at, DashDirective& directive)
{
    enum class Target
    {
        Width,
        Decimals,
        MinimumWidth
    } target = Target::Width;
    for (; at < format.size(); ++at)
    {
        const char c = format[at];
        if (c == '<')
            directive.leftAlign = true;
        else if (c == '+')
            directive.plus = true;
        else if (c == '.')
            target = Target::Decimals;
        else if (c == ':')
            target = Target::MinimumWidth;
        else if (c >= '0' && c <= '9')
        {
            if (target == Target::Decimals)
                directive.decimals = appendDashDigit(directive.decimals, c, kDashMaxDecimals);
            else if (target == Target::MinimumWidth)
                directive.minimumWidth = appendDashDigit(directive.minimumWidth, c, kDashMaxWidth);
            else if (c == '0' && directive.width == 0)
                directive.zeroPad = true;
            else
                directive.width = appendDashDigit(directive.width, c, kDashMaxWidth);
        }
        else if (isDashConversion(c))
        {
            directive.conversion = c;
            ++at;
            return true;
        }
        else
            return false;
    }
    return false;
}

void applyDashDefaultWidth(DashDirective& directive)
{
    if (directive.width != 0)
        return;
    switch (directive.conversion)
    {
    case 'H':
    case 'h':
    case 'M':
    case 'S':
    case 'd':
    case 'm':
    case 'y':
        directive.width = 2;
        directive.zeroPad = true;
        break;
    case 'Y':
        directive.width = 4;
        directive.zeroPad = true;
        break;
    default:
        break;
    }
}

// Truncation towards zero that saturates instead of leaving the range.
std::int64_t saturateDashInteger(double x)
{
    if (x >= kDashInt64Limit)
        return INT64_MAX;
    if (x < -kDashInt64Limit)
        return INT64_MIN;
    return static_cast<std::int64_t>(x);
}

std::uint64_t dashMagnitude(std::int64_t n)
{
    return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

void writeDashInteger(DashWriter& out, const DashDirective& directive, std::uint32_t n)
{
    DashNumberText text;
    if (directive.plus)
        text.put('+');
    text.putDigits(n, directive.zeroPad ? directive.width : 0);
    out.put(text.view());
}

void writeDashNumber(DashWriter& out, const DashDirective& directive, double x)
{
    const unsigned d = directive.decimals;
    const std::int64_t integer = saturateDashInteger(d == 0 ? std::round(x) : std::trunc(x));
    DashNumberText text;
    if (integer < 0)
        text.put('-');
    else if (directive.plus)
        text.put('+');
    text.putDigits(dashMagnitude(integer), directive.zeroPad ? directive.width : 0);
    if (d != 0)
    {
        text.put('.');
        // |x| below 2^63 leaves a fraction below 1, so 10^(d + 1) times it fits.
        std::uint64_t scale = 10;
        for (unsigned i = 0; i < d; ++i)
            scale *= 10;
        const auto scaled =
            static_cast<std::uint64_t>(std::fabs(x - std::trunc(x)) * static_cast<double>(scale));
        text.putDigits(scaled / 10 + (scaled % 10 >= 5 ? 1 : 0), d);
    }
    const std::string_view number = text.view();
    const std::size_t field = directive.width + (d != 0 ? d + 1 : 0);
    const std::size_t size = field > directive.minimumWidth ? field : directive.minimumWidth;
    const std::size_t padding = size > number.size() ? size - number.size() : 0;
    if (!directive.leftAlign)
        out.pad(padding);
    out.put(number);
    if (directive.leftAlign)
        out.pad(padding);
}

bool isDashValueConversion(char c)
{
    switch (c)
    {
    case 'v':
    case 'S':
    case 'H':
    case 'h':
    case 'M':
    case 'Y':
    case 'y':
    case 'm':
    case 'd':
        return true;
    default:
        return false;
    }
}

void renderDashDirective(DashWriter& out, const DashDirective& directive, double x)
{
    const char c = directive.conversion;
    if (c == '%' || c == '{' || c == '}')
        return out.put(c);
    if (!isDashValueConversion(c) || !std::isfinite(x))
        return out.put("ERR");
    if (c == 'v')
        return writeDashNumber(out, directive, x);
    if (c == 'S')
        return writeDashNumber(out, directive, std::fmod(x / 1000.0, 60.0));
    // The dash reduces its integers in 32 bits.
    const auto n = static_cast<std::uint32_t>(saturateDashInteger(x));
    switch (c)
    {
    case 'H':
        return writeDashInteger(out, directive, n / 3600000 % 24);
    case 'h':
        return writeDashInteger(out, directive, n / 3600000 % 12);
    case 'M':
        return writeDashInteger(out, directive, n / 60000 % 60);
    case 'Y':
        return writeDashInteger(out, directive, n >> 9);
    case 'y':
        return writeDashInteger(out, directive, n / 512 % 100);
    case 'm':
        return writeDashInteger(out, directive, (n >> 5) & 0xF);
    default:
        return writeDashInteger(out, directive, n & 0x1F);
    }
}

} // namespace

DashValueText formatDashValue(std::string_view format, double value)
{
    DashValueText text{};
    DashWriter out(text);
    std::size_t at = 0;
    while (at < format.size() && !out.full())
    {
        const char c = format[at++];
        if (c == '\0')
            break;
        if (c == '{' || c == '}')
            continue;
        if (c != '%')
        {
            out.put(c);
            continue;
        }
        DashDirective directive;
        if (!parseDashDirective(format, at, directive))
            break;
        applyDashDefaultWidth(directive);
        renderDashDirective(out, directive, value);
    }
    return text;
}

} // namespace ryn
