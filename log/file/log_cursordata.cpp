/*
 * Turns an axis position into a shared cursor, and a record's cursor time into the time since its
 * lap began.
 */
#include "log_cursordata.h"

#include "log_file.h"

namespace ryn
{

LogCursor toLogCursor(const AxisValue& value)
{
    if (const TimeValue* time = std::get_if<TimeValue>(&value))
        return {true, 1, *time, 0.0};
    return {false, 2, TimeValue(), std::get<Metres>(value)};
}

TimeValue CursorRecord::timeInLap() const
{
    LogFile* file = logFile.get();
    const ulvo::RCPtr<LogDataLapInfo> laps = file ? file->lapInfo() : ulvo::RCPtr<LogDataLapInfo>();
    if (!laps)
        return TimeValue();
    const int index = laps->lapAt(time.count());
    // A lap starting at 200 turns a time of 500 into 300; a start beyond 500 counts as no lap.
    if (index < 0 || time.count() < laps->laps[static_cast<std::size_t>(index)].start)
        return TimeValue();
    return TimeValue(time.count() - laps->laps[static_cast<std::size_t>(index)].start);
}

} // namespace ryn
