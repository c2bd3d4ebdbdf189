#include "ulvocom_portkind.h"

namespace ulvocom
{

PortKindTable::PortKindTable()
{
    add(kPortKindNone, "");
    add(kPortKindCom, "COM");
    add(kPortKindPotBox, "KSB");
    add(kPortKindUsb, "USB");
    add(kPortKindSimulator, "Simulator");
    add(kPortKindFtdi, "FTDI");
    add(kPortKindHid, "HID");
    add(kPortKindPcan, "PCAN");
    add(kPortKindEthernet, "Ethernet");
    add(kPortKindShiftecCan, "ShiftecCAN");
    add(kPortKindDebugCan, "DebugCAN");
    add(kPortKindXcpCan, "XcpCAN");
    add(kPortKindKvaserCan, "KvaserCAN");
    add(kPortKindVectorCan, "VectorCAN");
    add(kPortKindCanUdp, "kCAN_UDP");
    add(kPortKindXcpTcp, "XcpTCP");
    add(kPortKindXcpUdp, "XcpUDP");
}

void PortKindTable::add(int kind, const ulvo::String& name)
{
    m_byName.emplace(name, kind);
    m_byKind[kind] = name;
    m_entries.emplace_back(name, kind);
}

int PortKindTable::kindOf(const ulvo::String& name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? m_defaultKind : found->second;
}

ulvo::String PortKindTable::nameOf(int kind) const
{
    const auto found = m_byKind.find(kind);
    return found == m_byKind.end() ? ulvo::String() : found->second;
}

const PortKindTable& portKindTable()
{
    static const PortKindTable table;
    return table;
}

} // namespace ulvocom
