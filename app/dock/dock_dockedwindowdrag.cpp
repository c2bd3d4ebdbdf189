// How a pane is dragged: as a whole by its caption, tab or body, and by its edges on a placed page.
#include "dock_dockedwindow.h"

#include "dock_dockedwindowpanel.h"
#include "dock_events.h"
#include "dock_maindockpanel.h"
#include "dock_placedgeometry.h"

#include "ulvo_gui_wx_dragdriver.h"

#include <wx/wupdlock.h>

namespace
{

MainDockPanel* mainPanelOfPane(const DockComponent& pane)
{
    return dynamic_cast<MainDockPanel*>(pane.mainDockPanel());
}

DockPanel* dockPanelOfPane(const DockComponent& pane)
{
    return dynamic_cast<DockPanel*>(pane.dockPanel());
}

wxRect inclusiveRect(const wxPoint& first, const wxPoint& last)
{
    return {first.x, first.y, last.x - first.x + 1, last.y - first.y + 1};
}

} // namespace

void DockedWindow::startDrag(int button, const wxPoint& start)
{
    DockPanel* panel = dockPanelOfPane(*this);
    MainDockPanel* main = mainPanelOfPane(*this);
    if (!panel || !main || !panel->allowDrag())
        return;
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(main, button, start, this);
}

DragFrame* DockedWindow::beginDrag()
{
    MainDockPanel* main = mainPanelOfPane(*this);
    if (main)
        main->updateAutoHidePanel(false);
    setState(DockState::Dragging);
    if (m_panel)
        m_panel->Hide();
    if (DockPanel* panel = dockPanelOfPane(*this))
        panel->layout();
    return main ? main->dragFrameFor(title(), icon()) : nullptr;
}

void DockedWindow::dragDone(bool nothingDropped)
{
    if (nothingDropped)
    {
        if (state() != DockState::Dragging)
            return;
        setState(lastState());
        if (DockPanel* panel = dockPanelOfPane(*this))
            panel->layout();
        return;
    }
    if (MainDockPanel* main = mainPanelOfPane(*this))
        main->componentRemoved(this);
    if (m_pinButton)
        m_pinButton->setToggled(false);
    if (m_panel)
        m_panel->Show();
}

wxDataObject* DockedWindow::dataObject()
{
    DockSourceQueryEvent query(this);
    querySourceOfView(query);
    return query.answer();
}

void DockedWindow::draggedComponents(DockComponent*, int, DockComponentList& list)
{
    list.push_back(DockComponentRef(this));
}

DockGeometry DockedWindow::dragGeometry()
{
    return geometry();
}

bool DockedWindow::canMerge()
{
    return true;
}

wxRect DockedWindow::screenRect()
{
    DockPanel* panel = dockPanelOfPane(*this);
    if (!panel)
        return rect();
    const wxRect client = panel->layoutToClient(rect());
    wxWindow* host = panel->hostWindow();
    return inclusiveRect(host->ClientToScreen(client.GetTopLeft()),
                         host->ClientToScreen(client.GetBottomRight()));
}

void DockedWindow::setScreenRect(int edges, const wxRect& screen)
{
    DockPanel* panel = dockPanelOfPane(*this);
    MainDockPanel* main = mainPanelOfPane(*this);
    if (!panel || !main)
        return;
    wxWindow* host = panel->hostWindow();
    const wxRect requested = panel->clientToLayout(inclusiveRect(
        host->ScreenToClient(screen.GetTopLeft()), host->ScreenToClient(screen.GetBottomRight())));
    updateSizeLimits();
    const DockResizeRules rules{
        [main](const wxPoint& point)
        {
            wxPoint snapped = point;
            main->snapPoint(snapped.x, snapped.y);
            return snapped;
        },
        [main, this](int flags, const wxRect& r) { return main->snapRect(flags, r, this); },
        [main](int flags, const wxRect& r) { return main->clampRect(flags, r); },
    };
    const wxRect r = resizedPaneRect(*this, edges, requested, rules);
    wxWindowUpdateLocker freeze(panel);
    setRect(r.x, r.y, r.width, r.height, 0);
    updateEdgeFractions(geometry(), edges, r, main->clientRect().GetSize());
    layout();
    main->recomputeFractions();
}

void DockedWindow::resizeFinished()
{
    if (DockPanel* panel = dockPanelOfPane(*this))
        panel->layout();
}

bool DockedWindow::startMove(int button, const wxPoint& point)
{
    startDrag(button, point);
    return true;
}
