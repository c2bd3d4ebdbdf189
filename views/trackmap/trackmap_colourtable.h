#pragma once
// The render worker's value-to-colour table made from a view's colour bands: the bands in order
// of their lower limit, gaps between them in the invalid colour, and the out-of-range colours
// below the first and above the last.
#include "gauges_thresholds.h"
#include "track_colourbands.h"

namespace ryn
{

// No band at all gives one opaque black entry.
TrackColourBands colourTableOf(const GaugeThresholds& thresholds);

} // namespace ryn
