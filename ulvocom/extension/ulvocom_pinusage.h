#pragma once
// What in a calibration uses one connector pin: the options that select its resources and the
// functions that use it, its pull-up or pull-down, script errors and a highlight colour.
#include "ulvocom_zorazaextension.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ulvocom
{

class ICalibration;

struct PinUsage
{
    // Red, green, blue, alpha bytes from the lowest.
    static constexpr std::uint32_t kRed = 0xFF0000FFu;
    static constexpr std::uint32_t kOrange = 0xFF007FFFu;
    static constexpr std::uint32_t kYellow = 0xFF00FFFFu;

    bool computed = false;
    bool shared = false;
    std::int32_t pullup = 0;
    ulvo::String pullupText;
    ulvo::String users;
    ulvo::String errors;
    std::uint32_t colour = 0;

    // Fills the report once; nothing happens without a calibration, definition or extension.
    void compute(ICalibration* calibration, const ZorAzaExtension::Pin& pin);
    void clear() { *this = PinUsage(); }

    // "4k7Ω ↑PU", "10kΩ ↓PD"; empty below 1 kΩ, "Disabled" for 0 with a script.
    static ulvo::String pullupTextOf(std::int32_t ohms, bool scripted);
};

} // namespace ulvocom
