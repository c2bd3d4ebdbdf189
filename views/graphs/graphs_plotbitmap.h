#pragma once
// What the plot panels share: a worker's picture as a bitmap with alpha, the axis renderers set
// from an axis record or a scale, the cursor lines inverted in a canvas image, and the resampled
// background picture.
#include "graphdata_fftsettings.h"
#include "graphdata_plotimage.h"
#include "graphdata_xyplotaxis.h"

#include "ulvo_gui_wx_axisrenderer.h"
#include "ulvo_smartcolour.h"

#include <wx/bitmap.h>

namespace ryn
{

wxBitmap plotImageBitmap(const PlotImage& image);
// Red in the lowest byte, as the workers take colours.
std::uint32_t packColour(const ulvo::gui::wx::SmartColour& colour);
// The text colour, unless it can hardly be read on the background (a theme may give both
// nearly the same lightness): then the fallback.
wxColour readableTextColour(const wxColour& text, const wxColour& background, const wxColour& fallback);
void setAxisRange(ulvo::gui::wx::AxisRenderer& renderer, const ValueRange& range);
void setAxisScale(ulvo::gui::wx::AxisRenderer& renderer, const AxisScale& scale);
// Inverts the pixels of one row or column span (ends inclusive, clipped) by XOR with grey 127:
// GTK's drawing contexts have no logical functions.
void xorHorizontal(wxBitmap& bitmap, int y, int x0, int x1);
void xorVertical(wxBitmap& bitmap, int x, int y0, int y1);
// A picture scaled and moved onto a 24-bit bitmap, Mitchell-resampled, drawn only inside the box.
void drawPictureInto(wxBitmap& target, const wxBitmap& picture, double scaleX, double scaleY, double offsetX,
                     double offsetY, const wxRect& box);

} // namespace ryn
