#pragma once
// One line of text measured and drawn through a text layout kept between calls. The toolkit's
// own calls build a fresh layout for every text and measure it again to draw it, which is most of
// the cost of painting a grid. Contexts that are not drawn by Cairo, and fonts with decorations,
// go through the toolkit's calls. GUI thread only.
#include "ulvo_string.h"

#include <wx/gdicmn.h>

#include <vector>

class wxDC;

namespace ulvo::gui::wx
{

// The size of the text in the context's font, as `wxDC::GetTextExtent` gives it.
wxSize textLineExtent(wxDC& dc, const String& text);
// Element i is the width of the text's first i + 1 characters.
std::vector<int> textLineHeadWidths(wxDC& dc, const String& text);
// Draws the text with its top left at (x, y) in the context's font and text colour.
void drawTextLine(wxDC& dc, const String& text, int x, int y);

} // namespace ulvo::gui::wx
