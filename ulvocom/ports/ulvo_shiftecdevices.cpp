#include "ulvo_shiftecdevices.h"

namespace ulvo
{

bool isShiftecDevice(const FtdiDeviceInfo& device)
{
    return device.description.Contains("Shiftec") && device.description.Contains("CAN");
}

void removeShiftecDevices(std::vector<FtdiDeviceInfo>& devices)
{
    std::erase_if(devices, isShiftecDevice);
}

} // namespace ulvo
