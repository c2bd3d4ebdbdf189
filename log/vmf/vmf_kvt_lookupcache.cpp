#include "vmf_kvt_lookupcache.h"

namespace ryn
{

namespace
{

// The same folding as the outputs' own name comparison: ASCII letters only.
std::wstring foldedName(const ulvo::String& name)
{
    std::wstring key = name.ToStdWstring();
    for (wchar_t& c : key)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return key;
}

void addCode(std::unordered_map<std::uint32_t, unsigned>& inputsPerCode, std::uint32_t code, unsigned& count)
{
    if (++inputsPerCode[code] == 1)
        ++count;
}

void removeCode(std::unordered_map<std::uint32_t, unsigned>& inputsPerCode, std::uint32_t code,
                unsigned& count)
{
    const auto found = inputsPerCode.find(code);
    if (--found->second == 0)
    {
        inputsPerCode.erase(found);
        --count;
    }
}

} // namespace

void KvtLookupCache::noteRow(const LogChannelInfo& row, Table table)
{
    if (!m_usage)
        return;
    const LogChannelInfo::Ptr base = row.getBase();
    if (!base)
        return;
    m_usage->used.insert(base.get());
    // A row appended to an earlier table comes before every row of the later ones.
    const auto [first, fresh] = m_usage->firstTable.emplace(base.get(), table);
    if (!fresh && table >= first->second)
        return;
    first->second = table;
    const LogRate& rate = row.logRate;
    setLogged(base.get(), rate.isTimed() || rate.kind() == LogRate::Kind::Variable);
}

void KvtLookupCache::setLogged(const LogChannelInfo* input, bool logged)
{
    const bool changed = logged ? m_usage->logged.insert(input).second : m_usage->logged.erase(input) > 0;
    if (changed && !m_canCodeCounts.empty())
        m_changedInputs.push_back(input);
}

void KvtLookupCache::CanCodeTally::recount(const LogChannelInfo& input, bool logged)
{
    const auto [member, fresh] = members.emplace(&input, input.address);
    if (!fresh)
    {
        if (loggedMembers.erase(&input) > 0)
            removeCode(loggedPerCode, member->second, counts.logged);
        removeCode(membersPerCode, member->second, counts.identifiers);
        member->second = input.address;
    }
    addCode(membersPerCode, input.address, counts.identifiers);
    if (!logged)
        return;
    loggedMembers.insert(&input);
    addCode(loggedPerCode, input.address, counts.logged);
}

const KvtLookupCache::CanCodeCounts* KvtLookupCache::canCodeCounts(int port)
{
    const auto found = m_canCodeCounts.find(port);
    if (found == m_canCodeCounts.end())
        return nullptr;
    if (!m_changedInputs.empty())
    {
        for (auto& [key, tally] : m_canCodeCounts)
            for (const LogChannelInfo* input : m_changedInputs)
                if (tally.members.count(input))
                    tally.recount(*input, m_usage->logged.count(input) > 0);
        m_changedInputs.clear();
    }
    return &found->second.counts;
}

void KvtLookupCache::noteCanCodeMember(int port, const LogChannelInfo& input)
{
    const auto found = m_canCodeCounts.find(port);
    if (found == m_canCodeCounts.end() || found->second.members.count(&input))
        return;
    found->second.recount(input, m_usage && m_usage->logged.count(&input));
}

void KvtLookupCache::noteInputChanged(const LogChannelInfo& input)
{
    if (!m_canCodeCounts.empty())
        m_changedInputs.push_back(&input);
}

std::size_t KvtLookupCache::freeMessageFrom(int port) const
{
    if (!m_usage)
        return 0;
    const auto found = m_usage->freeMessageFrom.find(port);
    return found == m_usage->freeMessageFrom.end() ? 0 : found->second;
}

void KvtLookupCache::keepFreeMessageFrom(int port, std::size_t index)
{
    if (m_usage)
        m_usage->freeMessageFrom[port] = index;
}

void KvtLookupCache::noteOutputName(const LogChannelInfo::Ptr& row)
{
    if (m_outputNames)
        m_outputNames->emplace(foldedName(row->name), row);
}

void KvtLookupCache::noteMathsName(const LogChannelInfo::Ptr& row)
{
    if (m_mathsNames)
        m_mathsNames->emplace(row->name.ToStdWstring(), row);
}

LogChannelInfo::Ptr KvtLookupCache::output(const ulvo::String& name) const
{
    const auto found = m_outputNames->find(foldedName(name));
    return found == m_outputNames->end() ? nullptr : found->second;
}

LogChannelInfo::Ptr KvtLookupCache::maths(const ulvo::String& name) const
{
    const auto found = m_mathsNames->find(name.ToStdWstring());
    return found == m_mathsNames->end() ? nullptr : found->second;
}

void KvtLookupCache::dropNames()
{
    m_outputNames.reset();
    m_mathsNames.reset();
    m_sensorNames.reset();
}

void KvtLookupCache::noteSensorName(const ulvo::RCPtr<LogSensorInfo>& sensor, std::size_t tableRank)
{
    if (!m_sensorNames)
        return;
    const auto [entry, fresh] =
        m_sensorNames->emplace(foldedName(sensor->name), RankedSensor{sensor, tableRank});
    if (!fresh && tableRank < entry->second.tableRank)
        entry->second = RankedSensor{sensor, tableRank};
}

ulvo::RCPtr<LogSensorInfo> KvtLookupCache::sensor(const ulvo::String& name) const
{
    const auto found = m_sensorNames->find(foldedName(name));
    return found == m_sensorNames->end() ? ulvo::RCPtr<LogSensorInfo>() : found->second.sensor;
}

} // namespace ryn
