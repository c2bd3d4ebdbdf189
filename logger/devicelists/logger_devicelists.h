#pragma once
// The devices every logger search looks at, built afresh on each call: raw-USB display loggers,
// RK1 adapters, MZ90 ports and the Ethernet devices the broadcast listener heard; and the name
// of a KPD logger drive. A missing driver library or a failed enumeration gives an empty list.
#include "ulvo_ftdiport.h"
#include "ulvo_libusbport.h"
#include "ulvo_string.h"

#include <cstddef>
#include <vector>

namespace ulvocom
{
class PortList;
class UEthernetBroadcastListener;
} // namespace ulvocom

namespace ryn
{

// Product text "PX10" or "JD10" exactly.
void listPx10Devices(std::vector<ulvo::LibUsbDeviceInfo>& devices);
// The system's own vendor id and a display logger's product id.
void listDisplayLoggerDevices(std::vector<ulvo::LibUsbDeviceInfo>& devices);
bool isDisplayLoggerProduct(std::uint16_t productId);
// FTDI adapters described "RK1 Data Logger", "RK1-32 Data Logger" or "RK1-64 Data Logger".
void listRk1Adapters(std::vector<ulvo::FtdiDeviceInfo>& adapters);
// FTDI ports whose name starts with "MZ90", "MZ91" or "WT91".
void listMz90Ports(ulvocom::PortList& ports);
// One Ethernet port per device the listener knows; nothing without a listener. Appends.
void appendEthernetPorts(ulvocom::UEthernetBroadcastListener* listener, ulvocom::PortList& ports);
void listEthernetPorts(ulvocom::UEthernetBroadcastListener* listener, ulvocom::PortList& ports);
// Where the searches and the ECU mediators hear of Ethernet devices; the detector sets its own
// while it lives.
void setEthernetListener(ulvocom::UEthernetBroadcastListener* listener);
ulvocom::UEthernetBroadcastListener* ethernetListener();
// "ULVO Logger", or the name and version of the drive's "kpd_info.kpi" when its first line is
// not empty. The name comes from the device: it is cut at 64 characters and loses its control
// characters before anyone shows it.
ulvo::String kpdLoggerName(const ulvo::String& driveRoot);
// The same from the information file itself; an empty path gives "ULVO Logger".
ulvo::String kpdLoggerNameFromFile(const ulvo::String& infoFile);
inline constexpr std::size_t kMaxKpdNameLength = 64;

} // namespace ryn
