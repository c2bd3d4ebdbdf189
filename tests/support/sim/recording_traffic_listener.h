#pragma once
// A traffic listener that keeps every record it is handed, for tests of monitored ports.
#include "ulvo_porttrafficmonitor.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ryn::sim
{

struct TrafficEntry
{
    std::uint8_t type = 0;
    std::uint16_t tag = 0;
    std::uint32_t identifier = 0;
    std::uint8_t flags = 0;
    std::int64_t time = 0;
    std::string data;
};

class RecordingTrafficListener : public ulvo::PortTrafficListener
{
public:
    void onRecord(const ulvo::PortTrafficRecord& record, const ulvo::PortTrafficPiece* pieces,
                  std::size_t pieceCount) override
    {
        TrafficEntry entry{record.type, record.tag, record.identifier, record.flags, record.time, {}};
        for (std::size_t i = 0; i < pieceCount; ++i)
            entry.data.append(reinterpret_cast<const char*>(pieces[i].data), pieces[i].length);
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.push_back(std::move(entry));
    }

    std::vector<TrafficEntry> entries() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }

    // The record types in order, e.g. {8, 2} for an error record followed by data.
    std::vector<int> types() const
    {
        std::vector<int> result;
        for (const TrafficEntry& entry : entries())
            result.push_back(entry.type);
        return result;
    }

private:
    mutable std::mutex m_lock;
    std::vector<TrafficEntry> m_entries;
};

} // namespace ryn::sim
