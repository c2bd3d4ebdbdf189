#include "devices/hid_system.h"

#include "devices/hidraw_system.h"

#include <mutex>

namespace platform::devices
{

namespace
{

std::mutex& hidSystemMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<HidSystem>& installedHidSystem()
{
    static std::shared_ptr<HidSystem> system;
    return system;
}

} // namespace

std::shared_ptr<HidSystem> hidSystem()
{
    std::lock_guard<std::mutex> lock(hidSystemMutex());
    std::shared_ptr<HidSystem>& system = installedHidSystem();
    if (!system)
        system = makeHidrawSystem("/sys", "/dev");
    return system;
}

std::shared_ptr<HidSystem> installHidSystem(std::shared_ptr<HidSystem> system)
{
    std::lock_guard<std::mutex> lock(hidSystemMutex());
    std::shared_ptr<HidSystem> previous = std::move(installedHidSystem());
    installedHidSystem() = std::move(system);
    return previous;
}

} // namespace platform::devices
