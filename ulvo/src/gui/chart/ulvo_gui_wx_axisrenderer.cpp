/*
 * Lays out ticks for a range over a plot rectangle, then draws or measures what belongs to them.
 * Drawing and measuring passes both start with prepare(), which gives m_ticks the range, the pixel
 * length and the metrics, and then step through m_ticks.next(). drawGrid() picks one kind of tick
 * per pass, while walkTicks() uses the same placement code for drawing, measuring and counting, so
 * measured rectangles match the drawn labels. An AxisMetricsScope surrounds these passes because
 * the metrics object outlives the context it points to.
 */
#include "ulvo_gui_wx_axisrenderer.h"

#include <algorithm>

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_pixellines.h"
#include "ulvo_gui_wx_textcache.h"

#include <wx/dc.h>

#include <cstdlib>

namespace ulvo::gui::wx
{

// Measures with the font of the context being drawn on; the context is set only while the
// renderer works on it.
class AxisRenderer::DcMetrics : public AxisTickGenMetrics
{
public:
    void setDc(wxDC* dc) { m_dc = dc; }

    void begin() override {}
    void end() override {}
    Extent textExtent(const String& text) override
    {
        if (!m_dc)
            return {};
        wxCoord width = 0;
        wxCoord height = 0;
        m_dc->GetTextExtent(text, &width, &height);
        return {width, height};
    }

private:
    wxDC* m_dc = nullptr;
};

namespace
{

// Binds the metrics to a context for one drawing operation.
template<typename Metrics>
class AxisMetricsScope
{
public:
    AxisMetricsScope(Metrics& metrics, wxDC& dc) : m_metrics(metrics) { metrics.setDc(&dc); }
    // Runs on the early returns of the drawing methods too, so the metrics never keep a pointer to
    // the caller's context after such a pass.
    ~AxisMetricsScope() { m_metrics.setDc(nullptr); }
    AxisMetricsScope(const AxisMetricsScope&) = delete;
    AxisMetricsScope& operator=(const AxisMetricsScope&) = delete;

private:
    Metrics& m_metrics;
};

wxColour axisColour(const SmartColour& colour)
{
    return toWxColour(colour.colour());
}

} // namespace

AxisRenderer::AxisRenderer() : m_metrics(std::make_shared<DcMetrics>()) {}

AxisRenderer::~AxisRenderer() = default;

void AxisRenderer::setRange(double min, double max)
{
    // The whole Range starts afresh, so the alternative and logarithmic flags and the mapping are
    // lost; set them through range() after this call.
    m_range = Range();
    m_range.min = min;
    m_range.max = max;
}

bool AxisRenderer::prepare(wxDC& dc, const wxRect& plot)
{
    const double min = m_range.alternative ? m_range.alternativeMin : m_range.min;
    const double max = m_range.alternative ? m_range.alternativeMax : m_range.max;
    // Written as a negation so that a NaN limit, for which the comparison is false, is refused as
    // well.
    if (!(max - min > 0))
        return false;
    const int extent = m_style.horizontal ? plot.width : plot.height;
    if (extent < 1)
        return false;
    m_metrics->setDc(&dc);
    m_ticks.setFontMetrics(m_metrics);
    // The length passed is the offset of the last pixel, not the pixel count: a plot 100 wide
    // gives 99, and plot.x + 99 is its last column.
    m_ticks.setup(min, max, std::uint32_t(extent - 1), m_metrics, m_timeFormat, m_style.horizontal,
                  m_range.logarithmic);
    m_ticks.restart();
    return true;
}

void AxisRenderer::draw(wxDC& dc, const wxRect& plot)
{
    if (m_style.grid)
    {
        // Minor lines go first, so that major lines and then the tick marks are painted over them.
        drawMinorGrid(dc, plot);
        drawMajorGrid(dc, plot);
    }
    drawTicks(dc, plot, m_style.labels);
}

void AxisRenderer::drawGrid(wxDC& dc, const wxRect& plot, bool minor)
{
    AxisMetricsScope scope(*m_metrics, dc);
    if (!prepare(dc, plot))
        return;
    const wxColour colour = axisColour(minor ? m_style.minorGridColour : m_style.majorGridColour);
    AxisTick tick;
    while (m_ticks.next(tick))
    {
        if (tick.minor != minor)
            continue;
        if (m_style.horizontal)
        {
            const int x = plot.x + tick.position;
            if (x <= plot.x + plot.width - 1)
                drawPixelLine(dc, wxPoint(x, plot.y), wxPoint(x, plot.y + plot.height), colour);
        }
        else
        {
            // Positions count upwards from the bottom row: with plot.y 10 and height 100, position
            // 0 lands on row 109 and position 99 on row 10.
            const int y = plot.y + plot.height - tick.position - 1;
            if (y >= plot.y)
                drawPixelLine(dc, wxPoint(plot.x, y), wxPoint(plot.x + plot.width, y), colour);
        }
    }
}

void AxisRenderer::drawTicks(wxDC& dc, const wxRect& plot, bool withLabels)
{
    walkTicks(dc, plot, withLabels, nullptr);
}

wxRect AxisRenderer::measure(wxDC& dc, const wxRect& plot)
{
    // Labels are measured even when the style has them switched off, since true is passed here
    // instead of m_style.labels.
    wxRect result;
    walkTicks(dc, plot, true, &result);
    if (result.IsEmpty())
        return wxRect();
    const int grow = m_style.labelGap + m_style.majorTickLength;
    if (m_style.horizontal)
    {
        // The union holds only the texts. With the default gap 2 and tick length 4, labels under
        // the plot start 6 rows below plot.y + plot.height, so moving the top up by 6 makes the
        // rectangle begin right at the plot's edge.
        result.height += grow;
        if (!m_style.flipped)
            result.y -= grow;
    }
    else
    {
        result.width += grow;
        if (!m_style.flipped)
            result.x -= grow;
    }
    return result;
}

int AxisRenderer::labelCount(wxDC& dc, const wxRect& plot)
{
    // The rectangle's value is not used, but it must be passed: it keeps walkTicks() from drawing,
    // and counting happens only in the measuring branch.
    wxRect labels;
    int count = 0;
    walkTicks(dc, plot, true, &labels, &count);
    return count;
}

void AxisRenderer::walkTicks(wxDC& dc, const wxRect& plot, bool withLabels, wxRect* measured, int* counted)
{
    AxisMetricsScope scope(*m_metrics, dc);
    if (!prepare(dc, plot))
        return;
    const wxColour tickColour = axisColour(m_style.tickColour);
    const bool flipped = m_style.flipped;
    AxisTick tick;
    while (m_ticks.next(tick))
    {
        int length = tick.minor ? m_style.minorTickLength : m_style.majorTickLength;
        // The sign turns the tick round for both orientations; vertical labels below therefore
        // take std::abs(length) for their distance.
        if (flipped)
            length = -length;
        wxPoint anchor;
        if (m_style.horizontal)
        {
            anchor = wxPoint(plot.x + tick.position, flipped ? plot.y - 1 : plot.y + plot.height);
            if (anchor.x > plot.x + plot.width - 1)
                continue;
            if (!measured)
                drawPixelLine(dc, anchor, wxPoint(anchor.x, anchor.y + length), tickColour);
        }
        else
        {
            anchor =
                wxPoint(flipped ? plot.x + plot.width : plot.x - 1, plot.y + plot.height - 1 - tick.position);
            // Ticks beyond the end of the plot are skipped together with their labels, in
            // measuring as in drawing.
            if (anchor.y < plot.y)
                continue;
            if (!measured)
                drawPixelLine(dc, wxPoint(anchor.x - length, anchor.y), anchor, tickColour);
        }
        if (!tick.labelled || !withLabels)
            continue;
        int along = 0;
        m_ticks.currentLabel(along, m_label);
        if (m_label.empty())
            continue;
        const wxSize extent = TextCache::shared().extent(dc, m_label);
        const wxCoord w = extent.x;
        const wxCoord h = extent.y;
        wxPoint at;
        const int gap = m_style.labelGap;
        // Horizontal labels are centred on the tick unless that would pass labelRight: with
        // labelRight 199 and a text 40 wide, x is at most 160, so the text covers columns 160 to
        // 199. They also keep the major tick's distance whatever the tick's kind, which puts them
        // all on one line.
        if (m_style.horizontal)
            at = wxPoint(std::min(anchor.x - w / 2, m_style.labelRight - w + 1),
                         flipped ? anchor.y - h - gap - m_style.majorTickLength
                                 : anchor.y + m_style.majorTickLength + gap);
        else
            at = wxPoint(flipped ? anchor.x + gap + std::abs(length) : anchor.x - gap - w - std::abs(length),
                         anchor.y - h / 2);
        if (!measured)
            TextCache::shared().draw(dc, m_label, at.x, at.y);
        else if (w > 0 && h > 0)
        {
            *measured =
                measured->IsEmpty() ? wxRect(at, wxSize(w, h)) : measured->Union(wxRect(at, wxSize(w, h)));
            if (counted != nullptr)
                ++*counted;
        }
    }
}

} // namespace ulvo::gui::wx
