#pragma once
// The GPS beacon start line as the ECU takes it: one record for the transaction that sends it
// and the Ethernet link that encodes it.
#include <array>

namespace ulvocom
{

// Five angles in radians, programmed into the ECU as a GPS beacon start line.
struct GpsBeaconStartLine
{
    std::array<double, 5> values{};
};

} // namespace ulvocom
