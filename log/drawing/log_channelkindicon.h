#pragma once
// The picture in front of a channel's name in grids: a bevelled colour swatch and an icon for
// the channel's kind (logged, maths, distance, adjustment, internal, and the time and distance
// rows of the channel list). GUI thread only.
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;

namespace ulvo::gui::wx
{
struct GridCellRenderInfo;
}

namespace ryn
{

// The kinds a channel definition reports, and the two rows of the channel list view.
enum ChannelKindCode : int
{
    kChannelKindLogged = 2,
    kChannelKindMaths = 3,
    kChannelKindDistance = 4,
    kChannelKindAdjustment = 5,
    kChannelKindInternal = 6,
    kChannelKindTimeRow = 8,
    kChannelKindDistanceRow = 9,
};

// The resource name of the kind's icon ("formula.png"); null for a kind without one.
const char* channelKindIconName(int kind);
// The kind's icon at a scale in percent; the null bitmap for a kind without one.
wxBitmap channelKindBitmap(int kind, unsigned scale);

// Where the swatch and icon go in a cell of `rect` at a scale in percent; `indent` is in
// pixels at 100 %.
struct ChannelKindIconLayout
{
    bool withSwatch = false;
    // Empty when no swatch is drawn.
    wxRect swatch;
    wxPoint icon;
    // Side of the icon's square.
    int iconSpace = 0;
    // The rectangle left for the text.
    wxRect text;
};
ChannelKindIconLayout layoutChannelKindIcon(unsigned scale, int indent, int kind, bool showSwatch,
                                            const wxRect& rect);

// The colour with a light inner bevel, a darker one and a black frame.
void drawChannelSwatch(wxDC& dc, const wxRect& rect, const wxColour& colour);

// Draws into the cell at the context's scale and narrows the cell's content rectangle to what is
// left for the text.
void drawChannelKindIcon(int indent, ulvo::gui::wx::GridCellRenderInfo& cell, const wxColour& colour,
                         int kind, bool showSwatch);
// The width the swatch and icon take at a scale in percent.
int channelKindIconWidth(unsigned scale, int kind, int indent);
// Widens a renderer's best size by what drawChannelKindIcon takes.
void kindIconWidth(wxSize& size, ulvo::gui::wx::GridCellRenderInfo& cell, int kind, int indent);

} // namespace ryn
