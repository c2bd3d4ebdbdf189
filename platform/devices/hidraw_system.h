#pragma once
// HID interfaces through hidraw: listed and described from sysfs, reports moved on the device node.
#include "devices/hid_system.h"

#include <string>

namespace platform::devices
{

// `sysRoot` and `devRoot` are "/sys" and "/dev" on a running system.
std::shared_ptr<HidSystem> makeHidrawSystem(const std::string& sysRoot, const std::string& devRoot);

// A channel over an open hidraw descriptor, which it takes over. `numberedReports`: whether the
// device sends its report id in front of each input report.
std::unique_ptr<HidChannel> makeHidrawChannel(int descriptor, bool numberedReports);

} // namespace platform::devices
