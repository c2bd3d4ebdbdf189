#pragma once
// Where configuration dialogs of views and gauges open: beside the window they configure, on the
// side with the most room for the dialog's size, kept inside the display's client area; one too
// tall for the room above a view covers the view from its top rather than the window's menu bar.
#include <wx/gdicmn.h>

#include <vector>

class wxWindow;

namespace ryn
{

// The dialog's top-left corner for an anchor in screen pixels, given the client areas of the
// displays (the first one stands in when none holds the anchor's top-left corner).
wxPoint dialogPositionBeside(const wxRect& anchor, const wxSize& dialog,
                             const std::vector<wxRect>& clientAreas);

// Grows the dialog to its contents within its display, then moves it there; window managers may
// still nudge it.
void placeDialogBeside(wxWindow* dialog, const wxRect& anchor);

} // namespace ryn
