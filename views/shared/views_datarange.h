#pragma once
// Which stretch of log data an analysis works on, as a rule that follows the project: the whole
// log, a lap, a run of laps, the main layer, another layer, the selection, the view range or fixed
// times. A small value; DataRangeHandler resolves it against a project.
#include "log_rangevariant.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ulvo
{
class Archive;
}

// One bit per mode, so that a set of modes is a mask.
enum class DataRangeMode : std::int32_t
{
    EntireLog = 1,
    Lap = 2,
    LapRange = 4,
    MainLayer = 8,
    Layer = 16,
    Selection = 32,
    ViewRange = 64,
    FixedTimeRange = 128,
};

namespace ryn
{

class DataRange
{
public:
    DataRangeMode mode = DataRangeMode::EntireLog;
    TRange<TimeValue> timeRange;
    // In the project's layer list, 0 the main layer.
    std::int32_t layer = 0;
    // The lap, or the first of a lap range.
    std::int32_t lap = 0;
    std::int32_t lapEnd = 0;
    // The log file whose extent and laps the lap and whole-log modes use; empty for the main
    // layer's.
    ulvo::String source;

    // Translated; empty for a value that is no mode.
    ulvo::String modeName() const;
    // The mode name with the lap, the laps ("%0 to %1") or the layer index.
    ulvo::String description() const;

    // "mode_id", "time_range", "layer", "lap", "lap_end", "source"; absent keys keep their field.
    void serialize(ulvo::Archive& archive);
    // The older form: "lap_or_mode" and the element "range"; false without "lap_or_mode".
    bool readLegacy(ulvo::Archive& archive);
    // The older codes: a lap number, or -1 whole log, -2 fixed times, -3 selection, -4 main layer,
    // -5 view, -6 anything else.
    std::int32_t legacyCode() const;
    // Another code leaves the mode as it is.
    void setLegacyCode(std::int32_t code);

    // Everything but the source.
    friend bool operator==(const DataRange& a, const DataRange& b)
    {
        return a.mode == b.mode && a.timeRange == b.timeRange && a.layer == b.layer && a.lap == b.lap &&
               a.lapEnd == b.lapEnd;
    }
};

} // namespace ryn
