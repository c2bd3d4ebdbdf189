#pragma once
// The logger's own number formatter: a small format language for one real number per call,
// exact decimal rounding (half away from zero) and no library formatting, so that it runs where
// the firmware runs. Results are cut at 32 characters.
#include <cstddef>
#include <cstdint>

namespace ryn::kps
{

constexpr std::size_t kFormatLimit = 32;

// A buffer of 32 characters and a terminator.
struct FormatBuffer
{
    char text[kFormatLimit + 1] = {};
    std::size_t length = 0;

    void put(char c)
    {
        if (length < kFormatLimit)
            text[length++] = c;
        text[length] = 0;
    }
    void put(const char* s)
    {
        while (*s)
            put(*s++);
    }
};

// Formats `x` by the format text (not null-terminated past `formatLength`).
void formatNumber(const char* format, std::size_t formatLength, double x, FormatBuffer& out);
// "%.6v" with trailing zeros and then a trailing point removed.
void formatDefaultReal(double x, FormatBuffer& out);
// Whole seconds, then the fraction in resolution digits less one without trailing zeros.
void formatTimestamp(std::uint64_t ticks, std::uint32_t resolution, FormatBuffer& out);
void formatUnsigned(std::uint64_t value, FormatBuffer& out);
void formatSigned(std::int64_t value, FormatBuffer& out);

} // namespace ryn::kps
