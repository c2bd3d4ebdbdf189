#pragma once
// The log's time segments as distances along it: a flagged entry is one the log's own start
// cannot be taken from. Until the data is complete nothing may be read from its entries.
#include <optional>
#include <vector>

namespace ryn
{

struct LogTimeSegmentEntry
{
    bool flagged = false;
    double distance = 0.0;

    friend bool operator==(const LogTimeSegmentEntry&, const LogTimeSegmentEntry&) = default;
};

struct LogTimeSegmentData
{
    std::vector<LogTimeSegmentEntry> entries;
    bool complete = false;

    // The distance of the first entry that is not flagged, when the data is complete.
    std::optional<double> firstUnflaggedDistance() const;

    friend bool operator==(const LogTimeSegmentData&, const LogTimeSegmentData&) = default;
};

} // namespace ryn
