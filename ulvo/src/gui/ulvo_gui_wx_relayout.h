#pragma once
// GTK drops a resize that a native widget asks for while the toolkit lays its window out (a
// native scroll bar given new values by a size handler) and leaves the widget and its parents
// marked as waiting for it; every later resize asked for beneath them stops at those marks, so
// windows sized or shown there afterwards are never laid out and draw nothing.

class wxWindow;

namespace ulvo::gui::wx
{

// Called after a change to the window's native widget: while the toolkit is laying the window
// out, the window and each of its parents up to its top-level window ask to be laid out again
// once that pass is over, which clears the marks; asked more than once in a pass, the window is
// laid out once. Nothing outside a layout pass, where the widget's own request goes through.
void relayoutAfterPass(wxWindow& window);

} // namespace ulvo::gui::wx
