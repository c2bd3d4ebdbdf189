#pragma once
// The serial ports present on the machine, sorted by device path and each path listed once.
#include "ulvo_exception.h"
#include "ulvo_string.h"

#include "devices/tty_devices.h"

#include <string>
#include <vector>

namespace ulvo
{

struct SerialPortInfo
{
    String devicePath;  // /dev/ttyUSB0
    String displayName; // "ttyUSB0 (FT232R USB UART)", the bare name without a model

    friend bool operator==(const SerialPortInfo&, const SerialPortInfo&) = default;
};

class SerialEnumException : public Exception
{
public:
    using Exception::Exception;
};

// Throws SerialEnumException when the devices cannot be listed at all.
std::vector<SerialPortInfo> listSerialPorts();

// The ports among the given tty devices, in list order.
std::vector<SerialPortInfo> serialPortsOf(const std::vector<platform::TtyDevice>& devices);

// Test seam: device paths (pseudo-terminal slaves) listed as ports as well; empty to stop.
void setExtraSerialPorts(std::vector<std::string> devicePaths);

} // namespace ulvo
