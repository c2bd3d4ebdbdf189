#include "sim_ecu_services.h"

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
    for (const Watched& w : m_watched)
        if (w.address == address)
            m_recorded.push_back({w.item, bytes, nowMs});
    if (address == m_lockAddress && !bytes.empty())
    {
        const auto value = std::uint16_t(bytes[0] | (bytes.size() > 1 ? bytes[1] << 8 : 0));
        m_lockWrites.push_back(value);
        m_unlocked = value == m_unlockCode;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const std::uint32_t at = address + std::uint32_t(i);
        if (at >= memory.size())
            continue;
        if (inSerialArea(at))
        {
            if (m_serialProgrammings == m_serialLimit)
                continue;
            ++m_serialProgrammings;
        }
        memory[at] = bytes[i];
    }
}

} // namespace ryn::sim
