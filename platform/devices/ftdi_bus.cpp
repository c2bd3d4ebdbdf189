#include "devices/ftdi_bus.h"

#include "devices/libftdi_bus.h"

#include <mutex>

namespace platform::devices
{

namespace
{

std::mutex& ftdiBusMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<FtdiBus>& installedFtdiBus()
{
    static std::shared_ptr<FtdiBus> bus;
    return bus;
}

} // namespace

std::shared_ptr<FtdiBus> ftdiBus()
{
    std::lock_guard<std::mutex> lock(ftdiBusMutex());
    std::shared_ptr<FtdiBus>& bus = installedFtdiBus();
    if (!bus)
        bus = makeLibFtdiBus();
    return bus;
}

std::shared_ptr<FtdiBus> installFtdiBus(std::shared_ptr<FtdiBus> bus)
{
    std::lock_guard<std::mutex> lock(ftdiBusMutex());
    std::shared_ptr<FtdiBus> previous = std::move(installedFtdiBus());
    installedFtdiBus() = std::move(bus);
    return previous;
}

} // namespace platform::devices
