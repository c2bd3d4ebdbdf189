/*
 * Moves a window that exists once from its present host to a new parent, checking for a cycle
 * first and dropping the old pane's record last.
 */
#include "workspace_singleton.h"

#include "dock_dockedwindow.h"
#include "dock_panel.h"

#include "ulvo_gui_wx_reparent.h"
#include "ulvo_logging.h"

#include <wx/window.h>

namespace
{

// A window counts as inside itself, so making the instance its own parent is refused too.
bool isInside(const wxWindow* window, const wxWindow* ancestor)
{
    for (; window != nullptr; window = window->GetParent())
    {
        if (window == ancestor)
            return true;
    }
    return false;
}

void warnCycle()
{
    if (ulvo::logging::Logger* logger = ulvo::logging::logger())
        logger->write(ulvo::logging::Level::Warning, "A shared view cannot move into itself");
}

} // namespace

wxWindow* moveSharedWindow(wxWindow* instance, wxWindow* parent)
{
    if (instance == nullptr)
        return nullptr;
    if (instance->GetParent() == parent)
        return instance;
    if (isInside(parent, instance))
    {
        warnCycle();
        return nullptr;
    }
    // Pane and record are looked up while the window is still in place; the release has to wait
    // until it has moved.
    DockedWindow* pane = nullptr;
    DockedWindowInfo* info = nullptr;
    if (DockComponent* component = dockComponentOf(instance))
    {
        pane = component->asDockedWindow();
        info = pane != nullptr ? pane->findInfo(instance) : nullptr;
    }
    dockDetachFromSizer(instance);
    ulvo::gui::wx::reparentShown(instance, parent);
    // The old pane may go with its last record; the view has left it already.
    if (pane != nullptr && info != nullptr)
        pane->release(info);
    return instance;
}
