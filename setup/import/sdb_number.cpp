#include "sdb_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace sdb
{

namespace
{

// Plain decimals ("0.125", "65535") of at most 15 digits are an exact integer divided by an exact
// power of ten: one correctly rounded division gives what from_chars gives, at a fraction of its
// cost. Anything else answers false.
bool convertShortDecimal(const char* begin, const char* end, double& value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;
    for (const char* at = begin; at != end; ++at)
    {
        if (*at == '.' && fraction < 0)
            fraction = 0;
        else if (*at >= '0' && *at <= '9' && digits < 15)
        {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*at - '0');
            ++digits;
            fraction += fraction >= 0;
        }
        else
            return false;
    }
    if (digits == 0)
        return false;
    value = static_cast<double>(mantissa) / kPowers[fraction < 0 ? 0 : fraction];
    return true;
}

} // namespace

double convertCReal(std::string_view run)
{
    bool negative = false;
    std::size_t start = 0;
    if (!run.empty() && (run[0] == '+' || run[0] == '-'))
    {
        negative = run[0] == '-';
        start = 1;
    }
    const char* begin = run.data() + start;
    const char* end = run.data() + run.size();
    // from_chars takes no sign and no hex form: exactly the decimal literal we want.
    if (begin != end && (*begin == '+' || *begin == '-'))
        return 0.0;
    double value = 0.0;
    if (convertShortDecimal(begin, end, value))
        return negative ? -value : value;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        const auto exponent = run.find_first_of("Ee");
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < run.size() && run[exponent + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    else if (result.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

} // namespace sdb
