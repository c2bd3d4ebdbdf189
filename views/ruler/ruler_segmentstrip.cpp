#include "ruler_segmentstrip.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <stdexcept>

namespace ryn
{

namespace
{

constexpr int kStripHeight = 18;

// The same kind as the mapped range, else no place on the strip.
bool sameKind(const RangeVariant& range, const AxisValue& value)
{
    return range.isTime() == std::holds_alternative<TimeValue>(value);
}

} // namespace

SegmentStrip::SegmentStrip(wxWindow* parent, unsigned options)
    : Panel(parent, 0, "SegmentStrip"), m_options(options)
{
    SetMinSize(wxSize(-1, FromDIP(kStripHeight)));
    setPaintHandler([this](wxDC& dc) { paint(dc); });
    Bind(wxEVT_LEFT_DOWN, &SegmentStrip::onLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &SegmentStrip::onDoubleClick, this);
}

void SegmentStrip::setLogContext(LogContext* context)
{
    m_context = context;
    Refresh();
}

void SegmentStrip::setRanges(const RangeVariant& data, const RangeVariant& mapped)
{
    m_data = data;
    m_mapped = mapped;
    Refresh();
}

void SegmentStrip::setSegments(std::vector<Segment> segments)
{
    m_segments = std::move(segments);
    Refresh();
}

void SegmentStrip::setCursor(std::optional<AxisValue> cursor)
{
    m_cursor = cursor;
    Refresh();
}

void SegmentStrip::setSelection(const RangeVariant& selection)
{
    m_selection = selection;
    Refresh();
}

void SegmentStrip::setViewRange(const RangeVariant& view)
{
    m_view = view;
    Refresh();
}

int SegmentStrip::xOf(const AxisValue& value) const
{
    const int width = GetClientSize().x;
    if (m_mapped.empty() || width <= 0 || !sameKind(m_mapped, value))
        return -1;
    return static_cast<int>(m_mapped.invLerp(value) * (width - 1) + 0.5);
}

int SegmentStrip::segmentAt(int x) const
{
    for (std::size_t i = 0; i < m_segments.size(); ++i)
    {
        const RangeVariant& range = m_segments[i].range;
        const int left = xOf(range.begin());
        const int right = xOf(range.end());
        if (left >= 0 && x >= left && x <= right)
            return static_cast<int>(i);
    }
    return -1;
}

void SegmentStrip::paint(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    if (m_mapped.empty())
        return;
    if ((m_options & LapRow) != 0)
    {
        dc.SetFont(GetFont().Smaller());
        for (const Segment& segment : m_segments)
        {
            const int left = xOf(segment.range.begin());
            const int right = xOf(segment.range.end());
            if (left < 0 || right < left)
                continue;
            const wxColour fill = segment.fastest ? wxColour(170, 220, 170) : face.ChangeLightness(110);
            dc.SetPen(wxPen(text.ChangeLightness(160)));
            dc.SetBrush(wxBrush(fill));
            dc.DrawRectangle(left, 1, right - left + 1, size.y - 2);
            dc.SetTextForeground(text);
            const wxSize extent = dc.GetTextExtent(segment.label);
            if (extent.x + 4 <= right - left)
                dc.DrawText(segment.label, left + (right - left - extent.x) / 2, (size.y - extent.y) / 2);
        }
    }
    if ((m_options & SelectionShade) != 0 && !m_selection.empty() && m_selection.index() == m_mapped.index())
    {
        const int left = xOf(m_selection.begin());
        const int right = xOf(m_selection.end());
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(51, 153, 255, 80)));
        dc.DrawRectangle(left, 0, std::max(1, right - left), size.y);
    }
    if ((m_options & ViewBox) != 0 && !m_view.empty() && m_view.index() == m_mapped.index())
    {
        const int left = xOf(m_view.begin());
        const int right = xOf(m_view.end());
        dc.SetPen(wxPen(wxColour(0, 90, 200), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(left, 0, std::max(1, right - left + 1), size.y);
    }
    if ((m_options & CursorLine) != 0 && m_cursor)
    {
        const int x = xOf(*m_cursor);
        if (x >= 0)
        {
            dc.SetPen(wxPen(wxColour(220, 0, 0)));
            dc.DrawLine(x, 0, x, size.y);
        }
    }
}

void SegmentStrip::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if ((m_options & OwnerClicks) != 0)
        return;
    const int index = segmentAt(event.GetX());
    if (index >= 0)
        rangeRequested(m_segments[index].range);
}

void SegmentStrip::onDoubleClick(wxMouseEvent& event)
{
    const int index = segmentAt(event.GetX());
    if (index < 0)
        return;
    const Segment segment = m_segments[index];
    rangeRequested(segment.range);
    if (segment.lap >= 0)
        lapRequested(segment.lap);
}

} // namespace ryn
