#pragma once
// Strokes one long polyline onto an image surface in horizontal strips drawn side by side on
// worker threads. Each strip gets the pieces of the line that can reach it, so every pixel comes
// out as one stroke of the whole line would give it, give or take a level of rounding; a chart of a long log
// then draws in a fraction of the time.
#include "ulvo_gui_wx_columnline.h"

#include <wx/geometry.h>

#include <cairo.h>

#include <cstddef>

namespace ulvo::gui::wx
{

struct StripStrokeStyle
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    double width = 1;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_SQUARE;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    double miterLimit = 10;
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
};

// Draws on the target of `cr` within its clip. False, with nothing drawn, when the line is short,
// the target is no image surface the strips can share, the clip is no rectangle on whole pixels
// or `cr` maps coordinates by more than a whole pixel shift; the caller strokes the line then.
bool strokeInStrips(cairo_t* cr, const wxPoint2DDouble* points, std::size_t count,
                    const StripStrokeStyle& style);
// Strokes the uprights and the pieces as one shape (`style` should end them flat), in strips where
// the target allows; pieces whose ink lies inside the uprights are left out.
void drawColumnLine(cairo_t* cr, const ChartColumnLine& line, const StripStrokeStyle& style);

} // namespace ulvo::gui::wx
