/*
 * Finds connected loggers by filtering what the USB, FTDI and Ethernet enumerations return, and
 * reads a display name from a drive's information file. The list functions fill a container the
 * caller owns and empty it first, except appendEthernetPorts, which adds to what is there. A
 * ulvo::Exception during USB or FTDI enumeration ends as an empty list, so a caller cannot tell a
 * failure from no device. The Ethernet listener is one process-wide slot, set through
 * setEthernetListener; the Ethernet list functions take their listener as an argument and do not
 * read that slot.
 */
#include "logger_devicelists.h"

#include "log_loggerinfo.h"

#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"
#include "ulvo_usbids.h"
#include "ulvocom_portkind.h"
#include "ulvocom_portlist.h"
#include "ulvocom_uethernetlistener.h"

#include <algorithm>
#include <array>
#include <functional>

namespace ryn
{

namespace
{

// The one slot behind setEthernetListener and ethernetListener, built on first use. It holds a
// guarded pointer and does not own the listener.
ulvo::GuardedPtr<ulvocom::UEthernetBroadcastListener>& listenerSlot()
{
    static ulvo::GuardedPtr<ulvocom::UEthernetBroadcastListener> listener;
    return listener;
}

constexpr std::array<std::uint16_t, 11> kDisplayLoggerProducts = {21, 25, 26, 30, 31, 33, 36, 38, 43, 53, 54};

// The raw-USB devices that pass `keep`; an enumeration that fails lists none.
void listUsb(std::vector<ulvo::LibUsbDeviceInfo>& devices,
             const std::function<bool(const ulvo::LibUsbDeviceInfo&)>& keep)
{
    devices.clear();
    if (!ulvo::isLibUsbDriverPresent())
        return;
    try
    {
        for (ulvo::LibUsbDeviceInfo& device : ulvo::listLibUsbDevices())
        {
            if (keep(device))
                devices.push_back(std::move(device));
        }
    }
    catch (const ulvo::Exception&)
    {
        // Drops the devices already kept when the failure came midway, so the caller never sees
        // half a list.
        devices.clear();
    }
}

bool startsWithAny(const ulvo::String& name, std::initializer_list<const wchar_t*> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&name](const wchar_t* prefix) { return name.StartsWith(prefix); });
}

// Drops control characters, then keeps at most `limit` characters.
ulvo::String printableText(const std::string& utf8, std::size_t limit)
{
    // The conversion takes a C string, so text after an embedded NUL is lost.
    const std::wstring text = ulvo::fromUtf8(utf8.c_str()).ToStdWstring();
    std::wstring kept;
    for (const wchar_t c : text)
    {
        // The limit counts kept characters, not those read: with a limit of 3, "A", tab, "BCD"
        // gives "ABC".
        if (kept.size() == limit)
            break;
        // Drops the control ranges 0x00 to 0x1F and 0x80 to 0x9F, and 0x7F between them.
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            kept += c;
    }
    return ulvo::String(kept);
}

} // namespace

void listPx10Devices(std::vector<ulvo::LibUsbDeviceInfo>& devices)
{
    listUsb(devices, [](const ulvo::LibUsbDeviceInfo& device)
            { return device.product == L"PX10" || device.product == L"JD10"; });
}

bool isDisplayLoggerProduct(std::uint16_t productId)
{
    return std::find(kDisplayLoggerProducts.begin(), kDisplayLoggerProducts.end(), productId) !=
           kDisplayLoggerProducts.end();
}

void listDisplayLoggerDevices(std::vector<ulvo::LibUsbDeviceInfo>& devices)
{
    listUsb(devices, [](const ulvo::LibUsbDeviceInfo& device)
            { return device.vendorId == ulvo::ownUsbVendorId && isDisplayLoggerProduct(device.productId); });
}

void listRk1Adapters(std::vector<ulvo::FtdiDeviceInfo>& adapters)
{
    adapters.clear();
    if (!ulvo::isFtdiDriverPresent())
        return;
    try
    {
        for (ulvo::FtdiDeviceInfo& adapter : ulvo::listFtdiDevices())
        {
            const ulvo::String& text = adapter.description;
            if (text == L"RK1 Data Logger" || text == L"RK1-32 Data Logger" || text == L"RK1-64 Data Logger")
                adapters.push_back(std::move(adapter));
        }
    }
    catch (const ulvo::Exception&)
    {
        adapters.clear();
    }
}

void listMz90Ports(ulvocom::PortList& ports)
{
    // Emptied before the enumeration, so the early return on failure leaves an empty list and not
    // the ports of an earlier call.
    ports.refresh({});
    ulvocom::PortList ftdi;
    try
    {
        ftdi.listKind(ulvocom::kPortKindFtdi);
    }
    catch (const ulvo::Exception&)
    {
        return;
    }
    for (const ulvocom::PortDescriptor& port : ftdi.descriptors())
    {
        // Kind and name must both match; a port of another kind with a fitting name is left out.
        if (port.type == ulvocom::kPortKindFtdi && startsWithAny(port.name, {L"MZ90", L"MZ91", L"WT91"}))
            ports.append(port);
    }
}

void appendEthernetPorts(ulvocom::UEthernetBroadcastListener* listener, ulvocom::PortList& ports)
{
    if (listener)
        listener->addPortsTo(ports);
}

void listEthernetPorts(ulvocom::UEthernetBroadcastListener* listener, ulvocom::PortList& ports)
{
    ports.refresh({});
    appendEthernetPorts(listener, ports);
}

void setEthernetListener(ulvocom::UEthernetBroadcastListener* listener)
{
    listenerSlot() = listener;
}

ulvocom::UEthernetBroadcastListener* ethernetListener()
{
    return listenerSlot().get();
}

ulvo::String kpdLoggerName(const ulvo::String& driveRoot)
{
    return kpdLoggerNameFromFile(ulvo::fs::join(driveRoot, L"kpd_info.kpi"));
}

ulvo::String kpdLoggerNameFromFile(const ulvo::String& infoFile)
{
    // Set before the file is read, so that a read failure, or a title with no printable character,
    // falls back to it.
    ulvo::String name = ulvo::translate(L"ULVO Logger");
    if (infoFile.empty())
        return name;
    try
    {
        LoggerInfo info;
        readLoggerInfoText(info, infoFile);
        const ulvo::String title = printableText(info.titleLine, kMaxKpdNameLength);
        // The length limit applies to title and version separately, not to the joined name. An
        // empty version still leaves the blank after the title.
        if (!title.empty())
            name = ulvo::String(L"%0 %1").arg(title).arg(printableText(info.version, kMaxKpdNameLength));
    }
    catch (const ulvo::Exception&)
    {
    }
    return name;
}

} // namespace ryn
