#pragma once
// One row of the Ethernet diagnostics table: a device's announcement as display texts and as the
// raw fields it came with, so that the table can show it and tell one device from another.
#include "ulvocom_uethernetbroadcast.h"

#include "ulvo_datetime.h"
#include "ulvo_string.h"

#include <cstdint>
#include <string>

struct EthernetBroadcast
{
    // The empty row: now, empty texts, zero numbers.
    EthernetBroadcast();
    explicit EthernetBroadcast(const ulvocom::UEthernetBroadcast& broadcast);

    // The same device at the same sender: name, version, serial and sender address.
    bool operator==(const EthernetBroadcast& other) const;

    ulvo::DateTime timeStamp;
    ulvo::String nameText;
    ulvo::String versionText;
    ulvo::String formatsText;
    ulvo::String serialText;
    ulvo::String deviceIpText;
    ulvo::String fromIpText;
    ulvo::String fromPortText;

    std::string name;
    std::string version;
    std::uint8_t formats = 0;
    std::uint32_t serial = 0;
    std::uint32_t deviceIp = 0;
    std::string fromAddress;
    std::uint16_t fromPort = 0;
    std::uint32_t receivedTicks = 0;
};

// Dotted decimal, the first octet from the most significant byte.
ulvo::String formatIpv4Address(std::uint32_t address);
