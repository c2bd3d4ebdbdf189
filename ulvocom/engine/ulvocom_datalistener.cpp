#include "ulvocom_datalistener.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace ulvocom
{

DuplicateDataListenerException::DuplicateDataListenerException()
    : ulvo::Exception(ulvo::translate("Duplicate Data Listener Entry"))
{
}

void DataListenerTable::add(const DataListenerEntry& entry)
{
    if (entry.address == DataListenerEntry::kNoAddress)
        return;
    ++m_changes;
    const std::uint64_t key = keyOf(entry.page, entry.address);
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, std::uint64_t k) { return e.key < k; });
    if (it == m_entries.end() || it->key != key)
    {
        auto group = std::make_unique<Group>();
        addToGroup(*group, entry);
        it = m_entries.insert(it, Entry{key, 0, std::move(group)});
    }
    else
        addToGroup(*it->group, entry);
    updateReach(std::size_t(it - m_entries.begin()));
}

void DataListenerTable::addToGroup(Group& group, const DataListenerEntry& entry)
{
    if (std::find(group.listeners.begin(), group.listeners.end(), entry) != group.listeners.end())
        throw DuplicateDataListenerException();
    group.listeners.push_back(entry);
    group.minOrderKey = std::numeric_limits<std::int32_t>::max();
    group.maxOrderKey = 0;
    group.longest = 0;
    for (const auto& l : group.listeners)
    {
        group.minOrderKey = std::min(group.minOrderKey, l.orderKey);
        group.maxOrderKey = std::max(group.maxOrderKey, l.orderKey);
        group.longest = std::max(group.longest, l.length);
    }
}

void DataListenerTable::updateReach(std::size_t index)
{
    Entry& e = m_entries[index];
    if (index > 0)
    {
        const Entry& prev = m_entries[index - 1];
        e.reach = std::max(prev.reach, prev.key + prev.group->longest);
    }
    const std::uint64_t r = std::max(e.reach, e.key + e.group->longest);
    for (std::size_t i = index + 1; i < m_entries.size() && m_entries[i].reach < r; ++i)
        m_entries[i].reach = r;
}

void DataListenerTable::addGlobal(void* receiver, DataListenerCallback callback, std::uint8_t flag)
{
    ++m_changes;
    for (const auto& g : m_globals)
        if (g.receiver == receiver && g.callback == callback && g.flag == flag)
            return;
    m_globals.push_back({receiver, callback, flag});
}

void DataListenerTable::clear()
{
    ++m_changes;
    m_entries.clear();
}

std::size_t DataListenerTable::firstIntersecting(std::uint64_t blockKey, std::size_t keyIndex) const
{
    // Reach is a running maximum of ends: the entries before the first whose reach passes the
    // block's start all end before it, except the one just before that entry.
    const auto first = m_entries.begin();
    const auto passed = std::partition_point(first, first + std::ptrdiff_t(keyIndex),
                                             [&](const Entry& e) { return e.reach <= blockKey; });
    if (passed != first + std::ptrdiff_t(keyIndex))
        return std::size_t(passed - first) - 1;
    if (keyIndex > 0)
    {
        const Entry& before = m_entries[keyIndex - 1];
        if (before.key + before.group->longest > blockKey)
            return keyIndex - 1;
    }
    return keyIndex;
}

void DataListenerTable::dispatch(const DataBlock& block, const std::uint8_t* data, void* extra)
{
    const std::uint64_t blockKey = keyOf(block.page, block.address);
    const std::uint64_t blockEnd = blockKey + block.length;
    const auto keyIt = std::lower_bound(m_entries.begin(), m_entries.end(), blockKey,
                                        [](const Entry& e, std::uint64_t k) { return e.key < k; });
    std::size_t index = firstIntersecting(blockKey, std::size_t(keyIt - m_entries.begin()));
    // Reads are aligned down, so a block may start before its first listener: the block must
    // still reach the entry, and it must lie in the block's page.
    if (index >= m_entries.size() || m_entries[index].key >= blockEnd ||
        (m_entries[index].key >> 48) != block.page)
        return;
    std::vector<Call> calls;
    calls.swap(m_pending);
    calls.clear();
    for (const auto& g : m_globals)
        calls.push_back({Delivery{0, block.address, block.length, block.page, data}, g.receiver, g.callback});
    collectCalls(calls, index, block, data);
    const std::uint32_t changes = m_changes;
    for (const auto& call : calls)
        if (m_changes == changes || isRegistered(call.receiver, call.callback))
            call.callback(call.receiver, call.delivery, extra);
    calls.clear();
    m_pending.swap(calls);
}

void DataListenerTable::collectCalls(std::vector<Call>& calls, std::size_t index, const DataBlock& block,
                                     const std::uint8_t* data) const
{
    std::uint64_t start = block.address;
    const std::uint64_t end = start + block.length;
    for (;;)
    {
        const Group& group = *m_entries[index].group;
        for (const auto& l : group.listeners)
        {
            if (l.length > end - start || (!l.receiver && !l.callback))
                continue;
            if (l.address == start && l.address + std::uint64_t(l.length) == end && l.page == block.page)
            {
                calls.push_back({Delivery{l.tag, l.address, l.length, l.page, data}, l.receiver, l.callback});
                continue;
            }
            const std::uint64_t from = std::max<std::uint64_t>(start, l.address);
            const std::uint64_t to = std::min<std::uint64_t>(end, std::uint64_t(l.address) + l.length);
            if (l.page != block.page || from >= to)
                continue;
            calls.push_back(
                {Delivery{l.tag, std::uint32_t(from), std::uint32_t(to - from), 0, data + (from - start)},
                 l.receiver, l.callback});
        }
        if (++index >= m_entries.size())
            return;
        const Entry& next = m_entries[index];
        const std::uint64_t address = next.key & 0xFFFFFFFFFFFFull;
        if ((next.key >> 48) != block.page || address + next.group->longest > end)
            return;
        if (address > start)
        {
            data += address - start;
            start = address;
        }
    }
}

bool DataListenerTable::isRegistered(void* receiver, DataListenerCallback callback) const
{
    for (const auto& g : m_globals)
        if (g.receiver == receiver && g.callback == callback)
            return true;
    for (const auto& e : m_entries)
        for (const auto& l : e.group->listeners)
            if (l.receiver == receiver && l.callback == callback)
                return true;
    return false;
}

namespace
{
std::uint64_t roundUpPowerOfTwo(std::uint64_t x)
{
    if (x == 0)
        return 0;
    std::uint64_t p = 1;
    while (p < x)
        p <<= 1;
    return p;
}

bool isPowerOfTwo(std::uint64_t x)
{
    return x != 0 && (x & (x - 1)) == 0;
}

void mergeTail(std::vector<DataRequest>& out, std::uint64_t limit, bool powersOfTwo)
{
    while (out.size() >= 2)
    {
        DataRequest& p = out[out.size() - 2];
        const DataRequest& l = out.back();
        if (p.page != l.page || p.orderKey != l.orderKey || std::uint64_t(p.start) + p.length != l.start)
            return;
        const std::uint64_t joined = std::uint64_t(l.start) + l.length - p.start;
        if (joined > limit || (powersOfTwo && !isPowerOfTwo(joined)))
            return;
        p.length = std::uint32_t(joined);
        out.pop_back();
    }
}
} // namespace

DataRequestListBuilder::DataRequestListBuilder(const std::vector<DataListenerTable::Entry>& entries,
                                               std::vector<DataRequest>& out, const DataRequestConstraints& c)
{
    const std::uint32_t shift = std::min<std::uint32_t>(c.alignmentShift, 31);
    const std::uint32_t mask = ~((std::uint32_t(1) << shift) - 1);
    const bool powersOfTwo = c.sizeMode == 1;
    std::uint64_t limit = c.sizeLimit;
    if (powersOfTwo && limit)
        limit = std::uint64_t(1) << (63 - __builtin_clzll(limit));
    // A zero limit would never finish cutting a range.
    if (limit == 0 || limit % (std::uint64_t(1) << shift) != 0)
        throw ulvo::InternalException(
            "DataRequestListBuilder: Invalid size limit for given alignment constraint");
    out.clear();
    for (const auto& e : entries)
    {
        const auto address = std::uint32_t(e.key);
        std::uint64_t start = address & mask;
        const auto page = std::uint16_t(e.key >> 48);
        std::uint64_t length = e.group->longest + (address - start);
        if (powersOfTwo)
            length = roundUpPowerOfTwo(length);
        while (length > 0)
        {
            const std::uint64_t chunk = std::min(length, limit);
            out.push_back({std::uint32_t(start), std::uint32_t(chunk), page, e.group->minOrderKey});
            if (c.merge)
                mergeTail(out, limit, powersOfTwo);
            start += chunk;
            length -= chunk;
        }
    }
    std::sort(out.begin(), out.end(),
              [](const DataRequest& a, const DataRequest& b)
              {
                  return std::make_tuple(std::uint32_t(a.orderKey), a.length, a.start) <
                         std::make_tuple(std::uint32_t(b.orderKey), b.length, b.start);
              });
}

} // namespace ulvocom
