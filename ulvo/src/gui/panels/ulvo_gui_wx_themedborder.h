#pragma once
// The frame of an edit field around owner-drawn windows, and the tree expander. GTK has no
// non-client area: the frame is drawn inside the client area by the native renderer, redrawing
// the frame is a repaint, and window themes are the toolkit's own business.
class wxDC;
class wxRect;
class wxSize;
class wxWindow;

namespace ulvo::gui::wx
{

// Carried by a window that can show the frame.
struct ThemedBorder
{
    bool enabled = false;
    // The focus state the frame was last drawn for.
    bool lastFocusState = false;

    // Repaints the frame when the window's focus state differs from the one last drawn.
    void focusChanged(wxWindow& window);
    // Draws the frame over the edge of the client area: focused, normal or disabled.
    void paint(wxWindow& window, wxDC& dc) const;
};

void redrawFrame(wxWindow* window);
inline void refreshWindowFrame(wxWindow* window)
{
    redrawFrame(window);
}
// Native controls already follow the GTK theme, dark variant included.
inline void applyExplorerTheme(wxWindow*) {}

wxSize treeExpanderSize(const wxWindow* window);
void drawTreeExpander(wxWindow* window, wxDC& dc, const wxRect& rect, int flags);

} // namespace ulvo::gui::wx
