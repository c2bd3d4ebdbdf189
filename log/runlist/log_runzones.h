#pragma once
// Run start times moved from the zone of the logger's clock into the zone the user reads them
// in, by the IANA zone database.
#include "ulvo_datetime.h"

namespace date
{
class time_zone;
}

namespace ryn
{

using RunTimeZone = date::time_zone;

// The source and target zones of a conversion; both null while none applies.
struct RunZonePair
{
    const RunTimeZone* source = nullptr;
    const RunTimeZone* target = nullptr;

    bool isActive() const { return source && target; }
};

// False when the zone database cannot be read, so that no conversion applies.
bool runZoneDatabaseAvailable();
// The start read as wall-clock time of the source zone, shown as wall-clock time of the target
// zone, milliseconds kept and the day of week as given. Unchanged without both zones, for a date
// that is not in the calendar and for a time the source zone skips; of a time it repeats, the
// earlier instant.
ulvo::SYSTEMTIME convertRunStart(const ulvo::SYSTEMTIME& start, const RunZonePair& zones);

} // namespace ryn
