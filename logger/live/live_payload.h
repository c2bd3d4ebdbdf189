#pragma once
// The text other programs get for each cursor move:
//   {bcn:true,cd: [{n:"RPM",v:6500.000000},...]}
// "bcn:true," when a lap started after the previous message's cursor time and no later than
// this one's; values as "%f" writes them in the C locale; NaN values left out.
#include "log_cursordata.h"
#include "log_laps.h"
#include "log_timevalue.h"

#include <string>

namespace ryn
{

// True when a lap starts in (previous, cursor].
bool lapStartedBetween(const LogDataLapInfo* laps, TimeValue previous, TimeValue cursor);

// Replaces `out` with the payload of one group of cursor values.
void writeChannelDataPayload(std::string& out, const CursorRecord& group, bool lapStarted);

// Names go between double quotes: quotes, backslashes and control characters are escaped so
// that no name can break the text for its readers.
void appendQuotedName(std::string& out, const std::string& utf8Name);

} // namespace ryn
