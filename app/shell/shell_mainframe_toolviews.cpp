#include "shell_mainframe.h"

#include "shell_programlog.h"

#include "explorer_projectexplorer.h"
#include "workspace_propertiespanel.h"

#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "dock_maindockpanel.h"
#include "dock_panel.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_resourceicons.h"

void AppMainFrame::showToolView(AppPanel* view, const ulvo::String& title, const wchar_t* icon, int position)
{
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!view || !area)
        return;
    if (dockComponentOfWindow(view))
    {
        area->showWindow(view);
        return;
    }
    if (view->GetParent() != area->clientWindow())
        view->Reparent(area->clientWindow());
    DockComponentRef pane(new DockedWindow(view, title, ulvo::gui::wx::ThemedPngIcon(icon)));
    SimpleDragSource source(pane.get());
    area->dock(&source, area->documentComponent(), static_cast<DockPosition>(position));
    area->layout();
    view->Show();
}

void AppMainFrame::displayProjectExplorer()
{
    const bool made = ProjectExplorer::instance() == nullptr;
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!area)
        return;
    auto* explorer = static_cast<ProjectExplorer*>(ProjectExplorer::singletonCreator(area->clientWindow()));
    if (made && explorer)
        explorer->setProject(project());
    showToolView(explorer, ulvo::translate(L"Project Explorer"), L"project.png", DockPositionLeft);
}

void AppMainFrame::displayProperties()
{
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!area)
        return;
    auto* panel = static_cast<PropertiesPanel*>(PropertiesPanel::singletonCreator(area->clientWindow()));
    showToolView(panel, ulvo::translate(L"Properties"), L"properties.png", DockPositionRight);
}

void AppMainFrame::showMainLayerNotes()
{
    ryn::logInfo("showMainLayerNotes");
}
