/*
 * Replaces what a logger search looks at with fakes that a test fills in: USB devices, FTDI ports,
 * drive roots and network announcements. SetUp installs the FTDI port lister and an empty list of
 * drives, and the add functions then extend these sources one entry at a time. The replacements
 * for ports, drives and the Ethernet listener are process-wide settings that refer to the
 * fixture's members, so TearDown must undo them before the fixture is destroyed.
 */
#pragma once
// Loggers within reach for the searches: fake USB and FTDI buses, scripted FTDI ports, sandbox
// folders standing as the drive roots, and an Ethernet listener that hears announcements sent
// on loopback.
#include "logger_findloggers.h"

#include "fake_ftdi.h"
#include "fake_libusb.h"
#include "scratch_folder.h"
#include "sim/sim_udp_ecu.h"

#include "console_app.h"

#include "ulvo_usbids.h"
#include "ulvocom_portkind.h"
#include "ulvocom_portlist.h"
#include "ulvocom_uethernetlistener.h"

#include "os/drives.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace findtest
{

inline ulvo::String text(const std::string& s)
{
    return ulvo::fromUtf8(s.c_str());
}

class FinderTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        ConsoleAppTest::SetUp();
        // The lister that was installed before is returned and kept for TearDown. The lambda reads
        // ftdiPorts each time a list is built, so a test may add ports after SetUp.
        m_previousFtdi =
            ulvocom::PortList::setKindLister(ulvocom::kPortKindFtdi,
                                             [this](ulvocom::PortList& list)
                                             {
                                                 for (const auto& [name, dev] : ftdiPorts)
                                                     list.addPort(ulvocom::kPortKindFtdi, name, dev);
                                             });
        // An empty list means no drives at all, so the machine's own are not searched; the nullopt
        // in TearDown ends the override instead.
        platform::setDriveRootsForTest(std::vector<std::string>{});
    }

    void TearDown() override
    {
        // The listener is unregistered while it still exists, since its owner is a member that
        // dies later.
        ryn::setEthernetListener(nullptr);
        platform::setDriveRootsForTest(std::nullopt);
        ulvocom::PortList::setKindLister(ulvocom::kPortKindFtdi, m_previousFtdi);
        ConsoleAppTest::TearDown();
    }

    // A sandbox drive carrying empty files of these names; its root joins the drive roots.
    std::string addDrive(std::initializer_list<std::string> files)
    {
        drives.push_back(std::make_unique<ulvo::testing::ScratchFolder>());
        // kpd_info.kpi is the exception to the empty files: it gets the text in kpdInfo, so a test
        // that wants another text must change that member first.
        for (const std::string& file : files)
            drives.back()->write(file, file == "kpd_info.kpi" ? kpdInfo : std::string());
        roots.push_back(drives.back()->path().string());
        // The full list is passed each time, so drives added earlier stay visible.
        platform::setDriveRootsForTest(roots);
        return roots.back();
    }

    std::shared_ptr<ryn::sim::FakeUsbDevice> addUsb(std::uint16_t product, const std::u16string& name,
                                                    const std::string& fileName = {})
    {
        auto device = usb->addDevice(ulvo::ownUsbVendorId, product);
        // These indexes must match the keys of the strings below. String 0 is the USB language
        // list: 4 bytes long, type 3, language 0x0409 with its low byte first.
        device->record.manufacturerIndex = 1;
        device->record.productIndex = 2;
        device->record.manufacturer = "Ulvo Ltd.";
        device->strings[0] = {{4, 3, 0x09, 0x04}, 4};
        device->strings[1] = ryn::sim::FakeUsbString::of(u"Ulvo Ltd.");
        device->strings[2] = ryn::sim::FakeUsbString::of(name);
        if (!fileName.empty())
            device->record.fileName = fileName;
        return device;
    }

    // Heard by a listener of the searches' own; flags bit 0 marks a schema-based logger.
    void announceEthernet(std::uint32_t serial, std::uint8_t flags, const char* from = "127.0.0.1")
    {
        if (!listener)
        {
            listener = std::make_unique<ulvocom::UEthernetBroadcastListener>(0);
            ryn::setEthernetListener(listener.get());
        }
        // Counted before sending, because the wait ends when the list grows. A call whose
        // announcement adds no entry therefore fails after the time limit.
        const std::size_t heard = listener->ecus().size();
        ryn::sim::simSendDatagram(listener->announcementPort(),
                                  ryn::sim::simAnnouncement("ECU", "1.0", flags, serial), from);
        ASSERT_TRUE(ulvo::testing::runEventLoopUntil([&] { return listener->ecus().size() > heard; }));
    }

    std::vector<std::string> identities(const ryn::LoggerFactoryList& list) const
    {
        std::vector<std::string> result;
        for (const auto& factory : list)
            result.push_back(ulvo::toUtf8(factory->identity()));
        return result;
    }

    std::string upper(std::string s) const
    {
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    ryn::sim::ScopedUsbBus usb;
    ryn::sim::ScopedFtdiBus ftdi;
    std::vector<std::pair<std::string, std::string>> ftdiPorts;
    // Holds the sandbox folders for the length of the test, as roots keeps just their paths.
    std::vector<std::unique_ptr<ulvo::testing::ScratchFolder>> drives;
    std::vector<std::string> roots;
    std::unique_ptr<ulvocom::UEthernetBroadcastListener> listener;
    std::string kpdInfo = "KPD Pro\nSerial Number: 5\nVersion: 1.2\n";

private:
    ulvocom::PortList::Lister m_previousFtdi;
};

} // namespace findtest
