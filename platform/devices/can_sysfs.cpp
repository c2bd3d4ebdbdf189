#include "devices/can_sysfs.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include <linux/if_arp.h>

namespace platform::devices
{
namespace
{

std::string readSysfsLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

int readSysfsNumber(const std::filesystem::path& file)
{
    try
    {
        return std::stoi(readSysfsLine(file));
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

// The USB product text sits on the USB device, the parent of the interface the netdev hangs on.
std::string usbProductOf(const std::filesystem::path& entry)
{
    std::string product = readSysfsLine(entry / "device" / "product");
    if (product.empty())
        product = readSysfsLine(entry / "device" / ".." / "product");
    return product;
}

} // namespace

std::vector<CanInterfaceInfo> listCanInterfaces(const std::filesystem::path& netClass)
{
    constexpr int canMtuFd = 72;
    std::vector<std::pair<int, CanInterfaceInfo>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(netClass, ec))
    {
        const std::filesystem::path dir = entry.path();
        if (readSysfsNumber(dir / "type") != ARPHRD_CAN)
            continue;
        CanInterfaceInfo info;
        info.name = dir.filename().string();
        info.fdCapable = readSysfsNumber(dir / "mtu") == canMtuFd;
        std::error_code existsError;
        info.isVirtual = !std::filesystem::exists(dir / "device", existsError);
        if (!info.isVirtual)
        {
            std::error_code driverError;
            const auto driver = std::filesystem::read_symlink(dir / "device" / "driver", driverError);
            info.driver = driverError ? std::string() : driver.filename().string();
            info.product = usbProductOf(dir);
        }
        found.emplace_back(readSysfsNumber(dir / "ifindex"), std::move(info));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CanInterfaceInfo> result;
    for (auto& [index, info] : found)
        result.push_back(std::move(info));
    return result;
}

} // namespace platform::devices
