#pragma once
// Shiftec CAN adapters sit in the FTDI device list but are CAN ports, not serial links.
#include "ulvo_ftdiport.h"

#include <vector>

namespace ulvo
{

// The description holds "Shiftec" and "CAN", in that letter case.
bool isShiftecDevice(const FtdiDeviceInfo& device);
// Removes every Shiftec adapter and keeps the order of the rest.
void removeShiftecDevices(std::vector<FtdiDeviceInfo>& devices);

} // namespace ulvo
