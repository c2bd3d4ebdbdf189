#pragma once
// The tty devices of the machine as udev or sysfs describe them, and which of them are serial
// ports: ttyS with a UART behind it, USB serial adapters (ttyUSB) and USB modems (ttyACM).
#include <string>
#include <vector>

namespace platform
{

struct TtyDevice
{
    std::string name;     // ttyUSB0
    std::string devNode;  // /dev/ttyUSB0
    std::string devPath;  // the sysfs path below /sys, /devices/...
    std::string model;    // the USB product, empty when unknown
    std::string uartType; // sysfs "type" of ttyS devices, "0" when no UART answered; may be empty
};

// From libudev (which reads sysfs itself, with or without a udev daemon); false when libudev
// cannot be used.
bool listTtyDevicesFromUdev(std::vector<TtyDevice>& out);

// From sysfs alone: sysRoot/class/tty, device nodes under devRoot. False when sysfs is unreadable.
bool listTtyDevicesFromSysfs(const std::string& sysRoot, const std::string& devRoot,
                             std::vector<TtyDevice>& out);

// The tty devices of the text `udevadm info --export-db` prints, for recorded machines.
std::vector<TtyDevice> parseUdevDatabase(const std::string& text);

// libudev, else sysfs; false when neither can list anything.
bool listTtyDevices(std::vector<TtyDevice>& out);

bool isSerialPortDevice(const TtyDevice& device);

} // namespace platform
