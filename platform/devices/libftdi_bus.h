#pragma once
// The FTDI bus over libftdi1, loaded by soname on first use, so that a machine without it simply
// has no FTDI devices.
#include "devices/ftdi_bus.h"

namespace platform::devices
{

std::shared_ptr<FtdiBus> makeLibFtdiBus();

} // namespace platform::devices
