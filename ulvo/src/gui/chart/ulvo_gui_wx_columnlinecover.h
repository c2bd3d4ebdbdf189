#pragma once
// Where a column line's pieces run inside its bands of uprights they add no ink, yet each of
// their slanted sides costs the rasteriser on every row it crosses.
#include "ulvo_gui_wx_columnline.h"

namespace ulvo::gui::wx
{

// `line` less the pieces whose ink, at pen width `width` with miters up to `miterLimit` half
// widths long, lies wholly inside its uprights: the line's ink is the same shape.
ChartColumnLine withoutCoveredPieces(const ChartColumnLine& line, double width, double miterLimit);

} // namespace ulvo::gui::wx
