#include "devices/usb_bus.h"

#include "devices/libusb_bus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace platform::devices
{

namespace
{

// A sysfs attribute without its trailing line feed; empty when absent.
std::optional<std::string> readUsbAttribute(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::optional<unsigned long> readUsbNumber(const std::filesystem::path& file, int base)
{
    const std::optional<std::string> text = readUsbAttribute(file);
    if (!text || text->empty())
        return std::nullopt;
    try
    {
        std::size_t used = 0;
        const unsigned long value = std::stoul(*text, &used, base);
        return used == text->size() ? std::optional<unsigned long>(value) : std::nullopt;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

std::vector<std::uint8_t> readUsbBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<UsbDeviceRecord> readUsbDevice(const std::filesystem::path& folder)
{
    const auto bus = readUsbNumber(folder / "busnum", 10);
    const auto address = readUsbNumber(folder / "devnum", 10);
    const auto vendor = readUsbNumber(folder / "idVendor", 16);
    const auto product = readUsbNumber(folder / "idProduct", 16);
    if (!bus || !address || !vendor || !product || *bus > 255 || *address > 255 || *vendor > 0xFFFF ||
        *product > 0xFFFF)
        return std::nullopt;
    UsbDeviceRecord record;
    record.location = {static_cast<std::uint8_t>(*bus), static_cast<std::uint8_t>(*address)};
    record.vendorId = static_cast<std::uint16_t>(*vendor);
    record.productId = static_cast<std::uint16_t>(*product);
    if (!parseDeviceDescriptorIndexes(readUsbBytes(folder / "descriptors"), record))
        return std::nullopt;
    record.manufacturer = readUsbAttribute(folder / "manufacturer");
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", unsigned(*bus), unsigned(*address));
    record.fileName = node;
    return record;
}

std::mutex& usbBusMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UsbBus>& installedUsbBus()
{
    static std::shared_ptr<UsbBus> bus;
    return bus;
}

} // namespace

bool parseDeviceDescriptorIndexes(const std::vector<std::uint8_t>& bytes, UsbDeviceRecord& record)
{
    constexpr std::size_t kSerialIndexAt = 16;
    if (bytes.size() < 2 || bytes[1] != 1)
        return false;
    const std::size_t usable = std::min<std::size_t>(bytes[0], bytes.size());
    if (usable <= kSerialIndexAt)
        return false;
    record.manufacturerIndex = bytes[14];
    record.productIndex = bytes[15];
    record.serialIndex = bytes[16];
    return true;
}

std::vector<UsbDeviceRecord> scanUsbDevices(const std::string& sysRoot)
{
    std::vector<UsbDeviceRecord> result;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(sysRoot) / "bus/usb/devices";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        // Interfaces ("1-1:1.0") sit beside the devices; only devices carry a device descriptor.
        if (entry.path().filename().string().find(':') != std::string::npos)
            continue;
        if (std::optional<UsbDeviceRecord> record = readUsbDevice(entry.path()))
            result.push_back(std::move(*record));
    }
    std::sort(result.begin(), result.end(),
              [](const UsbDeviceRecord& a, const UsbDeviceRecord& b)
              {
                  return a.location.bus != b.location.bus ? a.location.bus < b.location.bus
                                                          : a.location.address < b.location.address;
              });
    return result;
}

std::shared_ptr<UsbBus> usbBus()
{
    std::lock_guard<std::mutex> lock(usbBusMutex());
    std::shared_ptr<UsbBus>& bus = installedUsbBus();
    if (!bus)
        bus = makeLibUsbBus("/sys");
    return bus;
}

std::shared_ptr<UsbBus> installUsbBus(std::shared_ptr<UsbBus> bus)
{
    std::lock_guard<std::mutex> lock(usbBusMutex());
    std::shared_ptr<UsbBus> previous = std::move(installedUsbBus());
    installedUsbBus() = std::move(bus);
    return previous;
}

} // namespace platform::devices
