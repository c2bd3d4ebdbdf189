#pragma once
// Tooltips handed to the toolkit when the pointer first enters their window. A tooltip set on a
// shown window has the toolkit ask the X server where the pointer is at its next idle, and a new
// window's first frame is still being drawn then: the reply waits until the server has drawn all
// of it, while the GUI thread could already go on.
#include "ulvo_string.h"

class wxWindow;

namespace ulvo::gui::wx
{

void setToolTipOnEntry(wxWindow* window, const String& text);

} // namespace ulvo::gui::wx
