#pragma once
// The port kinds by number and by the name under which settings store them.
#include "ulvo_string.h"

#include <map>
#include <utility>
#include <vector>

namespace ulvocom
{

inline constexpr int kPortKindNone = -1;
inline constexpr int kPortKindCom = 0;
inline constexpr int kPortKindPotBox = 1;
inline constexpr int kPortKindUsb = 2;
inline constexpr int kPortKindSimulator = 3;
inline constexpr int kPortKindFtdi = 4;
inline constexpr int kPortKindHid = 5;
inline constexpr int kPortKindPcan = 6;
inline constexpr int kPortKindEthernet = 7;
inline constexpr int kPortKindShiftecCan = 8;
inline constexpr int kPortKindDebugCan = 9;
inline constexpr int kPortKindXcpCan = 10;
inline constexpr int kPortKindKvaserCan = 11;
inline constexpr int kPortKindCanUdp = 12;
inline constexpr int kPortKindXcpTcp = 13;
inline constexpr int kPortKindXcpUdp = 14;
inline constexpr int kPortKindVectorCan = 15;

class PortKindTable
{
public:
    PortKindTable();

    // The kind of a name that is not in the table.
    int defaultKind() const { return m_defaultKind; }
    // defaultKind for a name that is not in the table; names compare case-sensitively.
    int kindOf(const ulvo::String& name) const;
    // Empty for a kind that is not in the table.
    ulvo::String nameOf(int kind) const;
    // Every registration in registration order.
    const std::vector<std::pair<ulvo::String, int>>& entries() const { return m_entries; }

private:
    void add(int kind, const ulvo::String& name);

    int m_defaultKind = kPortKindNone;
    std::map<ulvo::String, int> m_byName;
    std::map<int, ulvo::String> m_byKind;
    std::vector<std::pair<ulvo::String, int>> m_entries;
};

// The process-wide table, built on first use.
const PortKindTable& portKindTable();

} // namespace ulvocom
