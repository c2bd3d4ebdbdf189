#pragma once
// Pictures of windows: a window with its visible child windows rendered into a bitmap, and the
// copy command that puts such a picture on the clipboard.
class wxBitmap;
class wxImage;
class wxWindow;

namespace ulvo::gui::wx
{

// Renders the window and every shown child that is not a top-level window into `bitmap`, sized
// like the window at its content scale. A depth of -1 takes the screen's.
void captureWindow(wxWindow* window, wxBitmap& bitmap, int depth = -1);
// The same picture as an image at the window's own pixel size, without the bitmap step.
wxImage captureWindowImage(wxWindow* window);
// Gives the window's widget its current size at once instead of at the next layout pass, so a
// capture right after a resize draws the new size.
void allocateWindowNow(wxWindow* window);
// The same at screen depth, answered.
wxBitmap windowToBitmap(wxWindow* window);

// Captures at screen depth and puts the picture on the clipboard; nothing when the clipboard
// cannot be opened.
void copyWindowToClipboard(wxWindow* window);

} // namespace ulvo::gui::wx
