#pragma once
// The drawing steps of grid cells that need no grid: one line of aligned text in a rectangle,
// the bold variants of fonts, and where a themed check box sits in a cell.
#include "ulvo_string.h"
#include "ulvo_textfit.h"

#include <wx/font.h>
#include <wx/gdicmn.h>

#include <functional>

class wxDC;
class wxWindow;

namespace ulvo::gui::wx
{

// The bold variant of a font from a small cache of the fonts used most recently, so drawing does
// not make a font per cell. GUI thread only.
wxFont boldVariant(const wxFont& font);

// Where one line of cell text goes: the text as shown, its rectangle and the label alignment flags.
struct CellLabelLayout
{
    String text;
    wxRect rect;
    int flags = 0;
    // The size of `text` as shown.
    wxSize extent{};
};

// The size of a text in pixels.
using TextExtent = std::function<wxSize(const String&)>;

// Alignments: horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 centre, 2 bottom. Right and
// bottom text keep a pixel clear of the rectangle's edge. With `ellipsize` a text too wide for
// the rectangle is shortened with an ellipsis; without, centred text may start left of it.
// `headWidths`, where given, finds the cut in one measure.
CellLabelLayout layoutCellLabel(const String& text, const wxRect& content, int horizontal, int vertical,
                                bool ellipsize, const TextExtent& extent,
                                const ulvo::TextHeadWidths& headWidths = {});
// Draws with the context's colours, pen and font as set.
void drawCellLabel(wxDC& dc, const String& text, const wxRect& content, int horizontal, int vertical,
                   bool ellipsize);

// The size of the themed check box for a window.
wxSize checkBoxSize(wxWindow* window);
// Centred for alignment 1, else 5 scaled pixels from the cell's left edge; centred vertically.
wxRect checkBoxRectInCell(const wxRect& cell, int alignment, wxWindow* window);
// Draws the themed check box centred in `cell`, with the cell-state flags of a grid.
void drawCellCheckBox(wxWindow* window, wxDC& dc, const wxRect& cell, int state);

} // namespace ulvo::gui::wx
