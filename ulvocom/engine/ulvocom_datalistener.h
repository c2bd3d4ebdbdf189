#pragma once
// Live ECU values: clients register listeners for memory ranges; the reads that fetch them are
// built from the table, and every block read is handed back to the listeners it covers.
#include "ulvo_exception.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ulvocom
{

class DuplicateDataListenerException : public ulvo::Exception
{
public:
    DuplicateDataListenerException();
};

struct DataListenerDelivery
{
    std::int32_t tag = 0;
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    std::uint32_t page = 0;
    const std::uint8_t* data = nullptr;
};

using DataListenerCallback = void (*)(void* receiver, const DataListenerDelivery& delivery, void* extra);

struct DataListenerEntry
{
    static constexpr std::uint32_t kNoAddress = 0xFFFFFFFF;

    void* receiver = nullptr;
    DataListenerCallback callback = nullptr;
    std::uint32_t address = kNoAddress;
    std::uint32_t length = 0;
    std::uint16_t page = 0;
    std::int32_t tag = 0;
    // Reads of smaller keys are sent first.
    std::int32_t orderKey = 0;
    std::uint8_t flag = 0;

    bool operator==(const DataListenerEntry&) const = default;
};

// One block read from the ECU.
struct DataBlock
{
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    std::uint16_t page = 0;
};

class DataListenerTable
{
public:
    using Delivery = DataListenerDelivery;

    // The listeners of one (page, address).
    struct Group
    {
        std::int32_t minOrderKey = 0;
        std::int32_t maxOrderKey = 0;
        std::uint32_t longest = 0;
        std::vector<DataListenerEntry> listeners;
    };

    struct Entry
    {
        // page × 2^48 + address
        std::uint64_t key = 0;
        // The largest end of all entries before this one.
        std::uint64_t reach = 0;
        std::unique_ptr<Group> group;
    };

    // Entries without an address are ignored; an identical listener at the same place throws
    // DuplicateDataListenerException.
    void add(const DataListenerEntry& entry);
    // A global listener receives every dispatched block whole; an identical one is ignored.
    void addGlobal(void* receiver, DataListenerCallback callback, std::uint8_t flag);
    // Global listeners stay.
    void clear();
    // Callbacks may register listeners; calls still pending then go only to receivers that
    // remain registered.
    void dispatch(const DataBlock& block, const std::uint8_t* data, void* extra);

    const std::vector<Entry>& entries() const { return m_entries; }
    std::uint32_t changeCounter() const { return m_changes; }

    static std::uint64_t keyOf(std::uint16_t page, std::uint32_t address)
    {
        return (std::uint64_t(page) << 48) + address;
    }

private:
    struct Global
    {
        void* receiver;
        DataListenerCallback callback;
        std::uint8_t flag;
    };
    struct Call
    {
        Delivery delivery;
        void* receiver;
        DataListenerCallback callback;
    };

    void addToGroup(Group& group, const DataListenerEntry& entry);
    void updateReach(std::size_t index);
    std::size_t firstIntersecting(std::uint64_t blockKey, std::size_t keyIndex) const;
    void collectCalls(std::vector<Call>& calls, std::size_t index, const DataBlock& block,
                      const std::uint8_t* data) const;
    bool isRegistered(void* receiver, DataListenerCallback callback) const;

    std::vector<Entry> m_entries;
    std::vector<Global> m_globals;
    std::uint32_t m_changes = 0;
    std::vector<Call> m_pending;
};

struct DataRequest
{
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint16_t page = 0;
    std::int32_t orderKey = 0;

    bool operator==(const DataRequest&) const = default;
};

struct DataRequestConstraints
{
    // Bytes per read.
    std::uint16_t sizeLimit = 0;
    // Reads start on multiples of 2^alignmentShift.
    std::uint8_t alignmentShift = 0;
    // 1: every read length is a power of two.
    std::int32_t sizeMode = 0;
    // Join adjacent reads.
    bool merge = false;
};

// Replaces `out` with the reads that fetch every listened range of the table, cut and merged
// by the constraints. Throws ulvo::InternalException when the limit does not fit the alignment.
class DataRequestListBuilder
{
public:
    DataRequestListBuilder(const std::vector<DataListenerTable::Entry>& entries,
                           std::vector<DataRequest>& out, const DataRequestConstraints& constraints);
};

} // namespace ulvocom
