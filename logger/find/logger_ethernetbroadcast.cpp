#include "logger_ethernetbroadcast.h"

namespace
{

// Fixed-width fields arrive padded with zero bytes, which are no part of the name.
ulvo::String textUpToNul(const std::string& bytes)
{
    return ulvo::String::FromUTF8(bytes.substr(0, bytes.find('\0')));
}

} // namespace

EthernetBroadcast::EthernetBroadcast() : timeStamp(ulvo::DateTime::nowLocal()) {}

EthernetBroadcast::EthernetBroadcast(const ulvocom::UEthernetBroadcast& broadcast)
    : name(broadcast.name), version(broadcast.version), formats(broadcast.flags),
      serial(broadcast.serialNumber), deviceIp(broadcast.auxValue), fromAddress(broadcast.address),
      fromPort(broadcast.port), receivedTicks(broadcast.lastHeard)
{
    timeStamp = ulvo::DateTime::nowLocal();
    nameText = textUpToNul(name);
    versionText = textUpToNul(version);
    formatsText = ulvo::String::Format(L"0x%02X", unsigned(formats));
    serialText = ulvo::String::Format(L"%u", unsigned(serial));
    deviceIpText = formatIpv4Address(deviceIp);
    fromIpText = textUpToNul(fromAddress);
    fromPortText = ulvo::String::Format(L"%u", unsigned(fromPort));
}

bool EthernetBroadcast::operator==(const EthernetBroadcast& other) const
{
    return nameText == other.nameText && versionText == other.versionText && serialText == other.serialText &&
           fromIpText == other.fromIpText;
}

ulvo::String formatIpv4Address(std::uint32_t address)
{
    return ulvo::String::Format(L"%u.%u.%u.%u", unsigned(address >> 24), unsigned((address >> 16) & 0xFF),
                                unsigned((address >> 8) & 0xFF), unsigned(address & 0xFF));
}
