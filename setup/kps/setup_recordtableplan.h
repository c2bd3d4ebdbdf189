#pragma once
// The record tables a build would write below a logger of plain items, as data: a logger that
// holds them already, value for value, needs none of its items deleted and made again.
#include "setup_item.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ulvo
{
class HelperThreads;
}

namespace ryn::kps
{

struct PlannedRecord
{
    std::uint16_t datastore = 0;
    // 0 when the record takes no mask.
    std::uint8_t mask = 0;
    std::uint16_t size = 0;
    std::uint16_t offset = 0;
    Item source;
    // The build's own list, which outlives the plan.
    std::span<const Item> channels;
};

struct PlannedRecordGroup
{
    std::int64_t divider = 0;
    std::int64_t clockOffset = 0;
    std::uint32_t bytes = 0;
    std::vector<PlannedRecord> records;
};

struct PlannedRecordTable
{
    std::uint16_t trigger = 0;
    std::vector<PlannedRecordGroup> groups;
    std::int64_t clocksPerCycle = 1;
    std::int64_t granularity = 0;
    std::uint32_t bytes = 0;
    std::optional<std::uint32_t> triggerCopy;
};

// Whether the logger's record tables are exactly the planned ones: the same items in the same
// order, each with the same values in the same order and nothing more. With helpers, their record
// groups are compared on them too, as nothing writes meanwhile.
bool holdsRecordTables(const Item& logger, const std::vector<PlannedRecordTable>& tables,
                       ulvo::HelperThreads* helpers = nullptr);

} // namespace ryn::kps
