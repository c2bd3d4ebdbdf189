#pragma once

#include "log_channelinfo.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
        dropCanCodeCounts();
    }

    // CAN codes by port (-1 for all ports): the distinct addresses of the inputs of the port's
    // tables, of every input and of the logged ones. A count starts empty and is told every input
    // of those tables; after that rows noted, inputs appended and addresses changed keep it up to
    // date.
    struct CanCodeCounts
    {
        unsigned identifiers = 0;
        unsigned logged = 0;
    };
    const CanCodeCounts* canCodeCounts(int port);
    void startCanCodeCount(int port) { m_canCodeCounts[port] = CanCodeTally(); }
    void noteCanCodeMember(int port, const LogChannelInfo& input);
    // The input's address or logged state may have changed.
    void noteInputChanged(const LogChannelInfo& input);
    void dropCanCodeCounts()
    {
        m_canCodeCounts.clear();
        m_changedInputs.clear();
    }
    // Where a free block of CAN inputs may first be found: every earlier block has a used input,
    // and used inputs stay used while the usage is kept.
    std::size_t freeMessageFrom(int port) const;
    void keepFreeMessageFrom(int port, std::size_t index);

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

    // Sensor names ignore ASCII case; of one name the sensor of the earliest table wins, then the
    // earliest row. Tables are ranked by the order the setup looks them through.
    bool hasSensorNames() const { return m_sensorNames.has_value(); }
    void startSensorNames() { m_sensorNames.emplace(); }
    void noteSensorName(const ulvo::RCPtr<LogSensorInfo>& sensor, std::size_t tableRank);
    ulvo::RCPtr<LogSensorInfo> sensor(const ulvo::String& name) const;

private:
    struct Usage
    {
        ChannelSet used;
        ChannelSet logged;
        std::unordered_map<const LogChannelInfo*, Table> firstTable;
        std::unordered_map<int, std::size_t> freeMessageFrom;
    };
    struct CanCodeTally
    {
        // Every member by the address it is counted under.
        std::unordered_map<const LogChannelInfo*, std::uint32_t> members;
        ChannelSet loggedMembers;
        std::unordered_map<std::uint32_t, unsigned> membersPerCode;
        std::unordered_map<std::uint32_t, unsigned> loggedPerCode;
        CanCodeCounts counts;

        void recount(const LogChannelInfo& input, bool logged);
    };
    void setLogged(const LogChannelInfo* input, bool logged);
    using NameIndex = std::unordered_map<std::wstring, LogChannelInfo::Ptr>;
    struct RankedSensor
    {
        ulvo::RCPtr<LogSensorInfo> sensor;
        std::size_t tableRank;
    };

    std::optional<Usage> m_usage;
    std::optional<NameIndex> m_outputNames;
    std::optional<NameIndex> m_mathsNames;
    std::optional<std::unordered_map<std::wstring, RankedSensor>> m_sensorNames;
    std::unordered_map<int, CanCodeTally> m_canCodeCounts;
    std::vector<const LogChannelInfo*> m_changedInputs;
};

} // namespace ryn
