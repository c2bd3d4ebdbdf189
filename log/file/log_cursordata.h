#pragma once
// The values of every channel at the project's cursor, in every layer that shows a log file, as
// its loader thread computes them; and what the GUI thread hands the loader to compute them from.
#include "log_channelvaluemapper.h"
#include "log_rangevariant.h"
#include "log_timevalue.h"

#include "ulvo_guarded.h"
#include "ulvo_string.h"
#include "ulvocom_var.h"

#include <cstdint>
#include <vector>

namespace ryn
{

class LogFile;

// The shared cursor: which coordinate leads, which are valid (bit 0 time, bit 1 distance), and
// the position along the main layer.
struct LogCursor
{
    bool timeLeads = true;
    std::uint32_t flags = 0;
    TimeValue time;
    double distance = 0.0;
};

// A time leads with only the time valid, a distance with only the distance valid.
LogCursor toLogCursor(const AxisValue& value);

// One active layer as the loader sees it: its position among the active layers (0 the main
// layer), its lap, its alignment to the main layer and its offsets (the lap start included).
struct CursorEntry
{
    std::int64_t activeIndex = 0;
    std::int32_t lap = -1;
    std::int64_t alignment = 0;
    LayerOffset offsets;
    const LogFile* logFile = nullptr;
};

struct CursorChannelValue
{
    ulvo::String name;
    // The last sample at or before the cursor, and the value interpolated at the cursor.
    ulvocom::Var rawValue;
    ulvocom::Var value;
    ulvocom::Var displayValue;
    std::uint32_t rawWidth = 4;
    bool maths = false;
    bool firstLayerOnly = false;
};

struct CursorRecord
{
    std::int64_t activeIndex = 0;
    double lapStartDistance = 0.0;
    // From the lap start.
    double distance = 0.0;
    // From the start of the lap of the file's lap list that holds the cursor time.
    double distanceInLap = 0.0;
    TimeValue time;
    TimeValue lapTime;
    TimeValue lapStart;
    std::vector<CursorChannelValue> values;
    ulvo::GuardedPtr<LogFile> logFile;

    // The time from the start of the file's lap that holds it; 0 when the file is gone, has no
    // laps, or no lap holds it.
    TimeValue timeInLap() const;
};

struct CursorData
{
    TimeValue time;
    double distance = 0.0;
    std::vector<CursorRecord> records;
};

// A lap beacon of the track: where it lies after the lap start.
struct LapBeacon
{
    double distance = 0.0;

    friend bool operator==(const LapBeacon&, const LapBeacon&) = default;
};

} // namespace ryn
