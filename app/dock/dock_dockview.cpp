#include "dock_dockview.h"

#include "dock_dockedwindow.h"
#include "dock_events.h"

DockView::DockView(wxWindow* parent, long style, const wxString& name) : Panel(parent, style, name)
{
    Bind(dockEvtNotifyDockedWindow(), &DockView::onNotifyDocked, this);
}

DockView::~DockView() = default;

void DockView::hostedBy(DockedWindow*, DockedWindowInfo*) {}

void DockView::onNotifyDocked(NotifyDockedWindowEvent& event)
{
    DockedWindow* dockedWindow = event.dockedWindow();
    DockedWindowInfo* info = event.info().get();
    if (dockedWindow && !m_ownTitle.empty())
        dockedWindow->setWindowTitle(info, m_ownTitle);
    hostedBy(dockedWindow, info);
}

DockView* focusedView()
{
    for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent())
    {
        if (auto* view = dynamic_cast<DockView*>(window))
            return view;
    }
    return nullptr;
}
