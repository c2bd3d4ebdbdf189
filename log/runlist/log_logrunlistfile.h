#pragma once
// Reads the run list file some loggers write: a storage-library document with one run list item
// holding the two zone names and one item per run.
#include "brindle5/brindle5.h"
#include "log_logrunlist.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

// False only when the file is no storage-library document; a file without a run list gives
// true and leaves the list as it was. The zone names are replaced, the runs appended.
bool readLogRunListFile(const ulvo::String& path, LogRunList& list);
// The same over the root of an open document.
void readLogRunList(BL5_Item root, LogRunList& list);

// Nanoseconds of `ticks` at `rate` ticks per second, truncated toward zero; rate 0 counts
// milliseconds. A negative rate or a length beyond 64 bits gives 0.
std::int64_t logRunLengthNanoseconds(std::int64_t ticks, std::int64_t rate);

} // namespace ryn
