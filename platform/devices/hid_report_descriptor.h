#pragma once
// Report lengths from a HID report descriptor, as the HID class driver would report them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::devices
{

struct HidReportLengths
{
    // Bytes of the longest report, the report id byte included (also when reports are unnumbered).
    std::size_t input = 0;
    std::size_t output = 0;
    std::size_t feature = 0;
    bool numbered = false;
};

// Sums the main items of each report id; a truncated item ends the walk with what came before.
HidReportLengths parseHidReportLengths(const std::vector<std::uint8_t>& descriptor);

} // namespace platform::devices
