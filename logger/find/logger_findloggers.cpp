#include "logger_findloggers.h"

#include "logger_devicelists.h"
#include "logger_drivemarkers.h"
#include "logger_factory_drives.h"
#include "logger_factory_ports.h"
#include "logger_factory_usb.h"

#include "log_notes.h"

#include "ulvo_stringarg.h"
#include "ulvocom_portlist.h"
#include "ulvocom_uethernetlistener.h"

#include "os/drives.h"

namespace ryn
{

namespace
{

ulvo::RCPtr<const LoggerFactory> ethernetFactoryOf(const ulvocom::PortDescriptor& port)
{
    return new LoggerFactoryEthernet(port.name, port.dev, ulvocom::PortList::toXml(port));
}

ulvo::RCPtr<const LoggerFactory> mz90FactoryOf(const ulvocom::PortDescriptor& port)
{
    return new LoggerFactoryMZ90(port.name, port.dev, ulvocom::PortList::toXml(port));
}

ulvo::String onDrive(std::uint16_t loggerType, const ulvo::String& root)
{
    return ulvo::String(ulvo::translate(L"%0 on %1")).arg(loggerTypeName(loggerType)).arg(root);
}

void addDriveFactories(LoggerFactoryList& list, const ulvo::String& root, bool kpsOnly)
{
    const DriveMarkers markers = readDriveMarkers(root);
    if (!kpsOnly)
    {
        if (markers.rk99)
            list.push_back(new LoggerFactoryRK99(onDrive(LoggerFactoryRK99::kRK99, root), root,
                                                 LoggerFactoryRK99::kRK99));
        if (markers.rk97)
            list.push_back(new LoggerFactoryRK99(onDrive(LoggerFactoryRK99::kRK97, root), root,
                                                 LoggerFactoryRK99::kRK97));
        if (markers.rk2)
            list.push_back(new LoggerFactoryRK2(ulvo::String(ulvo::translate(L"RK2 on %0")).arg(root), root));
        if (markers.rk3)
            list.push_back(new LoggerFactoryRK3(ulvo::String(ulvo::translate(L"RK3 on %0")).arg(root), root));
        if (markers.vorex3)
            list.push_back(
                new LoggerFactoryVOREX3(ulvo::String(ulvo::translate(L"VOREX3 on %0")).arg(root), root));
    }
    if (markers.kpd)
        list.push_back(new LoggerFactoryKpdMassStorage(
            ulvo::String(ulvo::translate(L"%0 on %1")).arg(kpdNameOf(markers)).arg(root), root));
}

} // namespace

void findLoggers(LoggerFactoryList& list, bool kpsOnly)
{
    list.clear();
    if (!kpsOnly)
    {
        std::vector<ulvo::LibUsbDeviceInfo> devices;
        listPx10Devices(devices);
        for (const ulvo::LibUsbDeviceInfo& device : devices)
            list.push_back(new LoggerFactoryPX10(device.product, device.filename.toLowerAscii()));
        listDisplayLoggerDevices(devices);
        for (const ulvo::LibUsbDeviceInfo& device : devices)
            list.push_back(new LoggerFactoryDispLogger(device.product, device.filename.toLowerAscii(),
                                                       device.productId));
        std::vector<ulvo::FtdiDeviceInfo> adapters;
        listRk1Adapters(adapters);
        for (const ulvo::FtdiDeviceInfo& adapter : adapters)
            list.push_back(
                new LoggerFactoryRK1(adapter.description, ulvo::fromUtf8(adapter.serialNumber.c_str())));
    }
    for (const std::string& root : platform::listDriveRoots())
        addDriveFactories(list, ulvo::fromUtf8(root.c_str()), kpsOnly);
    // FTDI ports never take schema-based setups.
    if (!kpsOnly)
    {
        ulvocom::PortList ports;
        listMz90Ports(ports);
        for (const ulvocom::PortDescriptor& port : ports.descriptors())
            list.push_back(mz90FactoryOf(port));
    }
    addEthernetFactory(list, kpsOnly);
}

void addEthernetFactory(LoggerFactoryList& list, bool kpsOnly)
{
    ulvocom::PortList ports;
    listEthernetPorts(ethernetListener(), ports);
    for (const ulvocom::PortDescriptor& port : ports.descriptors())
    {
        if (!kpsOnly || port.ecuFlag)
            list.push_back(ethernetFactoryOf(port));
    }
}

ulvo::RCPtr<const LoggerFactory> makeKpdFactory(const ulvo::String& driveRoot)
{
    const DriveMarkers markers = readDriveMarkers(driveRoot);
    if (!markers.kpd)
        return nullptr;
    return new LoggerFactoryKpdMassStorage(
        ulvo::String(ulvo::translate(L"%0 on %1")).arg(kpdNameOf(markers)).arg(driveRoot), driveRoot);
}

ulvo::RCPtr<const LoggerFactory> findEthernetFactory(const ulvo::String& device)
{
    const ulvo::String serial = thirdField(device, L';');
    if (serial.empty())
        return nullptr;
    ulvocom::PortList ports;
    listEthernetPorts(ethernetListener(), ports);
    for (const ulvocom::PortDescriptor& port : ports.descriptors())
    {
        if (thirdField(port.dev, L';') == serial)
            return ethernetFactoryOf(port);
    }
    return nullptr;
}

ulvo::RCPtr<const LoggerFactory> findRk1Factory(const ulvo::String& instanceId)
{
    const ulvo::String serial = thirdField(instanceId, L'\\');
    if (serial.empty())
        return nullptr;
    std::vector<ulvo::FtdiDeviceInfo> adapters;
    listRk1Adapters(adapters);
    for (const ulvo::FtdiDeviceInfo& adapter : adapters)
    {
        const ulvo::String adapterSerial = ulvo::fromUtf8(adapter.serialNumber.c_str());
        if (adapterSerial == serial)
            return new LoggerFactoryRK1(adapter.description, adapterSerial);
    }
    return nullptr;
}

ulvo::RCPtr<const LoggerFactory> findPx10Factory()
{
    std::vector<ulvo::LibUsbDeviceInfo> devices;
    listPx10Devices(devices);
    if (devices.empty())
        return nullptr;
    return new LoggerFactoryPX10(devices.front().product, devices.front().filename);
}

ulvo::RCPtr<const LoggerFactory> findDisplayLoggerFactory(std::uint16_t deviceCode)
{
    std::vector<ulvo::LibUsbDeviceInfo> devices;
    listDisplayLoggerDevices(devices);
    for (const ulvo::LibUsbDeviceInfo& device : devices)
    {
        if (device.productId == deviceCode)
            return makeDisplayLoggerFactory(device.product, device.filename, deviceCode);
    }
    return nullptr;
}

ulvo::RCPtr<const LoggerFactory> findMz90Factory(const ulvo::String& instanceId)
{
    const ulvo::String serial = thirdField(instanceId, L'\\');
    if (serial.empty())
        return nullptr;
    ulvocom::PortList ports;
    listMz90Ports(ports);
    for (const ulvocom::PortDescriptor& port : ports.descriptors())
    {
        if (port.dev == serial)
            return mz90FactoryOf(port);
    }
    return nullptr;
}

ulvo::String thirdField(const ulvo::String& text, wchar_t separator)
{
    if (text.empty())
        return {};
    std::vector<ulvo::String> parts;
    ulvo::String::split(parts, text, separator, true);
    return parts.size() > 2 ? parts[2] : ulvo::String();
}

} // namespace ryn
