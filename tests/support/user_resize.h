#pragma once
// A user's resize of a shown top-level window as the toolkit sees it: a new allocation from the
// window system that the program never asked for.
#include "gui_pump.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <memory>

namespace ulvo::testing
{

// Asks for the client size as a border drag would; true once the toolkit reported a new size.
inline bool resizeAsTheUser(wxTopLevelWindow* window, const wxSize& client)
{
    // The allocation that showing the window brings is not the user's.
    if (!pumpGuiUntil([&] { return window->IsShownOnScreen(); }))
        return false;
    for (int pass = 0; pass < 20; ++pass)
        wxTheApp->Yield(true);
    const auto sized = std::make_shared<bool>(false);
    window->Bind(wxEVT_SIZE,
                 [sized](wxSizeEvent& event)
                 {
                     event.Skip();
                     *sized = true;
                 });
    gtk_window_resize(GTK_WINDOW(window->GetHandle()), client.x, client.y);
    return pumpGuiUntil([&] { return *sized; });
}

} // namespace ulvo::testing
