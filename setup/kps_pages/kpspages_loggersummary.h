#pragma once
// The read-only summary of a logger descriptor that the Logger page shows below the logger's
// properties: name, vendor, version, timestamp resolution, memory, block and ECC sizes, byte
// order and the number of log runs.
#include "kpspages_themedhtml.h"

#include "brindle5/brindle5.h"

namespace ryn
{

// Appends the summary table to the page's body; values missing from the item read as their
// defaults and the optional rows are left out.
void addLoggerSummary(ThemedHtmlPage& page, BL5_Item logger);
// The whole themed page of a logger item.
ulvo::String loggerSummaryHtml(BL5_Item logger);

} // namespace ryn
