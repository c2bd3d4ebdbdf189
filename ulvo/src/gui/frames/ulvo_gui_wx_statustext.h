#pragma once
// The main frame's status line as a service for windows that have no reference to the frame:
// the shell names its frame once, and read-outs such as chart cursors write to field 0.
#include "ulvo_string.h"

class wxFrame;

namespace ulvo::gui::wx
{

// Held weakly: a destroyed frame is never touched. Null forgets the frame.
void setStatusTextFrame(wxFrame* frame);
wxFrame* statusTextFrame();

// Sets field 0 of the frame's status bar and shows it at once; nothing without a live frame or
// status bar.
void showStatusText(const String& text);

} // namespace ulvo::gui::wx
