#include "ulvocom_writecache.h"

namespace ulvocom::comms
{

namespace
{
std::uint64_t positionOf(const EcuDataRef& ref)
{
    return (std::uint64_t(ref.page) << 32) | ref.start();
}
} // namespace

void WriteCache::add(const EcuDataRef& range, const std::vector<std::uint8_t>& data)
{
    {
        const std::lock_guard lock(m_mutex);
        m_open.push_back({range, data});
    }
    if (!m_grouping)
        closeGroup();
}

void WriteCache::closeGroup()
{
    const std::lock_guard lock(m_mutex);
    if (m_open.empty())
        return;
    m_groups.push_back(std::move(m_open));
    m_open.clear();
}

bool WriteCache::overlaps(const Entry& entry, std::uint64_t start, std::uint64_t end)
{
    const std::uint64_t entryStart = positionOf(entry.range);
    return entryStart + entry.data.size() >= start && entryStart < end;
}

bool WriteCache::isRangeCached(const EcuDataRef& range) const
{
    const std::uint64_t start = positionOf(range);
    const std::uint64_t end = start + range.byteCount;
    const std::lock_guard lock(m_mutex);
    for (const auto* list : {&m_sending, &m_open})
        for (const Entry& entry : *list)
            if (overlaps(entry, start, end))
                return true;
    for (const auto& group : m_groups)
        for (const Entry& entry : group)
            if (overlaps(entry, start, end))
                return true;
    return false;
}

bool WriteCache::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return m_open.empty() && m_sending.empty() && m_groups.empty();
}

} // namespace ulvocom::comms
