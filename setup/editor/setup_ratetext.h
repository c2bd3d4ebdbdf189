#pragma once
// The logging-rate line of the setup editor's status bar and the low-rate warning shown before
// programming, from the figures a setup reports.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

// Bytes per second and the download block in bytes; "No Logged Data" without a rate, empty for
// the display logger.
ulvo::String loggingRateText(std::uint16_t loggerType, double rate, std::uint32_t block);
// The warning about the time a logger needs before a download is worthwhile; empty when that
// is under 30 s or unknown.
ulvo::String lowLoggingRateText(double rate, std::uint32_t block);
// Seconds as whole nanoseconds, truncated, held at the 64-bit range: a very slow rate gives run
// times beyond it.
std::int64_t saturatedNanoseconds(double seconds);

} // namespace ryn
