#include "dock_apppanel.h"

#include "dock_component.h"
#include "dock_dockedwindow.h"
#include "dock_windowinfo.h"

AppPanel::AppPanel(wxWindow* parent, const wxString& name, long style)
    : ulvo::gui::wx::Panel(parent, style, name)
{
    SetMinSize(wxSize(10, 10));
    // Views take the focus even when they hold focusable children.
    setFocusMode(0);
    Bind(dockEvtNotifyDockedWindow(), &AppPanel::onNotifyDocked, this);
}

AppPanel::~AppPanel() = default;

const ulvo::String& AppPanel::getTitle()
{
    if (m_title.empty())
    {
        // Only a pane that holds this very window, not one of its ancestors, names it.
        if (DockComponent* component = dockComponentOf(this))
        {
            if (DockedWindowInfo* info = component->findInfo(this))
                m_title = info->title();
        }
    }
    return m_title;
}

void AppPanel::setTitle(const ulvo::String& title)
{
    const bool changed = title != m_title;
    m_title = title;
    if (DockComponent* component = dockComponentOf(this))
    {
        DockedWindowInfo* info = component->findInfo(this);
        if (info && info->title() != title)
            component->setWindowTitle(info, title);
    }
    if (changed)
        m_titleChanged(m_title);
}

void AppPanel::fillDockInfo(DockedWindow*, DockedWindowInfo*) {}

void AppPanel::onNotifyDocked(NotifyDockedWindowEvent& event)
{
    DockedWindow* dockedWindow = event.dockedWindow();
    DockedWindowInfo* info = event.info().get();
    // A restored or renamed view keeps its own title in the pane.
    if (dockedWindow && !m_title.empty())
        dockedWindow->setWindowTitle(info, m_title);
    fillDockInfo(dockedWindow, info);
}

AppPanel* focusedView()
{
    for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent())
    {
        if (auto* view = dynamic_cast<AppPanel*>(window))
            return view;
    }
    return nullptr;
}
