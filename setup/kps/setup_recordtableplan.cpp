#include "setup_recordtableplan.h"

#include "setup_kpsids.h"
#include "setup_uniqueid.h"

#include <array>
#include <cstring>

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

// An item's values as a build sets them, in that order: a handful of at most eight bytes each.
class ExpectedValues
{
public:
    template<class T>
    void add(std::uint16_t vid, T value)
    {
        static_assert(sizeof(T) <= 8);
        addBytes(vid, &value, sizeof value);
    }

    void addBytes(std::uint16_t vid, const void* bytes, std::size_t size)
    {
        Value& value = m_values.at(m_count++);
        value.vid = vid;
        value.size = static_cast<std::uint8_t>(size);
        std::memcpy(value.bytes.data(), bytes, size);
    }

    bool heldBy(BL5_Item item) const
    {
        std::array<std::uint16_t, kMaxValues> vids{};
        if (BL5_getValueList(item, vids.data(), kMaxValues) != static_cast<int>(m_count))
            return false;
        for (std::size_t i = 0; i < m_count; ++i)
        {
            const Value& value = m_values[i];
            std::array<unsigned char, 8> stored{};
            if (vids[i] != value.vid ||
                BL5_getValue(item, value.vid, stored.data(), stored.size()) != value.size ||
                std::memcmp(stored.data(), value.bytes.data(), value.size) != 0)
                return false;
        }
        return true;
    }

private:
    static constexpr int kMaxValues = 6;
    struct Value
    {
        std::uint16_t vid = 0;
        std::uint8_t size = 0;
        std::array<unsigned char, 8> bytes{};
    };
    std::array<Value, kMaxValues> m_values{};
    std::size_t m_count = 0;
};

// The child types in their order, each with its count.
bool hasChildren(BL5_Item item, std::initializer_list<std::pair<std::uint16_t, int>> expected)
{
    std::array<std::uint16_t, 4> types{};
    if (BL5_getTypeList(item, types.data(), static_cast<int>(types.size())) !=
        static_cast<int>(expected.size()))
        return false;
    std::size_t i = 0;
    for (const auto& [type, count] : expected)
        if (types[i++] != type || BL5_getItemCount(item, type) != count)
            return false;
    return true;
}

// A reference as one made by id: its slot, then the target's id value copied.
bool refersById(BL5_Item holder, const Item& target)
{
    if (!hasChildren(holder, {{TID_REFERENCE, 1}}) || BL5_getValueList(holder, nullptr, 0) != 0)
        return false;
    const std::uint32_t id = uniqueId(target);
    const std::uint16_t keyVid = id < 0x10000 ? VID_UNIQUE_ID16 : VID_UNIQUE_ID32;
    std::array<unsigned char, 8> key{};
    const int keySize = id == 0 ? 0 : BL5_getValue(target.handle(), keyVid, key.data(), key.size());
    if (keySize == 0)
        return false;
    ExpectedValues values;
    values.add<std::uint16_t>(VID_REFERENCE_SLOT, 1);
    values.addBytes(keyVid, key.data(), static_cast<std::size_t>(keySize));
    const BL5_Item reference = BL5_getItem(holder, TID_REFERENCE, 0);
    return values.heldBy(reference) && hasChildren(reference, {});
}

bool holdsRecord(BL5_Item item, const PlannedRecord& record)
{
    ExpectedValues values;
    values.add(kPlanVidDatastore, record.datastore);
    if (record.mask != 0)
        values.add<std::int32_t>(kPlanVidByteMask, record.mask);
    values.add(kPlanVidSize, record.size);
    if (record.offset != 0)
        values.add(kPlanVidOffset, record.offset);
    if (!values.heldBy(item))
        return false;
    const int channels = static_cast<int>(record.channels.size());
    if (channels == 0 ? !hasChildren(item, {{kPlanTidLoggedItem, 1}})
                      : !hasChildren(item, {{kPlanTidLoggedItem, 1}, {kPlanTidRecordChannel, channels}}))
        return false;
    if (!refersById(BL5_getItem(item, kPlanTidLoggedItem, 0), record.source))
        return false;
    for (int i = 0; i < channels; ++i)
        if (!refersById(BL5_getItem(item, kPlanTidRecordChannel, i), record.channels[std::size_t(i)]))
            return false;
    return true;
}

bool holdsRecordGroup(BL5_Item item, const PlannedRecordGroup& group)
{
    ExpectedValues values;
    values.add(kPlanVidDivider, group.divider);
    values.add(kPlanVidClockOffset, group.clockOffset);
    values.add(kPlanVidBytes, group.bytes);
    const int records = static_cast<int>(group.records.size());
    if (!values.heldBy(item) || !hasChildren(item, {{kPlanTidRecord, records}}))
        return false;
    for (int i = 0; i < records; ++i)
        if (!holdsRecord(BL5_getItem(item, kPlanTidRecord, i), group.records[std::size_t(i)]))
            return false;
    return true;
}

bool holdsRecordTable(BL5_Item item, const PlannedRecordTable& table)
{
    ExpectedValues values;
    values.add(kPlanVidTriggerNumber, table.trigger);
    values.add(kPlanVidClocksPerCycle, table.clocksPerCycle);
    values.add(kPlanVidGranularity, table.granularity);
    values.add(kPlanVidBytes, table.bytes);
    if (table.triggerCopy)
        values.add(kPlanVidTriggerCopy, *table.triggerCopy);
    const int groups = static_cast<int>(table.groups.size());
    if (!values.heldBy(item) ||
        !(groups == 0 ? hasChildren(item, {}) : hasChildren(item, {{kPlanTidRecordGroup, groups}})))
        return false;
    for (int i = 0; i < groups; ++i)
        if (!holdsRecordGroup(BL5_getItem(item, kPlanTidRecordGroup, i), table.groups[std::size_t(i)]))
            return false;
    return true;
}

} // namespace

bool holdsRecordTables(const Item& logger, const std::vector<PlannedRecordTable>& tables)
{
    const BL5_Item handle = logger.handle();
    if (BL5_getItemCount(handle, kPlanTidRecordTable) != static_cast<int>(tables.size()))
        return false;
    for (std::size_t i = 0; i < tables.size(); ++i)
        if (!holdsRecordTable(BL5_getItem(handle, kPlanTidRecordTable, static_cast<int>(i)), tables[i]))
            return false;
    return true;
}

} // namespace ryn::kps
