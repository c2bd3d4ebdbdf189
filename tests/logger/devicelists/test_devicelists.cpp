// The device lists over fake USB and FTDI buses and scripted port listers.
#include "logger_devicelists.h"

#include "fake_ftdi.h"
#include "fake_libusb.h"
#include "scratch_folder.h"

#include "ulvo_usbids.h"
#include "ulvocom_portkind.h"
#include "ulvocom_portlist.h"

#include <gtest/gtest.h>

namespace
{

// The strings sit where the record's indexes point: the maker in slot 1 and the product name in
// slot 2, behind the language table in slot 0. The device is returned shared, so a caller can
// still change it while it is on the bus.
std::shared_ptr<ryn::sim::FakeUsbDevice> addUsb(ryn::sim::ScopedUsbBus& bus, std::uint16_t vendor,
                                                std::uint16_t product, const std::u16string& name,
                                                const std::u16string& maker = u"Ulvo Ltd.")
{
    auto device = bus->addDevice(vendor, product);
    device->record.manufacturerIndex = 1;
    device->record.productIndex = 2;
    // This narrows each UTF-16 unit to one char, so the maker's name has to stay within ASCII.
    device->record.manufacturer = std::string(maker.begin(), maker.end());
    // A USB language descriptor: length 4, type 3, then language 0x0409 with its low byte first.
    device->strings[0] = {{4, 3, 0x09, 0x04}, 4};
    device->strings[1] = ryn::sim::FakeUsbString::of(maker);
    device->strings[2] = ryn::sim::FakeUsbString::of(name);
    return device;
}

std::vector<std::string> products(const std::vector<ulvo::LibUsbDeviceInfo>& devices)
{
    std::vector<std::string> names;
    for (const auto& device : devices)
        names.push_back(ulvo::toUtf8(device.product));
    return names;
}

TEST(DeviceLists, Px10DevicesByTheirExactProductText)
{
    ryn::sim::ScopedUsbBus bus;
    addUsb(bus, ulvo::ownUsbVendorId, 1, u"PX10");
    // A twin with the same ids and name must get an entry of its own; the differing file names
    // below tell the two apart.
    addUsb(bus, ulvo::ownUsbVendorId, 1, u"PX10");
    // JD10 is accepted under another vendor, so the product text decides here and not the vendor.
    addUsb(bus, 0x0403, 2, u"JD10");
    // A trailing space, or lower case on the next line, is enough to keep a device out.
    addUsb(bus, ulvo::ownUsbVendorId, 1, u"PX10 ");
    addUsb(bus, ulvo::ownUsbVendorId, 1, u"px10");
    // The three blank entries must be replaced; appending would give six.
    std::vector<ulvo::LibUsbDeviceInfo> devices(3);
    ryn::listPx10Devices(devices);
    EXPECT_EQ(products(devices), (std::vector<std::string>{"PX10", "PX10", "JD10"}));
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_NE(devices[0].filename, devices[1].filename);
}

TEST(DeviceLists, DisplayLoggersByOwnVendorAndProductSet)
{
    ryn::sim::ScopedUsbBus bus;
    // The last three ids lie outside the set. 22 falls between the accepted 21 and 25, so a plain
    // range check would fail here.
    for (std::uint16_t product : {21, 25, 26, 30, 31, 33, 36, 38, 43, 53, 54, 5, 22, 55})
        addUsb(bus, ulvo::ownUsbVendorId, product, u"Dash");
    // An accepted product id under a foreign vendor must not add a second 30 to the result.
    addUsb(bus, 0x0403, 30, u"Dash");
    std::vector<ulvo::LibUsbDeviceInfo> devices;
    ryn::listDisplayLoggerDevices(devices);
    std::vector<std::uint16_t> ids;
    for (const auto& device : devices)
        ids.push_back(device.productId);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{21, 25, 26, 30, 31, 33, 36, 38, 43, 53, 54}));
}

TEST(DeviceLists, MissingOrFailingUsbLibraryListsNothing)
{
    // No library at all, and one that does not start.
    for (const bool available : {false, true})
    {
        ryn::sim::ScopedUsbBus bus;
        addUsb(bus, ulvo::ownUsbVendorId, 30, u"PX10");
        bus->available = available;
        // The library fails to start in both passes; in the first it is not even there.
        bus->starts = false;
        // The stale entry shows that a failure clears the caller's list and does not just leave it
        // alone.
        std::vector<ulvo::LibUsbDeviceInfo> devices(1);
        ryn::listPx10Devices(devices);
        EXPECT_TRUE(devices.empty());
        // The call above emptied the list, so it needs a stale entry again.
        devices.resize(1);
        ryn::listDisplayLoggerDevices(devices);
        EXPECT_TRUE(devices.empty());
    }
}

TEST(DeviceLists, Rk1AdaptersByTheirExactDescription)
{
    ryn::sim::ScopedFtdiBus bus;
    // The first three names match. The others differ by a trailing space, an unlisted 16 or the
    // whole name.
    for (const char* name : {"RK1 Data Logger", "RK1-32 Data Logger", "RK1-64 Data Logger",
                             "RK1 Data Logger ", "RK1-16 Data Logger", "MZ90"})
        (*bus).addChip(name, std::string("S") + name);
    std::vector<ulvo::FtdiDeviceInfo> adapters;
    ryn::listRk1Adapters(adapters);
    ASSERT_EQ(adapters.size(), 3u);
    // The matching chips were added first, so an adapter's place on the bus equals its place in
    // the list.
    EXPECT_EQ(adapters[1].index, 1);
    EXPECT_EQ(adapters[2].serialNumber, "SRK1-64 Data Logger");

    (*bus).failList = true;
    // The list still holds the three adapters found above, which a failed listing has to drop.
    ryn::listRk1Adapters(adapters);
    EXPECT_TRUE(adapters.empty());
    (*bus).failList = false;
    (*bus).available = false;
    adapters.resize(2);
    ryn::listRk1Adapters(adapters);
    EXPECT_TRUE(adapters.empty());
}

TEST(DeviceLists, Mz90PortsByTheStartOfTheirName)
{
    // The lister is set for the whole process, so the one it replaces is kept and put back at the
    // end for later tests.
    const ulvocom::PortList::Lister previous = ulvocom::PortList::setKindLister(
        ulvocom::kPortKindFtdi,
        [](ulvocom::PortList& list)
        {
            // Only the start of the name counts, and case matters: "MZ91x" passes, while "xMZ90"
            // and "mz90" do not. "WT90" stays out although "WT91 b" is taken.
            for (const char* name : {"MZ91x", "xMZ90", "MZ90", "WT91 b", "WT90", "mz90"})
                list.addPort(ulvocom::kPortKindFtdi, name, std::string("S") + name);
        });
    ulvocom::PortList ports;
    // This port of another kind must be gone after the listing, which begins with an empty list.
    ports.addPort(ulvocom::kPortKindCom, "COM1", "/dev/ttyS0");
    ryn::listMz90Ports(ports);
    std::vector<std::string> names;
    for (const auto& port : ports.descriptors())
        names.push_back(ulvo::toUtf8(port.name));
    EXPECT_EQ(names, (std::vector<std::string>{"MZ91x", "MZ90", "WT91 b"}));
    EXPECT_EQ(ulvo::toUtf8(ports.descriptors()[0].dev), "SMZ91x");

    // The exception must not reach the caller; the ports found before are dropped and the list
    // ends empty.
    ulvocom::PortList::setKindLister(ulvocom::kPortKindFtdi,
                                     [](ulvocom::PortList&) { throw ulvo::Exception(L"no FTDI"); });
    ryn::listMz90Ports(ports);
    EXPECT_TRUE(ports.descriptors().empty());
    ulvocom::PortList::setKindLister(ulvocom::kPortKindFtdi, previous);
}

TEST(DeviceLists, EthernetPortsWithoutAListener)
{
    ulvocom::PortList ports;
    ports.addPort(ulvocom::kPortKindCom, "COM1", "/dev/ttyS0");
    // Appending without a listener leaves the COM port in place, whereas listing clears it first.
    ryn::appendEthernetPorts(nullptr, ports);
    EXPECT_EQ(ports.descriptors().size(), 1u);
    ryn::listEthernetPorts(nullptr, ports);
    EXPECT_TRUE(ports.descriptors().empty());
}

TEST(DeviceLists, KpdDriveNames)
{
    struct Case
    {
        const char* info; // null: no file
        const char* name;
    };
    // The first line gives the name and the version follows after a space. An empty first line
    // falls back to the default even if a version is present, and a missing version leaves the
    // space at the end.
    const Case cases[] = {
        {nullptr, "ULVO Logger"},
        {"", "ULVO Logger"},
        {"\nVersion: 1.2\n", "ULVO Logger"},
        {"KPD Pro\nSerial Number: 5\nVersion: 1.2\n", "KPD Pro 1.2"},
        {"KPD Pro\n", "KPD Pro "},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case keeps an earlier file from answering for the case that has
        // none.
        ulvo::testing::ScratchFolder drive;
        if (c.info)
            drive.write("kpd_info.kpi", c.info);
        EXPECT_EQ(ulvo::toUtf8(ryn::kpdLoggerName(ulvo::fromUtf8(drive.path().c_str()))), c.name)
            << (c.info ? c.info : "none");
    }
}

} // namespace
