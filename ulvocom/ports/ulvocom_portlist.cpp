#include "ulvocom_portlist.h"

#include "ulvo_archive.h"
#include "ulvo_archivexml.h"
#include "ulvo_hiddevice.h"
#include "ulvo_kvaserport.h"
#include "ulvo_libusbport.h"
#include "ulvo_pcanport.h"
#include "ulvo_serialenum.h"
#include "ulvo_shifteccanport.h"
#include "ulvo_stringconversion.h"
#include "ulvo_vectorport.h"

#include <limits>
#include <map>
#include <mutex>

namespace ulvocom
{

namespace
{

constexpr std::uint16_t kDefaultEcuUdpPort = 37373;

void listSerialPortsInto(PortList& list)
{
    for (const ulvo::SerialPortInfo& info : ulvo::listSerialPorts())
        list.addPort(kPortKindCom, info.displayName, info.devicePath);
}

void listPotBoxesInto(PortList& list)
{
    for (const ulvo::String& serial : ulvo::listPotBoxSerials())
        list.addPort(kPortKindPotBox, "PotBox (" + serial + ")", serial);
}

void listLibUsbDevicesInto(PortList& list)
{
    if (!ulvo::isLibUsbDriverPresent())
        return;
    for (const ulvo::LibUsbDeviceInfo& device : ulvo::listLibUsbDevices())
        list.addPort(kPortKindUsb, device.product, device.product);
}

void listFtdiDevicesInto(PortList& list)
{
    if (!ulvo::isFtdiDriverPresent())
        return;
    std::vector<ulvo::FtdiDeviceInfo> devices = ulvo::listFtdiDevices();
    ulvo::removeShiftecDevices(devices);
    for (const ulvo::FtdiDeviceInfo& device : devices)
        list.addPort(kPortKindFtdi, device.description, ulvo::fromUtf8(device.serialNumber.c_str()));
}

// The system's own HID interfaces whose product marks them as ECU interfaces.
void listTqHidInterfacesInto(PortList& list)
{
    ulvo::HidDeviceFinder finder(-1);
    while (finder.next())
    {
        ulvo::HidDevice device;
        if (device.openPath(finder.currentPath()) != ulvo::kHidSuccess)
            continue;
        const ulvo::String product = device.productString();
        if (product.Contains("[TQ]"))
            list.addPort(kPortKindHid, product, finder.currentPath());
    }
}

// CAN channels as their port's listing gives them; the device text is what the port opens.
template<class Channels>
void addCanChannelsTo(PortList& list, int kind, const Channels& channels)
{
    for (const auto& channel : channels)
        list.addPort(kind, channel.name, ulvo::fromUtf8(channel.interfaceName.c_str()));
}

std::map<int, PortList::Lister> defaultPortListers()
{
    return {
        {kPortKindCom, listSerialPortsInto},
        {kPortKindPotBox, listPotBoxesInto},
        {kPortKindUsb, listLibUsbDevicesInto},
        {kPortKindFtdi, listFtdiDevicesInto},
        {kPortKindHid, listTqHidInterfacesInto},
        {kPortKindPcan,
         [](PortList& list) { addCanChannelsTo(list, kPortKindPcan, ulvo::listPCanChannels()); }},
        {kPortKindKvaserCan,
         [](PortList& list) { addCanChannelsTo(list, kPortKindKvaserCan, ulvo::listKvaserChannels()); }},
        {kPortKindVectorCan,
         [](PortList& list) { addCanChannelsTo(list, kPortKindVectorCan, ulvo::listVectorChannels()); }},
    };
}

struct PortListerTable
{
    std::mutex lock;
    std::map<int, PortList::Lister> listers = defaultPortListers();
};

PortListerTable& portListers()
{
    static PortListerTable table;
    return table;
}

// A decimal part of an Ethernet dev text; empty reads as 0.
template<class T>
T ethernetNumber(const ulvo::String& text)
{
    if (text.empty())
        return 0;
    long long value = 0;
    if (!ulvo::detail::readNumber(text, 10, value) || value < 0 ||
        value > static_cast<long long>(std::numeric_limits<T>::max()))
        throw ulvo::BadStringConversion::converting(text, sizeof(T) == 1   ? "unsigned char"
                                                          : sizeof(T) == 2 ? "unsigned short"
                                                                           : "unsigned int");
    return static_cast<T>(value);
}

} // namespace

void PortList::refresh(const std::vector<int>& kinds)
{
    m_ports.clear();
    for (const int kind : kinds)
        listKind(kind);
}

void PortList::listKind(int kind)
{
    Lister lister;
    {
        PortListerTable& table = portListers();
        std::lock_guard<std::mutex> guard(table.lock);
        const auto found = table.listers.find(kind);
        if (found == table.listers.end())
            return;
        lister = found->second;
    }
    lister(*this);
}

void PortList::addPort(int kind, const ulvo::String& name, const ulvo::String& dev)
{
    PortDescriptor descriptor;
    descriptor.type = kind;
    descriptor.name = name;
    descriptor.dev = dev;
    m_ports.push_back(std::move(descriptor));
}

void PortList::append(const PortDescriptor& descriptor)
{
    m_ports.push_back(descriptor);
}

PortList::Lister PortList::setKindLister(int kind, Lister lister)
{
    PortListerTable& table = portListers();
    std::lock_guard<std::mutex> guard(table.lock);
    Lister previous;
    if (const auto found = table.listers.find(kind); found != table.listers.end())
    {
        previous = std::move(found->second);
        table.listers.erase(found);
    }
    if (lister)
        table.listers[kind] = std::move(lister);
    return previous;
}

void PortList::serialize(PortDescriptor& descriptor, ulvo::Archive& archive)
{
    if (archive.enterChild(L"port"))
    {
        ulvo::String kindName = portKindTable().nameOf(descriptor.type);
        if (archive.namedValue(L"type", kindName) && archive.isLoading())
            descriptor.type = portKindTable().kindOf(kindName);
        archive.namedValue(L"name", descriptor.name);
        archive.namedValue(L"dev", descriptor.dev);
    }
    archive.leaveChild();
}

ulvo::String PortList::toXml(const PortDescriptor& descriptor)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    PortDescriptor copy = descriptor;
    serialize(copy, archive);
    ulvo::String text;
    archive.toString(text, false);
    return text;
}

void PortList::fromXml(PortDescriptor& descriptor, const ulvo::String& text)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    archive.fromString(text);
    serialize(descriptor, archive);
}

EthernetTarget PortList::ethernetTarget(const PortDescriptor& descriptor, EthernetTarget target,
                                        EthernetFields fields)
{
    std::vector<ulvo::String> parts;
    ulvo::String rest = descriptor.dev;
    for (;;)
    {
        const int at = rest.Find(';');
        const ulvo::String part = at == wxNOT_FOUND ? rest : rest.Left(at);
        if (fields == EthernetFields::Leading || !part.empty())
            parts.push_back(part);
        if (at == wxNOT_FOUND)
            break;
        rest = rest.Mid(at + 1);
    }
    if (fields == EthernetFields::Leading)
    {
        if (parts.size() > 0)
            target.address = ulvo::toUtf8(parts[0]);
        if (parts.size() > 1)
            target.port = ethernetNumber<std::uint16_t>(parts[1]);
        if (parts.size() > 2)
            target.serial = ethernetNumber<std::uint32_t>(parts[2]);
    }
    else if (parts.size() > 2)
    {
        target.address = ulvo::toUtf8(parts[0]);
        target.port = ethernetNumber<std::uint16_t>(parts[1]);
        target.serial = ethernetNumber<std::uint32_t>(parts[2]);
        if (parts.size() > 3)
            target.formats = ethernetNumber<std::uint8_t>(parts[3]);
    }
    if (target.port == 0)
        target.port = kDefaultEcuUdpPort;
    return target;
}

} // namespace ulvocom
