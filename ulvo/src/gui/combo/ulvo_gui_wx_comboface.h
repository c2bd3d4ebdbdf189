#pragma once
// The one face every combo box paints under a theme other than the system one: a flat field,
// the value or a grey hint, and a small arrow in the drop-button area, coloured by focus,
// hover and an open drop-down.
#include "ulvo_string.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;
class wxWindow;

namespace ulvo::gui::wx
{

enum ComboFaceState
{
    kComboFocused = 2,
    kComboDropped = 4,
    kComboHovered = 16,
};

struct ComboColours
{
    wxColour background;
    wxColour text;
    wxColour outline;
    wxColour arrow;
    wxColour button;
};

// The colours of a window in the given state flags.
ComboColours comboColours(const wxWindow& window, int state);

struct ComboFace
{
    wxRect rect;
    int buttonWidth = 0;
    int state = 0;
    String text;
    String hint;
    bool outline = false;
};

void paintComboFace(wxDC& dc, const wxWindow& window, const ComboFace& face);

// The state flags of a window from its focus and whether the pointer is over it.
int comboHoverFocusState(const wxWindow& window);

} // namespace ulvo::gui::wx
