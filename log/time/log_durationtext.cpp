/*
 * Splits a nanosecond count into days, hours, minutes and seconds and prints them from the largest
 * unit in use, so inner zeros stay: one day exactly gives "1d0h00m00s".
 */
#include "log_durationtext.h"

#include <cstdio>

namespace ryn
{

void durationText(std::int64_t nanoseconds, ulvo::String& text)
{
    // Unsigned, so that the most negative count has a magnitude.
    const std::uint64_t magnitude = nanoseconds < 0 ? 0 - static_cast<std::uint64_t>(nanoseconds)
                                                    : static_cast<std::uint64_t>(nanoseconds);
    const std::uint64_t totalSeconds = magnitude / 1000000000u;
    const std::uint64_t days = totalSeconds / 86400;
    const std::uint64_t hours = totalSeconds / 3600 % 24;
    const std::uint64_t minutes = totalSeconds / 60 % 60;
    const std::uint64_t seconds = totalSeconds % 60;
    char buffer[64];
    int length = 0;
    // Appends at `length` and moves it on; the longest text, "-106751d23h47m16s" for the most
    // negative count, is far shorter than the buffer.
    const auto put = [&](const char* format, unsigned long long value)
    {
        length +=
            std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), format, value);
    };
    // The sign comes from the count, not the seconds: minus half a second gives "-00s".
    if (nanoseconds < 0)
        buffer[length++] = '-';
    if (days > 0)
        put("%llud", days);
    if (days > 0 || hours > 0)
        put("%lluh", hours);
    if (days > 0 || hours > 0 || minutes > 0)
        put("%02llum", minutes);
    put("%02llus", seconds);
    buffer[length] = '\0';
    text = ulvo::String(buffer);
}

} // namespace ryn
