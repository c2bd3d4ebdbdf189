#pragma once
// The HTML page of a decoded engine history log: start, run distance, extremes, filters and a table
// per histogram. Plain tags and attributes only, for the program's HTML view.
#include "tqcore_ehlcolours.h"

#include "ulvo_string.h"

#include <cstdint>

namespace tqcore
{

class EngineHistoryLog;
struct EHLScaledValue;

ulvo::String ehlHtmlReport(const EngineHistoryLog& log, const IEhlColours& colours);
// "&lt; 1000", "1000...1500" or "&gt; 1500" for bin `index` of `count`.
ulvo::String ehlReportBinLabel(std::size_t index, std::size_t count, double start, double width);

} // namespace tqcore
