#pragma once
#include <wx/geometry.h>

#include <cstddef>
#include <vector>

namespace ulvo::gui::wx
{

// An upright line of the pen's width, ending flat.
struct ChartUpright
{
    double x = 0;
    double top = 0;
    double bottom = 0;
};

// A long line reduced per pixel column: where a column holds a tall run of samples, that run is
// a band of uprights, and the line goes on in pieces between the bands. Pieces end flat where
// they meet a band; the line's own first and last points keep the pen's caps.
struct ChartColumnLine
{
    std::vector<wxPoint2DDouble> points;
    // One past the last point of each piece, in order.
    std::vector<std::size_t> pieceEnds;
    std::vector<ChartUpright> uprights;
    // Sharp turns inside the bands, three points each, drawn with the join between them.
    std::vector<wxPoint2DDouble> joins;
    bool startsInBand = false;
    bool endsInBand = false;
};

} // namespace ulvo::gui::wx
