// How the grid answers the mouse, the keyboard and the focus: hover, tooltips, resizing rows and
// columns by their boundaries, clicks, double clicks, drags and the keys it handles.
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_gridviewport.h"

#include <wx/settings.h>
#include <wx/textentry.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

namespace ulvo::gui::wx
{

namespace
{

// The last double click of any grid, for the press-after-double-click edit gesture.
struct LastDoubleClick
{
    long time = 0;
    wxPoint position;
    // Stays false until the first double click is recorded, so that the zero time and position are
    // not compared with a real press.
    bool seen = false;
};

// A function-local static gives all grids one record: onCellDoubleClick writes it and
// nearLastDoubleClick reads it at a later press.
LastDoubleClick& lastDoubleClick()
{
    static LastDoubleClick record;
    return record;
}

int systemDoubleClickMilliseconds()
{
    // This value stands when GTK has no default settings object; otherwise the property read below
    // replaces it.
    gint milliseconds = 400;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-double-click-time", &milliseconds, nullptr);
    return milliseconds;
}

bool isDoubleClick(const wxMouseEvent& event)
{
    return event.ButtonDClick(wxMOUSE_BTN_ANY);
}

// Clamped into 0 … count − 1; `hover` keeps −1 for an index outside the cells.
int clampIndex(int index, int count, int& hover)
{
    // With count 5, index 7 returns 4 and index −2 returns 0, both with hover −1, while index 3
    // returns 3 and hovers 3. With count 0 the result is −1 whatever the index.
    hover = index;
    if (index < 0)
    {
        hover = -1;
        return count > 0 ? 0 : -1;
    }
    if (index >= count)
    {
        hover = -1;
        return count - 1;
    }
    return index;
}

} // namespace

// Works in a fixed order: tooltip, hover leave and enter, capture and focus, then
// dispatchMouseEvent, detectClick and trackDrag. The hooks called on the way can destroy the grid,
// so self is tested after them before a member is touched again.
void AbstractGrid::onViewportMouse(wxMouseEvent& event)
{
    const GuardedPtr<AbstractGrid> self(this);
    // Mouse positions are relative to the viewport; with the scroll offset added they become
    // positions in the whole content, which is what the axes and spanOrigin work with.
    const wxPoint scroll = scrollPosition();
    const int x = event.GetX() + scroll.x;
    const int y = event.GetY() + scroll.y;
    int row = -1;
    int column = -1;
    spanOrigin(x, y, &row, &column);

    if (event.Leaving())
    {
        // Cells that change after the pointer left bring no tip back for it.
        if (m_toolTips && m_toolTipRow >= 0 && m_toolTipColumn >= 0)
            m_viewport->UnsetToolTip();
        // Forgetting the cell makes the tooltip be set anew when the pointer comes back to the
        // same cell.
        m_toolTipRow = m_toolTipColumn = -1;
    }
    else
    {
        // The tip is replaced when the pointer reaches another cell, not at each motion within
        // one. Outside the cells the old tip stays set.
        if (m_toolTips && (row != m_toolTipRow || column != m_toolTipColumn) && row >= 0 && column >= 0)
        {
            m_viewport->UnsetToolTip();
            m_viewport->SetToolTip(cellToolTip(row, column));
            if (!self)
                return;
        }
        m_toolTipRow = row;
        m_toolTipColumn = column;
    }

    int hoverRow = -1;
    int hoverColumn = -1;
    GridCellEvent cell;
    // The event carries clamped indices, so a press or drag beyond the last row acts on the last
    // row, while the hover indices keep −1 and no cell there counts as hovered on that axis.
    cell.column = clampIndex(column, columnCount(), hoverColumn);
    cell.row = clampIndex(row, rowCount(), hoverRow);
    cell.position = wxPoint(x, y);
    cell.mouseEvent = &event;

    if (event.Leaving())
    {
        if (m_hoverRow != -1 || m_hoverColumn != -1)
        {
            // The leave event names the cell that was hovered, not the one under the pointer. The
            // members are cleared before the hook runs, so a mouse event arriving from inside it
            // does not report the same leave twice.
            GridCellEvent left{m_hoverColumn, m_hoverRow, cell.position, &event};
            m_hoverRow = m_hoverColumn = -1;
            onCellLeave(left);
            if (!self)
                return;
        }
        m_viewport->SetCursor(wxNullCursor);
        return;
    }
    if (hoverRow != m_hoverRow || hoverColumn != m_hoverColumn)
    {
        if (m_hoverRow != -1 || m_hoverColumn != -1)
        {
            GridCellEvent left{m_hoverColumn, m_hoverRow, cell.position, &event};
            m_hoverRow = m_hoverColumn = -1;
            onCellLeave(left);
            if (!self)
                return;
        }
        m_hoverRow = hoverRow;
        m_hoverColumn = hoverColumn;
        if (hoverRow != -1 || hoverColumn != -1)
        {
            onCellEnter(cell);
            if (!self)
                return;
        }
    }
    // A turn of the wheel has refreshed tooltip and hover by now, and has no part in presses,
    // clicks or drags.
    if (event.GetEventType() == wxEVT_MOUSEWHEEL)
        return;

    if (event.ButtonDown(wxMOUSE_BTN_ANY))
    {
        // The capture keeps motion and the release coming while the pointer is outside the
        // viewport. wxWidgets stacks captures, so a window that already holds the mouse must not
        // take it again.
        if (!m_viewport->HasCapture())
            m_viewport->CaptureMouse();
        m_mouseCaptured = true;
        m_movedInSinceFocus = true;
        m_viewport->SetFocus();
    }
    else if (event.ButtonUp(wxMOUSE_BTN_ANY))
        releaseViewportCapture();

    if (!dispatchMouseEvent(cell, event, x, y) || !self)
        return;
    detectClick(cell, event);
    if (!self)
        return;
    // For a motion that is neither a left drag nor a resize, dispatchMouseEvent has just let the
    // capture go, so the capture test keeps such motions out of trackDrag.
    if (event.Dragging() && m_viewport->HasCapture())
        trackDrag(cell, event, x, y);
}

void AbstractGrid::releaseViewportCapture()
{
    if (m_viewport->HasCapture())
        m_viewport->ReleaseMouse();
    m_mouseCaptured = false;
}

// False when the grid is gone or the event needs nothing more.
bool AbstractGrid::dispatchMouseEvent(GridCellEvent& cell, wxMouseEvent& event, int x, int y)
{
    const GuardedPtr<AbstractGrid> self(this);
    if (event.GetEventType() == wxEVT_MOTION)
    {
        // The boundary is looked up while no button is held. During a resize the pointer may run
        // far from the line, and a new lookup would drop the resize or switch to another item.
        if (!event.ButtonIsDown(wxMOUSE_BTN_ANY))
            findResizeBoundary(x, y);
        if (!m_resizingColumn && !m_resizingRow)
        {
            if (!(m_leftDragging && event.LeftIsDown()))
            {
                // Also reached with another button held: a drag with the right button loses its
                // capture at the first motion and selects nothing.
                releaseViewportCapture();
                m_viewport->SetCursor(wxNullCursor);
            }
        }
        else if (event.LeftIsDown())
        {
            if (!m_viewport->HasCapture())
                m_viewport->CaptureMouse();
            m_mouseCaptured = true;
        }
        else
            releaseViewportCapture();
        return true;
    }
    if (event.LeftUp())
    {
        // The resize flags survive the release; the next motion without a button goes through
        // findResizeBoundary, which works them out again.
        m_leftDragging = false;
        releaseViewportCapture();
        return true;
    }
    if (!event.ButtonDown(wxMOUSE_BTN_ANY))
    {
        // A double click is an event type of its own, for which ButtonDown is false, so it has to
        // be recognised here, apart from the presses below.
        if (isDoubleClick(event))
        {
            m_leftDragging = false;
            releaseViewportCapture();
            // Listeners hear of the double click before onCellDoubleClick may open an editor, and
            // one of them may destroy the grid.
            cellDoubleClicked(cell);
            if (!self)
                return false;
            onCellDoubleClick(cell);
        }
        return bool(self);
    }
    if (event.LeftDown() && (m_resizingColumn || m_resizingRow))
    {
        if (!m_viewport->HasCapture())
            m_viewport->CaptureMouse();
        m_mouseCaptured = true;
        const GridAxis& axis = m_resizingColumn ? *columnAxis() : *rowAxis();
        // trackResize computes each size from this starting point and size. The cell hooks for a
        // press are not called, so grabbing a boundary neither opens nor closes an editor.
        m_resizeStartPosition = m_resizingColumn ? x : y;
        m_resizeStartSize = int(axis.itemSize(m_resizeIndex));
        return true;
    }
    if (event.LeftDown())
        m_leftDragging = true;
    // Under capture a press outside the client area arrives here too, with its cell clamped to an
    // edge. For the right button that cell was not really hit, so the hooks are passed over.
    const bool rightOutside =
        event.RightDown() && !wxRect(m_viewport->GetClientSize()).Contains(event.GetPosition());
    if (!rightOutside)
    {
        cellMouseDown(cell);
        if (!self)
            return false;
        onCellMouseDown(cell);
    }
    return bool(self);
}

// Within 3 pixels of a resizable boundary the pointer offers to resize; columns win.
void AbstractGrid::findResizeBoundary(int x, int y)
{
    // Both flags are cleared first, so moving off a boundary withdraws the offer;
    // dispatchMouseEvent then restores the normal cursor.
    m_resizingColumn = false;
    m_resizingRow = false;
    const auto boundary = [](const GridAxis& axis, int position)
    {
        // Near the leading edge there is no item before the line to resize: with a line width of
        // 1, positions up to 4 are refused. Elsewhere a distance of 3 is accepted and 4 is not.
        if (position <= axis.lineWidth() + 3 || axis.distanceToNearestLine(position) >= 4)
            return -1;
        // A boundary resizes the item that ends at it, hence the 1 taken off the index found past
        // the line.
        const int index = axis.indexAt(axis.lineWidth() + axis.nearestLine(position)) - 1;
        return index >= 0 && axis.isResizable(index) ? index : -1;
    };
    if (const int column = boundary(*columnAxis(), x); column >= 0)
    {
        m_viewport->SetCursor(wxCursor(wxCURSOR_SIZEWE));
        m_resizingColumn = true;
        // One index serves both axes; m_resizingColumn and m_resizingRow tell which axis it
        // belongs to.
        m_resizeIndex = column;
    }
    else if (const int row = boundary(*rowAxis(), y); row >= 0)
    {
        m_viewport->SetCursor(wxCursor(wxCURSOR_SIZENS));
        m_resizingRow = true;
        m_resizeIndex = row;
    }
}

// A click is a left press and release on one cell with no other cell visited between. Press on row
// 2, drag to row 3 and back, then release: the visit to row 3 set m_clickPending to −1, so the
// release reports no click.
void AbstractGrid::detectClick(GridCellEvent& cell, wxMouseEvent& event)
{
    if (event.LeftDown())
    {
        m_clickColumn = cell.column;
        m_clickRow = cell.row;
        m_clickPending = 0;
        return;
    }
    if (m_clickPending != -1 && (cell.column != m_clickColumn || cell.row != m_clickRow))
    {
        m_clickColumn = m_clickRow = -1;
        m_clickPending = -1;
    }
    if (!event.LeftUp())
        return;
    const GuardedPtr<AbstractGrid> self(this);
    const bool clicked = m_clickPending == 0 && cell.column == m_clickColumn && cell.row == m_clickRow;
    // The release is reported with or without a click, and before it, so that the drag and the
    // auto-scroll have ended by the time onCellClick opens an editor.
    onCellMouseUp(cell);
    if (!self)
        return;
    if (clicked)
    {
        onCellClick(cell);
        if (!self)
            return;
    }
    // With this cleared, the release that ends a double click is no second click, since no
    // LeftDown came before it to set m_clickPending to 0.
    m_clickColumn = m_clickRow = -1;
    m_clickPending = -1;
}

void AbstractGrid::trackDrag(GridCellEvent& cell, const wxMouseEvent& event, int x, int y)
{
    // A resize also holds the capture and would otherwise be taken for a selection drag.
    if (m_resizingColumn || m_resizingRow)
    {
        trackResize(x, y);
        return;
    }
    if (!m_leftDragging)
        return;
    const GuardedPtr<AbstractGrid> self(this);
    m_dragging = true;
    if (!m_autoScroll)
    {
        onCellDrag(cell);
        if (self)
            ensureCellVisible(cell.row, cell.column);
        return;
    }
    trackAutoScrollDrag(cell, event);
}

// Outside the viewport the drag follows the pointer only along the direction it is still inside;
// the auto-scroller moves the other one.
void AbstractGrid::trackAutoScrollDrag(GridCellEvent& cell, const wxMouseEvent& event)
{
    const GuardedPtr<AbstractGrid> self(this);
    // Until the scroller runs, the cell under the pointer seeds m_dragRow and m_dragColumn, from
    // which onAutoScroll later steps on.
    if (!m_autoScroller.isRunning())
    {
        onCellDrag(cell);
        if (!self)
            return;
        m_dragRow = cell.row;
        m_dragColumn = cell.column;
    }
    // The handler's event ends with the handler, while onAutoScroll needs one between mouse
    // events, so a copy is kept.
    m_savedDragEvent = std::make_unique<wxMouseEvent>(event);
    m_autoScroller.update(m_viewport, m_viewport->ClientToScreen(event.GetPosition()));
    if (!self)
        return;
    const wxRect client(m_viewport->GetClientSize());
    const wxPoint pointer = event.GetPosition();
    // wxRect's GetRight and GetBottom name the last pixel inside, hence the inclusive comparison.
    const bool insideX = pointer.x >= client.GetLeft() && pointer.x <= client.GetRight();
    const bool insideY = pointer.y >= client.GetTop() && pointer.y <= client.GetBottom();
    if (insideX && insideY)
    {
        m_dragRow = cell.row;
        m_dragColumn = cell.column;
        onCellDrag(cell);
        if (self)
            ensureCellVisible(cell.row, cell.column);
    }
    else if (insideY)
    {
        // With a client 300 wide and the pointer at x 340, the row still comes from the pointer
        // but the column stays at m_dragColumn, which onAutoScroll advances. Beyond a corner
        // neither branch applies and the scroller moves both.
        m_dragRow = cell.row;
        GridCellEvent along{m_dragColumn, cell.row, cell.position, cell.mouseEvent};
        onCellDrag(along);
        if (self)
            ensureCellVisible(cell.row, m_dragColumn);
    }
    else if (insideX)
    {
        m_dragColumn = cell.column;
        GridCellEvent along{cell.column, m_dragRow, cell.position, cell.mouseEvent};
        onCellDrag(along);
        if (self)
            ensureCellVisible(m_dragRow, cell.column);
    }
}

void AbstractGrid::stopAutoScroll()
{
    m_autoScroller.stop();
}

// Plain callback for the auto-scroller. The void pointer must have been made from an AbstractGrid
// pointer, since the cast back adjusts nothing.
void AbstractGrid::autoScrollStep(void* grid, const wxPoint&, int orientation, int direction)
{
    static_cast<AbstractGrid*>(grid)->onAutoScroll(orientation, direction);
}

void AbstractGrid::trackResize(int x, int y)
{
    GridAxis& axis = m_resizingColumn ? *columnAxis() : *rowAxis();
    const int pointer = m_resizingColumn ? x : y;
    // An item 80 wide, grabbed at 200, becomes 110 with the pointer at 230. At 100 the sum is −20,
    // and the larger of 1 and the axis minimum is used. Counting from the start, not from the last
    // motion, brings the old size back when the pointer returns.
    const int size =
        std::max({m_resizeStartSize + pointer - m_resizeStartPosition, 1, int(axis.minimumSize())});
    axis.setItemSize(m_resizeIndex, float(size));
    const GuardedPtr<AbstractGrid> self(this);
    if (m_resizingColumn)
        onColumnResize(m_resizeIndex);
    else
        onRowResize(m_resizeIndex);
    if (!self)
        return;
    updateLayout();
    // Painting at once, not at the next idle moment, keeps the boundary under the pointer during
    // the drag.
    Update();
    m_viewport->Update();
}

void AbstractGrid::onViewportCaptureLost(wxMouseCaptureLostEvent&)
{
    // The toolkit has already taken the capture away, so there is nothing to release; what is left
    // is to forget the drag or resize under way.
    endMouseTracking();
}

void AbstractGrid::handMouseOver()
{
    // Here the grid gives the mouse up by itself, so the capture is released before the state is
    // reset.
    releaseViewportCapture();
    endMouseTracking();
}

void AbstractGrid::endMouseTracking()
{
    m_leftDragging = false;
    m_mouseCaptured = false;
    m_resizingColumn = false;
    m_resizingRow = false;
    m_resizeIndex = 0;
    m_viewport->SetCursor(wxNullCursor);
    stopAutoScroll();
    m_dragging = false;
    m_savedDragEvent.reset();
}

void AbstractGrid::onCellMouseUp(GridCellEvent&)
{
    stopAutoScroll();
    m_dragging = false;
    m_savedDragEvent.reset();
}

void AbstractGrid::onAutoScroll(int orientation, int direction)
{
    // Without a saved event the drag is over, and a late step from the scroller must not extend
    // it.
    if (!m_savedDragEvent)
        return;
    // Whatever the size of direction, a step moves by one cell.
    const int step = direction > 0 ? 1 : direction < 0 ? -1 : 0;
    if (orientation == wxHORIZONTAL)
        m_dragColumn += step;
    else if (orientation == wxVERTICAL)
        m_dragRow += step;
    // std::clamp needs an upper bound not below the lower one: with no columns the bound would be
    // −1, so it is raised to 0.
    m_dragColumn = std::clamp(m_dragColumn, 0, std::max(0, columnCount() - 1));
    m_dragRow = std::clamp(m_dragRow, 0, std::max(0, rowCount() - 1));
    m_toolTipColumn = m_dragColumn;
    m_toolTipRow = m_dragRow;
    GridCellEvent cell{m_dragColumn, m_dragRow, m_savedDragEvent->GetPosition(), m_savedDragEvent.get()};
    const GuardedPtr<AbstractGrid> self(this);
    onCellDrag(cell);
    if (self)
        ensureCellVisible(m_dragRow, m_dragColumn);
}

void AbstractGrid::onCellMouseDown(GridCellEvent& cell)
{
    const wxMouseEvent& event = *cell.mouseEvent;
    // Remembered for onCellClick, which runs at the release, when the selection may already
    // include the cell because of this very press.
    m_clickedCellWasSelected = isCellSelected(cell.row, cell.column);
    const bool left = event.LeftDown();
    // The chain tries the editing gestures from the least to the most demanding. A press that
    // matches none of them, or comes from another button, commits the open editor.
    if (left && (m_editFlags & kEditOnPress))
        editCell(cell.row, cell.column, true);
    else if (!left)
        closeEditor(CloseEditorAction::Commit);
    else if ((m_editFlags & kEditOnPressSelected) && m_clickedCellWasSelected)
        editCell(cell.row, cell.column, true);
    else if ((m_editFlags & kEditOnPressAfterDoubleClick) && m_clickedCellWasSelected &&
             nearLastDoubleClick(event))
        editCell(cell.row, cell.column, true);
    else
        closeEditor(CloseEditorAction::Commit);
}

bool AbstractGrid::nearLastDoubleClick(const wxMouseEvent& event) const
{
    const LastDoubleClick& last = lastDoubleClick();
    if (!last.seen)
        return false;
    const wxPoint position = event.GetPosition();
    // Both distances and the delay must be within the system's double-click limits. With a limit
    // of 400 ms and a double click at 1000, a press at 1350 counts and one at 1450 does not.
    return std::abs(position.x - last.position.x) <=
               wxSystemSettings::GetMetric(wxSYS_DCLICK_X, m_viewport) &&
           std::abs(position.y - last.position.y) <=
               wxSystemSettings::GetMetric(wxSYS_DCLICK_Y, m_viewport) &&
           event.GetTimestamp() - last.time <= systemDoubleClickMilliseconds();
}

void AbstractGrid::onCellClick(GridCellEvent& cell)
{
    // With kEditOnClickSelected the cell must have been selected before the press, so a first
    // click selects and a second one edits.
    const bool edits =
        (m_editFlags & kEditOnClick) || ((m_editFlags & kEditOnClickSelected) && m_clickedCellWasSelected);
    // With two or more items selected a click opens no editor.
    if (edits && selection().count() < 2)
    {
        const GuardedPtr<AbstractGrid> self(this);
        editCell(cell.row, cell.column, true);
        if (!self)
            return;
    }
    cellClicked(cell);
}

void AbstractGrid::onCellDoubleClick(GridCellEvent& cell)
{
    const wxMouseEvent& event = *cell.mouseEvent;
    if (m_editFlags & kEditOnDoubleClick)
    {
        const GuardedPtr<AbstractGrid> self(this);
        editCell(cell.row, cell.column, true);
        if (!self)
            return;
    }
    // Recorded even when the double click itself does not edit, since kEditOnPressAfterDoubleClick
    // relies on it.
    LastDoubleClick& last = lastDoubleClick();
    last.time = event.GetTimestamp();
    last.position = event.GetPosition();
    last.seen = true;
}

void AbstractGrid::onContextMenu(wxContextMenuEvent& event)
{
    // With no listener the event is passed on, so that a parent can show its own menu.
    if (!contextMenuRequested.hasConnections())
    {
        event.Skip();
        return;
    }
    const wxPoint position = ScreenToClient(event.GetPosition());
    contextMenuRequested(position.x, position.y);
}

// Keys

void AbstractGrid::onViewportCharHook(wxKeyEvent& event)
{
    // The hook event comes before the key reaches the focused window, so Escape cancels the edit
    // before the editor can act on it. The event is not skipped, which ends the key here.
    if (event.GetKeyCode() == WXK_ESCAPE && m_editor)
    {
        closeEditor(CloseEditorAction::Cancel);
        return;
    }
    event.Skip();
}

void AbstractGrid::onKeyDown(wxKeyEvent& event)
{
    const GuardedPtr<AbstractGrid> self(this);
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    switch (key)
    {
    case WXK_TAB:
        // Tab with Control or Alt is not taken here and falls through to Skip at the end.
        if (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT)
        {
            const bool backward = modifiers == wxMOD_SHIFT;
            if (tabMovesBetweenCells(event))
            {
                event.StopPropagation();
                // The step starts at m_editRow and m_editColumn. Closing an editor leaves these as
                // they were, so Tab goes on from the cell last edited.
                if (self)
                    backward ? editPreviousCell() : editNextCell();
            }
            else if (self)
                navigateFromGrid(!backward);
            return;
        }
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_F2:
        if (m_editFlags & kEditOnEnter)
        {
            editCurrentCell(true);
            return;
        }
        break;
    case WXK_ESCAPE:
        closeEditor(CloseEditorAction::Cancel);
        // Escape is passed on after closing, so a dialog around the grid can still react to it.
        break;
    case WXK_BACK:
    case WXK_DELETE:
        // A false result means the key was not used, and it goes on to the window.
        if (m_deleteKeys && deleteKeyPressed(event))
            return;
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        // The first argument counts columns and the second rows. Arrow keys end here whatever
        // modifiers are held.
        moveCurrent(-1, 0);
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        moveCurrent(0, -1);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        moveCurrent(1, 0);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        moveCurrent(0, 1);
        return;
    case WXK_PAGEUP:
        ScrollPages(-1);
        break;
    case WXK_PAGEDOWN:
        ScrollPages(1);
        break;
    default:
        break;
    }
    if (!self)
        return;
    if ((m_editFlags & kEditOnTyping) && startsTyping(event))
    {
        // True just while the editor is being opened for a typed character.
        m_editOpenedByTyping = true;
        editCurrentCell(true);
        if (!self)
            return;
        m_editOpenedByTyping = false;
        // The cell may have got no editor, for instance when the previous one could not be closed;
        // the key then goes on to the window.
        if (m_editor)
        {
            m_editor->SetFocus();
            replayKeyIntoEditor(event);
            return;
        }
    }
    event.Skip();
}

// GTK's own traversal would step into the grid's children (bars, corner); the focus moves to the
// next control after the grid as a whole, climbing to the parents' siblings when needed.
void AbstractGrid::navigateFromGrid(bool forward)
{
    // Each turn looks through the siblings on one level, then climbs to the parent, stopping at
    // the top-level window. There is no wrapping round: if nothing accepts the focus it stays
    // where it is.
    for (wxWindow* window = this; window->GetParent() && !window->IsTopLevel(); window = window->GetParent())
    {
        const wxWindowList& siblings = window->GetParent()->GetChildren();
        auto node = siblings.Find(window);
        for (node = forward ? node->GetNext() : node->GetPrevious(); node;
             node = forward ? node->GetNext() : node->GetPrevious())
        {
            wxWindow* candidate = node->GetData();
            if (!candidate->IsTopLevel() && candidate->IsShown() && candidate->IsEnabled() &&
                candidate->CanAcceptFocusFromKeyboard())
            {
                candidate->SetFocusFromKbd();
                return;
            }
        }
    }
}

bool AbstractGrid::isNavigationKey(int key)
{
    switch (key)
    {
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_F2:
    case WXK_ESCAPE:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_SHIFT:
    case WXK_CONTROL:
    case WXK_ALT:
        return true;
    default:
        return false;
    }
}

// A character, as a spreadsheet takes it: shortcuts with Control or Alt and keys that type nothing
// (function keys, Home, Insert) are left to the window.
bool AbstractGrid::startsTyping(const wxKeyEvent& event)
{
    // Shift is masked out, so Shift+A is typing while Control+A is not. Keys such as Shift pressed
    // alone are refused by isNavigationKey.
    if (isNavigationKey(event.GetKeyCode()) || (event.GetModifiers() & ~wxMOD_SHIFT) != 0)
        return false;
    const wxChar character = event.GetUnicodeKey();
    return character != WXK_NONE && wxIsprint(character);
}

// The key goes to the new editor as the character it typed; the input simulator is not used.
void AbstractGrid::replayKeyIntoEditor(const wxKeyEvent& event)
{
    wxKeyEvent typed(event);
    typed.SetEventType(wxEVT_CHAR);
    // Key-down events name letters by their capitals.
    wxChar character = event.GetUnicodeKey();
    // The A key arrives as 'A', code 65; without Shift it is replayed as 'a', code 97.
    if (character != WXK_NONE && wxIsalpha(character) && !event.ShiftDown())
        character = wxTolower(character);
    if (character != WXK_NONE)
    {
        // Handlers may read either member, so both carry the character.
        typed.m_uniChar = character;
        typed.m_keyCode = character;
    }
    // Handlers and validators see the event as coming from the editor, not from the grid that
    // received the key.
    typed.SetEventObject(m_editor);
    typed.SetId(m_editor->GetId());
    if (m_editor->GetEventHandler()->ProcessEvent(typed))
        return;
    // A native entry takes no character that the toolkit did not read from the keyboard itself;
    // one that nobody consumed (a validator would have) is written in.
    auto* entry = dynamic_cast<wxTextEntry*>(m_editor);
    // An editor that is no wxTextEntry gets nothing beyond the event above.
    if (entry && character != WXK_NONE && wxIsprint(character))
        entry->WriteText(wxString(character));
}

void AbstractGrid::onKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB)
        return;
    event.Skip();
}

void AbstractGrid::onViewportNavigationKey(wxNavigationKeyEvent& event)
{
    if (!m_editor)
    {
        event.Skip();
        return;
    }
    // The event is consumed even when there is no further cell, so at the last cell Tab keeps the
    // focus in the editor.
    if (event.GetDirection())
        editNextCell();
    else
        editPreviousCell();
}

// Focus

void AbstractGrid::onFocusChanged(wxWindow*, wxWindow* gained)
{
    const GuardedPtr<AbstractGrid> self(this);
    // With no window gaining the focus, m_focusInside is kept, so an open editor is not closed and
    // the selection keeps its colours.
    if (gained)
    {
        if (IsShown())
        {
            bool inside = false;
            // Climbing the parents makes an editor or any other descendant count as the grid, so
            // moving the focus among them is no focus loss.
            for (const wxWindow* window = gained; window; window = window->GetParent())
            {
                if (window == this)
                {
                    inside = true;
                    break;
                }
            }
            if (inside != m_focusInside)
            {
                m_focusInside = inside;
                if (!inside)
                    m_movedInSinceFocus = false;
                // cellColours picks the selection colours by m_focusInside, so the cells must be
                // painted again.
                refreshAll();
                if (!inside && m_closeEditorOnFocusLoss)
                    closeEditor(m_focusLossAction);
                if (!self)
                    return;
            }
        }
        else
            m_focusInside = false;
    }
    const bool focused = HasFocus();
    if (focused != m_hadFocus)
    {
        m_hadFocus = focused;
        Refresh();
    }
}

} // namespace ulvo::gui::wx
