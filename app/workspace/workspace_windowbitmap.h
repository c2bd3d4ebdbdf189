#pragma once
// Pictures of windows for thumbnails: a work page with every docked view, scrolled-out ones
// included, cut to the views, optionally with one view highlighted, scaled to a width.
#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class DockComponent;
class wxWindow;

// Larger pictures are not taken: the capture is at most this wide and high.
constexpr int kMaxSnapshotSide = 8192;

// Only the width of `size` counts; the height keeps the picture's aspect. The window comes back
// with its size, scroll position and visibility, also when painting fails. The null bitmap for a
// null window, a width below 1 or a failed capture.
wxBitmap renderWindowToBitmap(wxWindow* window, const wxSize& size, DockComponent* highlighted = nullptr);
