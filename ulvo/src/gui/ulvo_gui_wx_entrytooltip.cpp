#include "ulvo_gui_wx_entrytooltip.h"

#include <wx/window.h>

#include <utility>

namespace ulvo::gui::wx
{

void setToolTipOnEntry(wxWindow* window, const String& text)
{
    window->Bind(wxEVT_ENTER_WINDOW,
                 [window, text, given = false](wxMouseEvent& event) mutable
                 {
                     event.Skip();
                     if (std::exchange(given, true))
                         return;
                     window->SetToolTip(text);
                 });
}

} // namespace ulvo::gui::wx
