#include "dock_dragresize.h"

#include "dock_resizegeometry.h"

#include <wx/cursor.h>
#include <wx/window.h>

namespace
{

wxStockCursor cursorForEdges(int edges)
{
    switch (edges & kResizeMoveEdges)
    {
    case DockEdgeTop:
    case DockEdgeBottom:
        return wxCURSOR_SIZENS;
    case DockEdgeLeft:
    case DockEdgeRight:
        return wxCURSOR_SIZEWE;
    case DockEdgeTop | DockEdgeLeft:
    case DockEdgeBottom | DockEdgeRight:
        return wxCURSOR_SIZENWSE;
    case DockEdgeLeft | DockEdgeBottom:
    case DockEdgeTop | DockEdgeRight:
        return wxCURSOR_SIZENESW;
    case kResizeMoveEdges:
        return wxCURSOR_SIZING;
    default:
        return wxCURSOR_ARROW;
    }
}

} // namespace

void DragResizeHandler::hitTest(const wxPoint& point)
{
    const wxRect frame = m_resizable->screenRect();
    const int edges = resizeHandleHitTest(point, frame.GetSize(), m_resizable->handleInsets());
    if (edges == m_edges)
        return;
    m_edges = edges;
    m_cursorWindow.SetCursor(wxCursor(cursorForEdges(edges)));
}

wxPoint DragResizeHandler::resizeBy(int dx, int dy, const wxMouseEvent& event)
{
    const wxRect before = m_resizable->screenRect();
    const wxRect asked = resizeRectBy(before, m_edges, dx, dy);
    if (event.AltDown())
        m_edges |= DockEdgeNoSnap;
    else
        m_edges &= ~DockEdgeNoSnap;
    m_resizable->setScreenRect(m_edges, asked);
    return resizeApplied(before, m_resizable->screenRect(), m_edges);
}

void DragResizeHandler::handleMouse(const wxMouseEvent& event, const wxPoint& screenPoint)
{
    if (!m_resizable)
        return;
    if (!m_dragging)
    {
        if (event.Leaving())
        {
            m_edges = 0;
            m_cursorWindow.SetCursor(wxCursor(wxCURSOR_ARROW));
            return;
        }
        if (event.Moving())
            hitTest(event.GetPosition());
    }
    if (event.LeftDown())
    {
        // The move handle hands the press to the object, which may move itself by docking drag.
        if (m_edges == kResizeMoveEdges && m_resizable->startMove(event.GetButton(), screenPoint))
            return;
        // A press away from every edge has nothing to drag and leaves the mouse free.
        if ((m_edges & kResizeMoveEdges) == 0)
            return;
        if (!m_cursorWindow.HasCapture())
            m_cursorWindow.CaptureMouse();
        m_last = screenPoint;
        m_dragging = true;
    }
    else if (event.LeftUp() && m_dragging)
    {
        m_dragging = false;
        hitTest(event.GetPosition());
        if (m_cursorWindow.HasCapture())
        {
            m_cursorWindow.ReleaseMouse();
            m_resizable->resizeFinished();
        }
    }
    else if (event.Dragging() && m_dragging)
    {
        const wxPoint delta = screenPoint - m_last;
        if (delta != wxPoint(0, 0))
            m_last += resizeBy(delta.x, delta.y, event);
    }
}

void DragResizeHandler::cancel()
{
    if (m_dragging)
    {
        m_dragging = false;
        if (m_resizable)
            m_resizable->resizeFinished();
    }
    m_edges = 0;
    m_cursorWindow.SetCursor(wxCursor(wxCURSOR_ARROW));
}
