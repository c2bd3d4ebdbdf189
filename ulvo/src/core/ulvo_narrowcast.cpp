/*
 * Keeps the throw and its message text out of the header's narrow_cast template, and parses
 * unsigned integers through a bounded local copy.
 */
#include "ulvo_narrowcast.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ulvo
{

namespace
{

std::string signatureText(const char* targetType, const char* sourceType)
{
    return std::string("ulvo::narrow_cast<") + targetType + ", " + sourceType + ">(" + sourceType + ")";
}

} // namespace

narrow_cast_error::narrow_cast_error(const char* targetType, const char* sourceType)
    : std::runtime_error(signatureText(targetType, sourceType) + " failed")
{
}

namespace detail
{

void throwNarrowCastError(const char* targetType, const char* sourceType)
{
    throw narrow_cast_error(targetType, sourceType);
}

} // namespace detail

std::uint64_t parseUInt64(const char* begin, const char* end, int base, bool* parsed)
{
    // strtoull needs a terminator, which the range may lack; at most 63 of the 64 zero bytes are
    // overwritten, so one remains.
    char buffer[64] = {};
    if (begin && begin < end)
        std::copy(begin, begin + std::min<std::ptrdiff_t>(end - begin, sizeof buffer - 1), buffer);
    // With base 0 strtoull itself would read "010" as octal 8; here it gives 10.
    if (base == 0)
        base = buffer[0] == '0' && buffer[1] == 'x' ? 16 : 10;
    char* stop = buffer;
    const std::uint64_t value = std::strtoull(buffer, &stop, base);
    if (parsed)
        *parsed = stop != buffer;
    return value;
}

} // namespace ulvo
