#pragma once
// CAN interfaces as sysfs describes them.
#include <filesystem>
#include <vector>

#include "devices/can_backend.h"

namespace platform::devices
{

// Interfaces of link type ARPHRD_CAN under `netClass`, in interface index order, with the driver
// behind each (none for virtual ones) and the USB product text where there is one.
std::vector<CanInterfaceInfo> listCanInterfaces(const std::filesystem::path& netClass = "/sys/class/net");

} // namespace platform::devices
