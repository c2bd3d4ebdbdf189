#include "setup_recordtableplan.h"

#include "setup_kpsids.h"

#include "ulvo_helperthreads.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <vector>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kPlanTidRecordTable = 267;
constexpr std::uint16_t kPlanTidRecordGroup = 279;
constexpr std::uint16_t kPlanTidRecord = 103;
constexpr std::uint16_t kPlanTidLoggedItem = 100;
constexpr std::uint16_t kPlanTidRecordChannel = 244;
constexpr std::uint16_t kPlanVidTriggerNumber = 8057;
constexpr std::uint16_t kPlanVidDivider = 13514;
constexpr std::uint16_t kPlanVidClockOffset = 13522;
constexpr std::uint16_t kPlanVidBytes = 1065;
constexpr std::uint16_t kPlanVidClocksPerCycle = 13526;
constexpr std::uint16_t kPlanVidGranularity = 13527;
constexpr std::uint16_t kPlanVidTriggerCopy = 10064;
constexpr std::uint16_t kPlanVidDatastore = 8058;
constexpr std::uint16_t kPlanVidByteMask = 10035;
constexpr std::uint16_t kPlanVidSize = 1044;
constexpr std::uint16_t kPlanVidOffset = 8005;

// A record table as a build writes it, for the storage to compare in one walk: its items in
// document order, each with its values as a build sets them, in that order.
class TableImage
{
public:
    void item(std::uint16_t tid, std::size_t children)
    {
        m_items.push_back({tid, 0, static_cast<std::uint32_t>(children)});
    }

    // Goes to the item added last.
    template<class T>
    void value(std::uint16_t vid, T value)
    {
        static_assert(sizeof(T) <= 8);
        BL5_ValueRead& added = m_values.emplace_back(BL5_ValueRead{vid, 0, sizeof value, {}});
        std::memcpy(added.bytes, &value, sizeof value);
        ++m_items.back().valueCount;
    }

    void key(const BL5_ValueRead& key)
    {
        m_values.push_back(key);
        ++m_items.back().valueCount;
    }

    // Each target's referring child and its reference, with two values each.
    void reserve(std::size_t targets)
    {
        m_items.reserve(m_items.size() + 3 * targets);
        m_values.reserve(m_values.size() + 4 * targets);
    }

    bool heldBy(BL5_Item item) const
    {
        return BL5_holdsImage(item, m_items.data(), static_cast<int>(m_items.size()), m_values.data(),
                              static_cast<int>(m_values.size())) != 0;
    }

    // The one item of the image, without what lies below it.
    bool heldAloneBy(BL5_Item item) const
    {
        return BL5_holdsItemImage(item, m_items.data(), m_values.data()) != 0;
    }

private:
    std::vector<BL5_ItemImage> m_items;
    std::vector<BL5_ValueRead> m_values;
};

// The keys references made by id copy from their targets, read for all targets at once and
// handed out in the same order.
class TargetKeys
{
public:
    explicit TargetKeys(const std::vector<BL5_Item>& targets) : m_reads(2 * targets.size())
    {
        const std::uint16_t ids[] = {VID_UNIQUE_ID16, VID_UNIQUE_ID32};
        BL5_readItemValues(targets.data(), static_cast<int>(targets.size()), ids, 2, m_reads.data());
    }

    // As uniqueId reads the id: false for an item without one.
    bool next(BL5_ValueRead& key)
    {
        const BL5_ValueRead& narrowId = m_reads[m_next++];
        const BL5_ValueRead& wideId = m_reads[m_next++];
        // The 16-bit id first; an id that fits 16 bits is looked for in that one.
        const bool narrow = narrowId.held != 0;
        key = narrow ? narrowId : wideId;
        std::uint32_t id = 0;
        if (key.size == (narrow ? sizeof(std::uint16_t) : sizeof id))
            std::memcpy(&id, key.bytes, key.size);
        return id != 0 && (narrow || id >= 0x10000);
    }

private:
    std::vector<BL5_ValueRead> m_reads;
    std::size_t m_next = 0;
};

std::vector<BL5_Item> targetsOf(const PlannedRecordGroup& group)
{
    std::vector<BL5_Item> targets;
    for (const PlannedRecord& record : group.records)
    {
        targets.push_back(record.source.handle());
        for (const Item& channel : record.channels)
            targets.push_back(channel.handle());
    }
    return targets;
}

// A child holding nothing but a reference made by id: its slot, then the target's key.
bool addReferring(TableImage& image, std::uint16_t type, TargetKeys& keys)
{
    BL5_ValueRead key{};
    if (!keys.next(key))
        return false;
    image.item(type, 1);
    image.item(TID_REFERENCE, 0);
    image.value<std::uint16_t>(VID_REFERENCE_SLOT, 1);
    image.key(key);
    return true;
}

bool addRecord(TableImage& image, const PlannedRecord& record, TargetKeys& keys)
{
    image.item(kPlanTidRecord, 1 + record.channels.size());
    image.value(kPlanVidDatastore, record.datastore);
    if (record.mask != 0)
        image.value<std::int32_t>(kPlanVidByteMask, record.mask);
    image.value(kPlanVidSize, record.size);
    if (record.offset != 0)
        image.value(kPlanVidOffset, record.offset);
    if (!addReferring(image, kPlanTidLoggedItem, keys))
        return false;
    for (std::size_t i = 0; i < record.channels.size(); ++i)
        if (!addReferring(image, kPlanTidRecordChannel, keys))
            return false;
    return true;
}

bool addRecordGroup(TableImage& image, const PlannedRecordGroup& group, TargetKeys& keys)
{
    // A group without records would have no child type at all.
    if (group.records.empty())
        return false;
    image.item(kPlanTidRecordGroup, group.records.size());
    image.value(kPlanVidDivider, group.divider);
    image.value(kPlanVidClockOffset, group.clockOffset);
    image.value(kPlanVidBytes, group.bytes);
    for (const PlannedRecord& record : group.records)
        if (!addRecord(image, record, keys))
            return false;
    return true;
}

// Only reads: several groups are compared at once.
bool holdsRecordGroup(BL5_Item item, const PlannedRecordGroup& group)
{
    TableImage image;
    const std::vector<BL5_Item> targets = targetsOf(group);
    image.reserve(targets.size());
    TargetKeys keys(targets);
    return addRecordGroup(image, group, keys) && image.heldBy(item);
}

// The table item first, then each of its groups apart: on the helpers, where there are some.
bool holdsRecordTable(BL5_Item item, const PlannedRecordTable& table, ulvo::HelperThreads* helpers)
{
    TableImage image;
    image.item(kPlanTidRecordTable, table.groups.size());
    image.value(kPlanVidTriggerNumber, table.trigger);
    image.value(kPlanVidClocksPerCycle, table.clocksPerCycle);
    image.value(kPlanVidGranularity, table.granularity);
    image.value(kPlanVidBytes, table.bytes);
    if (table.triggerCopy)
        image.value(kPlanVidTriggerCopy, *table.triggerCopy);
    if (!image.heldAloneBy(item))
        return false;
    // The item holds as many children as the plan has groups.
    std::vector<BL5_Item> groups(table.groups.size());
    BL5_getChildList(item, groups.data(), static_cast<int>(groups.size()));
    std::atomic<bool> held{true};
    std::vector<std::exception_ptr> failures(groups.size());
    const auto compare = [&](std::size_t k)
    {
        try
        {
            if (held.load(std::memory_order_relaxed) && !holdsRecordGroup(groups[k], table.groups[k]))
                held.store(false, std::memory_order_relaxed);
        }
        catch (...)
        {
            failures[k] = std::current_exception();
        }
    };
    if (helpers && groups.size() > 1)
        helpers->run(groups.size(), compare);
    else
        for (std::size_t k = 0; k < groups.size(); ++k)
            compare(k);
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return held.load(std::memory_order_relaxed);
}

} // namespace

bool holdsRecordTables(const Item& logger, const std::vector<PlannedRecordTable>& tables,
                       ulvo::HelperThreads* helpers)
{
    const BL5_Item handle = logger.handle();
    if (BL5_getItemCount(handle, kPlanTidRecordTable) != static_cast<int>(tables.size()))
        return false;
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (!holdsRecordTable(BL5_getItem(handle, kPlanTidRecordTable, static_cast<int>(i)), tables[i],
                              helpers))
            return false;
    return true;
}

} // namespace ryn::kps
