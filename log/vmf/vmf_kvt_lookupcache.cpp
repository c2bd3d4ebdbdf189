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

} // namespace

void KvtLookupCache::noteRow(const LogChannelInfo& row, Table table)
{
    if (!m_usage)
        return;
    m_canCodeCounts.clear();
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
    if (rate.isTimed() || rate.kind() == LogRate::Kind::Variable)
        m_usage->logged.insert(base.get());
    else
        m_usage->logged.erase(base.get());
}

const unsigned* KvtLookupCache::canCodeCount(int port) const
{
    const auto found = m_canCodeCounts.find(port);
    return found == m_canCodeCounts.end() ? nullptr : &found->second;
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
}

} // namespace ryn
