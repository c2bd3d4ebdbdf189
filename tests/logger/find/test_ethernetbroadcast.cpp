/*
 * Checks how a received announcement becomes a row of display texts, and which fields make two
 * rows the same device. One helper supplies a filled record; the tests turn it into rows directly
 * or change some fields first and compare.
 */
#include "logger_ethernetbroadcast.h"

#include <gtest/gtest.h>

namespace
{

ulvocom::UEthernetBroadcast announcement()
{
    ulvocom::UEthernetBroadcast broadcast;
    // The length is given so that the zero padding is kept; from a plain literal the string would
    // end at the first zero.
    broadcast.name = std::string("RK3\0\0\0\0\0", 8);
    broadcast.version = std::string("1.2\0\0", 5);
    broadcast.flags = 171;
    broadcast.serialNumber = 0xFFFFFFFFu;
    // 10 in the top byte and 1 in the lowest, shown as 10.0.0.1.
    broadcast.auxValue = (10u << 24) | 1u;
    broadcast.address = "192.168.0.20";
    broadcast.port = 65535;
    broadcast.lastHeard = 1234;
    return broadcast;
}

} // namespace

TEST(EthernetBroadcast, TextsCutPaddingAndWriteNumbersUnsigned)
{
    const EthernetBroadcast row(announcement());
    EXPECT_EQ(row.nameText, L"RK3");
    EXPECT_EQ(row.versionText, L"1.2");
    EXPECT_EQ(row.formatsText, L"0xAB");
    EXPECT_EQ(row.serialText, L"4294967295");
    EXPECT_EQ(row.deviceIpText, L"10.0.0.1");
    EXPECT_EQ(row.fromIpText, L"192.168.0.20");
    EXPECT_EQ(row.fromPortText, L"65535");
    // The raw fields stay as received.
    EXPECT_EQ(row.name.size(), 8u);
    EXPECT_EQ(row.receivedTicks, 1234u);
}

TEST(EthernetBroadcast, FormatsAndAddressesTable)
{
    for (const auto& [formats, text] : {std::pair{0, L"0x00"}, {5, L"0x05"}, {10, L"0x0A"}, {255, L"0xFF"}})
    {
        ulvocom::UEthernetBroadcast broadcast;
        broadcast.flags = std::uint8_t(formats);
        EXPECT_EQ(EthernetBroadcast(broadcast).formatsText, text);
    }
    EXPECT_EQ(formatIpv4Address(0), L"0.0.0.0");
    EXPECT_EQ(formatIpv4Address(0xC0A80001u), L"192.168.0.1");
}

TEST(EthernetBroadcast, OneDeviceIsNameVersionSerialAndSender)
{
    const EthernetBroadcast row(announcement());
    ulvocom::UEthernetBroadcast moved = announcement();
    moved.port = 1;
    moved.auxValue = 7;
    moved.flags = 0;
    moved.lastHeard = 99;
    moved.name = "RK3"; // the same name without its padding
    EXPECT_EQ(row, EthernetBroadcast(moved));

    ulvocom::UEthernetBroadcast other = announcement();
    other.serialNumber = 1;
    EXPECT_FALSE(row == EthernetBroadcast(other));
    // Starts afresh, so the address is the only difference.
    other = announcement();
    other.address = "192.168.0.21";
    EXPECT_FALSE(row == EthernetBroadcast(other));

    // A default row has no formats text, unlike a row built from flags 0, which shows 0x00.
    EthernetBroadcast empty;
    EXPECT_TRUE(empty.nameText.empty() && empty.formatsText.empty() && empty.serial == 0);
    EXPECT_EQ(empty, EthernetBroadcast());
}
