#pragma once
// Destroys a window after the current event has been handled, unless someone else destroyed it
// meanwhile.
#include "ulvo_guarded.h"

#include <wx/window.h>

namespace ulvo::gui::wx
{

// A hidden child of the window to destroy: it dies with the window, which tells the deferred
// destruction that the window is gone.
class DestroyLaterBody : public wxWindow, public GuardedObject
{
public:
    explicit DestroyLaterBody(wxWindow* window);
};

void DestroyLater(wxWindow* window);

} // namespace ulvo::gui::wx
