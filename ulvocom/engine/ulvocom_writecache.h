#pragma once
// Writes the user made that still wait for the ECU, kept in groups so that a set of related
// writes goes out together.
#include "ulvocom_ulvocommsrequest.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace ulvocom::comms
{

class WriteCache : public UlvoCommsRequest
{
public:
    struct Entry
    {
        EcuDataRef range;
        std::vector<std::uint8_t> data;
    };

    using UlvoCommsRequest::UlvoCommsRequest;

    // Unless grouping is on, the group closes at once.
    void add(const EcuDataRef& range, const std::vector<std::uint8_t>& data);
    // Later writes start a new group.
    void closeGroup();
    void setGrouping(std::uint8_t grouping) { m_grouping = grouping; }
    // A write still held overlaps the range (touching its end counts).
    bool isRangeCached(const EcuDataRef& range) const;
    bool isEmpty() const;

    bool fillOperation(Operation&) override { return false; }
    void onResponse(Operation&, bool&) override {}
    bool hasOperationToSend() override { return false; }
    // The cache lives as long as the engine.
    bool isDone() const override { return false; }

private:
    static bool overlaps(const Entry& entry, std::uint64_t start, std::uint64_t end);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_open;
    std::vector<Entry> m_sending;
    std::vector<std::vector<Entry>> m_groups;
    std::uint8_t m_grouping = 0;
};

} // namespace ulvocom::comms
