#pragma once
// Log times split into sign, days, hours, minutes, seconds and nanoseconds, their clock text
// and the parser of that text.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

struct LogTimeParts
{
    bool negative = false;
    std::int32_t days = 0;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t nanoseconds = 0;

    // The magnitude is split (the most negative time too); the sign is kept apart.
    static void fromNanoseconds(std::int64_t time, LogTimeParts& parts);
    // Parts out of range wrap round; the parser refuses texts that would.
    std::int64_t toNanoseconds() const;
    void toNanoseconds(std::int64_t& time) const;
    // ulvo::narrow_cast_error when the milliseconds do not fit 32 bits.
    std::uint32_t milliseconds() const;
    void clear();
    // [-][days d][hours:]MM:SS[.fraction]; ulvo::narrow_cast_error for decimals outside 0-255.
    void toString(ulvo::String& out, int decimals) const;
};

struct LogTimeParseResult
{
    // 0 no error; 1 a character other than a digit, '.', ':' or 'd'; 3 a misplaced '.'; 4 a
    // misplaced ':'; 5 a misplaced 'd'; 9 a field of more than 9 digits; 10 no digit at all;
    // 11 a time beyond the 64-bit nanosecond range.
    std::int32_t error = 0;
    // Where parsing stopped; -1 after a complete scan.
    std::int32_t position = -1;
};

// Reads "seconds", "minutes:seconds", "hours:minutes:seconds", "days d hours:minutes" or
// "days d hours:minutes:seconds", each ending in seconds with an optional fraction. The parts
// hold what was read even when an error is reported.
void parseLogTime(LogTimeParseResult& result, const ulvo::String& text, LogTimeParts& parts);

// The decimal integer of [first, last), at most its first 31 characters; ok is cleared when no
// digit was taken.
std::int64_t parseTimeField(const wchar_t* first, const wchar_t* last, bool& ok);

} // namespace ryn
