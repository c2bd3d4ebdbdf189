/*
 * Shows the tool panels of the main frame, docking each one the first time and bringing it forward
 * after that. The display methods get their panel from the window type registry, choose a side or
 * a neighbouring pane to dock at, and leave the rest to showToolView. Without a dock area they do
 * nothing, and a panel that could not be made arrives as null and is ignored.
 */
#include "shell_mainframe.h"

#include "shell_programlog.h"

#include "explorer_projectexplorer.h"
#include "workspace_propertiespanel.h"
#include "workspace_windowtypes.h"

#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "dock_maindockpanel.h"
#include "dock_panel.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_resourceicons.h"

#include <algorithm>

namespace
{

constexpr int kToolViewWidth = 150;

// The pane of a docked singleton as a place to dock beside: only while it is docked in sight.
DockComponent* dockedPaneOf(wxWindow* panel)
{
    // Null covers a missing panel, one without a docked window and one whose pane is not in the
    // docked state. Callers then choose an outer side instead of a neighbour.
    DockComponent* pane = panel != nullptr ? dockComponentOfWindow(panel) : nullptr;
    if (pane == nullptr || pane->asDockedWindow() == nullptr || pane->state() != DockState::Docked)
        return nullptr;
    return pane;
}

// A singleton panel made through its registered kind, so a layout read finds the same one.
AppPanel* singletonPanel(const wchar_t* kind, wxWindow* parent)
{
    // An unregistered kind and a window that is no AppPanel both give null.
    const WindowCreator* creator = windowTypeRegistry().creatorFor(kind);
    return creator != nullptr ? dynamic_cast<AppPanel*>((*creator)(parent)) : nullptr;
}

} // namespace

void AppMainFrame::showToolView(AppPanel* view, const ulvo::String& title, const wchar_t* icon, int position,
                                wxWindow* beside, bool ownWidth)
{
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!view || !area)
        return;
    // A panel that already has a docked window keeps its place; position, beside and ownWidth
    // count only when a new pane is made.
    if (DockComponent* pane = dockComponentOfWindow(view); pane && pane->asDockedWindow())
    {
        area->showWindow(view);
        view->SetFocus();
        return;
    }
    // The panel may have been created under another parent, and it has to be a child of the dock
    // area's client window to be docked there.
    if (view->GetParent() != area->clientWindow())
        view->Reparent(area->clientWindow());
    // A panel that already has a project keeps it.
    if (!view->project())
        view->setProject(project());
    DockComponentRef pane(new DockedWindow(view, title, ulvo::gui::wx::ThemedPngIcon(icon)));
    // With ownWidth the usual width is a lower limit: a pane whose best is 220 keeps 220, one at
    // 90 gets 150. Without it the width is 150 in both cases.
    pane->horz().best = ownWidth ? std::max(kToolViewWidth, pane->horz().best) : kToolViewWidth;
    pane->vert().best = -1;
    area->add(pane.get(), static_cast<DockPosition>(position), dockedPaneOf(beside));
    area->layout();
    view->Show();
    updateTitleDeferred();
    Update();
    area->showWindow(view);
    view->SetFocus();
}

void AppMainFrame::displayProjectExplorer()
{
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!area)
        return;
    // Together with displayProperties this keeps the explorer above the properties whichever opens
    // first: the explorer docks on top of visible properties, and the properties dock below a
    // visible explorer.
    wxWindow* properties = PropertiesPanel::existing();
    AppPanel* explorer = singletonPanel(L"ProjectExplorer", area->clientWindow());
    showToolView(explorer, ulvo::translate(L"Project Explorer"), L"project.png",
                 dockedPaneOf(properties) ? DockPositionTop : DockPositionLeft, properties);
}

void AppMainFrame::displayProperties()
{
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!area)
        return;
    wxWindow* explorer = ProjectExplorer::instance();
    AppPanel* panel = singletonPanel(L"PropertiesPanel", area->clientWindow());
    showToolView(panel, ulvo::translate(L"Properties"), L"properties.png",
                 dockedPaneOf(explorer) ? DockPositionBottom : DockPositionLeft, explorer);
}

void AppMainFrame::displayChannelsViewDocked()
{
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!area)
        return;
    // Names and values cut at the panels' usual width would tell nothing.
    showToolView(singletonPanel(L"ChannelsViewDocked", area->clientWindow()), ulvo::translate(L"Channels"),
                 L"channels.png", DockPositionRight, nullptr, true);
}

void AppMainFrame::displayLayersPanel()
{
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!area)
        return;
    // Layers go above a docked explorer, or to the left side when there is none.
    wxWindow* explorer = ProjectExplorer::instance();
    showToolView(singletonPanel(L"LayersPanel", area->clientWindow()), ulvo::translate(L"Layers"),
                 L"layers.png", dockedPaneOf(explorer) ? DockPositionTop : DockPositionLeft, explorer);
}

void AppMainFrame::showMainLayerNotes()
{
    ryn::logInfo("showMainLayerNotes");
    displayNotes();
}
