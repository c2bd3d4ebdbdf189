/*
 * Decides which bytes of a memory write land, and keeps the edit lock in step with what the memory
 * then holds. onWrite() records watched writes, stores the bytes that pass its filters and then
 * calls followLock(), whose result gates writeHistoryLog().
 */
#include "sim_ecu_services.h"

#include <algorithm>

namespace ryn::sim
{

bool SimEcuServices::writeHistoryLog(const Bytes& bytes)
{
    if (m_lockAddress != 0xFFFFFFFF && !m_unlocked)
        return false;
    m_historyLog = bytes;
    return true;
}

std::vector<SimEcuServices::Recorded> SimEcuServices::recordedFor(const std::string& item) const
{
    std::vector<Recorded> found;
    for (const Recorded& r : m_recorded)
        if (r.item == item)
            found.push_back(r);
    return found;
}

void SimEcuServices::onWrite(Bytes& memory, std::uint32_t address, const Bytes& bytes, std::uint64_t nowMs)
{
    // Matches on the write's first address, ahead of the filters, so a write that does not land is
    // recorded too.
    for (const Watched& w : m_watched)
        if (w.address == address)
            m_recorded.push_back({w.item, bytes, nowMs});
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const std::uint32_t at = address + std::uint32_t(i);
        if (at >= memory.size() || std::find(m_stuck.begin(), m_stuck.end(), at) != m_stuck.end())
            continue;
        if (inSerialArea(at))
        {
            // Counts bytes, not writes: with a limit of 6, a first write of 8 bytes stores six and
            // leaves the last two cells as they were.
            if (m_serialProgrammings == m_serialLimit)
                continue;
            ++m_serialProgrammings;
        }
        memory[at] = bytes[i];
    }
    followLock(memory, address, bytes.size());
}

void SimEcuServices::followLock(const Bytes& memory, std::uint32_t address, std::size_t count)
{
    const std::uint32_t last = m_lockAddress + 1;
    if (m_lockAddress == 0xFFFFFFFF || last >= memory.size() || address + count <= m_lockAddress ||
        address > last)
        return;
    // Taken from memory after the store, so bytes that did not land do not count. Low byte first:
    // 0x34 then 0x12 gives 0x1234.
    const auto value = std::uint16_t(memory[m_lockAddress] | memory[last] << 8);
    m_unlocked = value == m_unlockCode;
    // A link may send the value byte by byte: it is complete once its last byte came.
    if (address + count > last)
        m_lockWrites.push_back(value);
}

} // namespace ryn::sim
