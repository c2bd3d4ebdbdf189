#include "ulvo_svgnumber.h"

#include "ulvo_svgexception.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace agg::svg
{

namespace
{

// True when the out-of-range number [begin, end) is too small rather than too large.
bool svgNumberUnderflows(const char* begin, const char* end)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string text(begin, end);
    return std::isfinite(strtod_l(text.c_str(), nullptr, cLocale));
}

} // namespace

bool read_number(const char* text, const char* end, double& value, const char*& stop)
{
    stop = text;
    const char* p = text;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    // Only digits and a point may follow the sign: from_chars would also take "inf" and "nan".
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.'))
    {
        return false;
    }
    double read = 0;
    const auto [last, error] = std::from_chars(p, end, read, std::chars_format::general);
    if (error == std::errc::invalid_argument)
    {
        return false;
    }
    if (error == std::errc::result_out_of_range)
    {
        // from_chars leaves the value alone both ways; an underflow reads as zero, as in atof.
        read = svgNumberUnderflows(p, last) ? 0.0 : HUGE_VAL;
    }
    if (!std::isfinite(read))
    {
        throw exception("parse_number: Invalid number '%.*s'", static_cast<int>(last - text), text);
    }
    value = negative ? -read : read;
    stop = last;
    return true;
}

double read_leading_number(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
    {
        ++text;
    }
    double value = 0;
    const char* stop = nullptr;
    return read_number(text, text + std::strlen(text), value, stop) ? value : 0.0;
}

} // namespace agg::svg
