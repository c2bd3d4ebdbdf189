#include "ulvocom_writecache.h"

#include "ulvocom_ecumediator.h"
#include "ulvocom_ulvocomms.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <cstdio>

namespace ulvocom::comms
{

namespace
{
constexpr int kPageShift = 48;
} // namespace

WriteCache::WriteCache(UlvoComms& engine)
    : UlvoCommsRequest(engine), m_written(std::make_shared<WrittenSignal>())
{
}

WriteCache::~WriteCache() = default;

std::uint64_t WriteCache::keyOf(const EcuDataRef& ref)
{
    return (std::uint64_t{ref.page} << kPageShift) + ref.start();
}

std::uint64_t WriteCache::endOf(Blocks::const_iterator block)
{
    return block->first + block->second.size();
}

WriteCache::Blocks::iterator WriteCache::poolBlock(Blocks& list, std::uint64_t key)
{
    if (m_pool.empty())
        return list.emplace(key, std::vector<std::uint8_t>()).first;
    Blocks::node_type node = std::move(m_pool.back());
    m_pool.pop_back();
    node.key() = key;
    node.mapped().clear();
    return list.insert(std::move(node)).position;
}

void WriteCache::toPool(Blocks& list, Blocks::iterator block)
{
    m_pool.push_back(list.extract(block));
}

WriteCache::Blocks::iterator WriteCache::containing(Blocks& list, std::uint64_t key)
{
    auto it = list.upper_bound(key);
    if (it == list.begin())
        return list.end();
    --it;
    return key < endOf(it) ? it : list.end();
}

void WriteCache::mergeFollowing(Blocks& list, Blocks::iterator block)
{
    for (auto next = std::next(block); next != list.end() && next->first <= endOf(block);
         next = std::next(block))
    {
        // The block's own bytes win where the two overlap.
        if (endOf(next) > endOf(block))
        {
            const std::size_t from = static_cast<std::size_t>(endOf(block) - next->first);
            block->second.insert(block->second.end(),
                                 next->second.begin() + static_cast<std::ptrdiff_t>(from),
                                 next->second.end());
        }
        toPool(list, next);
    }
}

void WriteCache::insert(Blocks& list, std::uint64_t key, const std::uint8_t* bytes, std::uint64_t count)
{
    auto block = containing(list, key);
    if (block == list.end())
        block = poolBlock(list, key);
    auto& data = block->second;
    const std::size_t offset = static_cast<std::size_t>(key - block->first);
    data.resize(std::max<std::size_t>(offset + count, data.size()));
    std::copy(bytes, bytes + count, data.begin() + static_cast<std::ptrdiff_t>(offset));
    mergeFollowing(list, block);
    if (block != list.begin())
        mergeFollowing(list, std::prev(block));
}

void WriteCache::consume(Blocks& list, Blocks::iterator block, Range range)
{
    auto& data = block->second;
    const std::uint64_t start = block->first;
    const std::uint64_t end = endOf(block);
    const auto offset = static_cast<std::ptrdiff_t>(range.key - start);
    const auto length = static_cast<std::ptrdiff_t>(range.end - range.key);
    if (range.key <= start && range.end >= end)
        toPool(list, block);
    else if (range.key <= start)
    {
        // The key changes: the node moves to its new place without a new allocation.
        Blocks::node_type node = list.extract(block);
        node.mapped().erase(node.mapped().begin(), node.mapped().begin() + length);
        node.key() = range.end;
        list.insert(std::move(node));
    }
    else if (range.end >= end)
        data.resize(static_cast<std::size_t>(offset));
    else
    {
        auto tail = poolBlock(list, range.end);
        tail->second.assign(data.begin() + offset + length, data.end());
        data.resize(static_cast<std::size_t>(offset));
    }
}

void WriteCache::write(const EcuDataRef& ref, const std::uint8_t* bytes)
{
    if (ref.byteCount == 0)
        return;
    const std::lock_guard lock(m_mutex);
    insert(m_generations.empty() ? m_pending : m_generations.back(), keyOf(ref), bytes, ref.byteCount);
    m_totalStale = true;
    m_done = 0;
    if (!m_hold)
        commitLocked();
}

void WriteCache::commit()
{
    const std::lock_guard lock(m_mutex);
    commitLocked();
}

void WriteCache::commitLocked()
{
    if ((!m_pending.empty() || !m_inFlight.empty()) &&
        (m_generations.empty() || !m_generations.back().empty()))
        m_generations.emplace_back();
}

void WriteCache::setHold(bool hold)
{
    const std::lock_guard lock(m_mutex);
    m_hold = hold;
}

bool WriteCache::touches(const Blocks& list, std::uint64_t key, std::uint64_t end)
{
    // Blocks of one list never overlap: the last one starting before the end reaches furthest.
    auto it = list.lower_bound(end);
    if (it == list.begin())
        return false;
    --it;
    return endOf(it) >= key;
}

bool WriteCache::isPending(const EcuDataRef& ref) const
{
    const std::uint64_t key = keyOf(ref);
    const std::uint64_t end = key + ref.byteCount;
    const std::lock_guard lock(m_mutex);
    if (touches(m_inFlight, key, end) || touches(m_pending, key, end))
        return true;
    return std::any_of(m_generations.begin(), m_generations.end(),
                       [&](const Blocks& generation) { return touches(generation, key, end); });
}

bool WriteCache::isIdle() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending.empty() && m_inFlight.empty() && m_generations.empty();
}

double WriteCache::completedFraction() const
{
    const std::lock_guard lock(m_mutex);
    return m_progress;
}

void WriteCache::setWriteDroppedHandler(std::function<void()> handler)
{
    const std::lock_guard lock(m_mutex);
    m_dropped = std::move(handler);
}

void WriteCache::returnInFlight()
{
    const std::lock_guard lock(m_mutex);
    Blocks newer;
    newer.swap(m_pending);
    m_pending.swap(m_inFlight);
    for (auto block = newer.begin(); block != newer.end(); block = newer.begin())
    {
        insert(m_pending, block->first, block->second.data(), block->second.size());
        toPool(newer, block);
    }
}

bool WriteCache::hasOperationToSend()
{
    const std::lock_guard lock(m_mutex);
    return !m_pending.empty();
}

bool WriteCache::findFreeRange(Blocks::iterator& block, Range& range)
{
    for (block = m_pending.begin(); block != m_pending.end(); ++block)
    {
        const std::uint64_t key = block->first;
        const std::uint64_t end = endOf(block);
        // The first in-flight block that ends after this one starts.
        auto flight = m_inFlight.upper_bound(key);
        if (flight != m_inFlight.begin() && endOf(std::prev(flight)) > key)
            --flight;
        if (flight == m_inFlight.end() || flight->first >= end)
            range = {key, end};
        else if (flight->first > key)
            range = {key, flight->first};
        else if (endOf(flight) >= end)
            continue;
        else
        {
            const auto after = std::next(flight);
            range = {endOf(flight), after != m_inFlight.end() && after->first < end ? after->first : end};
        }
        return true;
    }
    return false;
}

bool WriteCache::fillOperation(Operation& op)
{
    const ProtocolDescriptor binding = engine().protocol();
    const std::lock_guard lock(m_mutex);
    Blocks::iterator block;
    Range range{};
    if (m_pending.empty() || !findFreeRange(block, range))
        return false;
    op.type = optype::kWrite;
    op.ref = EcuDataRef{static_cast<std::int32_t>(static_cast<std::uint32_t>(range.key)),
                        static_cast<std::uint32_t>(range.end - range.key),
                        static_cast<std::uint16_t>(range.key >> kPageShift)};
    if (binding.protocol)
        binding.protocol->limitSize(binding, op);
    if (op.ref.byteCount == 0 || op.ref.byteCount > range.end - range.key)
        return false;
    range.end = range.key + op.ref.byteCount;
    const auto from = block->second.begin() + static_cast<std::ptrdiff_t>(range.key - block->first);
    op.data.assign(from, from + op.ref.byteCount);
    insert(m_inFlight, range.key, op.data.data(), op.ref.byteCount);
    consume(m_pending, block, range);
    return true;
}

void WriteCache::promoteLocked()
{
    if (!m_pending.empty() || !m_inFlight.empty() || m_generations.empty())
        return;
    m_pending.swap(m_generations.front());
    m_generations.pop_front();
}

std::uint64_t WriteCache::totalLocked()
{
    if (m_totalStale)
    {
        m_total = 0;
        const auto add = [this](const Blocks& list)
        {
            for (const auto& [key, data] : list)
                m_total += data.size();
        };
        add(m_pending);
        add(m_inFlight);
        for (const Blocks& generation : m_generations)
            add(generation);
        m_totalStale = false;
    }
    return m_total;
}

void WriteCache::onResponse(Operation& op, bool& resend)
{
    resend = false;
    const std::uint64_t key = keyOf(op.ref);
    const Range range{key, key + op.ref.byteCount};
    std::function<void()> dropped;
    {
        const std::lock_guard lock(m_mutex);
        const auto block = containing(m_inFlight, key);
        if (block == m_inFlight.end())
            return;
        if (op.result != 0 && op.retries < kMaxRetries)
        {
            resend = true;
            return;
        }
        if (op.result == 0)
        {
            // Totals count what was cached when the write came in, this operation included.
            const std::uint64_t total = totalLocked();
            m_done += op.ref.byteCount;
            m_progress = total ? static_cast<double>(m_done) / static_cast<double>(total) : 1.0;
        }
        else
            dropped = m_dropped;
        consume(m_inFlight, block, range);
        promoteLocked();
    }
    if (op.result == 0)
    {
        const EcuDataRef echoed{op.ref.address, static_cast<std::uint32_t>(op.answerData.size()),
                                op.ref.page};
        (*m_written)(echoed, op.answerData.empty() ? nullptr : op.answerData.data());
        return;
    }
    op.result = kDropped;
    char address[9];
    std::snprintf(address, sizeof address, "%08X", op.address());
    message(ulvo::translate("Write failed to address 0x%0, size %1").arg(address).arg(op.ref.byteCount),
            CommsMsgError);
    engine().mediator().requestData(id(), op);
    if (dropped)
        dropped();
}

} // namespace ulvocom::comms
