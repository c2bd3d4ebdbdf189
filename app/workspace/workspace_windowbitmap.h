#pragma once
// Pictures of windows for thumbnails.
#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxWindow;

// The window as shown, scaled to the width of `maximum` with the height in proportion; the null
// bitmap for a window without extent.
wxBitmap renderWindowToBitmap(wxWindow* window, const wxSize& maximum);
