#include "logger_factory_usb.h"

#include "logger_devicelists.h"
#include "logger_disploggercomms.h"
#include "logger_px10comms.h"
#include "logger_rk1comms.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ryn
{

namespace
{

constexpr std::array<std::uint16_t, 4> kNws4Codes = {11, 20, 25, 31};
constexpr std::array<std::uint16_t, 9> kHv34Codes = {26, 29, 30, 32, 33, 36, 37, 38, 43};

template<std::size_t N>
bool holds(const std::array<std::uint16_t, N>& codes, std::uint16_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The first device whose file name holds the stored one; the name may grow when it comes back.
std::optional<ulvo::LibUsbDeviceInfo> deviceNamed(const std::vector<ulvo::LibUsbDeviceInfo>& devices,
                                                  const ulvo::String& fileName)
{
    const ulvo::String wanted = fileName.toLowerAscii();
    for (const ulvo::LibUsbDeviceInfo& device : devices)
    {
        if (device.filename.toLowerAscii().find(wanted) != ulvo::String::npos)
            return device;
    }
    return std::nullopt;
}

} // namespace

LoggerFactoryRK1::LoggerFactoryRK1(const ulvo::String& description, const ulvo::String& serialNumber)
    : LoggerFactory(description, serialNumber,
                    L"RK1/" + description.toLowerAscii() + L"/" + serialNumber.toLowerAscii())
{
}

std::unique_ptr<LoggerComms> LoggerFactoryRK1::createComms() const
{
    try
    {
        std::vector<ulvo::FtdiDeviceInfo> adapters;
        listRk1Adapters(adapters);
        for (const ulvo::FtdiDeviceInfo& adapter : adapters)
        {
            if (ulvo::fromUtf8(adapter.serialNumber.c_str()) != binding())
                continue;
            auto comms = std::make_unique<RK1Comms>(ulvo::RCPtr<const LoggerFactory>(this));
            comms->setDevice(adapter.index);
            return comms;
        }
    }
    catch (const std::exception&)
    {
    }
    return nullptr;
}

LoggerIconName LoggerFactoryRK1::icon() const
{
    return {L"icon_rk1.png", false};
}

LoggerFactoryPX10::LoggerFactoryPX10(const ulvo::String& product, const ulvo::String& fileName)
    : LoggerFactory(product, fileName, L"PX10/" + fileName.toLowerAscii())
{
}

std::unique_ptr<LoggerComms> LoggerFactoryPX10::createComms() const
{
    const ulvo::RCPtr<const LoggerFactory> self(this);
    try
    {
        if (binding().empty())
            return std::make_unique<PX10Comms>(self);
        std::vector<ulvo::LibUsbDeviceInfo> devices;
        listPx10Devices(devices);
        if (const auto device = deviceNamed(devices, binding()))
        {
            auto comms = std::make_unique<PX10Comms>(self);
            comms->setDevice(device->device);
            return comms;
        }
    }
    catch (const std::exception&)
    {
    }
    return nullptr;
}

LoggerIconName LoggerFactoryPX10::icon() const
{
    return {L"icon_px10.png", false};
}

LoggerFactoryDispLogger::LoggerFactoryDispLogger(const ulvo::String& product, const ulvo::String& fileName,
                                                 std::uint16_t deviceCode)
    : LoggerFactory(product, fileName, L"DispLogger/" + fileName.toLowerAscii()), deviceCode_(deviceCode)
{
}

std::unique_ptr<LoggerComms> LoggerFactoryDispLogger::createComms() const
{
    const ulvo::RCPtr<const LoggerFactory> self(this);
    try
    {
        if (binding().empty())
            return std::make_unique<DispLoggerComms>(self);
        std::vector<ulvo::LibUsbDeviceInfo> devices;
        listDisplayLoggerDevices(devices);
        if (const auto device = deviceNamed(devices, binding()))
        {
            auto comms = std::make_unique<DispLoggerComms>(self);
            comms->setDevice(device->device, deviceCode_);
            return comms;
        }
    }
    catch (const std::exception&)
    {
    }
    return nullptr;
}

LoggerIconName LoggerFactoryDispLogger::icon() const
{
    return {L"icon_hv34.png", false};
}

LoggerIconName LoggerFactoryNWS4::icon() const
{
    return {L"icon_nws4.png", false};
}

LoggerIconName LoggerFactoryHV34::icon() const
{
    return {L"icon_hv34.png", false};
}

ulvo::RCPtr<LoggerFactoryDispLogger>
makeDisplayLoggerFactory(const ulvo::String& product, const ulvo::String& fileName, std::uint16_t deviceCode)
{
    if (holds(kNws4Codes, deviceCode))
        return new LoggerFactoryNWS4(product, fileName, deviceCode);
    if (holds(kHv34Codes, deviceCode))
        return new LoggerFactoryHV34(product, fileName, deviceCode);
    return new LoggerFactoryDispLogger(product, fileName, deviceCode);
}

} // namespace ryn
