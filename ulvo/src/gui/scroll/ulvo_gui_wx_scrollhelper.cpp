/*
 * Fits scroll ranges to a window's size and moves its contents in whole scroll units, keeping the
 * per-axis state in fields inherited from the toolkit. AdjustScrollbars recomputes range, page and
 * position for the current sizes and shifts the contents if a position had to change. DoScroll
 * limits the requested positions and passes an axis to scrollAxis only when it really moves. Pixel
 * shifts come from the old position minus the new one, so the old value must be read before it is
 * overwritten.
 */
#include "ulvo_gui_wx_scrollhelper.h"

#include <wx/window.h>

#include <algorithm>

namespace ulvo::gui::wx
{

ScrollHelper::ScrollHelper(wxWindow* window) : wxScrollHelper(window) {}

// Naming wxScrollHelperBase skips the override in wxScrollHelper, which a plain call to the parent
// would run.
void ScrollHelper::SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int unitsX, int unitsY, int x, int y,
                                 bool noRefresh)
{
    wxScrollHelperBase::SetScrollbars(pixelsPerUnitX, pixelsPerUnitY, unitsX, unitsY, x, y, noRefresh);
}

// adjustAxis sets range and thumb both to 0 for a hidden or unneeded bar, and the strict
// comparison then gives false.
bool ScrollHelper::IsScrollbarShown(int orientation) const
{
    return m_win->GetScrollRange(orientation) > m_win->GetScrollThumb(orientation);
}

// All members but the visibility refer to the inherited fields, so writing to the returned Axis
// changes the helper itself.
ScrollHelper::Axis ScrollHelper::axis(int orientation)
{
    if (orientation == wxHORIZONTAL)
        return {m_xScrollPixelsPerLine, m_xScrollLines, m_xScrollPosition, m_xScrollLinesPerPage,
                m_horizontalVisibility};
    return {m_yScrollPixelsPerLine, m_yScrollLines, m_yScrollPosition, m_yScrollLinesPerPage,
            m_verticalVisibility};
}

void ScrollHelper::AdjustScrollbars()
{
    // Adding or removing a bar resizes the window, which asks for another adjustment.
    wxRecursionGuard guard(m_adjusting);
    if (guard.IsInside())
        return;
    const int oldX = m_xScrollPosition;
    const int oldY = m_yScrollPosition;
    // A new bar narrows the view and may call for the other one; a few rounds settle it.
    for (int round = 0; round < 4; ++round)
    {
        wxSize client = GetTargetSize();
        const wxSize virtualSize = m_targetWindow->GetVirtualSize();
        // Bars that are no longer needed still take room: measure without them.
        const wxSize available =
            GetSizeAvailableForScrollTarget(m_win->GetSize() - m_win->GetWindowBorderSize());
        if (available.x >= virtualSize.x && available.y >= virtualSize.y)
            client = available;
        adjustAxis(wxHORIZONTAL, client.x, virtualSize.x);
        adjustAxis(wxVERTICAL, client.y, virtualSize.y);
        // An unchanged size means the bars just set did not alter the view they were computed
        // from.
        if (GetTargetSize() == client)
            break;
    }
    // adjustAxis may have pulled a position back, for example after the view grew. Going from 10
    // to 7 at 10 pixels a unit shifts the contents by +30 pixels. An axis with physical scrolling
    // disabled is repainted instead.
    const bool movedX = oldX != m_xScrollPosition;
    const bool movedY = oldY != m_yScrollPosition;
    if (movedX && m_xScrollingEnabled)
        m_targetWindow->ScrollWindow(m_xScrollPixelsPerLine * (oldX - m_xScrollPosition), 0, GetScrollRect());
    if (movedY && m_yScrollingEnabled)
        m_targetWindow->ScrollWindow(0, m_yScrollPixelsPerLine * (oldY - m_yScrollPosition), GetScrollRect());
    if ((movedX && !m_xScrollingEnabled) || (movedY && !m_yScrollingEnabled))
        m_targetWindow->Refresh(true, GetScrollRect());
}

// With 1005 virtual pixels, a 300 pixel view and 10 pixels a unit, the range is 101 units, the
// page 30 and the highest position 71. The range rounds up so that the last partial unit can be
// reached.
void ScrollHelper::adjustAxis(int orientation, int clientSize, int virtualSize)
{
    Axis a = axis(orientation);
    a.units = 0;
    a.unitsPerPage = 0;
    if (a.pixelsPerUnit > 0 && clientSize < virtualSize)
    {
        const int units = (virtualSize + a.pixelsPerUnit - 1) / a.pixelsPerUnit;
        const int perPage = clientSize / a.pixelsPerUnit;
        if (perPage < units)
        {
            a.units = units;
            a.unitsPerPage = std::max(perPage, 1);
        }
    }
    a.position = a.units ? std::clamp(a.position, 0, a.units - a.unitsPerPage) : 0;
    // A hidden bar still scrolls by its units; the window only hears of an empty bar.
    const bool hidden = a.visibility == wxSHOW_SB_NEVER;
    m_win->SetScrollbar(orientation, a.position, hidden ? 0 : a.unitsPerPage, hidden ? 0 : a.units);
}

void ScrollHelper::DoScroll(int x, int y)
{
    if (!m_targetWindow)
        return;
    const wxSize size = GetTargetSize();
    const auto limited = [](int wanted, int current, int pixelsPerUnit, int units, int visible)
    {
        // -1 leaves this axis where it is; the zero test also guards the division below.
        if (wanted == -1 || pixelsPerUnit == 0)
            return current;
        const int perPage = std::max(visible / pixelsPerUnit, 1);
        return std::max(0, std::min(wanted, units - perPage));
    };
    const int newX = limited(x, m_xScrollPosition, m_xScrollPixelsPerLine, m_xScrollLines, size.x);
    const int newY = limited(y, m_yScrollPosition, m_yScrollPixelsPerLine, m_yScrollLines, size.y);
    if (newX == m_xScrollPosition && newY == m_yScrollPosition)
        return;
    // Pending repaints land where they belong before the contents move.
    m_targetWindow->Update();
    if (newX != m_xScrollPosition)
        scrollAxis(wxHORIZONTAL, newX);
    if (newY != m_yScrollPosition)
        scrollAxis(wxVERTICAL, newY);
}

void ScrollHelper::scrollAxis(int orientation, int position)
{
    Axis a = axis(orientation);
    const int distance = (a.position - position) * a.pixelsPerUnit;
    a.position = position;
    m_win->SetScrollPos(orientation, position);
    if (orientation == wxHORIZONTAL)
        m_targetWindow->ScrollWindow(distance, 0, GetScrollRect());
    else
        m_targetWindow->ScrollWindow(0, distance, GetScrollRect());
}

void ScrollHelper::DoShowScrollbars(wxScrollbarVisibility horizontal, wxScrollbarVisibility vertical)
{
    m_horizontalVisibility = horizontal;
    m_verticalVisibility = vertical;
    AdjustScrollbars();
}

} // namespace ulvo::gui::wx
