#include "codec_test_tools.h"
#include "pty_peer.h"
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

    if (codectest::haveTool("xmllint"))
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

TEST(PortList, RefreshListsKindsInOrderAndReplacesTheLastResult)
{
    ryn::sim::PtyPeer peer;
    ulvo::setExtraSerialPorts({peer.devicePath()});
    ulvocom::PortList::setKindLister(
        ulvocom::kPortKindKvaserCan, [](ulvocom::PortList& list)
        { list.addPort(ulvocom::kPortKindKvaserCan, "Kvaser channel 0", "can0"); });
    ulvocom::PortList::setKindLister(ulvocom::kPortKindPcan,
                                     [](ulvocom::PortList&) { throw ulvo::Exception("listing failed"); });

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

    ulvocom::PortList::setKindLister(ulvocom::kPortKindKvaserCan, nullptr);
    ulvocom::PortList::setKindLister(ulvocom::kPortKindPcan, nullptr);
    ulvo::setExtraSerialPorts({});
}
