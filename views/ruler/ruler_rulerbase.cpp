/*
 * Handles what a ruler window does apart from its own picture: value mapping, pennants, tool tips
 * and the press-and-drag. A press sends valueChanged at once and begins a drag; pointer steps then
 * go out through dragged, while the hidden pointer is warped back to the middle of the display
 * when it leaves an inset area, so vertical movement does not end at the screen edge. Markers are
 * fetched lazily at paint time and serve both the pennants and the hit test. A derived paint calls
 * paintMarkers while no DC holds the bitmap, and paintDragArrow afterwards.
 */
#include "ruler_rulerbase.h"

#include "log_valuetexts.h"

#include "ulvo_aggsurface.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdriver.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <agg_path_storage.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/rawbmp.h>

namespace ryn
{

namespace
{

// "dd/MM/yy hh:mm:ss.f", without the date when the stamp has none.
ulvo::String rulerStampText(std::int64_t julianDay, std::int64_t nanoseconds)
{
    // Tenths are cut off, not rounded: 45,296,789,000,000 ns is 452,967 tenths and reads
    // 12:34:56.7.
    const std::int64_t tenths = nanoseconds / 100'000'000;
    ulvo::String text =
        ulvo::String::Format(L"%02lld:%02lld:%02lld.%lld", static_cast<long long>(tenths / 36000),
                             static_cast<long long>(tenths / 600 % 60),
                             static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
    if (julianDay == 0)
        return text;
    // The civil date of a Julian day number (Richards' algorithm).
    const std::int64_t f = julianDay + 1401 + (((4 * julianDay + 274277) / 146097) * 3) / 4 - 38;
    // Day 2451545 gives f = 2452959, e = 9811839 and h = 1532, hence day 1, month 1, year 2000,
    // written 01/01/00. Years in this count begin in March, so the last term of the year moves
    // January and February into the next one.
    const std::int64_t e = 4 * f + 3;
    const std::int64_t h = 5 * ((e % 1461) / 4) + 2;
    const std::int64_t day = (h % 153) / 5 + 1;
    const std::int64_t month = (h / 153 + 2) % 12 + 1;
    const std::int64_t year = e / 1461 - 4716 + (14 - month) / 12;
    return ulvo::String::Format(L"%02lld/%02lld/%02lld ", static_cast<long long>(day),
                                static_cast<long long>(month), static_cast<long long>(year % 100)) +
           text;
}

// Without the program's pictures (no application object) the drag shows no arrow.
wxBitmap rulerArrowBitmap(wxWindow* window)
{
    try
    {
        return ulvo::gui::wx::ThemedPngIcon(L"arrow-nesw.png").getBitmap(window);
    }
    catch (const std::exception&)
    {
        // An invalid bitmap is the signal for no arrow; paintDragArrow tests it with IsOk.
        return wxBitmap();
    }
}

} // namespace

RulerBase::RulerBase(wxWindow* parent) : Panel(parent, 0L)
{
    // The callback reaches the derived class's paint, which is pure virtual here, so it must not
    // run before construction is over.
    m_canvas.attach(this, [this](ulvo::gui::wx::OffscreenBitmap& image) { paint(image); });
    m_arrow = rulerArrowBitmap(this);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_LEFT_DOWN, &RulerBase::onMouseDown, this);
    Bind(wxEVT_MOTION, &RulerBase::onMouseMove, this);
    Bind(wxEVT_SIZE, &RulerBase::onSize, this);
    const int h = ulvo::gui::wx::DefaultTextHeight();
    SetMinSize(wxSize(1, h + h / 6));
}

RulerBase::~RulerBase()
{
    // A ruler destroyed in mid-drag would otherwise leave the blank cursor behind.
    restoreMouseCursor();
}

void RulerBase::setMargins(int left, int right)
{
    m_left = left;
    m_right = right;
    updateTicks();
    m_canvas.invalidate();
}

void RulerBase::setRanges(const RangeVariant& full, const RangeVariant& view)
{
    m_full = full;
    m_view = view;
    // Reads the view just stored, so it comes after the assignments. The marker list is kept: its
    // positions are axis values, and paintMarkers picks those in view at each paint.
    updateTicks();
    m_canvas.invalidate();
}

int RulerBase::contentWidth() const
{
    return GetClientSize().x - m_right - m_left;
}

RulerMapping RulerBase::mapping() const
{
    return RulerMapping{m_view, GetClientSize().x, m_left, m_right};
}

void RulerBase::setMarkerProvider(MarkerProvider provider)
{
    m_markerProvider = std::move(provider);
    setMarkersStale();
}

void RulerBase::setMarkerRecordProvider(MarkerRecordProvider provider)
{
    m_recordProvider = std::move(provider);
    // A ruler not yet on screen has no pointer over it, and no screen position to map from.
    if (IsShownOnScreen())
        updateToolTip(ScreenToClient(wxGetMousePosition()));
}

void RulerBase::setMarkersStale()
{
    // The list is refilled only at the next paint; until then markerAt and markerList give the old
    // one.
    m_markersStale = true;
    m_canvas.invalidate();
}

void RulerBase::setDistanceTransform(double scale, double offset)
{
    m_distanceScale = scale;
    m_distanceOffset = offset;
    updateTicks();
}

const RulerMarker* RulerBase::markerAt(const wxPoint& client) const
{
    // With a pennant 11 pixels wide, markers from 5 pixels left to 5 pixels right of the pointer
    // match. The returned pointer leads into m_markers and holds only until the list is refilled.
    const int width = pennantSize(GetClientSize().y).width;
    const RulerMapping map = mapping();
    const AxisValue lo = map.valueAtClientPixel(client.x - width / 2);
    const AxisValue hi = map.valueAtClientPixel(client.x + width / 2);
    for (auto it = m_markers.rbegin(); it != m_markers.rend(); ++it)
        if (lo <= it->position && it->position <= hi)
            return &*it;
    return nullptr;
}

ulvo::String RulerBase::markerText(const Marker& record)
{
    ulvo::String text =
        markerTypeNames().nameOf(record.type) + L"\n" + formatLogTime(TimeValue(record.time), -1);
    if (!record.title.empty())
        text += L" - " + record.title;
    // A date of 0 with a time other than 0 still gives a line, with the time alone; both 0 count
    // as no stamp.
    if (record.rtcDate != 0 || record.rtcTimeOfDay != 0)
        text += L"\n" + rulerStampText(record.rtcDate, record.rtcTimeOfDay);
    text += L"\n";
    if (!record.message.empty())
        text += L"\n" + record.message;
    return text;
}

void RulerBase::updateToolTip(const wxPoint& client)
{
    ulvo::String text;
    if (m_recordProvider)
        if (const RulerMarker* marker = markerAt(client))
        {
            Marker record;
            m_recordProvider(*this, *marker, record);
            text = markerText(record);
        }
    // This runs on each mouse move, so the tip is set only when its text changes.
    if (GetToolTipText() != text)
        SetToolTip(text);
}

void RulerBase::paintMarkers(ulvo::gui::wx::OffscreenBitmap& image)
{
    if (m_markersStale)
    {
        // Cleared before the provider runs, so a setMarkersStale call from within it leads to
        // another refill at the next paint.
        m_markersStale = false;
        m_markers.clear();
        if (m_markerProvider)
            m_markerProvider(*this, m_markers);
    }
    if (m_markers.empty())
        return;
    wxNativePixelData data(image.bitmap());
    if (!data)
        return;
    const wxSize size = image.size();
    wxNativePixelData::Iterator first(data);
    ulvo::gui::AggSurface surface;
    if (!surface.attach(reinterpret_cast<unsigned char*>(first.m_ptr), std::min(size.x, data.GetWidth()),
                        std::min(size.y, data.GetHeight()), data.GetRowStride()))
        return;
    const int height = GetClientSize().y;
    for (const RulerMarker& marker : m_markers)
    {
        // After a switch between time and distance the list can still hold positions of the other
        // kind, which have no place on this axis.
        if (marker.position.index() != m_view.index() || !m_view.contains(marker.position))
            continue;
        const auto outline = pennantOutline(clientPixelOf(marker.position), height);
        agg::path_storage path;
        path.move_to(outline[0].x, outline[0].y);
        for (std::size_t i = 1; i < outline.size(); ++i)
            path.line_to(outline[i].x, outline[i].y);
        path.close_polygon();
        const auto [r, g, b, a] = marker.colour;
        surface.rasterizer().reset();
        surface.rasterizer().add_path(path);
        surface.setColour(agg::rgba8(r, g, b, 96));
        surface.render();
        surface.strokePath(path, 1.0, agg::rgba8(r, g, b, 144));
    }
}

void RulerBase::paintDragArrow(wxDC& dc)
{
    if (!m_dragging || !m_arrow.IsOk())
        return;
    const wxSize size = GetClientSize();
    // std::clamp needs its upper bound not to be below the lower one. With width 50 and margins 40
    // and 20 the right edge would be 30, so the bound is raised to 40.
    const int x = std::clamp(m_dragX, m_left, std::max(m_left, size.x - m_right));
    dc.DrawBitmap(m_arrow, x - m_arrow.GetWidth() / 2 + 1, (size.y - m_arrow.GetHeight()) / 2, true);
}

void RulerBase::onMouseDown(wxMouseEvent& event)
{
    // Sent before the drag begins, so a plain click moves the value too.
    valueChanged(valueAtPixel(event.GetX() - m_left));
    ulvo::gui::wx::DragEventHandler::instance().beginDrag(this, 1, ClientToScreen(event.GetPosition()));
}

void RulerBase::onMouseMove(wxMouseEvent& event)
{
    updateToolTip(event.GetPosition());
    event.Skip();
}

void RulerBase::onSize(wxSizeEvent& event)
{
    updateTicks();
    event.Skip();
}

bool RulerBase::startsAtOnce(ulvo::gui::wx::DragInfo&)
{
    return true;
}

void RulerBase::dragStarted(ulvo::gui::wx::DragInfo& info)
{
    wxSetCursor(wxCursor(wxCURSOR_BLANK));
    m_cursorHidden = true;
    const int display = wxDisplay::GetFromPoint(info.start);
    m_displayArea = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // The inset leaves the pointer room to pass the limit before the screen edge stops it. An area
    // from y 0 with height 1040 becomes rows 10 to 1029, with centre 519.
    m_displayArea.y += 10;
    m_displayArea.height -= 20;
    m_startY = info.start.y;
    const int centre = (m_displayArea.y * 2 + m_displayArea.height - 1) / 2;
    // Takes the warp's target, so that the jump itself is not reported as vertical movement.
    m_lastY = centre;
    m_lastX = info.start.x;
    WarpPointer(ScreenToClient(wxPoint(info.start.x, centre)).x,
                ScreenToClient(wxPoint(info.start.x, centre)).y);
    m_dragging = true;
    m_dragX = ScreenToClient(info.start).x;
    m_canvas.invalidate();
}

void RulerBase::dragMoved(ulvo::gui::wx::DragInfo& info)
{
    // From the last position, so a warp the server ignored still moves by the true amount.
    const int dx = info.current.x - m_lastX;
    const int dy = info.current.y - m_lastY;
    m_lastX = info.current.x;
    m_lastY = info.current.y;
    const wxPoint client = ScreenToClient(info.current);
    m_dragX = client.x;
    m_canvas.invalidate();
    // Sent before any warp back, with the steps, the content pixel and the client y, which can lie
    // far outside the ruler.
    dragged(dx, dy, client.x - m_left, client.y);
    if (info.current.y < m_displayArea.y || info.current.y >= m_displayArea.GetBottom() + 1)
    {
        m_lastY = m_displayArea.y + m_displayArea.height / 2;
        const wxPoint back = ScreenToClient(wxPoint(info.current.x, m_lastY));
        WarpPointer(back.x, back.y);
    }
}

void RulerBase::finished(bool, ulvo::gui::wx::DragInfo& info)
{
    if (m_dragging)
    {
        // The pointer returns to the height of the press while still hidden, keeping its current
        // x. endDrag clears m_dragging, so it has to come last.
        const wxPoint back = ScreenToClient(wxPoint(info.current.x, m_startY));
        WarpPointer(back.x, back.y);
    }
    endDrag();
}

void RulerBase::clicked(ulvo::gui::wx::DragInfo&)
{
    endDrag();
}

void RulerBase::endDrag()
{
    m_dragging = false;
    m_canvas.invalidate();
    restoreMouseCursor();
}

void RulerBase::restoreMouseCursor()
{
    // Both endDrag and the destructor come here; the flag keeps a second call from resetting a
    // cursor this ruler did not hide.
    if (!m_cursorHidden)
        return;
    wxSetCursor(wxNullCursor);
    m_cursorHidden = false;
}

} // namespace ryn
