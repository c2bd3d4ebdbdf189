#pragma once
// Laps of a log built from its markers, their split segments, and the selection of a lap or a
// mode by one integer.
#include "log_marker.h"
#include "log_nametable.h"
#include "log_sourceinfo.h"

#include "ulvo_refcount.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

using TimeRange = std::pair<std::int64_t, std::int64_t>;

struct BeaconCrossing
{
    double distance = 0.0;
    std::int64_t time = 0;
};

struct LapRecord
{
    // end - start, nanoseconds.
    std::int64_t length = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Offset pair; zero for laps computed from markers.
    std::int64_t timeOffset = 0;
    double distanceOffset = 0.0;
    // Times of the split and other-beacon markers inside the lap, ascending.
    std::vector<std::int64_t> splits;
    std::vector<BeaconCrossing> beaconCrossings;

    // Segments run from 0 to the number of splits; ranges are ordered, smaller first.
    bool hasSegment(std::size_t index) const;
    TimeRange segmentRange(std::size_t index) const;
    std::int64_t segmentDuration(std::size_t index) const;
};

// Published like the marker list: built completely, then exchanged as a whole. Names used
// elsewhere for the same things:
//   lapRange            -> range
//   end time            -> duration
//   revision            -> generation
//   fastestInnerLap     -> fastestLap
//   lapSplitRange, lapSplitTime -> LapRecord::segmentRange, LapRecord::segmentDuration
class LogDataLapInfo : public ulvo::RCObject
{
public:
    std::vector<LapRecord> laps;
    // The log's duration when the laps were built.
    std::int64_t duration = 0;
    // 0 for a source's first lap information, then one more at each replacement.
    std::int64_t generation = 0;

    // -1 is the whole log; other indexes out of range give (0, 0); ordered, smaller first.
    TimeRange range(int index) const;
    // The last lap starting at or before the time; 0 before the first lap, -1 without laps.
    int lapAt(std::int64_t time) const;
    // The shortest lap other than the first and the last; -1 with fewer than three laps.
    int fastestLap() const;
};

// One lap per lap-beacon marker plus the last lap to the log's end; markers whose enabled-lap
// flag is clear are skipped, every other marker off the lap beacon or flagged as a split adds a
// split to the lap it ends in.
void buildLaps(const std::deque<Marker>& markers, const LogDataSourceInfo& info, LogDataLapInfo& laps);

// A lap number (0 and up) or a negative mode.
class LapOrMode
{
public:
    static constexpr std::int32_t kAll = -1;
    static constexpr std::int32_t kTime = -2;
    static constexpr std::int32_t kSelection = -3;
    static constexpr std::int32_t kMainLayer = -4;
    static constexpr std::int32_t kView = -5;
    static constexpr std::int32_t kUndefined = -6;

    constexpr LapOrMode() = default;
    constexpr explicit LapOrMode(std::int32_t value) : m_value(value) {}

    static const NameTable<std::int32_t>& names();
    static constexpr LapOrMode defaultSelection() { return LapOrMode(kAll); }

    std::int32_t value() const { return m_value; }
    bool isLap() const { return m_value >= 0; }
    std::int32_t lapNumber() const { return m_value; }
    bool isUndefined() const { return m_value == kUndefined; }
    std::int32_t modeOrUndefined() const { return m_value < 0 ? m_value : kUndefined; }

    // Modes by name, laps as decimal numbers.
    void serialize(ulvo::Archive& archive, const wchar_t* key);

    friend bool operator==(LapOrMode, LapOrMode) = default;

private:
    std::int32_t m_value = kAll;
};

} // namespace ryn
