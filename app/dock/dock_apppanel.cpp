/*
 * Connects a dockable panel to the pane that attaches it: the notification event first pushes a
 * non-empty title of the panel's own to the pane, then calls the hostedBy hook, which does nothing
 * by default.
 */
#include "dock_apppanel.h"

#include "dock_dockedwindow.h"
#include "dock_events.h"

AppPanel::AppPanel(wxWindow* parent) : Panel(parent, wxTAB_TRAVERSAL)
{
    Bind(dockEvtNotifyDockedWindow(), &AppPanel::onNotifyDocked, this);
}

AppPanel::~AppPanel() = default;

void AppPanel::hostedBy(DockedWindow*, DockedWindowInfo*) {}

void AppPanel::onNotifyDocked(NotifyDockedWindowEvent& event)
{
    DockedWindow* dockedWindow = event.dockedWindow();
    DockedWindowInfo* info = event.info().get();
    if (dockedWindow && !m_ownTitle.empty())
        dockedWindow->setWindowTitle(info, m_ownTitle);
    hostedBy(dockedWindow, info);
}

AppPanel* focusedView()
{
    // The search starts at the focused window itself and climbs, so with nested views the
    // innermost one wins.
    for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent())
    {
        if (auto* view = dynamic_cast<AppPanel*>(window))
            return view;
    }
    return nullptr;
}
