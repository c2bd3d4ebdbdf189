#include "sdb_number.h"

#include <charconv>
#include <cmath>

namespace sdb
{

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
