/*
 * Cuts a log into laps at its lap markers and answers questions about them by index or time.
 * buildLaps fills the list in one pass; the range, search and segment methods only read it, and
 * lapAt's binary search needs the laps in ascending order of start. A lap with n splits has n + 1
 * segments. LapOrMode stands apart: it is stored as text, a name for a mode or a number for a lap.
 */
#include "log_laps.h"

#include "ulvo_archive.h"

#include <algorithm>

namespace ryn
{
namespace
{

TimeRange orderedRange(std::int64_t a, std::int64_t b)
{
    return a <= b ? TimeRange(a, b) : TimeRange(b, a);
}

// Wraps instead of overflowing at the ends of the time range.
std::int64_t lapTimeDifference(std::int64_t later, std::int64_t earlier)
{
    // Unsigned subtraction wraps where signed overflow would be undefined; 5 - 8 still comes back
    // as -3.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier));
}

LapRecord makeLap(std::int64_t start, std::int64_t end)
{
    LapRecord lap;
    lap.length = lapTimeDifference(end, start);
    lap.start = start;
    lap.end = end;
    return lap;
}

std::int32_t lapOrModeFromText(const ulvo::String& text)
{
    // Empty text, like an unknown name below, selects lap 0 and not the default mode.
    if (text.empty())
        return 0;
    bool ok = false;
    const std::int32_t number = text.toInt(&ok, 10);
    if (!ok)
    {
        bool found = false;
        const std::int32_t value = LapOrMode::names().valueOf(text, &found);
        return found ? value : 0;
    }
    // Numbers count as modes only down to -3: "-2" gives kTime and "-5" gives kUndefined, while
    // the name "View" does give kView.
    if (number < LapOrMode::kSelection)
        return LapOrMode::kUndefined;
    return number;
}

} // namespace

bool LapRecord::hasSegment(std::size_t index) const
{
    return index == 0 || splits.size() >= index;
}

// With start 0, splits 30 and 70 and end 100, index 0 gives (0, 30), 1 gives (30, 70) and 2 gives
// (70, 100).
TimeRange LapRecord::segmentRange(std::size_t index) const
{
    const std::size_t count = splits.size();
    if (index > count)
        return TimeRange(0, 0);
    if (count == 0)
        return orderedRange(start, end);
    if (index == 0)
        return orderedRange(start, splits.front());
    if (index == count)
        return orderedRange(splits.back(), end);
    return orderedRange(splits[index - 1], splits[index]);
}

std::int64_t LapRecord::segmentDuration(std::size_t index) const
{
    const std::size_t count = splits.size();
    if (index > count)
        return 0;
    if (count == 0)
        return length;
    if (index == 0)
        return lapTimeDifference(splits.front(), start);
    if (index == count)
        return lapTimeDifference(end, splits.back());
    return lapTimeDifference(splits[index], splits[index - 1]);
}

TimeRange LogDataLapInfo::range(int index) const
{
    if (index == -1)
        return orderedRange(0, duration);
    if (index < 0 || static_cast<std::size_t>(index) >= laps.size())
        return TimeRange(0, 0);
    const LapRecord& lap = laps[static_cast<std::size_t>(index)];
    return orderedRange(lap.start, lap.end);
}

int LogDataLapInfo::lapAt(std::int64_t time) const
{
    if (laps.empty())
        return -1;
    // Finds the first lap starting after the time and steps back one: with starts 0, 100 and 200,
    // both 100 and 150 give lap 1.
    const auto after = std::upper_bound(laps.begin(), laps.end(), time,
                                        [](std::int64_t t, const LapRecord& lap) { return t < lap.start; });
    return after == laps.begin() ? 0 : static_cast<int>(after - laps.begin()) - 1;
}

int LogDataLapInfo::fastestLap() const
{
    if (laps.size() < 3)
        return -1;
    std::size_t fastest = 1;
    // The strict comparison keeps the earliest of equal laps: lengths 50, 40, 30, 30, 10 give lap
    // 2.
    for (std::size_t i = 2; i + 1 < laps.size(); ++i)
        if (laps[i].length < laps[fastest].length)
            fastest = i;
    return static_cast<int>(fastest);
}

// Does not sort, so the markers must come in time order. A split at 10, a lap marker at 40, a
// split at 60 and duration 100 give (0, 40) with split 10 and (40, 100) without splits. No lap
// marker gives one lap over the whole log. The generation is left to the caller.
void buildLaps(const std::deque<Marker>& markers, const LogDataSourceInfo& info, LogDataLapInfo& laps)
{
    laps.laps.clear();
    std::int64_t previous = 0;
    std::vector<std::int64_t> splits;
    for (const Marker& marker : markers)
    {
        if (!marker.enabledLap)
            continue;
        if (marker.beacon != info.lapBeacon || marker.isSplit)
        {
            splits.push_back(marker.time);
            continue;
        }
        LapRecord lap = makeLap(previous, marker.time);
        lap.splits = std::move(splits);
        // A moved-from vector has unspecified contents, so it is emptied before collecting the
        // next lap's splits.
        splits.clear();
        laps.laps.push_back(std::move(lap));
        previous = marker.time;
    }
    // Splits after the last lap marker belong to no lap.
    laps.laps.push_back(makeLap(previous, info.duration));
    laps.duration = info.duration;
}

const NameTable<std::int32_t>& LapOrMode::names()
{
    static const NameTable<std::int32_t> table(kMainLayer, {
                                                               {L"All", kAll},
                                                               {L"Time", kTime},
                                                               {L"Selection", kSelection},
                                                               {L"MainLayer", kMainLayer},
                                                               {L"View", kView},
                                                               {L"Undefined", kUndefined},
                                                           });
    return table;
}

void LapOrMode::serialize(ulvo::Archive& archive, const wchar_t* key)
{
    if (!archive.isLoading())
    {
        ulvo::String text = m_value < 0 ? names().nameOf(m_value) : ulvo::toString(m_value);
        archive.namedValue(key, text);
        return;
    }
    ulvo::String text;
    // When namedValue returns false, the current selection stays.
    if (archive.namedValue(key, text))
        m_value = lapOrModeFromText(text);
}

} // namespace ryn
