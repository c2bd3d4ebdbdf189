/*
 * Both methods parse the whole text anew and go by the parser's error code; fixup rewrites only
 * text that parsed.
 */
#include "views_timevalidator.h"

#include "log_timeparts.h"

namespace ryn
{

int timeFixupDecimals(int nanoseconds)
{
    // Zero must leave here, since the loop below would never end on it.
    if (nanoseconds == 0)
        return 0;
    int digits = 9;
    for (int rest = nanoseconds; rest % 10 == 0; rest /= 10)
        --digits;
    // 120000000 leaves 2 digits, and (2 + 2) / 3 * 3 gives 3.
    return (digits + 2) / 3 * 3;
}

TimeValidator::State TimeValidator::validate(ulvo::String& text, int&)
{
    LogTimeParseResult result;
    LogTimeParts parts;
    parseLogTime(result, text, parts);
    if (result.error == 0)
        return Acceptable;
    return result.error == 1 ? Invalid : Intermediate;
}

void TimeValidator::fixup(ulvo::String& text)
{
    LogTimeParseResult result;
    LogTimeParts parts;
    parseLogTime(result, text, parts);
    if (result.error != 0)
        return; // nothing sound to rewrite; the edit keeps its committed value
    parts.toString(text, timeFixupDecimals(parts.nanoseconds));
}

} // namespace ryn
