#include "codec_test_tools.h"
#include "fake_ftdi.h"
#include "fake_hid.h"
#include "pty_peer.h"
#include "ulvo_kvaserport.h"
#include "ulvo_pcanport.h"
#include "ulvo_serialenum.h"
#include "ulvo_stringconversion.h"
#include "ulvocom_portlist.h"

#include <gtest/gtest.h>

TEST(PortKindTable, NamesAndKindsBothWays)
{
    const ulvocom::PortKindTable& table = ulvocom::portKindTable();
    EXPECT_EQ(&table, &ulvocom::portKindTable());
    EXPECT_EQ(table.nameOf(15), "VectorCAN");
    EXPECT_EQ(table.kindOf("XcpUDP"), 14);
    EXPECT_EQ(table.kindOf("com"), -1); // names compare case-sensitively
    EXPECT_EQ(table.kindOf(""), -1);
    EXPECT_EQ(table.nameOf(-1), "");
    EXPECT_EQ(table.nameOf(99), "");
    // Registration order keeps VectorCAN before kCAN_UDP.
    ASSERT_EQ(table.entries().size(), 17u);
    EXPECT_EQ(table.entries()[13].second, 15);
    EXPECT_EQ(table.entries()[14].first, "kCAN_UDP");
}

TEST(PortList, DescriptorSurvivesXmlAndXmllintReadsIt)
{
    ulvocom::PortDescriptor stored;
    stored.type = ulvocom::kPortKindFtdi;
    stored.name = "X";
    stored.dev = "A1B2";
    const ulvo::String xml = ulvocom::PortList::toXml(stored);

    ulvocom::PortDescriptor loaded;
    ulvocom::PortList::fromXml(loaded, xml);
    EXPECT_EQ(loaded.type, 4);
    EXPECT_EQ(loaded.name, "X");
    EXPECT_EQ(loaded.dev, "A1B2");

    {
        codectest::TempFolder folder;
        const std::string path = (folder.path() / "port.xml").string();
        codectest::writeFile(path, ulvo::toUtf8(xml));
        std::string type;
        ASSERT_EQ(codectest::run("xmllint --xpath 'string(//port/@type)' " + codectest::quoted(path), &type),
                  0);
        EXPECT_EQ(type.substr(0, type.find('\n')), "FTDI");
    }

    ulvocom::PortList::fromXml(loaded, "<port type=\"Serial\" name=\"Y\" dev=\"d\"/>");
    EXPECT_EQ(loaded.type, -1);
    EXPECT_EQ(loaded.name, "Y");
    // Without the element nothing changes.
    ulvocom::PortList::fromXml(loaded, "<other type=\"FTDI\" name=\"Z\"/>");
    EXPECT_EQ(loaded.type, -1);
    EXPECT_EQ(loaded.name, "Y");
}

TEST(PortList, EthernetTargetFromDevText)
{
    struct Case
    {
        const char* dev;
        const char* address;
        std::uint16_t port;
        std::uint32_t serial;
    };
    for (const Case& c : {Case{"10.0.0.5;0;1234;1", "10.0.0.5", 37373, 1234},
                          Case{"10.0.0.6", "10.0.0.6", 37373, 0}, Case{"10.0.0.7;;", "10.0.0.7", 37373, 0},
                          Case{"10.0.0.8;40000;4000000000", "10.0.0.8", 40000, 4000000000u}})
    {
        ulvocom::PortDescriptor descriptor;
        descriptor.dev = c.dev;
        const ulvocom::EthernetTarget target = ulvocom::PortList::ethernetTarget(descriptor);
        EXPECT_EQ(target.address, c.address) << c.dev;
        EXPECT_EQ(target.port, c.port) << c.dev;
        EXPECT_EQ(target.serial, c.serial) << c.dev;
    }
    // A port that wraps or a part that is no number is refused rather than misread.
    for (const char* bad : {"h;x;1", "h;70000;1", "h;1;-5"})
    {
        ulvocom::PortDescriptor descriptor;
        descriptor.dev = bad;
        EXPECT_THROW(ulvocom::PortList::ethernetTarget(descriptor), ulvo::BadStringConversion) << bad;
    }
}

TEST(PortList, EthernetTargetFullFormSkipsEmptyFields)
{
    ulvocom::PortDescriptor descriptor;
    descriptor.dev = ";10.0.0.9;;4000;12;6;";
    const ulvocom::EthernetTarget target =
        ulvocom::PortList::ethernetTarget(descriptor, {}, ulvocom::EthernetFields::Full);
    EXPECT_EQ(target.address, "10.0.0.9");
    EXPECT_EQ(target.port, 4000);
    EXPECT_EQ(target.serial, 12u);
    EXPECT_EQ(target.formats, 6);
    // The leading form never reads formats.
    descriptor.dev = "10.0.0.9;4000;12;6";
    EXPECT_EQ(ulvocom::PortList::ethernetTarget(descriptor).formats, 0);
}

TEST(PortList, RefreshListsKindsInOrderAndReplacesTheLastResult)
{
    ryn::sim::PtyPeer peer;
    ulvo::setExtraSerialPorts({peer.devicePath()});
    auto kvaser = ulvocom::PortList::setKindLister(
        ulvocom::kPortKindKvaserCan, [](ulvocom::PortList& list)
        { list.addPort(ulvocom::kPortKindKvaserCan, "Kvaser channel 0", "can0"); });
    auto pcan = ulvocom::PortList::setKindLister(ulvocom::kPortKindPcan, [](ulvocom::PortList&)
                                                 { throw ulvo::Exception("listing failed"); });

    ulvocom::PortList list;
    list.refresh({ulvocom::kPortKindKvaserCan, ulvocom::kPortKindCom});
    ASSERT_GE(list.descriptors().size(), 2u);
    EXPECT_EQ(list.descriptors().front().dev, "can0");
    const auto& last = list.descriptors().back();
    EXPECT_EQ(last.type, ulvocom::kPortKindCom);

    list.refresh({ulvocom::kPortKindSimulator, ulvocom::kPortKindShiftecCan});
    EXPECT_TRUE(list.descriptors().empty());

    // A listing that fails passes its exception on and keeps what was listed before it.
    EXPECT_THROW(list.refresh({ulvocom::kPortKindKvaserCan, ulvocom::kPortKindPcan}), ulvo::Exception);
    EXPECT_EQ(list.descriptors().size(), 1u);

    ulvocom::PortList::setKindLister(ulvocom::kPortKindKvaserCan, std::move(kvaser));
    ulvocom::PortList::setKindLister(ulvocom::kPortKindPcan, std::move(pcan));
    ulvo::setExtraSerialPorts({});
}

TEST(PortList, FtdiKindLeavesShiftecCanAdaptersOut)
{
    ryn::sim::ScopedFtdiBus bus;
    bus->addChip("Shiftec CAN adapter", "SC01");
    bus->addChip("Logger cable", "A1B2");
    bus->addChip("shiftec can", "SC02"); // other letter case: a serial link
    ulvocom::PortList list;
    list.refresh({ulvocom::kPortKindFtdi});
    ASSERT_EQ(list.descriptors().size(), 2u);
    EXPECT_EQ(list.descriptors()[0].name, "Logger cable");
    EXPECT_EQ(list.descriptors()[0].dev, "A1B2");
    EXPECT_EQ(list.descriptors()[1].dev, "SC02");

    // Without the driver library there is nothing to list.
    bus->available = false;
    list.refresh({ulvocom::kPortKindFtdi});
    EXPECT_TRUE(list.descriptors().empty());
}

TEST(PortList, HidKindListsOwnEcuInterfacesAndPotBoxesBySerial)
{
    ryn::sim::ScopedHidSystem hid;
    hid->addInterface(0x1B5E, 0x0010, "ECU link [TQ]");
    hid->addInterface(0x1B5E, 0x0006, "Pot box", "PB7");
    hid->addInterface(0x1234, 0x0010, "Stranger [TQ]");
    hid->addInterface(0x1B5E, 0x0011, "Busy [TQ]")->refuseOpen = true;
    ulvocom::PortList list;
    list.refresh({ulvocom::kPortKindHid, ulvocom::kPortKindPotBox});
    ASSERT_EQ(list.descriptors().size(), 2u);
    EXPECT_EQ(list.descriptors()[0].type, ulvocom::kPortKindHid);
    EXPECT_EQ(list.descriptors()[0].name, "ECU link [TQ]");
    EXPECT_EQ(list.descriptors()[0].dev, "/dev/hidraw0");
    EXPECT_EQ(list.descriptors()[1].type, ulvocom::kPortKindPotBox);
    EXPECT_EQ(list.descriptors()[1].name, "PotBox (PB7)");
    EXPECT_EQ(list.descriptors()[1].dev, "PB7");
}

// The CAN kinds list what their ports' channel listings give (none where the machine has no CAN
// sockets); each entry opens its interface.
TEST(PortList, CanKindsListTheChannelsOfTheirPorts)
{
    std::vector<std::pair<ulvo::String, ulvo::String>> expected;
    for (const ulvo::PCanChannel& channel : ulvo::listPCanChannels())
        expected.emplace_back(channel.name, ulvo::fromUtf8(channel.interfaceName.c_str()));
    for (const ulvo::KvaserChannel& channel : ulvo::listKvaserChannels())
        expected.emplace_back(channel.name, ulvo::fromUtf8(channel.interfaceName.c_str()));
    ulvocom::PortList list;
    list.refresh({6, 11, 15});
    ASSERT_EQ(list.descriptors().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(list.descriptors()[i].name, expected[i].first);
        EXPECT_EQ(list.descriptors()[i].dev, expected[i].second);
    }
    for (const int kind : {6, 11, 15})
    {
        const ulvocom::PortList::Lister lister = ulvocom::PortList::setKindLister(kind, {});
        EXPECT_TRUE(lister) << kind;
        ulvocom::PortList::setKindLister(kind, lister);
    }
}
