// Painting of the grid: a persistent back buffer moved when the view scrolls and repainted only
// where something changed, the grid lines, the walk over the visible cells and cell colours.
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_gridviewport.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ulvo::gui::wx
{

namespace
{

// b + (a − b) / 2 per channel, alpha included, truncated.
wxColour mixColours(const wxColour& a, const wxColour& b)
{
    // Channels 200 and 101 give 101 + 49.5, truncated to 150.
    const auto mix = [](int x, int y) { return static_cast<unsigned char>(y + (x - y) * 0.5); };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()),
                    mix(a.Alpha(), b.Alpha()));
}

bool sameColour(const wxColour& a, const wxColour& b)
{
    return a.GetRGBA() == b.GetRGBA();
}

wxColour opaque(const wxColour& colour)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), 255);
}

} // namespace

// Brings the back buffer up to date, then copies it to the window. With an empty client area there
// may be no buffer, and nothing is drawn.
void AbstractGrid::onViewportPaint()
{
    hideNativeScrollBarsNow();
    // The buffer is grown before the context takes it, so the context always has an image.
    const wxSize client = m_viewport->GetClientSize();
    growBackBuffer(client.x, client.y);
    wxPaintDC target(m_viewport);
    if (m_backBuffer.IsOk())
    {
        wxMemoryDC buffer(m_backBuffer);
        // Shifts the origin by the scroll offset, so the painting below works in content
        // coordinates, the same as cellRect and the axes.
        PrepareDC(buffer);
        // A translucent fill would leave the 32-bit buffer see-through, shown black.
        buffer.SetBackground(wxBrush(opaque(backgroundInEffect())));
        buffer.SetTextForeground(textColourInEffect());
        buffer.SetFont(m_viewport->GetFont());
        paintBuffer(buffer);
        blitBuffer(buffer, target);
    }
    // No Update() of the headers here: forcing a paint from inside this one begins a second drawing
    // frame on the same native window when a header is invalid, which crashes the toolkit; the
    // headers' own invalid areas paint in the same frame anyway.
}

void AbstractGrid::blitBuffer(wxDC& buffer, wxDC& target)
{
    // Undoes the shift of PrepareDC, so that pixel 0, 0 of the buffer lands on pixel 0, 0 of the
    // window.
    buffer.SetDeviceOrigin(0, 0);
    const wxSize client = m_viewport->GetClientSize();
    target.Blit(0, 0, client.x + 1, client.y + 1, &buffer, 0, 0, wxCOPY);
}

void AbstractGrid::paintBuffer(wxDC& dc)
{
    const wxPoint scroll = scrollPosition();
    const wxSize client = m_viewport->GetClientSize();
    const int dx = scroll.x - m_lastScrollX;
    const int dy = scroll.y - m_lastScrollY;
    const bool scrolledView = dx != 0 || dy != 0;
    // While updates are locked the buffer, the flags and the last scroll position stay as they
    // are. The old image is shown, and the first paint after unlocking catches up from there.
    if (m_updateLockCount < 1)
    {
        bool full = m_fullRepaint;
        // Scrolled by a whole view or more, as from 0 to 400 in a client 400 wide, none of the old
        // image can be reused.
        if (std::abs(dx) >= client.x || std::abs(dy) >= client.y)
            full = m_fullRepaint = true;
        const wxSize valid = m_backBuffer.IsOk() ? m_validSize : wxSize();
        if (full)
        {
            m_validSize = client;
            drawArea(dc, wxRect(scroll, client + wxSize(1, 1)));
        }
        else
        {
            // The image moves first, so the dirty cells are then painted at their new places.
            // Painted before, they would be shifted along with the image.
            if (scrolledView)
                shiftBackBuffer(dc, dx, dy);
            if (!m_dirtyCells.isEmpty())
                drawArea(
                    dc, wxRect(scroll.x, scroll.y, std::min(client.x, valid.x), std::min(client.y, valid.y)));
            if (scrolledView)
            {
                // Makes drawArea fill the background and draw each cell of the strips, not just
                // those marked dirty. It must come after the dirty cells, or they would turn into
                // a full repaint.
                m_fullRepaint = true;
                drawExposedStrips(dc, dx, dy);
            }
            if (valid != client)
            {
                m_validSize = client;
                m_fullRepaint = true;
                // Growing from 400 × 300 to 500 × 350 paints a strip 100 × 300 at the right and
                // one 500 × 50 at the bottom, which covers the new area without overlap.
                if (valid.x < client.x)
                    drawArea(dc, wxRect(scroll.x + valid.x, scroll.y, client.x - valid.x, valid.y));
                if (valid.y < client.y)
                    drawArea(dc, wxRect(scroll.x, scroll.y + valid.y, client.x, client.y - valid.y));
            }
        }
        m_fullRepaint = false;
        // shiftBackBuffer relies on these matching the image in the buffer, so they change just
        // when it has been painted.
        m_lastScrollX = scroll.x;
        m_lastScrollY = scroll.y;
    }
    dc.DestroyClippingRegion();
}

void AbstractGrid::drawExposedStrips(wxDC& dc, int dx, int dy)
{
    const wxPoint scroll = scrollPosition();
    const wxSize client = m_viewport->GetClientSize();
    // Scrolling right by 30 in a client 400 wide uncovers the last 30 pixels, from 370 on. After a
    // diagonal scroll the two strips share a corner, which is painted twice.
    if (dx > 0)
        drawArea(dc, wxRect(scroll.x + client.x - dx, scroll.y, dx, client.y));
    else if (dx < 0)
        drawArea(dc, wxRect(scroll.x, scroll.y, -dx, client.y));
    if (dy > 0)
        drawArea(dc, wxRect(scroll.x, scroll.y + client.y - dy, client.x, dy));
    else if (dy < 0)
        drawArea(dc, wxRect(scroll.x, scroll.y, client.x, -dy));
}

void AbstractGrid::growBackBuffer(int width, int height)
{
    // The buffer grows and does not shrink: 800 × 600 asked for 600 × 700 becomes 800 × 700, so
    // resizing back and forth seldom allocates.
    if (m_bufferWidth >= width && m_bufferHeight >= height)
        return;
    m_bufferWidth = std::max(m_bufferWidth, width);
    m_bufferHeight = std::max(m_bufferHeight, height);
    if (m_bufferWidth <= 0 || m_bufferHeight <= 0)
        return;
    wxBitmap grown;
    grown.CreateWithDIPSize(wxSize(m_bufferWidth, m_bufferHeight), GetContentScaleFactor(), 32);
    if (m_backBuffer.IsOk())
    {
        wxMemoryDC from(m_backBuffer);
        wxMemoryDC to(grown);
        // The valid part is carried over, since paintBuffer repaints just the added strips when
        // the view grows.
        to.Blit(0, 0, m_validSize.x, m_validSize.y, &from, 0, 0, wxCOPY);
    }
    m_backBuffer = grown;
}

// Cairo gives no overlapping copies, so the image goes out to a second buffer and back.
void AbstractGrid::shiftBackBuffer(wxDC& dc, int dx, int dy)
{
    const wxSize size = m_validSize;
    if (!m_shiftBuffer.IsOk() || m_shiftBuffer.GetLogicalWidth() < m_bufferWidth ||
        m_shiftBuffer.GetLogicalHeight() < m_bufferHeight)
        m_shiftBuffer.CreateWithDIPSize(wxSize(m_bufferWidth, m_bufferHeight), GetContentScaleFactor(), 32);
    // The content position at the buffer's top left corner, because dc already has its origin
    // moved to the new scroll position.
    const wxPoint origin = dc.DeviceToLogical(0, 0);
    wxMemoryDC scratch(m_shiftBuffer);
    scratch.Blit(0, 0, size.x, size.y, &dc, origin.x, origin.y, wxCOPY);
    // With dx 30 the image lands 30 pixels further left and its first 30 columns fall off. The
    // strip left stale at the right is repainted by drawExposedStrips.
    dc.Blit(origin.x - dx, origin.y - dy, size.x, size.y, &scratch, 0, 0, wxCOPY);
}

void AbstractGrid::drawArea(wxDC& dc, const wxRect& area)
{
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(area);
    if (m_fullRepaint)
    {
        // In a partial repaint the old image stays and the dirty cells are drawn over it.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(dc.GetBackground());
        dc.DrawRectangle(area);
    }
    drawGridLines(dc, area);
    if (m_fullRepaint || !m_dirtyCells.isEmpty())
        drawDirtyCells(dc, area);
    drawOverlay(dc, area);
    dc.DestroyClippingRegion();
}

void AbstractGrid::drawGridLines(wxDC& dc, const wxRect& area)
{
    const GridAxis& columns = *columnAxis();
    const GridAxis& rows = *rowAxis();
    if (columns.count() == 0 || rows.count() == 0)
        return;
    int firstRow = 0;
    int firstColumn = 0;
    spanOrigin(area.x, area.y, &firstRow, &firstColumn);
    firstRow = std::max(firstRow, 0);
    firstColumn = std::max(firstColumn, 0);
    const int totalWidth = columns.totalSize();
    const int totalHeight = rows.totalSize();
    const int columnLine = columns.lineWidth();
    const int rowLine = rows.lineWidth();
    // Lines are filled rectangles without a pen, so they cover exactly the line width.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(toWxColour(m_lineColour.colour())));
    if (columnLine > 0)
    {
        for (int j = firstColumn; j < columns.count(); ++j)
        {
            const int x = columns.itemPosition(j);
            if (totalHeight >= area.y)
                dc.DrawRectangle(x - columnLine, area.y, columnLine, totalHeight - area.y);
            // Tested after drawing, because an item's line lies before its position. In an area of
            // pixels 0 to 99, a column at 101 with line width 2 still shows its line at pixel 99.
            if (x > area.x + area.width)
                break;
        }
    }
    if (rowLine > 0)
    {
        for (int i = firstRow; i < rows.count(); ++i)
        {
            const int y = rows.itemPosition(i);
            if (totalWidth >= area.x)
                dc.DrawRectangle(area.x, y - rowLine, totalWidth - area.x, rowLine);
            if (y > area.y + area.height)
                break;
        }
    }
    // The loops draw the line before each item; the one that closes the last item is drawn here.
    if (totalWidth - columnLine < area.x + area.width)
        dc.DrawRectangle(totalWidth - columnLine, area.y, columnLine, totalHeight - area.y);
    if (totalHeight - rowLine < area.y + area.height)
        dc.DrawRectangle(area.x, totalHeight - rowLine, totalWidth - area.x, rowLine);
}

bool AbstractGrid::visibleCells(const wxRect& area, VisibleCells* cells) const
{
    if (columnAxis()->count() == 0 || rowAxis()->count() == 0)
        return false;
    spanOrigin(area.x, area.y, &cells->firstRow, &cells->firstColumn);
    cells->firstRow = std::max(cells->firstRow, 0);
    cells->firstColumn = std::max(cells->firstColumn, 0);
    // The last pixels inside the area, so callers compare with <=. When the result is false the
    // fields are not filled in.
    cells->right = area.x + area.width - 1;
    cells->bottom = area.y + area.height - 1;
    return true;
}

// Each cell is clipped to itself so a renderer cannot spill into its neighbours.
void AbstractGrid::drawClippedCell(wxDC& dc, const wxRect& area, int row, int column)
{
    const wxRect rect = cellRect(row, column);
    const wxRect clip = rect.Intersect(area);
    // The renderer gets the whole cell rectangle, not the clipped part, so a partly visible cell
    // keeps its layout.
    GridCellRenderInfo info(*this, dc, rect, row, column, cellState(row, column));
    // Through the graphics context's saved state where there is one: the DC's own clipping
    // resets the clip, clips to the window and sets the pen and brush again for every cell,
    // which on a page of numbers costs more than their texts.
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
    {
        context->PushState();
        context->Clip(clip.x, clip.y, clip.width, clip.height);
        drawCell(info, dc, rect);
        context->PopState();
        return;
    }
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(clip);
    drawCell(info, dc, rect);
}

void AbstractGrid::drawDirtyCells(wxDC& dc, const wxRect& area)
{
    VisibleCells visible;
    if (!visibleCells(area, &visible))
        return;
    const GridAxis& columns = *columnAxis();
    const GridAxis& rows = *rowAxis();
    for (int i = visible.firstRow; i < rows.count() && rows.itemPosition(i) <= visible.bottom; ++i)
    {
        for (int j = visible.firstColumn; j < columns.count() && columns.itemPosition(j) <= visible.right;
             ++j)
        {
            // A span of 0 marks a cell covered by another one's span. It is not drawn, but its
            // dirty mark is still removed below.
            const bool covered = columnSpan(i, j) == 0 || rowSpan(i, j) == 0;
            const ModelIndex cell(i, j);
            const bool dirty = !m_dirtyCells.isEmpty() && m_dirtyCells.contains(cell);
            if (!covered && (m_fullRepaint || dirty))
                drawClippedCell(dc, area, i, j);
            if (dirty)
                m_dirtyCells.remove(cell);
            // A partial repaint ends once no mark is left, while a full one has to walk through
            // all the visible cells.
            if (!m_fullRepaint && m_dirtyCells.isEmpty())
                return;
        }
        m_dirtyCells.remove(ModelIndex(i, INT_MAX));
    }
    // Marks outside the area go too: a cell out of view is painted in full when scrolling uncovers
    // it.
    m_dirtyCells.clear();
}

// Walks the same cells as drawDirtyCells, but draws them whether marked or not and leaves the
// marks alone.
void AbstractGrid::drawAllCells(wxDC& dc, const wxRect& area)
{
    VisibleCells visible;
    if (!visibleCells(area, &visible))
        return;
    const GridAxis& columns = *columnAxis();
    const GridAxis& rows = *rowAxis();
    for (int i = visible.firstRow; i < rows.count() && rows.itemPosition(i) <= visible.bottom; ++i)
    {
        for (int j = visible.firstColumn; j < columns.count() && columns.itemPosition(j) <= visible.right;
             ++j)
        {
            if (columnSpan(i, j) != 0 && rowSpan(i, j) != 0)
                drawClippedCell(dc, area, i, j);
        }
    }
}

void AbstractGrid::cellColours(GridCellRenderInfo& info, wxColour* background, wxColour* text)
{
    const auto colour = [](const SmartColour& smart) { return toWxColour(smart.colour()); };
    const bool selected = (info.state & kCellSelected) != 0;
    wxColour back;
    wxColour fore;
    if (!(m_disabledLook && !IsEnabled()))
    {
        // Rows count from 0, so rows 1, 3 and 5 take the alternate colour.
        const wxColour base =
            m_alternateRows && (info.row & 1) ? colour(m_alternateRowColour) : colour(m_backgroundColour);
        back = base;
        fore = colour(m_textColour);
        if (selected)
        {
            fore = colour(m_selectionTextColour);
            if (m_focusInside || !m_dimUnfocusedSelection)
                back = colour(m_selectionColour);
            else if (m_plainUnfocusedSelection)
            {
                back = colour(m_backgroundColour);
                fore = colour(m_textColour);
            }
            else
                back = mixColours(colour(m_selectionColour), colour(m_backgroundColour));
        }
        if (info.state & kCellGreyed)
            fore = colour(selected ? m_disabledSelectionTextColour : m_disabledTextColour);
        // An unselected hot cell goes halfway to the selection colour, a selected one halfway back
        // to its base. With base 255 and selection 55 both give 155; a selection dimmed to 155
        // becomes 205.
        if (info.state & kCellHot)
            back =
                sameColour(back, base) ? mixColours(colour(m_selectionColour), back) : mixColours(base, back);
    }
    else if (!selected || m_plainUnfocusedSelection)
    {
        // In the disabled look the greyed and hot states change nothing.
        back = colour(m_disabledBackgroundColour);
        fore = colour(m_disabledTextColour);
    }
    else
    {
        back = colour(m_disabledSelectionColour);
        fore = colour(m_disabledSelectionTextColour);
    }
    // Either pointer may be null when the caller wants one colour. The alpha mixed above is
    // dropped here.
    if (background)
        *background = opaque(back);
    if (text)
        *text = opaque(fore);
}

} // namespace ulvo::gui::wx
