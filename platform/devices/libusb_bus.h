#pragma once
// The USB bus over libusb-1.0, loaded by soname on first use, so that a machine without it simply
// has no raw USB devices. Devices are listed from sysfs and opened through the library.
#include "devices/usb_bus.h"

namespace platform::devices
{

std::shared_ptr<UsbBus> makeLibUsbBus(const std::string& sysRoot);

} // namespace platform::devices
