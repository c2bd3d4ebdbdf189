/*
 * Draws a bar of lap and track segment cells on a time or distance axis and turns mouse input on
 * it into signals or changes to the log context. Setters and context events either mark the cell
 * layout stale through updateTicks or just invalidate the cached image through refreshImage; paint
 * and the cell accessors then lay the cells out on demand. The pointer handlers record the hovered
 * cell and the view box edge under the mouse, which paint, the click handlers and the drag
 * callbacks read later. The edge test uses the box stored by the last paint.
 */
#include "ruler_segmentstrip.h"

#include "log_logcontext.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_stringarg.h"

#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <algorithm>

namespace ryn
{

namespace
{

// Shifts each channel towards the target by the same fraction. Alpha is not carried over, so the
// result is opaque.
wxColour stripTowards(const wxColour& c, const wxColour& target, double fraction)
{
    return wxColour(moveTowards(c.Red(), target.Red(), fraction),
                    moveTowards(c.Green(), target.Green(), fraction),
                    moveTowards(c.Blue(), target.Blue(), fraction));
}

std::array<std::uint8_t, 3> stripRgb(const wxColour& c)
{
    return {c.Red(), c.Green(), c.Blue()};
}

// Parses a preference into `colour`; false where no theme provides it.
bool stripPreference(const wchar_t* name, ulvo::gui::wx::SmartColour& colour)
{
    return ulvo::gui::wx::SmartColour::parse(ulvo::String(name), colour);
}

} // namespace

SegmentStrip::SegmentStrip(wxWindow* parent, unsigned options) : RulerBase(parent), m_options(options)
{
    Bind(wxEVT_MOTION, &SegmentStrip::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &SegmentStrip::onLeave, this);
    Bind(wxEVT_LEFT_DOWN, &SegmentStrip::onLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &SegmentStrip::onDoubleClick, this);
    Bind(wxEVT_CONTEXT_MENU, &SegmentStrip::onContextMenu, this);
    // The order fixes the indices used while painting: 0 left corner, 1 right corner, 2 cursor, 3
    // highlight. Each call also fills the colour member it is given, so a false entry means that
    // member must not be used.
    m_themed = {stripPreference(L"Preferences/TrackLeftCorner", m_leftCornerColour),
                stripPreference(L"Preferences/TrackRightCorner", m_rightCornerColour),
                stripPreference(L"Preferences/GraphCursor", m_cursorColour),
                stripPreference(L"Preferences/GraphLaneHighlight", m_highlightColour)};
    updateMinSize();
}

// `found` is the matching m_themed entry; without it the colour member holds no parsed preference
// and the caller's fallback is taken instead.
wxColour SegmentStrip::preference(const ulvo::gui::wx::SmartColour& colour, bool found,
                                  const wxColour& fallback) const
{
    if (!found)
        return fallback;
    const ulvo::gui::wx::Colour& c = colour.colour();
    return wxColour(c.red, c.green, c.blue);
}

// Marks the layout stale without computing it, so several changes in a row cost one rebuild.
// Anything that alters cell positions, names or rows must come through here rather than through
// refreshImage.
void SegmentStrip::updateTicks()
{
    m_rebuildNeeded = true;
    refreshImage();
}

// Enough for changes that leave the cells where they are, such as cursor, selection, view box or
// hover.
void SegmentStrip::refreshImage()
{
    m_canvas.invalidate();
}

void SegmentStrip::setLogContext(LogContext* context)
{
    // Passing the current context again neither removes nor adds the handler, so the strip is
    // registered once per context. Null detaches it from the previous one.
    if (m_context && m_context != context)
        m_context->removeHandler(this);
    LogContext* previous = m_context;
    m_context = context;
    updateTicks();
    if (context && context != previous)
        context->addHandler(this);
}

// Pulls the selection from the context instead of taking it from the event. Without a context or
// the option, the stored selection stays and the image is just redrawn.
void SegmentStrip::followSelection()
{
    if (m_context && (m_options & ShowSelection) != 0)
        setSelection(m_context->getSelection(m_context->getPlotMode()));
    else
        refreshImage();
}

void SegmentStrip::followView()
{
    if (m_context && (m_options & ShowViewBox) != 0)
        setViewRange(m_context->getView(m_context->getPlotMode()));
    else
        refreshImage();
}

void SegmentStrip::handleEvent(const events::SelectionTime&)
{
    // Time and distance selections arrive as separate events; a strip reacts to the kind its own
    // axis shows and ignores the other.
    if (viewRange().isTime())
        followSelection();
}

void SegmentStrip::handleEvent(const events::SelectionDistance&)
{
    if (viewRange().isDistance())
        followSelection();
}

void SegmentStrip::handleEvent(const events::ViewTime&)
{
    if (viewRange().isTime())
        followView();
}

void SegmentStrip::handleEvent(const events::ViewDistance&)
{
    if (viewRange().isDistance())
        followView();
}

void SegmentStrip::handleEvent(const events::MarkersChanged&)
{
    updateTicks();
}

void SegmentStrip::handleEvent(const events::TrackChanged&)
{
    updateTicks();
}

void SegmentStrip::handleEvent(const events::LayersChanged& event)
{
    if (event.mainLayerChanged)
        updateTicks();
}

void SegmentStrip::handleEvent(const events::CursorData&)
{
    if (!m_context || (m_options & ShowCursor) == 0)
        return;
    const LogCursor& cursor = m_context->getCursor();
    // The cursor holds both positions; the axis kind picks one, because paint draws the cursor
    // only when its kind matches the view range.
    setCursor(viewRange().isDistance() ? AxisValue(cursor.distance) : AxisValue(cursor.time));
}

std::unique_ptr<ulvo::gui::wx::MenuPopup> SegmentStrip::contextMenuFor(const Item& item)
{
    auto menu = std::make_unique<ulvo::gui::wx::MenuPopup>();
    menu->setTitle(item.name);
    // The menu actions capture copies of the range and lap, not the item: a rebuild clears the
    // cell vectors and would leave a reference dangling.
    const RangeVariant range = item.range;
    if (item.lap >= 0)
    {
        const int lap = item.lap;
        menu->Append(ulvo::translate(L"Set as Main Layer"), ulvo::gui::wx::ThemedPngIcon(L"timer.png"),
                     [this, lap] { setMainLayer(lap); });
    }
    menu->Append(ulvo::translate(L"Zoom"), ulvo::gui::wx::ThemedPngIcon(L"zoom-in.png"),
                 [this, range] { zoomTo(range); });
    menu->Append(ulvo::translate(L"Select"), ulvo::gui::wx::ThemedPngIcon(L"select-all.png"),
                 [this, range] { selectRange(range); });
    return menu;
}

void SegmentStrip::onContextMenu(wxContextMenuEvent&)
{
    // Uses the hover left by the last pointer update; the event's own position is not consulted.
    // With no cell there, no menu opens.
    const Item* item = hoveredItem();
    if (item == nullptr)
        return;
    // PopupMenu runs until the menu is dismissed, so the local owner keeps the menu alive long
    // enough.
    const std::unique_ptr<ulvo::gui::wx::MenuPopup> menu = contextMenuFor(*item);
    PopupMenu(menu.get());
}

void SegmentStrip::setMainLayer(int lap)
{
    // Every negative lap is passed on as -1, so -3 and -1 have the same effect.
    if (m_context)
        m_context->getLayers().setMainLayer(m_context->getMainLogFile(), lap < 0 ? -1 : lap);
}

void SegmentStrip::zoomTo(const RangeVariant& range)
{
    if (m_context)
        m_context->setView(range);
}

void SegmentStrip::selectRange(const RangeVariant& range)
{
    if (m_context)
        m_context->setSelection(range);
}

void SegmentStrip::setSegments(std::vector<Segment> segments)
{
    m_segments = std::move(segments);
    updateTicks();
}

// Once `laps` is not empty these cells replace those from setSegments; an empty vector brings the
// segments back at the next rebuild.
void SegmentStrip::setTrack(std::vector<StripLap> laps, std::vector<StripTrackSegment> track,
                            std::function<double(TimeValue)> distanceAt)
{
    m_laps = std::move(laps);
    m_track = std::move(track);
    m_distanceAt = std::move(distanceAt);
    updateTicks();
}

void SegmentStrip::setCursor(std::optional<AxisValue> cursor)
{
    m_cursor = cursor;
    refreshImage();
}

void SegmentStrip::setSelection(const RangeVariant& selection)
{
    m_selection = selection;
    refreshImage();
}

void SegmentStrip::setViewRange(const RangeVariant& view)
{
    m_view = view;
    refreshImage();
}

void SegmentStrip::setShowLaps(bool show)
{
    // Sets or clears one bit and keeps the others: with options 3, hiding the laps gives 3 & ~1 =
    // 2, which leaves the segments row.
    m_options = show ? m_options | ShowLaps : m_options & ~ShowLaps;
    updateMinSize();
    updateTicks();
}

void SegmentStrip::setShowSegments(bool show)
{
    m_options = show ? m_options | ShowSegments : m_options & ~ShowSegments;
    updateMinSize();
    updateTicks();
}

void SegmentStrip::updateMinSize()
{
    // Only the height matters: it follows the visible rows and the text height, while a width of 1
    // leaves the strip free to shrink sideways.
    SetMinSize(wxSize(1, stripMinHeight((m_options & ShowLaps) != 0, (m_options & ShowSegments) != 0,
                                        ulvo::gui::wx::DefaultTextHeight())));
}

void SegmentStrip::rebuild()
{
    // The flag and both cell lists are reset before the early return, so an empty view leaves no
    // cells from an earlier layout behind.
    m_rebuildNeeded = false;
    m_lapItems.clear();
    m_segmentItems.clear();
    const RulerMapping map = mapping();
    // Nothing is mapped onto an empty view: every cell would collapse onto its first pixel.
    if (map.contentWidth() <= 0 || map.view.empty())
        return;
    // Laps from setTrack take precedence and can fill both rows. The owner's plain segments below
    // fill the laps row alone.
    if (!m_laps.empty())
    {
        StripCells cells =
            buildStripCells(map, m_laps, m_track, (m_options & ShowSegments) != 0, m_distanceAt);
        m_lapItems = std::move(cells.laps);
        m_segmentItems = std::move(cells.segments);
        return;
    }
    for (const Segment& segment : m_segments)
    {
        // A range of the other axis kind has no pixels here, so the kinds are compared before the
        // ranges are intersected.
        if (segment.range.index() != map.view.index() || !map.view.intersects(segment.range))
            continue;
        Item item;
        item.left = map.clientPixelOf(segment.range.begin());
        item.right = map.clientPixelOf(segment.range.end());
        item.name = segment.label;
        item.shortName = ryn::shortLabel(segment.label);
        item.range = segment.range;
        item.lap = segment.lap;
        m_lapItems.push_back(item);
    }
}

// Lays the cells out first if they are stale, so callers can ask between a change and the next
// paint. The reference stays valid, but its items are replaced by the next rebuild.
const std::vector<SegmentStrip::Item>& SegmentStrip::lapItems()
{
    if (m_rebuildNeeded)
        rebuild();
    return m_lapItems;
}

const std::vector<SegmentStrip::Item>& SegmentStrip::segmentItems()
{
    if (m_rebuildNeeded)
        rebuild();
    return m_segmentItems;
}

int SegmentStrip::xOf(const AxisValue& value) const
{
    if (viewRange().empty())
        return -1;
    return clientPixelOf(value);
}

int SegmentStrip::segmentAt(int x)
{
    return stripItemAt(lapItems(), x, leftMargin(), GetClientSize().x, rightMargin());
}

wxColour SegmentStrip::borderColour() const
{
    const wxColour background = GetBackgroundColour();
    // Integer brightness from 0 to 255 with weights that add up to 1000. A background of (240,
    // 240, 240) gives 240, above 127, so the border moves towards black; (40, 40, 40) gives 40 and
    // moves towards white.
    const int luma = (background.Red() * 299 + background.Green() * 587 + background.Blue() * 114) / 1000;
    return stripTowards(background, luma > 127 ? *wxBLACK : *wxWHITE, 0.1);
}

const SegmentStrip::Item* SegmentStrip::hoveredItem() const
{
    const std::vector<Item>* items = m_hoverRow == 0   ? &m_lapItems
                                     : m_hoverRow == 1 ? &m_segmentItems
                                                       : nullptr;
    // The index may date from an earlier layout with more cells, so it is checked against the
    // current size. The returned pointer lasts until the next rebuild.
    if (items == nullptr || m_hoverIndex < 0 || m_hoverIndex >= static_cast<int>(items->size()))
        return nullptr;
    return &(*items)[m_hoverIndex];
}

// Works in layers: background, cell fills and borders first, then the selection tint, then the
// view box, labels and cursor. Text and lines of the last layer are therefore not tinted.
void SegmentStrip::paint(ulvo::gui::wx::OffscreenBitmap& image)
{
    if (m_rebuildNeeded)
        rebuild();
    const wxSize size = GetClientSize();
    const int W = size.x;
    const int H = size.y;
    const int L = leftMargin();
    const int R = rightMargin();
    {
        // This DC lives in its own block because the bitmap must be deselected from it before the
        // raw pixel access further down.
        wxMemoryDC dc(image.bitmap());
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        dc.SetTextForeground(GetForegroundColour());
        dc.SetFont(GetFont());
        if (L >= 1)
        {
            dc.SetPen(wxPen(wxColour(221, 221, 221)));
            dc.DrawLine(L - 1, 0, L - 1, H);
            dc.SetPen(*wxWHITE_PEN);
            dc.DrawLine(L + 1, 2, L + 1, H - 4);
        }
        if (R >= 1)
        {
            const int X = W - R;
            dc.SetPen(wxPen(wxColour(221, 221, 221)));
            dc.DrawLine(X - 1, 0, X - 1, H);
            dc.SetPen(*wxWHITE_PEN);
            dc.DrawLine(X, 2, X, H - 4);
        }
        dc.SetPen(wxPen(borderColour()));
        dc.DrawLine(0, 0, W, 0);
        dc.DrawLine(0, H - 1, W, H - 1);
        drawRows(dc, true);
    }
    // Indices tell time from distance; a selection of the other kind is not drawn, and the
    // intersection is taken only once the kinds match.
    if ((m_options & ShowSelection) != 0 && !m_selection.empty() &&
        m_selection.index() == viewRange().index())
    {
        const RangeVariant shown = m_selection.intersection(viewRange());
        const int a = clientPixelOf(shown.begin());
        const int b = clientPixelOf(shown.end());
        wxNativePixelData data(image.bitmap());
        if (data && a < b && !shown.empty())
        {
            wxNativePixelData::Iterator first(data);
            // The blend writes straight into pixel memory, where no DC clips it, so the columns
            // are limited to the client width and to the bitmap's own width. A start of -1 becomes
            // 0.
            const int from = std::max(a, 0);
            const int to = std::min(b, std::min(W, data.GetWidth()));
            blendColumns(reinterpret_cast<std::uint8_t*>(first.m_ptr), data.GetRowStride(),
                         std::min(H, data.GetHeight()), from, to,
                         stripRgb(preference(m_highlightColour, m_themed[3], wxColour(51, 153, 255))), 64);
        }
    }
    // A new DC starts with default settings, so font and text colour are set a second time.
    wxMemoryDC dc(image.bitmap());
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    // Cleared on every paint, so a box that is no longer shown offers no old edges to onMotion.
    m_viewBox = {};
    if ((m_options & ShowViewBox) != 0 && !m_view.empty() && m_view.index() == viewRange().index())
    {
        const RangeVariant shown = m_view.intersection(viewRange());
        if (!shown.empty())
        {
            const int a = clientPixelOf(shown.begin());
            const int b = clientPixelOf(shown.end());
            // The extra pixel puts both end positions inside the box: from 100 to 200 the width is
            // 101 and the right border falls on pixel 200.
            m_viewBox = {a, 0, b - a + 1, H};
            dc.SetPen(wxPen(wxColour(170, 0, 0)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(m_viewBox.x, m_viewBox.y, m_viewBox.width, m_viewBox.height);
        }
    }
    drawRows(dc, false);
    // An empty axis, as before anything is loaded, has no place for the cursor.
    if ((m_options & ShowCursor) != 0 && m_cursor && m_cursor->index() == viewRange().index() &&
        !viewRange().empty() && viewRange().contains(*m_cursor))
    {
        const int x = clientPixelOf(*m_cursor);
        dc.SetPen(wxPen(preference(m_cursorColour, m_themed[2], wxColour(220, 0, 0))));
        dc.DrawLine(x, 0, x, H);
    }
    paintDragArrow(dc);
}

// Runs once per layer: with `fill` for backgrounds and borders, without it for labels. The
// separator is drawn both times, so the selection tint does not remain on it. Cells must be laid
// out already, as the lists are read directly.
void SegmentStrip::drawRows(wxDC& dc, bool fill)
{
    const StripRows rows =
        stripRows((m_options & ShowLaps) != 0, (m_options & ShowSegments) != 0, GetClientSize().y);
    if (rows.laps)
        drawRow(dc, fill, m_lapItems, *rows.laps, m_hoverRow == 0 ? m_hoverIndex : -1);
    if (rows.separatorY)
    {
        dc.SetPen(wxPen(borderColour()));
        dc.DrawLine(0, *rows.separatorY, GetClientSize().x, *rows.separatorY);
    }
    if (rows.segments)
        drawRow(dc, fill, m_segmentItems, *rows.segments, m_hoverRow == 1 ? m_hoverIndex : -1);
}

void SegmentStrip::drawRow(wxDC& dc, bool fill, const std::vector<Item>& items, const StripRow& row,
                           int hover)
{
    const int W = GetClientSize().x;
    const int H = GetClientSize().y;
    const int L = leftMargin();
    const int R = rightMargin();
    const wxColour background = GetBackgroundColour();
    const wxColour border = borderColour();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const Item& item = items[i];
        // Cuts the cell to the plot area between the margins; a cell entirely outside it ends up
        // with no width and is skipped.
        const int from = std::max(L, item.left);
        const int to = std::min(item.right, W - R);
        if (to <= from)
            continue;
        dc.SetClippingRegion(from, row.top + 1, to - from, row.height - 2);
        if (fill)
        {
            wxColour colour =
                item.colourKind == 1   ? preference(m_leftCornerColour, m_themed[0], wxColour(255, 200, 200))
                : item.colourKind == 2 ? preference(m_rightCornerColour, m_themed[1], wxColour(200, 200, 255))
                                       : background;
            if (static_cast<int>(i) == hover)
                colour = stripTowards(colour, *wxBLACK, 0.1);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(colour));
            dc.DrawRectangle(from, row.top + 1, to - from, row.height - 2);
            // The clip is lifted before the borders because the line at the cell's right edge lies
            // one pixel beyond the clipped area, and both lines run down to the strip's bottom
            // rather than the row's.
            dc.DestroyClippingRegion();
            dc.SetPen(wxPen(border));
            // Edges are tested unclipped: a cell that begins left of the plot area gets no line at
            // the margin, which would suggest a boundary there.
            if (L <= item.left && item.left <= W - R)
                dc.DrawLine(item.left, row.top + 1, item.left, H);
            if (L <= item.right && item.right <= W - R)
                dc.DrawLine(item.right, row.top + 1, item.right, H);
            continue;
        }
        const ulvo::String* label = &item.name;
        int width = ulvo::gui::wx::TextCache::shared().extent(dc, *label).x;
        // The short name steps in when the full one leaves no more than 4 pixels spare. In a cell
        // 60 wide, a name of 55 stays and one of 56 is replaced; a short name of 56 is still
        // drawn, while a wider one leaves the cell blank.
        if (width + 4 >= to - from)
        {
            label = &item.shortName;
            width = ulvo::gui::wx::TextCache::shared().extent(dc, *label).x;
        }
        // Centred on the whole cell, not its visible part, so the clip may cut the text. For edges
        // 40 and 100 and a width of 20, x is 40 + 30 - 10 + 1 = 61.
        if (width + 4 <= to - from)
            ulvo::gui::wx::TextCache::shared().draw(
                dc, *label, item.left + (item.right - item.left) / 2 - width / 2 + 1, row.top);
        dc.DestroyClippingRegion();
    }
}

void SegmentStrip::updateHover(const wxPoint& point)
{
    const wxSize size = GetClientSize();
    const bool laps = (m_options & ShowLaps) != 0;
    const bool segments = (m_options & ShowSegments) != 0;
    const int row = stripRowAt(laps, segments, size.y, point.y);
    int index = m_hoverIndex;
    // The accessors bring a stale layout up to date before the hit test. Off both rows the old
    // index is kept, which is harmless because hoveredItem goes by the row first.
    if (row >= 0)
        index =
            stripItemAt(row == 0 ? lapItems() : segmentItems(), point.x, leftMargin(), size.x, rightMargin());
    // Motion within one cell changes nothing, so the image is redrawn only when the pointer enters
    // another cell or row.
    if (row != m_hoverRow || index != m_hoverIndex)
    {
        m_hoverRow = row;
        m_hoverIndex = index;
        refreshImage();
    }
}

void SegmentStrip::onMotion(wxMouseEvent& event)
{
    // Decided on each motion and read by the next press and by the drag callbacks: 0 is the left
    // edge, a higher value the right one, -1 none.
    m_draggedEdge =
        (m_options & ShowViewBox) != 0 ? viewBoxEdgeAt(m_viewBox, event.GetX(), event.GetY()) : -1;
    SetCursor(wxCursor(m_draggedEdge >= 0 ? wxCURSOR_SIZEWE : wxCURSOR_ARROW));
    updateHover(event.GetPosition());
    event.Skip();
}

void SegmentStrip::onLeave(wxMouseEvent& event)
{
    // Resetting the row is enough to end the hover, and the check avoids a redraw when nothing was
    // highlighted.
    if (m_hoverRow != -1)
    {
        m_hoverRow = -1;
        refreshImage();
    }
    event.Skip();
}

void SegmentStrip::onLeftDown(wxMouseEvent& event)
{
    // Order sets the priority: a view box edge wins over the ruler's own press handling, and that
    // wins over a click on a cell.
    if (m_draggedEdge >= 0)
    {
        ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, 1, ClientToScreen(event.GetPosition()));
        return;
    }
    if ((m_options & PassLeftClick) != 0)
    {
        onMouseDown(event);
        return;
    }
    // The press point is where the pointer hovers, even without a motion before it.
    updateHover(event.GetPosition());
    if (const Item* item = hoveredItem())
        rangeClicked(RangeVariant(item->range));
}

void SegmentStrip::onDoubleClick(wxMouseEvent& event)
{
    updateHover(event.GetPosition());
    const Item* item = hoveredItem();
    if (item == nullptr)
        return;
    // A copy, because handlers of the first signal may change the strip's data and rebuild the
    // cells before the lap is read.
    const Item hovered = *item;
    rangeClicked(hovered.range);
    if (hovered.lap >= 0)
        lapDoubleClicked(hovered.lap);
}

void SegmentStrip::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    // An edge drag bypasses the base class from start to finish, since its press was never handed
    // to onMouseDown.
    if (m_draggedEdge == -1)
        RulerBase::dragStarted(info);
}

void SegmentStrip::finished(bool nothingDropped, ulvo::gui::wx::DragInfo& info)
{
    if (m_draggedEdge == -1)
        RulerBase::finished(nothingDropped, info);
}

void SegmentStrip::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    if (m_draggedEdge == -1)
    {
        RulerBase::dragMoved(info);
        return;
    }
    if (m_context == nullptr || m_view.empty())
        return;
    const int x = ScreenToClient(info.current).x;
    const PixelBox& box = m_viewBox;
    if (m_draggedEdge == 0)
    {
        // The moving edge stops short of the fixed one, so the range cannot turn around. With a
        // box at 100 and width 101, the pointer is held at 199 and the value is read at pixel 200.
        const AxisValue v = mapping().valueAtClientPixel(std::min(x, box.x + box.width - 2) + 1);
        if (v.index() == m_view.index())
            m_context->setView(RangeVariant(v, m_view.end()));
    }
    else
    {
        // Mirror of the left edge: the same box holds the pointer at 101 or more, and the value is
        // read one pixel further right.
        const AxisValue v = mapping().valueAtClientPixel(std::max(x, box.x + 1) + 1);
        if (v.index() == m_view.index())
            m_context->setView(RangeVariant(m_view.begin(), v));
    }
    refreshImage();
}

} // namespace ryn
