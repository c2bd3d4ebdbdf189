#pragma once
// The start line of a GPS beacon: the transaction carries it to the port, which encodes it.
#include <array>

namespace ulvocom
{

// Five angles in radians, programmed into the ECU as a GPS beacon start line.
struct GpsBeaconStartLine
{
    std::array<double, 5> values{};
};

} // namespace ulvocom
