/*
 * Moves a window to a new parent and, on wxGTK only, then runs the pending show of one marked
 * shown.
 */
#include "ulvo_gui_wx_reparent.h"

#include <wx/window.h>

namespace ulvo::gui::wx
{

bool reparentShown(wxWindow* window, wxWindow* parent)
{
    const bool moved = window->Reparent(parent);
    showDeferred(window);
    return moved;
}

void showDeferred(wxWindow* window)
{
#ifdef __WXGTK__
    if (window->IsShown())
        window->GTKShowFromOnIdle();
#else
    (void)window;
#endif
}

} // namespace ulvo::gui::wx
