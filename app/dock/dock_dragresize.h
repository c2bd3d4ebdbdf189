#pragma once
// What a window does with the mouse to move the edges of a resizable object: hovering picks the
// edges under the pointer and sets the cursor, a left press grabs them and dragging moves them.
// Movement is handed on only as far as the object follows, so a handle stays where a refusing
// object stopped. The resize handles and the host panels of placed panes share it.
#include "dock_drag.h"

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxWindow;

class DragResizeHandler
{
public:
    explicit DragResizeHandler(wxWindow& cursorWindow) : m_cursorWindow(cursorWindow) {}

    void setResizable(IDragResizable* resizable) { m_resizable = resizable; }
    IDragResizable* resizable() const { return m_resizable; }
    bool isDragging() const { return m_dragging; }
    int edges() const { return m_edges; }

    // One mouse event of the cursor window; `screenPoint` is its position on screen.
    void handleMouse(const wxMouseEvent& event, const wxPoint& screenPoint);
    // The cursor window lost the mouse capture: a running drag ends where it is.
    void cancel();

private:
    void hitTest(const wxPoint& point);
    wxPoint resizeBy(int dx, int dy, const wxMouseEvent& event);

    wxWindow& m_cursorWindow;
    IDragResizable* m_resizable = nullptr;
    bool m_dragging = false;
    wxPoint m_last;
    int m_edges = 0;
};
