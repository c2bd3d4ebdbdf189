/*
 * Implements the common part of a scrolling grid: geometry, scrolling, headers, colours and
 * repainting, with plain default answers for what a concrete grid supplies. Two axes hold the
 * column and row sizes and translate between indexes and content pixels; subtracting
 * scrollPosition turns content pixels into those of the viewport, the child window that shows the
 * cells. A changed size goes into an axis first, then updateLayout repaints, syncs the column
 * header, refits the stretch column and renews the virtual size. A changed window size goes
 * through layout instead. Scrolling ends in onViewportScrolled, which moves the headers along and
 * tells listeners.
 */
#include "ulvo_gui_wx_abstractgrid.h"

#include "ulvo_gridaxisvariable.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_columnwidths.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_messagedelegateserver.h"
#include "ulvo_variant.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ulvo::gui::wx
{

// Takes ownership of both axes. Either may be null: columnAxis and rowAxis then build a default
// one on first use.
AbstractGrid::AbstractGrid(wxWindow* parent, GridAxis* columnAxis, GridAxis* rowAxis, long style)
    : m_columnAxis(columnAxis), m_rowAxis(rowAxis)
{
    ScrolledWindow::Create(parent, style | wxWANTS_CHARS, wxS("panel"));
    // The reference keeps the renderer alive, while m_renderer is the pointer the drawing code
    // uses. It has to be set before the row height can be asked for below.
    m_rendererReference = new DefaultGridCellRenderer;
    m_renderer = m_rendererReference.get();
    createColours();

    SetMinSize(wxSize(128, 16));
    SetScrollRate(16, 16);
    // This runs the class's own SetFont while there is no viewport yet, so the viewport gets the
    // font separately once it exists.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    m_viewport = new GridViewport(this, wxBORDER_NONE | (style & wxWANTS_CHARS));
    m_viewport->SetBackgroundColour(toWxColour(m_backgroundColour.colour()));
    m_viewport->SetFont(GetFont());
    // The scrolled window moves the viewport's content rather than its own, so the headers beside
    // the viewport stay in place.
    SetTargetWindow(m_viewport);
    m_viewport->SetSize(GetClientSize());

    observeColours(true);
    if (App* app = App::current())
        app->focusChanged.connect(this,
                                  [this](wxWindow* lost, wxWindow* gained) { onFocusChanged(lost, gained); });

    // Sets the first row height and scroll unit. It ends in updateLayout, which uses the viewport
    // without testing it, so it cannot move above the viewport's creation.
    applyRendererRowHeight();
    m_autoScroller.setScrollFunction(this, &AbstractGrid::autoScrollStep);
    bindEvents();
    setBackground(m_backgroundColour);
}

AbstractGrid::~AbstractGrid()
{
    // wx expects a window to give up the mouse capture before it is destroyed.
    if (m_viewport && m_viewport->HasCapture())
        m_viewport->ReleaseMouse();
    if (App* app = App::current())
        app->focusChanged.disconnectReceiver(this);
    m_autoScroller.stop();
    deleteHeader(m_columnHeader);
    deleteHeader(m_rowHeader);
    observeColours(false);
}

void AbstractGrid::bindEvents()
{
    Bind(wxEVT_SYS_COLOUR_CHANGED, &AbstractGrid::onSysColourChanged, this);
    Bind(wxEVT_PAINT, &AbstractGrid::onPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &AbstractGrid::onClose, this);
    Bind(wxEVT_CONTEXT_MENU, &AbstractGrid::onContextMenu, this);
    Bind(wxEVT_SIZE, &AbstractGrid::onSize, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
          wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &AbstractGrid::onScrollWin, this);
    Bind(wxEVT_KEY_DOWN, &AbstractGrid::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &AbstractGrid::onKeyUp, this);
    // Bound on the viewport, not the grid, because the keyboard focus may rest on that child.
    m_viewport->Bind(wxEVT_NAVIGATION_KEY, &AbstractGrid::onViewportNavigationKey, this);
}

void AbstractGrid::createColours()
{
    // A tint lives while something follows it.
    const auto tint = [](const SmartColour& a, const SmartColour& b, float t)
    { return SmartColour(new ColourSourceTint(a, b, t)); };
    // The plain system colours come first, since the tints below are mixed from these members.
    m_backgroundColour = SmartColour(wxSYS_COLOUR_WINDOW);
    m_textColour = SmartColour(wxSYS_COLOUR_WINDOWTEXT);
    m_selectionColour = SmartColour(wxSYS_COLOUR_HIGHLIGHT);
    m_selectionTextColour = SmartColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_disabledBackgroundColour = SmartColour(wxSYS_COLOUR_BTNFACE);
    m_disabledTextColour = SmartColour(wxSYS_COLOUR_GRAYTEXT);
    m_lineColour = tint(m_backgroundColour, m_textColour, 0.1f);
    m_alternateRowColour = tint(m_backgroundColour, m_selectionColour, 0.05f);
    m_disabledSelectionColour = tint(m_disabledBackgroundColour, m_selectionColour, 0.05f);
    m_disabledSelectionTextColour = tint(m_disabledTextColour, m_selectionTextColour, 0.05f);
}

// One list serves both directions, so a colour added here for observing is also released by the
// destructor's call. A new colour member that should trigger repaints belongs in it.
void AbstractGrid::observeColours(bool observe)
{
    for (SmartColour* colour :
         {&m_lineColour, &m_alternateRowColour, &m_backgroundColour, &m_textColour, &m_selectionColour,
          &m_selectionTextColour, &m_disabledBackgroundColour, &m_disabledTextColour,
          &m_disabledSelectionColour, &m_disabledSelectionTextColour})
    {
        if (observe)
            colour->addObserver(this);
        else
            colour->removeObserver(this);
    }
}

void AbstractGrid::deleteHeader(GuardedPtr<GridHeader>& header)
{
    // The grid's own reference, taken when the header was set.
    if (GridHeader* alive = header.get())
    {
        // The member is cleared before the reference is given up: that may end the header, and
        // code running meanwhile should find no header here.
        header.reset();
        alive->releaseStrong();
    }
}

// Geometry

GridAxis* AbstractGrid::columnAxis()
{
    // Built on first use, so that a grid constructed without an axis still has one for each
    // caller.
    if (!m_columnAxis)
        m_columnAxis = std::make_unique<GridAxisVariable>();
    return m_columnAxis.get();
}

GridAxis* AbstractGrid::rowAxis()
{
    if (!m_rowAxis)
    {
        auto axis = std::make_unique<GridAxisFixed>();
        axis->setMinimumSize(10.0f);
        axis->setSize(16.0f);
        m_rowAxis = std::move(axis);
    }
    return m_rowAxis.get();
}

const GridAxis* AbstractGrid::columnAxis() const
{
    // Casting const away lets the const version share the creation on first use; what changes is a
    // cache, not the grid's content.
    return const_cast<AbstractGrid*>(this)->columnAxis();
}

const GridAxis* AbstractGrid::rowAxis() const
{
    return const_cast<AbstractGrid*>(this)->rowAxis();
}

void AbstractGrid::setVariableAxis(GridAxis* axis)
{
    // The grid owns the axis, so resetting to the pointer it already holds would delete the axis
    // and keep a dangling pointer. Null drops the current axis, and the next columnAxis call
    // builds a fresh one.
    if (axis != m_columnAxis.get())
        m_columnAxis.reset(axis);
    fitAxes();
}

void AbstractGrid::setFixedAxisSize(float height)
{
    int unitX = 0;
    int unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    // The vertical scroll unit becomes the whole-pixel row height, so one scroll line is about one
    // row: 18.6 gives 18. The lower bound of 1 matters because a unit of 0 would switch vertical
    // scrolling off. The horizontal unit is kept.
    SetScrollRate(unitX, std::max(1, static_cast<int>(height)));
    rowAxis()->setDefaultSize(height);
    repositionEditor();
    updateLayout();
}

// Sets one width, raised to the axis minimum, and tells header, listeners and layout only if it
// really changed. With a minimum and current width of 20, a request for 5 becomes 20: nothing is
// resized, but the request was clamped, so the header is still synced. That brings back a header
// which already shows the narrower width.
void AbstractGrid::setColWidth(int column, float width)
{
    GridAxis* axis = columnAxis();
    const float minimum = std::max(0.0f, axis->minimumSize());
    bool clamped = false;
    if (width < minimum)
    {
        width = minimum;
        clamped = true;
    }
    // Read before the axis is changed; the comparison below uses it to ignore differences too
    // small to see.
    const float previous = axis->itemSize(column);
    const bool changed = axis->setItemSize(column, width);
    if (changed && std::fabs(width - previous) > 1e-4f)
    {
        onColumnResize(column);
        updateLayout();
    }
    else if (!clamped)
        return;
    postColumnHeaderSync();
}

// Syncs the header later, from the message queue, and not in the middle of the current resize. The
// guarded pointer matters because the grid may be destroyed before the message is delivered.
void AbstractGrid::postColumnHeaderSync()
{
    const GuardedPtr<AbstractGrid> self(this);
    MessageDelegateServer::instance().post(new MessageDelegate0(
        [self]
        {
            if (AbstractGrid* grid = self.get())
                grid->syncColumnHeader();
        }));
}

// Deferred in the same way as the header sync, with the same guard against a grid that has gone.
void AbstractGrid::postHeaderLayout()
{
    const GuardedPtr<AbstractGrid> self(this);
    MessageDelegateServer::instance().post(new MessageDelegate0(
        [self]
        {
            if (AbstractGrid* grid = self.get())
                grid->layoutHeaders();
        }));
}

void AbstractGrid::resizeColumn(int column, float width)
{
    const GridAxis* axis = columnAxis();
    const float minimum = std::max(0.0f, axis->minimumSize());
    width = std::max(minimum, width);
    const float previous = axis->itemSize(column);
    // A stretch column's width is whatever the others leave, so a width set on it would be
    // overwritten at once. The last column takes up the difference instead: with the last at 100,
    // widening the stretch column from 80 to 95 sets the last to 85, and refitting then gives the
    // 15 pixels to the stretch column.
    if (isStretchColumn(column))
    {
        const int last = lastColumn();
        // The last column has no neighbour after it that could absorb the change, so the request
        // is dropped.
        if (column == last)
            return;
        const float absorbed = axis->itemSize(last) - float(int(width) - int(previous));
        if (absorbed <= 0.0f)
            return;
        column = last;
        width = std::max(minimum, absorbed);
    }
    setColWidth(column, width);
}

void AbstractGrid::setRowHeight(int row, float height)
{
    // Rows are bounded by zero here and not by the axis minimum, unlike columns in setColWidth.
    height = std::max(0.0f, height);
    if (height == rowAxis()->itemSize(row))
        return;
    rowAxis()->setItemSize(row, height);
    onRowResize(row);
    updateLayout();
}

void AbstractGrid::setGridLineWidth(int width)
{
    columnAxis()->setLineWidth(width);
    rowAxis()->setLineWidth(width);
    repositionEditor();
    updateLayout();
}

void AbstractGrid::setColumnMinimumWidth(float width)
{
    columnAxis()->setMinimumSize(width);
    repositionEditor();
    updateLayout();
}

void AbstractGrid::setDefaultColumnWidth(float width)
{
    columnAxis()->setDefaultSize(width);
    repositionEditor();
    updateLayout();
}

int AbstractGrid::columnCount() const
{
    return columnAxis()->count();
}

int AbstractGrid::rowCount() const
{
    return rowAxis()->count();
}

// Renderers

void AbstractGrid::setCellRenderer(RCPtr<IGridCellRenderer> renderer)
{
    // Null selects the default renderer, so that m_renderer can be used without a test.
    if (!renderer)
        renderer = new DefaultGridCellRenderer;
    if (renderer.get() != m_rendererReference.get())
        m_rendererReference = renderer;
    m_renderer = m_rendererReference.get();
    applyRendererRowHeight();
    refreshAll();
}

// The grid only borrows a renderer passed this way, so the caller must keep it alive as long as it
// is set. Passing the renderer already in use changes nothing about who owns it; null goes back to
// a default one owned by the grid.
void AbstractGrid::setCellRenderer(IGridCellRenderer* renderer)
{
    if (!renderer)
    {
        m_rendererReference = new DefaultGridCellRenderer;
        m_renderer = m_rendererReference.get();
    }
    else if (renderer != m_renderer)
    {
        // The new pointer is stored before the old reference is dropped, so m_renderer does not
        // point at a released renderer in between.
        m_renderer = renderer;
        m_rendererReference = nullptr;
    }
    applyRendererRowHeight();
    refreshAll();
}

void AbstractGrid::applyRendererRowHeight()
{
    setFixedAxisSize(float(m_renderer->rowHeight(*this)));
}

bool AbstractGrid::isOnCheckBox(const ModelIndex& cell, wxPoint point)
{
    // The rectangle is in content pixels, so the point must be too, with the scroll position
    // already added.
    const wxRect rect = cellRect(cell.row(), cell.column() & INT_MAX);
    return m_renderer->checkBoxRect(rect, 1, *this).Contains(point);
}

// Rectangles and hit tests

wxRect AbstractGrid::spanCellRect(int row, int column) const
{
    // The spans are read before the indexes are raised to zero, because a negative index stands
    // for the whole axis: column -1 has a span of columnCount and then starts at column 0. The
    // closing grid line is not part of the cell: with positions 51 and 102 and a line of 1, the
    // width is 102 - 1 - 51 = 50.
    const int columns = columnSpan(row, column);
    const int rows = rowSpan(row, column);
    column = std::max(column, 0);
    row = std::max(row, 0);
    const GridAxis* horizontal = columnAxis();
    const GridAxis* vertical = rowAxis();
    const int x = horizontal->itemPosition(column);
    const int y = vertical->itemPosition(row);
    return wxRect(x, y, horizontal->itemPosition(column + columns) - horizontal->lineWidth() - x,
                  vertical->itemPosition(row + rows) - vertical->lineWidth() - y);
}

wxRect AbstractGrid::viewCellRect(int row, int column) const
{
    // Content pixels become viewport pixels by taking off the scroll position; cellAtPoint goes
    // the other way.
    wxRect rect = cellRect(row, column);
    rect.Offset(-scrollPosition());
    return rect;
}

wxRect AbstractGrid::rowRect(int row) const
{
    // Here a negative row gives an empty rectangle, not the whole axis as in spanCellRect.
    if (row < 0)
        return wxRect();
    const GridAxis* vertical = rowAxis();
    const int span = rowSpan(row, 0);
    const int y = vertical->itemPosition(row);
    return wxRect(0, y, columnAxis()->totalSize(),
                  vertical->itemPosition(row + span) - span * vertical->lineWidth() - y);
}

wxRect AbstractGrid::visibleCellRect(int row, int column) const
{
    return viewCellRect(row, column).Intersect(wxRect(GetClientSize()));
}

bool AbstractGrid::isCellVisible(int row, int column) const
{
    // A cell counts as visible as soon as one pixel of it shows.
    const wxRect rect = visibleCellRect(row, column);
    return rect.width > 0 && rect.height > 0;
}

// Finds the cell that owns a point in content pixels. Cells covered by a neighbour's span report a
// span of 0, so the search steps back to the first one with a span: if column 2 spans three
// columns, a hit on column 4 passes 3 and ends at 2. It may end at -1 when there is no such cell.
// Either result pointer may be null.
void AbstractGrid::spanOrigin(int x, int y, int* row, int* column) const
{
    int c = columnAxis()->indexAt(x);
    int r = rowAxis()->indexAt(y);
    if (column)
    {
        while (c >= 0 && columnSpan(r, c) == 0)
            --c;
        *column = c;
    }
    if (row)
    {
        while (r >= 0 && rowSpan(r, c) == 0)
            --r;
        *row = r;
    }
}

void AbstractGrid::cellAtPoint(wxPoint viewportPoint, int* row, int* column) const
{
    const wxPoint content = viewportPoint + scrollPosition();
    spanOrigin(content.x, content.y, row, column);
}

void AbstractGrid::visibleRows(int* first, int* last) const
{
    const wxPoint start = scrollPosition();
    const wxSize client = GetClientSize();
    int top = 0;
    int bottom = 0;
    spanOrigin(start.x, start.y, &top, nullptr);
    spanOrigin(start.x + client.x, start.y + client.y, &bottom, nullptr);
    // The view can reach below the last row, so the index is held to existing rows. Without rows,
    // last comes out negative.
    if (bottom >= rowCount())
        bottom = rowCount() - 1;
    if (first)
        *first = top;
    if (last)
        *last = bottom;
}

// Scrolling

wxPoint AbstractGrid::scrollPosition() const
{
    int unitX = 0;
    int unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    // The view start counts scroll units, not pixels: a start of 5 with a unit of 16 means 80
    // pixels.
    const wxPoint start = GetViewStart();
    return wxPoint(start.x * unitX, start.y * unitY);
}

void AbstractGrid::scrollToPosition(wxPoint pixels)
{
    int unitX = 0;
    int unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    // Rounds down to a whole scroll unit, so the position reached can lie before the one asked
    // for: 50 pixels with a unit of 16 gives unit 3, which is 48. An axis with unit 0 does not
    // scroll and gets 0.
    Scroll(unitX ? pixels.x / unitX : 0, unitY ? pixels.y / unitY : 0);
    refreshAll();
    Refresh();
}

void AbstractGrid::ensureCellVisible(int row, int column)
{
    const wxRect cell = cellRect(row, column);
    const wxSize view = m_viewport->GetClientSize();
    // A cell larger than the view is treated as being as large as the view, since it cannot be
    // shown whole.
    const int width = std::min(cell.width, view.x);
    const int height = std::min(cell.height, view.y);
    const wxPoint start = scrollPosition();
    int unitX = 0;
    int unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    const auto target = [](int origin, int extent, int line, int scroll, int visible, int unit)
    {
        if (unit <= 0)
            return -1;
        int units = scroll / unit;
        if (origin + extent - 1 > scroll + visible)
            units = int(std::ceil(double(origin + extent + line - visible) / unit));
        if (origin < scroll)
            units = int(std::floor(double(origin) / unit));
        return units;
    };
    const int x = target(cell.x, width, columnAxis()->lineWidth(), start.x, view.x, unitX);
    const int y = target(cell.y, height, rowAxis()->lineWidth(), start.y, view.y, unitY);
    const wxPoint current = GetViewStart();
    // A -1 means that a direction has no scroll unit, and Scroll leaves it alone. With nothing to
    // move, the grid is not repainted.
    if ((x < 0 || x == current.x) && (y < 0 || y == current.y))
        return;
    Scroll(x, y);
    refreshAll();
    Refresh();
}

void AbstractGrid::updateVirtualSize()
{
    // The size is set on the viewport because that is the scroll target; the scroll bars are
    // worked out from it afterwards.
    m_viewport->SetVirtualSize(columnAxis()->totalSize(), rowAxis()->totalSize());
    AdjustScrollbars();
}

void AbstractGrid::disableScrollBars()
{
    m_noScrollBars = true;
    setUseOwnScrollBars(false);
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
}

bool AbstractGrid::ScrollLines(int lines)
{
    const wxPoint start = GetViewStart();
    // The -1 keeps the horizontal position. Comparing the start afterwards tells the caller
    // whether the view moved, which it does not at either end.
    Scroll(-1, std::max(0, start.y + lines));
    return GetViewStart() != start;
}

bool AbstractGrid::ScrollPages(int pages)
{
    const wxPoint start = GetViewStart();
    Scroll(-1, std::max(0, start.y + pages * std::max(1, GetScrollPageSize(wxVERTICAL))));
    return GetViewStart() != start;
}

void AbstractGrid::DoScroll(int x, int y)
{
    // Scrolls by code pass through here, so they are reported in the same way as those by the
    // user.
    ScrolledWindow::DoScroll(x, y);
    onViewportScrolled();
}

void AbstractGrid::onViewportScrolled()
{
    const wxPoint position = scrollPosition();
    // One move can be reported more than once, by DoScroll and by the viewport; a position already
    // announced is dropped. It is stored before the signal goes out, so a listener that causes
    // another report of the same position does not loop.
    if (position == m_lastEmittedScroll)
        return;
    m_lastEmittedScroll = position;
    layoutHeaders();
    scrolled(position.x, position.y);
}

wxSize AbstractGrid::GetSizeAvailableForScrollTarget(const wxSize& size)
{
    // The headers take their space from the same client area. Without taking it off, the scroll
    // bars would be worked out for a viewport larger than the real one.
    const wxSize columnHeader = m_columnHeader ? m_columnHeader->headerSize() : wxSize();
    const wxSize rowHeader = m_rowHeader ? m_rowHeader->headerSize() : wxSize();
    return wxSize(std::max(0, size.x - rowHeader.x), std::max(0, size.y - columnHeader.y));
}

void AbstractGrid::onScrollWin(wxScrollWinEvent& event)
{
    // The scroll helper scrolls after this handler; the viewport reports the move.
    event.Skip();
}

// Layout

wxRect AbstractGrid::viewportRect() const
{
    const wxSize client = GetClientSize();
    const int left = m_rowHeader ? m_rowHeader->headerSize().x : 0;
    const int top = m_columnHeader ? m_columnHeader->headerSize().y : 0;
    // Headers larger than the window leave a size of 0; a negative one could be read by wx as a
    // request for a default.
    return wxRect(left, top, std::max(0, client.x - left), std::max(0, client.y - top));
}

// The order counts: the stretch column is measured against the viewport's new size, the axes
// follow the fitted columns, and the headers and the editor are placed once the sizes have
// settled.
void AbstractGrid::layout()
{
    layoutViewport();
    fitStretchColumn(m_stretchColumn);
    fitAxes();
    layoutHeaders();
    repositionEditor();
}

void AbstractGrid::layoutViewport()
{
    m_viewport->SetSize(viewportRect());
}

void AbstractGrid::fitAxes()
{
    // The totals are taken before the axes learn the new space, because an axis may change its
    // sizes in response. If they differ afterwards, the cells have moved, and cells, headers and
    // editor must follow; otherwise only the virtual size is renewed.
    const int totalWidth = columnAxis()->totalSize();
    const int totalHeight = rowAxis()->totalSize();
    const wxRect available = viewportRect();
    columnAxis()->setAvailableLength(available.width);
    rowAxis()->setAvailableLength(available.height);
    updateVirtualSize();
    if (totalWidth != columnAxis()->totalSize() || totalHeight != rowAxis()->totalSize())
    {
        refreshAll();
        syncColumnHeader();
        syncRowHeader();
        repositionEditor();
    }
}

void AbstractGrid::onSize(wxSizeEvent& event)
{
    // Freezing hides the steps in between. The decision is stored so that Thaw matches Freeze even
    // if the state changes during layout.
    const bool freeze = !IsBeingDeleted();
    if (freeze)
        Freeze();
    event.Skip();
    layout();
    AdjustScrollbars();
    if (freeze)
        Thaw();
}

// Places each header along its edge of the viewport, sharing its offset and length so that header
// items line up with the cells, and passes on the scroll position in pixels. A missing header has
// size 0, which also shrinks the corner window in that direction.
void AbstractGrid::layoutHeaders()
{
    const wxRect view = viewportRect();
    const wxPoint scroll = scrollPosition();
    const int columnHeaderHeight = m_columnHeader ? m_columnHeader->headerSize().y : 0;
    const int rowHeaderWidth = m_rowHeader ? m_rowHeader->headerSize().x : 0;
    if (GridHeader* header = m_columnHeader.get())
    {
        header->setHeaderRect(wxRect(view.x, 0, view.width, columnHeaderHeight));
        m_viewport->SetSize(view);
        header->setScrollOffset(scroll.x);
    }
    if (GridHeader* header = m_rowHeader.get())
    {
        header->setHeaderRect(wxRect(0, view.y, rowHeaderWidth, view.height));
        m_viewport->SetSize(view);
        header->setScrollOffset(scroll.y);
    }
    if (m_corner)
        m_corner->SetSize(0, 0, rowHeaderWidth, columnHeaderHeight);
}

void AbstractGrid::setCornerWindow(wxWindow* corner)
{
    // The grid owns the corner window: a replaced one is destroyed, while setting the same one
    // again keeps it. Null just removes it.
    if (m_corner && m_corner != corner)
        m_corner->Destroy();
    m_corner = corner;
    if (m_corner)
        m_corner->Reparent(this);
    layoutHeaders();
}

void AbstractGrid::setColumnHeader(GuardedPtr<GridHeader> header)
{
    // The new reference is taken before the old one is released. If the same header is set again,
    // the other order could drop its last reference and destroy it.
    if (GridHeader* alive = header.get())
        alive->addStrong();
    deleteHeader(m_columnHeader);
    m_columnHeader = header;
    syncColumnHeader();
    layoutHeaders();
    // From now on the header follows widths announced by onColumnResize; syncColumnHeader above
    // has brought it the sizes that were set before.
    if (GridHeader* alive = m_columnHeader.get())
        columnResized.connect(alive,
                              [alive](int index, int size) { alive->setItemSize(index, float(size)); });
    updateLayout();
}

void AbstractGrid::setRowHeader(GuardedPtr<GridHeader> header)
{
    // Taken before the release for the same reason as in setColumnHeader.
    if (GridHeader* alive = header.get())
        alive->addStrong();
    deleteHeader(m_rowHeader);
    m_rowHeader = header;
    syncRowHeader();
    layoutHeaders();
    if (GridHeader* alive = m_rowHeader.get())
        rowResized.connect(alive, [alive](int index, int size) { alive->setItemSize(index, float(size)); });
    updateLayout();
}

namespace
{

void syncHeaderWithAxis(GridHeader* header, const GridAxis& axis)
{
    if (!header)
        return;
    // A uniform axis has one size for all items, so the header gets that instead of a loop over
    // what may be very many rows.
    if (axis.isUniform())
    {
        header->setUniformItemSize(axis.size());
        return;
    }
    // Header and axis may disagree on the number of items for a while; with 5 columns and 3 header
    // items, only 0 to 2 are set.
    const int count = std::min(axis.count(), header->itemCount());
    for (int i = 0; i < count; ++i)
        header->setItemSize(i, axis.itemSize(i));
}

} // namespace

void AbstractGrid::syncColumnHeader()
{
    syncHeaderWithAxis(m_columnHeader.get(), *columnAxis());
}

void AbstractGrid::syncRowHeader()
{
    syncHeaderWithAxis(m_rowHeader.get(), *rowAxis());
}

// Alignment and stretching

int AbstractGrid::colAlignment(int column) const
{
    // An entry of -1 means that the column has no alignment of its own, as do columns past the end
    // of the list.
    if (column >= 0 && column < int(m_columnAlignments.size()) && m_columnAlignments[column] != -1)
        return m_columnAlignments[column];
    return m_defaultAlignment;
}

void AbstractGrid::setColAlignment(int alignment, int column)
{
    if (column < 0)
        return;
    if (column >= int(m_columnAlignments.size()))
        m_columnAlignments.resize(column + 1, -1);
    m_columnAlignments[column] = alignment;
    if (GridHeader* header = m_columnHeader.get())
        header->setItemAlignment(column, alignment);
    refreshAll();
}

void AbstractGrid::setDefaultAlignment(int alignment)
{
    m_defaultAlignment = alignment;
    refreshAll();
}

void AbstractGrid::centreTextVertically()
{
    m_verticalAlignment = 1;
    refreshAll();
}

// Takes a column index, -1 for no stretching, or -2 for whichever column is last at the time,
// which keeps working when the column count changes.
void AbstractGrid::setStretchColumn(int column)
{
    m_stretchColumn = column;
    fitStretchColumn(column);
}

void AbstractGrid::stretchLastColumn()
{
    setStretchColumn(-2);
}

bool AbstractGrid::isStretchColumn(int column) const
{
    if (m_stretchColumn == -1)
        return false;
    if (m_stretchColumn == -2)
        return column == lastColumn();
    return column == m_stretchColumn;
}

// Gives one column the width the others leave. With a viewport of 300, a line of 1 and other
// columns of 100 and 80, the sum is 101 + 81 = 182 and the width 300 - 1 - 182 = 117. If the
// others fill the viewport, 5 pixels remain, or more if the axis minimum is higher.
void AbstractGrid::fitStretchColumn(int column)
{
    if (m_stretchColumn == -2)
        column = lastColumn();
    if (column < 0 || column > lastColumn() || m_fittingStretch)
        return;
    // setColWidth below leads through updateLayout back to this method; the flag ends that second
    // call.
    m_fittingStretch = true;
    const GridAxis* axis = columnAxis();
    const int line = axis->lineWidth();
    int sum = 0;
    for (int i = 0; i < columnCount(); ++i)
    {
        if (i != column)
            sum = int(axis->itemSize(i) + float(line) + float(sum));
    }
    const int width = std::max(5, m_viewport->GetSize().x - line - sum);
    setColWidth(column, float(width));
    m_fittingStretch = false;
    layoutHeaders();
    updateVirtualSize();
}

// Colours

void AbstractGrid::setLineColour(const SmartColour& colour)
{
    if (&colour != &m_lineColour)
        m_lineColour = colour;
    updateLayout();
}

void AbstractGrid::setSelectionColour(const SmartColour& colour)
{
    if (&colour != &m_selectionColour)
        m_selectionColour = colour;
    refreshAll();
}

void AbstractGrid::setSelectionTextColour(const SmartColour& colour)
{
    if (&colour != &m_selectionTextColour)
        m_selectionTextColour = colour;
    refreshAll();
}

void AbstractGrid::setTextColour(const SmartColour& colour)
{
    if (&colour != &m_textColour)
        m_textColour = colour;
    refreshAll();
}

void AbstractGrid::setAlternateRows(bool on)
{
    if (m_alternateRows == on)
        return;
    m_alternateRows = on;
    refreshAll();
}

void AbstractGrid::setAlternateRowColour(const SmartColour& colour)
{
    if (&colour != &m_alternateRowColour)
        m_alternateRowColour = colour;
    if (m_alternateRows)
        Update();
}

void AbstractGrid::setBackground(const SmartColour& colour)
{
    const wxColour value = toWxColour(colour.colour());
    // The base class is named on purpose: the grid's own SetBackgroundColour calls this method,
    // and the two would call each other without end.
    ScrolledWindow::SetBackgroundColour(value);
    m_viewport->SetBackgroundColour(value);
    // Callers may pass the member itself, as the constructor does; it is then already in place and
    // only the windows need the value.
    if (&colour != &m_backgroundColour)
        m_backgroundColour = colour;
    refreshAll();
}

wxColour AbstractGrid::backgroundInEffect() const
{
    // A disabled grid keeps its normal colours after ignoreEnabledState has cleared
    // m_disabledLook.
    const bool disabled = m_disabledLook && !IsEnabled();
    return toWxColour((disabled ? m_disabledBackgroundColour : m_backgroundColour).colour());
}

wxColour AbstractGrid::textColourInEffect() const
{
    const bool disabled = m_disabledLook && !IsEnabled();
    return toWxColour((disabled ? m_disabledTextColour : m_textColour).colour());
}

void AbstractGrid::onColourChanged(IColourSource*)
{
    // Called by the colours registered in observeColours, so a change of one shows without a
    // setter being called.
    refreshAll();
}

void AbstractGrid::onSysColourChanged(wxSysColourChangedEvent&)
{
    refreshAll();
}

// Options

void AbstractGrid::enableToolTips()
{
    m_toolTips = true;
}

void AbstractGrid::enableEllipsis()
{
    m_ellipsize = true;
    refreshAll();
}

void AbstractGrid::followFontRowHeight()
{
    // From now on SetFont asks the renderer for the row height again; the call below does it for
    // the font already set.
    m_rowHeightFollowsFont = true;
    applyRendererRowHeight();
}

void AbstractGrid::ignoreEnabledState()
{
    m_disabledLook = false;
    refreshAll();
}

void AbstractGrid::clearPlainUnfocusedSelection()
{
    m_plainUnfocusedSelection = false;
}

// Column widths as a variant

Variant AbstractGrid::columnWidthsVariant() const
{
    // Stores the widths in column order under the key that setColumnWidthsVariant looks up, so the
    // result can be handed back to it as it is.
    VariantList widths;
    for (int i = 0; i < columnCount(); ++i)
        widths.emplace_back(columnAxis()->itemSize(i));
    VariantMap map;
    map[String(L"cols")] = Variant(std::move(widths));
    return Variant(std::move(map));
}

namespace
{

// Accepts numbers and numbers written as text. Other kinds give 0, which the caller then raises to
// a permitted width.
float columnWidthFromVariant(const Variant& value)
{
    switch (value.kind())
    {
    case Variant::Kind::Bool:
        return value.toBool() ? 1.0f : 0.0f;
    case Variant::Kind::Int32:
    case Variant::Kind::UInt32:
    case Variant::Kind::Int64:
    case Variant::Kind::UInt64:
    case Variant::Kind::Double:
    case Variant::Kind::Float:
        return float(value.toDouble());
    case Variant::Kind::String:
    case Variant::Kind::Utf8String:
        return float(value.toString().toDouble());
    default:
        return 0.0f;
    }
}

} // namespace

// False means that the value is not a map at all. A map without widths is accepted and changes
// nothing, and a list shorter than the columns leaves the remaining ones as they are.
bool AbstractGrid::setColumnWidthsVariant(const Variant& value)
{
    if (value.kind() != Variant::Kind::Map)
        return false;
    const VariantMap map = value.toMap();
    const auto found = map.find(String(L"cols"));
    if (found == map.end())
        return true;
    const VariantList widths = found->second.toList();
    // Saved widths come from settings files: NaN and huge values must not reach the axis.
    const float minimum = std::max(0.0f, columnAxis()->minimumSize());
    for (int i = 0; i < int(widths.size()); ++i)
        setColWidth(i, boundedColumnWidth(columnWidthFromVariant(widths[i]), minimum));
    return true;
}

// Virtual defaults

String AbstractGrid::cellText(int, int) const
{
    return String();
}

String AbstractGrid::cellToolTip(int row, int column) const
{
    return cellText(row, column);
}

int AbstractGrid::columnSpan(int, int column) const
{
    // A negative column stands for all columns together, which spanCellRect relies on. An override
    // that joins cells must return 0 for the covered ones, so that spanOrigin can find their
    // owner.
    return column < 0 ? columnCount() : 1;
}

int AbstractGrid::rowSpan(int row, int) const
{
    return row < 0 ? rowCount() : 1;
}

void AbstractGrid::setRowCount(int count)
{
    rowAxis()->setCount(count);
    updateLayout();
}

void AbstractGrid::setColumnCount(int count)
{
    columnAxis()->setCount(count);
    updateLayout();
}

wxRect AbstractGrid::cellRect(int row, int column) const
{
    return spanCellRect(row, column);
}

int AbstractGrid::cellState(int row, int column) const
{
    // With selection unit 1 the pointer makes the whole row hot, otherwise just the one cell.
    if (m_hotTracking && row == m_hoverRow && (m_selectionUnit == 1 || column == m_hoverColumn))
        return kCellHot;
    return 0;
}

Model* AbstractGrid::model() const
{
    return nullptr;
}

ModelIndex AbstractGrid::indexAtPoint(int x, int y) const
{
    int row = -1;
    int column = -1;
    spanOrigin(x, y, &row, &column);
    return cellIndex(row, column);
}

ModelIndex AbstractGrid::cellIndex(int row, int column) const
{
    // The mask clears the sign bit: column -1 becomes INT_MAX, the value that onCellEnter uses for
    // a whole row. Ordinary columns pass unchanged.
    return ModelIndex(row, column & INT_MAX);
}

ModelIndex AbstractGrid::rootCellIndex(int row, int column) const
{
    return cellIndex(row, column);
}

ModelIndex AbstractGrid::indexFromRoot(const ModelIndex& index) const
{
    // The two index spaces are the same by default. A subclass that maps between them has to
    // change both directions together.
    return index;
}

ModelIndex AbstractGrid::indexToRoot(const ModelIndex& index) const
{
    return index;
}

ModelSelection& AbstractGrid::selection()
{
    return m_selection;
}

ModelSelection& AbstractGrid::rootSelection()
{
    return m_rootSelection;
}

// Locks nest, and updateLayout does nothing until the count is back at 0. Unlocking does not make
// up for skipped calls, so the caller has to call updateLayout afterwards. A surplus unlock is
// ignored; the result is the number of locks left.
int AbstractGrid::lockUpdates(bool lock)
{
    if (lock)
        ++m_updateLockCount;
    else if (m_updateLockCount > 0)
        --m_updateLockCount;
    return m_updateLockCount;
}

void AbstractGrid::refreshAll()
{
    // Tells the next paint to redraw everything and not just the collected dirty cells. This works
    // under an update lock too, as the lock holds back layout but not painting.
    m_fullRepaint = true;
    Refresh(true);
    if (m_viewport)
        m_viewport->Refresh(false);
    refreshToolTip();
}

void AbstractGrid::updateLayout()
{
    if (m_updateLockCount > 0)
        return;
    refreshAll();
    syncColumnHeader();
    fitStretchColumn(m_stretchColumn);
    updateVirtualSize();
    Refresh();
}

void AbstractGrid::refreshCells(const ModelSelection& cells)
{
    // An empty selection stands for the whole grid, with layout; a filled one repaints just its
    // cells and leaves the geometry alone.
    if (cells.isEmpty())
    {
        refreshAll();
        updateLayout();
        return;
    }
    invalidateCells(cells);
    m_viewport->Refresh(false);
    refreshToolTip();
}

void AbstractGrid::refreshToolTip()
{
    if (!m_toolTips || !m_viewport || m_toolTipRow < 0 || m_toolTipColumn < 0)
        return;
    // Rows or columns may have been removed since the pointer came to rest, so a cell that no
    // longer exists gets an empty tip and its text is not asked for.
    const bool inside = m_toolTipRow < rowCount() && m_toolTipColumn < columnCount();
    const String tip = inside ? cellToolTip(m_toolTipRow, m_toolTipColumn) : String();
    // Unchanged text leaves the window's tip alone, which matters because each refresh comes
    // through here.
    if (tip == m_viewport->GetToolTipText())
        return;
    m_viewport->UnsetToolTip();
    m_viewport->SetToolTip(tip);
}

void AbstractGrid::invalidateCells(const ModelSelection& cells)
{
    for (const ModelIndex& index : cells)
        m_dirtyCells.add(index);
}

void AbstractGrid::setSelectionUnit(int unit)
{
    // The hook runs before the assignment, so an override still finds the old unit in the member
    // and gets the new one as its argument.
    selectionSettingsChanging(unit);
    m_selectionUnit = unit;
}

void AbstractGrid::setSelectionMode(int mode)
{
    selectionSettingsChanging(mode);
    m_selectionMode = mode;
}

void AbstractGrid::setEditFlags(int flags)
{
    m_editFlags = flags;
}

void AbstractGrid::setSelection(const ModelSelection&) {}

bool AbstractGrid::moveCurrent(int, int)
{
    return false;
}

void AbstractGrid::scrollToCurrent() {}

void AbstractGrid::scrollToIndex(const ModelIndex&) {}

bool AbstractGrid::deleteKeyPressed(wxKeyEvent&)
{
    return false;
}

void AbstractGrid::editCurrentCell(bool) {}

void AbstractGrid::selectionSettingsChanging(int) {}

bool AbstractGrid::isCellSelected(int, int) const
{
    return false;
}

bool AbstractGrid::tabMovesBetweenCells(wxKeyEvent&)
{
    return false;
}

void AbstractGrid::drawCell(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell)
{
    m_renderer->draw(info, dc, cell);
}

wxRect AbstractGrid::editorRect(GridCellRenderInfo& info, const wxRect& cell)
{
    return m_renderer->editorRect(info, cell);
}

wxWindow* AbstractGrid::createEditor(int, int)
{
    return nullptr;
}

void AbstractGrid::onCellDrag(GridCellEvent&) {}

void AbstractGrid::drawOverlay(wxDC&, const wxRect&) {}

// Runs after the axis has taken the new width. Listeners and the header learn it first; then the
// stretch column is refitted to the space left. If the stretch column itself changed, refitting it
// would be circular, so only the virtual size is renewed. The header layout is repeated later,
// once the current event is over.
void AbstractGrid::onColumnResize(int column)
{
    columnResized(column, int(columnAxis()->itemSize(column)));
    layoutHeaders();
    if (isStretchColumn(column))
        updateVirtualSize();
    else
        fitStretchColumn(m_stretchColumn);
    repositionEditor();
    postHeaderLayout();
}

void AbstractGrid::onRowResize(int row)
{
    rowResized(row, int(rowAxis()->itemSize(row)));
    layoutHeaders();
    repositionEditor();
}

void AbstractGrid::onCellEnter(GridCellEvent& event)
{
    if (!m_hotTracking)
        return;
    ModelSelection cells;
    // INT_MAX as the column marks the entire row, since with selection unit 1 all its cells change
    // their look together.
    cells.add(m_selectionUnit == 1 ? ModelIndex(event.row, INT_MAX) : ModelIndex(event.row, event.column));
    invalidateCells(cells);
    m_viewport->Refresh(false);
}

void AbstractGrid::onCellLeave(GridCellEvent& event)
{
    // The cell left behind needs the same repaint, to lose its hot look.
    onCellEnter(event);
}

void AbstractGrid::onPaint(wxPaintEvent&)
{
    // The cells are drawn in the viewport, but a paint handler must still create its DC: without
    // it, the area would stay invalid on some platforms and paint events would keep coming.
    wxPaintDC dc(this);
}

// Toolkit overrides

bool AbstractGrid::Enable(bool enable)
{
    const bool changed = ScrolledWindow::Enable(enable);
    if (changed)
        refreshAll();
    return changed;
}

void AbstractGrid::DoEnable(bool enable)
{
    ScrolledWindow::DoEnable(enable);
    // The colours in effect depend on the enabled state, so the cells must be drawn again.
    refreshAll();
}

bool AbstractGrid::HasFocus() const
{
    const wxWindow* focus = FindFocus();
    // Focus on the viewport counts as focus on the grid, since the two look like one control to
    // the user.
    return focus && (focus == this || focus == m_viewport);
}

void AbstractGrid::Update()
{
    ScrolledWindow::Update();
}

bool AbstractGrid::SetBackgroundColour(const wxColour& colour)
{
    setBackground(SmartColour(colour));
    return true;
}

bool AbstractGrid::SetForegroundColour(const wxColour& colour)
{
    m_textColour = SmartColour(colour);
    refreshAll();
    return ScrolledWindow::SetForegroundColour(colour);
}

bool AbstractGrid::SetFont(const wxFont& font)
{
    const bool changed = ScrolledWindow::SetFont(font);
    // The viewport has a font of its own, and this method is first called before the viewport
    // exists.
    if (m_viewport)
        m_viewport->SetFont(font);
    if (m_rowHeightFollowsFont && m_renderer)
        applyRendererRowHeight();
    return changed;
}

wxSize AbstractGrid::DoGetBestSize() const
{
    const int rowHeaderWidth =
        m_rowHeader && m_rowHeader->window() ? m_rowHeader->window()->GetBestSize().x : 0;
    const int columnHeaderHeight =
        m_columnHeader && m_columnHeader->window() ? m_columnHeader->window()->GetBestSize().y : 0;
    // The size at which all cells and headers show without scrolling.
    return wxSize(columnAxis()->totalSize() + rowHeaderWidth, rowAxis()->totalSize() + columnHeaderHeight);
}

wxSize AbstractGrid::GetWindowBorderSize() const
{
    return ScrolledWindow::GetWindowBorderSize();
}

} // namespace ulvo::gui::wx
