/*
 * Builds serial, FTDI and Ethernet port factories from port entries made by hand and compares the
 * settings they derive. The Ethernet cases go through the semicolon-separated device text, which
 * is parsed over a default or given descriptor. No port is opened: the one call that asks for
 * comms is expected to throw.
 */
#include "ulvocom_commsfactory.h"
#include "ulvocom_uethernetportadapter.h"

#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

using namespace ulvocom;

namespace
{
PortDescriptor entry(int kind, const char* name, const char* dev)
{
    PortDescriptor port;
    port.type = kind;
    port.name = name;
    port.dev = dev;
    return port;
}
} // namespace

TEST(PortFactories, SerialAndFtdiFixTheirLineSettings)
{
    const comms::SerialPortFactory serial(entry(kPortKindCom, "COM3", "/dev/ttyUSB0"), 9600);
    EXPECT_EQ(serial.name(), "COM3");
    EXPECT_EQ(serial.portKind(), kPortKindCom);
    EXPECT_EQ(serial.baudRate(), 9600u);
    EXPECT_EQ(serial.device(), "/dev/ttyUSB0");
    ulvo::SerialSettings expected{
        9600, 3, ulvo::kParityOdd, ulvo::kStopBitsOne, ulvo::kHandshakeNone, 150, 10, 40, 3, false};
    EXPECT_EQ(serial.settings(), expected);

    const comms::FtdiPortFactory ftdi(entry(kPortKindFtdi, "MZ90 1234", "FT12AB"), 38400);
    EXPECT_EQ(ftdi.portKind(), kPortKindFtdi);
    EXPECT_EQ(ftdi.device(), "FT12AB");
    // Differs from the serial expectation in the baud rate and in two numbers, 3 and 2000 in place
    // of 10 and 40.
    expected = {38400, 3, ulvo::kParityOdd, ulvo::kStopBitsOne, ulvo::kHandshakeNone, 150, 3, 2000, 3, false};
    EXPECT_EQ(ftdi.settings(), expected);
}

TEST(PortFactories, EthernetDescriptorFromDevText)
{
    struct Case
    {
        const char* dev;
        const char* host;
        std::uint16_t port;
        std::uint32_t serial;
        std::uint8_t formats;
    };
    // The order is host, port, serial number, formats. With the second field empty, 1234 becomes
    // the port and 7 the serial number. A port of 0 keeps the default 37373, yet the host and
    // serial number beside it are taken.
    const Case cases[] = {
        {"10.1.2.3;5555;1234;7", "10.1.2.3", 5555, 1234, 7},
        {"10.1.2.3;5555;1234", "10.1.2.3", 5555, 1234, 0},
        // Two fields keep every default: the host is not taken alone.
        {"10.1.2.3;5555", "127.0.0.1", 37373, 0, 0},
        // An empty field drops out and the later ones move up, as stored texts expect.
        {"10.1.2.3;;1234;7", "10.1.2.3", 1234, 7, 0},
        {"10.1.2.3;0;9", "10.1.2.3", 37373, 9, 0},
    };
    for (const Case& c : cases)
    {
        const UEthernetPortFactory factory(entry(kPortKindEthernet, "ECU", c.dev), UEthernetPortDescriptor{});
        const UEthernetPortDescriptor& d = factory.descriptor();
        EXPECT_EQ(d.host, c.host) << c.dev;
        EXPECT_EQ(d.port, c.port) << c.dev;
        EXPECT_EQ(d.serialNumber, c.serial) << c.dev;
        EXPECT_EQ(d.flags, c.formats) << c.dev;
        EXPECT_EQ(d.timeoutAllowance, 100) << c.dev;
        EXPECT_EQ(factory.portKind(), kPortKindEthernet);
    }
    // The text has no field for passive, so the value must survive from the schema.
    UEthernetPortDescriptor schema;
    schema.passive = 1;
    EXPECT_EQ(UEthernetPortFactory::descriptorFor(entry(7, "ECU", "h;1;2;3"), schema).passive, 1);
    // Text that is no number or does not fit its field throws instead of being cut: 70000 exceeds
    // 16 bits, 256 exceeds 8.
    for (const char* bad : {"h;x;1;2", "h;70000;1", "h;1;2;256", "h;1;2;-1"})
        EXPECT_THROW(UEthernetPortFactory::descriptorFor(entry(7, "ECU", bad), {}), ulvo::BadStringConversion)
            << bad;
}

TEST(PortFactories, EngineNeedsASharedOwner)
{
    // Lives on the stack, so no shared_ptr owns it and asking for a shared owner throws.
    comms::SerialPortFactory loose(entry(kPortKindCom, "COM1", "/dev/null"), 9600);
    EXPECT_THROW(loose.createComms({}), std::bad_weak_ptr);
}
