#pragma once

#include "log_channelinfo.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace ryn
{

// Answers a KVT setup keeps while one batch of additions runs (an import of many channels), so
// that each addition does not scan every output again. Rows are noted as they are added, with
// their base and rate already set; anything else that changes the tables drops the answers.
class KvtLookupCache
{
public:
    using ChannelSet = std::unordered_set<const LogChannelInfo*>;
    // The tables in the order the first definition over an input is looked for.
    enum class Table
    {
        Outputs,
        Beacons,
        Maths
    };

    bool hasUsage() const { return m_usage.has_value(); }
    void startUsage() { m_usage.emplace(); }
    // Rows must be noted in table order: outputs, then beacons, then maths channels.
    void noteRow(const LogChannelInfo& row, Table table);
    const ChannelSet& usedInputs() const { return m_usage->used; }
    const ChannelSet& loggedInputs() const { return m_usage->logged; }
    void dropUsage()
    {
        m_usage.reset();
        m_canCodeCounts.clear();
    }

    // Logged CAN codes by port (-1 for all ports); dropped by every row or input added.
    const unsigned* canCodeCount(int port) const;
    void keepCanCodeCount(int port, unsigned count) { m_canCodeCounts[port] = count; }
    void dropCanCodeCounts() { m_canCodeCounts.clear(); }

    // Output names ignore ASCII case; maths channel names are exact. The first row of a name wins.
    bool hasOutputNames() const { return m_outputNames.has_value(); }
    bool hasMathsNames() const { return m_mathsNames.has_value(); }
    void startOutputNames() { m_outputNames.emplace(); }
    void startMathsNames() { m_mathsNames.emplace(); }
    void noteOutputName(const LogChannelInfo::Ptr& row);
    void noteMathsName(const LogChannelInfo::Ptr& row);
    LogChannelInfo::Ptr output(const ulvo::String& name) const;
    LogChannelInfo::Ptr maths(const ulvo::String& name) const;
    void dropNames();

private:
    struct Usage
    {
        ChannelSet used;
        ChannelSet logged;
        std::unordered_map<const LogChannelInfo*, Table> firstTable;
    };
    using NameIndex = std::unordered_map<std::wstring, LogChannelInfo::Ptr>;

    std::optional<Usage> m_usage;
    std::optional<NameIndex> m_outputNames;
    std::optional<NameIndex> m_mathsNames;
    std::unordered_map<int, unsigned> m_canCodeCounts;
};

} // namespace ryn
