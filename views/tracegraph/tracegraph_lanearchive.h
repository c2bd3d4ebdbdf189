#pragma once
// The stored values of one lane: its share of the panel height, vertical zoom and offset, legend
// and axis options and the user range. Layouts come from shared projects, so values that would
// break the layout read as their defaults.
#include "plot_logtraceinfo.h"

#include <cstddef>

namespace ulvo
{
class Archive;
}

namespace ryn
{

// The lane's part of the settings record the configuration dialog edits.
using LogLaneSettings = LogTraceInfoConfig;

// "layout_proportion", "vzoom", "voffset", "show_legend", "show_layer_legend", "show_delta_legend",
// "multi_axis", "auto_minmax", "user_minimum", "user_maximum"; an absent key keeps the field.
// Non-finite zoom and offset and a proportion that is not a positive number read as defaults.
void serializeLaneValues(ulvo::Archive& archive, LogLaneSettings& settings, double& layoutProportion);

// Most lanes a view reads, and traces a lane reads; the rest are dropped with a warning.
inline constexpr std::size_t kMaxStoredLanes = 256;
inline constexpr std::size_t kMaxStoredTraces = 1024;
void warnDroppedOnRead(const char* what, std::size_t dropped);

} // namespace ryn
