/*
 * Lays out axis ticks for the visible range and paints them with the margins, marker pennants,
 * axis label and drag arrow into an offscreen image. updateTicks gives the generator the range in
 * axis units and the width in pixels; the base class calls it when margins, ranges, distance
 * transform or size change, and paint then walks the result from left to right. The layers follow
 * a fixed order: background and ticks, pennants on raw pixels, then label and arrow on top.
 */
#include "ruler_ruler.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_axisfontmetrics.h"
#include "ulvo_gui_wx_textcache.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <array>
#include <vector>

namespace ryn
{

namespace
{

// text + (background - text) * fraction per channel.
wxColour rulerBlend(const wxColour& text, const wxColour& background, double fraction)
{
    // The result is truncated: text 0 on background 240 gives 48 at fraction 0.2 and 120 at 0.5.
    // The difference may be negative, as with light text on a dark background.
    auto channel = [fraction](unsigned char t, unsigned char b)
    { return static_cast<unsigned char>(t + (static_cast<int>(b) - t) * fraction); };
    return wxColour(channel(text.Red(), background.Red()), channel(text.Green(), background.Green()),
                    channel(text.Blue(), background.Blue()));
}

void drawRulerText(wxDC& dc, const wxString& text, int x, int y)
{
    ulvo::gui::wx::TextCache::shared().draw(dc, text, x, y);
}

// Tick lines gathered while they keep one pen and stroked as one path: each stands in a column
// of its own, so its pixels come out as if drawn alone, and a pen is set only where it changes.
class RulerTickLines
{
public:
    // `set` is the pen `dc` holds.
    RulerTickLines(wxDC& dc, const wxPen& set) : m_dc(dc), m_set(&set) {}
    // The last batch is stroked here, so the object must go out of scope while dc and its clipping
    // region are still in place.
    ~RulerTickLines() { flush(); }
    RulerTickLines(const RulerTickLines&) = delete;
    RulerTickLines& operator=(const RulerTickLines&) = delete;

    void add(const wxPen& pen, int x1, int y1, int x2, int y2)
    {
        // Pens are compared by address, so they must outlive the batch. The old batch is stroked
        // while m_pen still names its pen; on the first call the list is empty and flush returns
        // before it reaches the null pen.
        if (m_pen != &pen)
            flush();
        m_pen = &pen;
        m_lines.push_back({x1, y1, x2, y2});
    }
    // Strokes the lines gathered so far, before anything else is drawn over them.
    void flush()
    {
        if (m_lines.empty())
            return;
        // m_set mirrors the pen held by dc; a pen set on dc elsewhere between two flushes would
        // make this test skip a needed change.
        if (m_set != m_pen)
            m_dc.SetPen(*m_pen);
        m_set = m_pen;
        wxGraphicsContext* graphics = m_dc.GetGraphicsContext();
        if (!graphics)
        {
            for (const auto& [x1, y1, x2, y2] : m_lines)
                m_dc.DrawLine(x1, y1, x2, y2);
        }
        else
        {
            wxGraphicsPath path = graphics->CreatePath();
            for (const auto& [x1, y1, x2, y2] : m_lines)
            {
                path.MoveToPoint(x1, y1);
                path.AddLineToPoint(x2, y2);
            }
            graphics->StrokePath(path);
        }
        m_lines.clear();
    }

private:
    wxDC& m_dc;
    const wxPen* m_set;
    const wxPen* m_pen = nullptr;
    std::vector<std::array<int, 4>> m_lines;
};

} // namespace

Ruler::Ruler(wxWindow* parent) : RulerBase(parent) {}

void Ruler::setLabel(const ulvo::String& label)
{
    m_label = label;
    m_canvas.invalidate();
}

void Ruler::updateTicks()
{
    const int w = contentWidth();
    // Without content width the former ticks stay; onSize calls again when the window grows.
    if (w <= 0)
        return;
    const RangeVariant& view = viewRange();
    double lo = 0.0;
    double hi = 0.0;
    if (view.isTime())
    {
        lo = std::get<TimeValue>(view.begin()).count() / 1e9;
        hi = std::get<TimeValue>(view.end()).count() / 1e9;
    }
    else
    {
        // Ticks are laid out on the displayed distance: with scale 0.001 and offset 0, 2,500
        // metres enters as 2.5.
        lo = std::get<Metres>(view.begin()) * distanceScale() + distanceOffset();
        hi = std::get<Metres>(view.end()) * distanceScale() + distanceOffset();
    }
    if (!m_metrics || !(m_metricsFont == GetFont()))
    {
        m_metricsFont = GetFont();
        m_metrics = std::make_shared<ulvo::gui::wx::AxisTickGenMetricsWxFont>(m_metricsFont);
    }
    m_ticks.setup(lo, hi, static_cast<std::uint32_t>(w), m_metrics, view.isTime(), true, false);
    m_canvas.invalidate();
}

void Ruler::paint(ulvo::gui::wx::OffscreenBitmap& image)
{
    const wxColour background = ulvo::gui::wx::SystemColour(5);
    const wxColour text = ulvo::gui::wx::SystemColour(8);
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = size.y;
    const int L = leftMargin();
    const int R = rightMargin();
    {
        // This DC has to release the bitmap before paintMarkers opens its raw pixels, hence the
        // block of its own.
        wxMemoryDC dc(image.bitmap());
        dc.SetBackground(wxBrush(background));
        dc.SetTextForeground(text);
        dc.Clear();
        dc.SetFont(GetFont());
        const wxPen separator(rulerBlend(text, background, 0.2));
        const wxPen tickPen(rulerBlend(text, background, 0.5));
        const wxPen textPen(text);
        if (L > 0)
        {
            dc.SetPen(separator);
            dc.DrawLine(L - 1, 0, L - 1, h);
            dc.SetPen(textPen);
            dc.DrawLine(L + 1, 2, L + 1, h - 4);
        }
        if (R > 0)
        {
            const int x0 = w - R;
            dc.SetPen(separator);
            dc.DrawLine(x0 - 1, 0, x0 - 1, h);
            dc.SetPen(textPen);
            dc.DrawLine(x0, 2, x0, h - 4);
        }
        dc.SetPen(tickPen);
        dc.DrawLine(0, h - 1, w, h - 1);
        dc.SetClippingRegion(L, 0, std::max(0, w - R - L), h);
        {
            RulerTickLines lines(dc, tickPen);
            ulvo::gui::wx::AxisTick tick;
            ulvo::String label;
            m_ticks.restart();
            while (m_ticks.next(tick))
            {
                const int x = L + tick.position;
                if (x > w - R)
                    break;
                if (x < L)
                    continue;
                if (tick.minor)
                {
                    // With h = 20 a mid tick starts at row 14 and another minor tick at 17; a
                    // major tick starts at row 1 with a label and at 15 without.
                    lines.add(tickPen, x, m_ticks.isMidTick(tick.index) ? h - 6 : h - 3, x, h);
                    continue;
                }
                int extent = 0;
                // currentLabel runs only for labelled ticks, so without the reset an earlier
                // tick's text would be drawn again.
                label.clear();
                if (tick.labelled)
                    m_ticks.currentLabel(extent, label);
                if (!label.empty())
                {
                    lines.add(textPen, x, 1, x, h);
                    lines.flush();
                    drawRulerText(dc, label, x + 4, 0);
                }
                else
                    lines.add(textPen, x, h - 5, x, h);
            }
        }
        dc.DestroyClippingRegion();
    }
    paintMarkers(image);
    // Opened after the pixel access has ended; font and text colour belong to a DC and must be set
    // again.
    wxMemoryDC dc(image.bitmap());
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);
    if (!m_label.empty())
    {
        dc.SetClippingRegion(0, 0, L, h);
        drawRulerText(dc, m_label, 2, 0);
        dc.DestroyClippingRegion();
    }
    paintDragArrow(dc);
}

} // namespace ryn
