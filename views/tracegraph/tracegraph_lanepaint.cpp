// A lane's image pass (background, axes and grid through the device context; alarm columns,
// selection, shading, traces and alarm bounds straight into the bitmap's pixels; marker lines and
// the preview note) and its overlay pass (highlight and legend).
#include "tracegraph_lanepaint.h"

#include "tracegraph_lanebackdrop.h"
#include "tracegraph_lanestrokes.h"
#include "tracegraph_loglane.h"
#include "tracegraph_logviewimpl.h"
#include "tracegraph_tracepanel.h"

#include "log_channelsmodel.h"
#include "log_layer.h"
#include "log_layericons.h"
#include "log_layers.h"
#include "ruler_ruler.h"

#include "ulvo_aggsurface.h"
#include "ulvo_axisticks.h"
#include "ulvo_gui_wx_axisfontmetrics.h"
#include "ulvo_gui_wx_dcpixels.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_stringarg.h"

#include <agg_renderer_scanline.h>
#include <agg_rounded_rect.h>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/math.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ryn
{

// `themed` remembers whether the name parsed; without it `rgba` answers the caller's fallback and
// leaves `smart` unread.
ThemedColour::ThemedColour(const wchar_t* name)
{
    themed = ulvo::gui::wx::SmartColour::parse(ulvo::String(name), smart);
}

LaneRgba ThemedColour::rgba(const LaneRgba& fallback) const
{
    if (!themed)
        return fallback;
    const ulvo::gui::wx::Colour& c = smart.colour();
    return {c.red, c.green, c.blue, c.alpha};
}

wxColour ThemedColour::colour(const LaneRgba& fallback) const
{
    const LaneRgba c = rgba(fallback);
    return wxColour(c[0], c[1], c[2], c[3]);
}

namespace
{

// LaneTextExtents::of empties its whole map on reaching this size, before it adds the next text,
// so the map never grows past it.
constexpr std::size_t kMaxLaneTextExtents = 4096;

constexpr LaneRgba kHighlightFallback{255, 255, 160, 255};
constexpr LaneRgba kLegendFillFallback{255, 255, 255, 255};
constexpr LaneRgba kLegendTextFallback{0, 0, 0, 255};

agg::rgba8 aggColour(const LaneRgba& c)
{
    return agg::rgba8(c[0], c[1], c[2], c[3]);
}

// Scales the alpha alone and cuts the fraction: alpha 255 at factor 0.5 gives 127. The factor must
// keep the product within a byte.
LaneRgba withAlpha(const LaneRgba& c, double factor)
{
    return {c[0], c[1], c[2], static_cast<std::uint8_t>(std::trunc(c[3] * factor))};
}

// The painter over `rect` (panel pixels) of the image; false when nothing of it lies inside.
bool attachPainter(LanePaintContext& context, const wxRect& rect)
{
    // A rectangle partly off the image is cut first, so the painter's row 0 and column 0 are those
    // of the cut block: x -10 and width 50 give a block at x 0, 40 wide. Each attach moves the
    // painter to another block, so every step that blends attaches its own.
    const wxRect clip = rect.Intersect(wxRect(0, 0, context.imageWidth, context.imageHeight));
    if (!context.painter || !context.pixels || clip.width <= 0 || clip.height <= 0)
        return false;
    unsigned char* first =
        context.pixels + static_cast<std::ptrdiff_t>(clip.y) * context.stride + clip.x * kBgrxPixels.bytes;
    return context.painter->attach(first, clip.width, clip.height, context.stride);
}

// Every row of the attached block blended with one colour at full coverage.
void blendRows(ulvo::gui::AggSurface& painter, const agg::rgba8& colour)
{
    // The clip box is inclusive at both ends, hence `<=` here and the + 1 in blendGradient.
    const agg::rect_i box = painter.clipBox();
    for (int y = box.y1; y <= box.y2; ++y)
        painter.bgrxRenderer().blend_hline(box.x1, y, box.x2, colour, agg::cover_full);
}

// Row i of n in the colour i / n of the way from top to bottom, in 1/256 steps.
void blendGradient(ulvo::gui::AggSurface& painter, const agg::rgba8& top, const agg::rgba8& bottom)
{
    const agg::rect_i box = painter.clipBox();
    const int rows = box.y2 - box.y1 + 1;
    for (int i = 0; i < rows; ++i)
    {
        // Of 10 rows, row 5 takes step 128, half way, and row 9 step 230: the last row stops short
        // of the full bottom colour.
        const agg::rgba8 colour = top.gradient(bottom, gradientStep(i, rows) / 256.0);
        painter.bgrxRenderer().blend_hline(box.x1, box.y1 + i, box.x2, colour, agg::cover_full);
    }
}

// Lines of one pen gathered and handed over as one path: cairo strokes a path for about the cost
// of one line, and the lines of one pen never cross lines of another drawn in between.
class LaneLinePath
{
public:
    explicit LaneLinePath(LaneBackdrop& out) : m_out(out) {}
    LaneLinePath(const LaneLinePath&) = delete;
    LaneLinePath& operator=(const LaneLinePath&) = delete;

    void add(int x1, int y1, int x2, int y2) { m_lines.push_back({x1, y1, x2, y2}); }

    // The backdrop's addLine names no pen; strokeLines gives one to the lines added since the last
    // stroke. Gathering here first lets one loop collect lines for several pens without mixing
    // them, and the cleared list can take the next path.
    void stroke(const BackdropPen& pen)
    {
        for (const auto& [x1, y1, x2, y2] : m_lines)
            m_out.addLine(x1, y1, x2, y2);
        m_out.strokeLines(pen);
        m_lines.clear();
    }

private:
    LaneBackdrop& m_out;
    std::vector<std::array<int, 4>> m_lines;
};

// Measures in the font `dc` holds, so the caller selects the font first, as paintAxis does.
wxSize labelExtent(wxDC& dc, LanePaintContext& context, const ulvo::String& text)
{
    return context.labelExtents ? context.labelExtents->of(dc, text)
                                : ulvo::gui::wx::TextCache::shared().extent(dc, text);
}

} // namespace

// The key is the text alone, so a stored size is right only for the font it was measured in. A
// text already known never reaches the device context.
wxSize LaneTextExtents::of(wxDC& dc, const ulvo::String& text)
{
    if (const auto known = m_sizes.find(text); known != m_sizes.end())
        return known->second;
    // Zoomed axes keep bringing new labels.
    if (m_sizes.size() >= kMaxLaneTextExtents)
        m_sizes.clear();
    return m_sizes.emplace(text, dc.GetTextExtent(text)).first->second;
}

// Percent placement comes before the zoom, the same order as in paintAxis, so a trace stays
// aligned with its own axis. A range of 0 to 10 with percentMul 50 and no offset becomes 0 to 20
// before the zoom cuts it.
ValueSpan LogLane::traceSpan(LogTrace& trace)
{
    ValueSpan span;
    trace.range(span.lo, span.hi);
    placeByPercent(span.lo, span.hi, trace.info().percentMul, trace.info().percentOffset);
    applyZoom(span.lo, span.hi);
    return span;
}

// Has to run before gatherPixels and gatherForeground: it sets the visible range that single-axis
// traces and alarm bounds are scaled by, and resets `pending`, which gathering the traces can
// raise and the preview note reads.
void LogLane::paintBackground(wxDC& dc, LanePaintContext& context)
{
    visibleRange(&context.visible.lo, &context.visible.hi);
    context.pending = false;
    if (m_drawRect.width != 0)
    {
        // Markers and plots are asked for at the lane's width in pixels before anything reads
        // them, so the later steps of this pass can use what is ready.
        if (context.showMarkers)
            context.view->requestMarkers(m_drawRect.width, false);
        for (const LogTracePtr& t : m_traces)
            t->requestPlots(m_drawRect.width, context.viewRange);
    }
    // Only recorded here; the pixels change when the backdrop is put into the image.
    context.backdrop->rectangle(m_drawRect, context.background, BackdropPen::none());
    if (m_drawRect.width > 0)
        paintAxes(dc, context);
}

// Passes the ruler's ticks to the backdrop as columns between beginGrid and endGrid, so the lane's
// vertical lines stand under the ruler's own ticks. A lane at x 60, 800 wide, gives columns 60 up
// to but not including 860, while the bottom row is inclusive. Without a ruler there is no grid.
void LogLane::paintTimeGrid(LanePaintContext& context)
{
    Ruler* ruler = context.view->ruler();
    if (!ruler)
        return;
    LaneBackdrop& out = *context.backdrop;
    out.beginGrid(m_drawRect.x, m_drawRect.x + m_drawRect.width, m_drawRect.y,
                  m_drawRect.y + m_drawRect.height - 1, context.minorPen, context.majorPen);
    ulvo::gui::wx::AxisTickGen& ticks = ruler->ticks();
    ulvo::gui::wx::AxisTick tick;
    // The generator belongs to the ruler and was run to its end by whoever walked it last, so each
    // walk starts it over.
    ticks.restart();
    while (ticks.next(tick))
    {
        // Ticks left of the lane have negative positions.
        if (tick.position >= 0)
            out.gridColumn(m_drawRect.x + tick.position, tick.minor);
    }
    out.endGrid();
}

void LogLane::paintAxes(wxDC& dc, LanePaintContext& context)
{
    // The starting colour for labels; paintAxis replaces it with the trace's colour on a
    // multi-axis lane.
    m_axisTextColour = context.marginText;
    paintTimeGrid(context);
    if (!m_settings.multiAxis)
    {
        // One axis for the whole lane: the info carries just the visible range, which is already
        // zoomed, so paintAxis applies neither percent placement nor zoom to it.
        LogTraceInfo info;
        info.minimum = context.visible.lo;
        info.maximum = context.visible.hi;
        paintAxis(dc, context, info, 0);
        return;
    }
    // Bands left from the last pass would overlap this pass's bands and take away their horizontal
    // lines.
    m_hlineBands.clear();
    std::vector<AxisRequest> requests;
    requests.reserve(m_traces.size());
    for (const LogTracePtr& t : m_traces)
    {
        const LogTraceInfo& info = t->info();
        requests.push_back({info.drawAxis, info.drawHLines, info.axisColumn});
    }
    // Entry i belongs to trace i, so each trace needs a request, even one that draws nothing and
    // gets -1.
    const std::vector<int> columns = assignAxisColumns(requests);
    for (std::size_t i = 0; i < m_traces.size(); ++i)
    {
        if (columns[i] < 0)
            continue;
        double lo = 0.0;
        double hi = 0.0;
        m_traces[i]->range(lo, hi);
        paintAxis(dc, context, m_traces[i]->info(), columns[i]);
    }
}

// Finds the rows the range covers, walks the ticks from the bottom up, and records grid lines,
// axis line, tick marks and labels in the backdrop. On a single-axis lane the rows are the whole
// draw area; on a multi-axis lane they are the band that the trace's percent placement and the
// zoom give it, which can reach outside the lane.
void LogLane::paintAxis(wxDC& dc, LanePaintContext& context, const LogTraceInfo& info, int column)
{
    // The negated comparison turns away an empty range, a reversed one and one with NaN, none of
    // which can be divided into ticks.
    if (m_traces.empty() || m_drawRect.height < 1 || !(info.minimum < info.maximum))
        return;
    // The labels are measured through `dc` although they are drawn by the backdrop.
    dc.SetFont(context.font);
    wxRect band = m_drawRect;
    bool hlines = info.drawHLines;
    wxColour axisColour = context.axis;
    if (m_settings.multiAxis)
    {
        if (info.percentMul == 0.0)
            return;
        double lo = info.minimum;
        double hi = info.maximum;
        placeByPercent(lo, hi, info.percentMul, info.percentOffset);
        applyZoom(lo, hi);
        // Pixels per unit. For 0 to 10 with percentMul 50 and percentOffset 25 in 200 rows,
        // unzoomed, lo is -5, hi is 15 and the scale 10, so the band runs from row 50 to row 150
        // of the lane.
        const double scale = m_drawRect.height / (hi - lo);
        const int top =
            static_cast<int>(std::trunc(m_drawRect.height - (info.maximum - lo) * scale)) + m_drawRect.y;
        const int bottom =
            static_cast<int>(std::trunc(m_drawRect.height - (info.minimum - lo) * scale)) + m_drawRect.y;
        band = wxRect(m_drawRect.x, top, m_drawRect.width, bottom - top);
        // Where bands overlap, the first trace keeps its horizontal lines and later ones draw just
        // their axis, since two sets of lines at different spacing could not be told apart.
        if (hlines && std::any_of(m_hlineBands.begin(), m_hlineBands.end(),
                                  [&](const wxRect& other) { return other.Intersects(band); }))
            hlines = false;
    }
    if (band.width <= 0 || band.height <= 0)
        return;
    // Bands without lines are left out, so they don't stop a later trace from drawing its own.
    if (hlines && m_settings.multiAxis)
        m_hlineBands.push_back(band);
    ulvo::gui::wx::AxisTickGen ticks;
    // Labels are drawn centred on their ticks; spaced from where they are drawn, neighbours and
    // the lanes either side stay clear of them.
    ticks.setCentredLabels(true);
    // Ticks are laid out over the full band, not its visible part, so their spacing doesn't depend
    // on how much of the band the lane shows. The positions count up from the band's bottom row.
    ticks.setup(info.minimum, info.maximum, static_cast<std::uint32_t>(band.height),
                context.axisMetrics ? context.axisMetrics
                                    : std::make_shared<ulvo::gui::wx::AxisTickGenMetricsWxFont>(context.font),
                false, m_settings.multiAxis, false);
    if (m_settings.multiAxis && info.tracePtr.get())
    {
        const ulvo::gui::wx::Colour c = info.colourRGBA(palette(), info.traceIndex(), 0);
        axisColour = wxColour(c.red, c.green, c.blue);
        m_axisTextColour = axisColour;
    }
    // The axis of column 0 stands in the last column of the margin. Multi-axis labels are turned
    // by 90 degrees, so a column is one text height plus 8 wide: with margin 70 and height 14,
    // column 2 stands at 69 - 44 = 25.
    int axisX = m_axisMargin - 1;
    if (m_settings.multiAxis && column > 0)
        axisX -= column * (labelExtent(dc, context, L"0123456789.").GetHeight() + 8);
    const BackdropPen axisPen = BackdropPen::solid(axisColour);
    LaneBackdrop& out = *context.backdrop;
    // Lines of the three pens turn up mixed in the tick loop and are sorted here, so each pen is
    // stroked once.
    LaneLinePath minorLines(out);
    LaneLinePath majorLines(out);
    LaneLinePath axisLines(out);
    if (info.drawAxis)
    {
        // The axis line covers just the part of the band inside the lane.
        const wxRect r = band.Intersect(m_drawRect);
        axisLines.add(axisX, r.y - 1, axisX, r.y + r.height);
    }
    const int lastRow = m_drawRect.y + m_drawRect.height - 1;
    ulvo::gui::wx::AxisTick tick;
    ticks.restart();
    while (ticks.next(tick))
    {
        // Position 0 is the band's last row: with the band at 50 and 100 tall it falls on row 149,
        // and position 99 on row 50.
        const int y = band.y + band.height - 1 - tick.position;
        // Rows move upwards as the positions grow. A tick below the lane is skipped because later
        // ones may still fall inside, while the first one above the lane ends the walk.
        if (y > lastRow)
            continue;
        if (y < band.y - 1 || y < m_drawRect.y - 1)
            break;
        const int length = tick.minor ? 2 : 4;
        if (hlines)
            (tick.minor ? minorLines : majorLines).add(m_plotRect.x, y, m_plotRect.x + m_plotRect.width, y);
        // A trace can draw horizontal lines without an axis; it then has no tick marks or labels.
        if (!info.drawAxis)
            continue;
        axisLines.add(axisX - length, y, axisX, y);
        int extent = 0;
        // currentLabel is called for labelled ticks only, so without this the text of the previous
        // tick would be drawn again.
        m_labelText.clear();
        if (tick.labelled)
            ticks.currentLabel(extent, m_labelText);
        if (m_labelText.empty())
            continue;
        // Rows the label covers: upwards from its start along the axis.
        const int bottom = band.y + band.height - 1 - ticks.currentLabelStart();
        // The span is inclusive: with its bottom at row 129 and an extent of 11 the label covers
        // rows 119 to 129. One that doesn't fit the lane as a whole is dropped, not cut.
        const int top = bottom - extent + 1;
        if (top < m_drawRect.y || bottom > lastRow)
            continue;
        const wxSize text = labelExtent(dc, context, m_labelText);
        // Turned text runs upwards from its origin, so it is placed at its bottom end and its
        // unturned height is what it takes up beside the axis. Upright text is placed at its top
        // and aligned right. Both end 6 pixels left of the axis.
        if (m_settings.multiAxis)
            out.text(context.font, m_axisTextColour, m_labelText, axisX - text.y - 6, bottom + 1, 90.0, text);
        else
            out.text(context.font, m_axisTextColour, m_labelText, axisX - text.x - 6, top, 0.0, text);
    }
    // Major lines go over minor ones, and the axis with its tick marks over both.
    minorLines.stroke(context.minorPen);
    majorLines.stroke(context.majorPen);
    axisLines.stroke(axisPen);
    if (!hlines)
        return;
    const int y0 = band.y + band.height - 1 - ticks.zeroPosition();
    // The zero line is drawn strictly inside the band; on the first or last row, or with zero out
    // of range, it is left out.
    if (band.y < y0 && y0 < band.y + band.height - 1)
        out.line(BackdropPen::dashed(context.zeroGrid, 1, 2), m_plotRect.x, y0,
                 m_plotRect.x + m_plotRect.width, y0);
}

// Emptied vectors keep their storage for the next pass.
void LanePassSteps::clear()
{
    drawRect = wxRect();
    alarmColumns.clear();
    alarmRows = 0;
    selection = wxRect();
    shades = {};
    markerColumns.clear();
    pendingText.clear();
    // A pass without the text must compare equal to another one, whatever text the last had.
    font = wxNullFont;
    textColour = wxColour();
}

// Compares what paintPixels and paintForeground draw. Trace strokes and alarm bound rows are held
// in LaneStrokes, so equal steps say nothing about those.
bool LanePassSteps::operator==(const LanePassSteps& other) const
{
    return drawRect == other.drawRect && alarmColumns == other.alarmColumns && alarmRows == other.alarmRows &&
           alarmColour == other.alarmColour && selection == other.selection &&
           selectionColour == other.selectionColour && shades == other.shades &&
           markerColumns == other.markerColumns && markerColour == other.markerColour &&
           pendingText == other.pendingText && font == other.font && textColour == other.textColour;
}

// Collects the steps that go straight into pixels without changing a pixel. True means the kept
// strokes did not fit and strokeTraces has to run; false means they were reused, or that the lane
// has nothing inside the image.
bool LogLane::gatherPixels(LanePaintContext& context, LanePassSteps& steps)
{
    // Empties the strokes before the early return, so that a lane outside the image doesn't keep
    // those of an earlier pass.
    context.strokes->reset(nullptr, 0, 0, 0);
    if (m_drawRect.width <= 0 || !attachPainter(context, m_drawRect))
        return false;
    const wxRect clip = m_drawRect.Intersect(wxRect(0, 0, context.imageWidth, context.imageHeight));
    // The same block attachPainter works out, so the strokes' row 0 is the first row of the lane
    // that the image holds.
    context.strokes->reset(context.pixels + static_cast<std::ptrdiff_t>(clip.y) * context.stride +
                               clip.x * kBgrxPixels.bytes,
                           clip.width, clip.height, context.stride);
    gatherAlarmColumns(context, steps);
    gatherSelection(context, steps);
    gatherNonPrimaryShade(context, steps);
    // Must come before the alarm bounds: reusing kept strokes replaces the whole object and would
    // lose rows added earlier.
    const bool wanted = gatherTraces(context);
    paintAlarmBounds(context);
    return wanted;
}

// Works from the steps, not from the lane's members. The order shows: selection is blended over
// the alarm columns and the shades over both. gatherForeground must have run as well, as it fills
// in `drawRect`, and with that empty no alarm column is drawn.
void LogLane::paintPixels(LanePaintContext& context, const LanePassSteps& steps)
{
    if (!steps.alarmColumns.empty() && attachPainter(context, steps.drawRect))
    {
        const wxRect clip = steps.drawRect.Intersect(wxRect(0, 0, context.imageWidth, context.imageHeight));
        unsigned char* first = context.pixels + static_cast<std::ptrdiff_t>(clip.y) * context.stride +
                               clip.x * kBgrxPixels.bytes;
        // A column listed twice, by two traces in alarm there, is blended twice and comes out
        // stronger.
        for (const int c : steps.alarmColumns)
            writeAlarmColumn(first, context.stride, steps.alarmRows, c, steps.alarmColour, kBgrxPixels);
    }
    if (!steps.selection.IsEmpty() && attachPainter(context, steps.selection))
        blendRows(*context.painter, aggColour(steps.selectionColour));
    const agg::rgba8 top(170, 170, 170, 16);
    const agg::rgba8 bottom(170, 170, 170, 48);
    // gatherNonPrimaryShade can leave either side with no width, for instance when the lap starts
    // left of the view.
    for (const wxRect& r : steps.shades)
        if (r.width > 0 && r.height > 0 && attachPainter(context, r))
            blendGradient(*context.painter, top, bottom);
}

// Columns are stored relative to the lane, unlike the marker columns, which gatherForeground
// stores in panel pixels.
void LogLane::gatherAlarmColumns(LanePaintContext& context, LanePassSteps& steps)
{
    const wxRect clip = m_drawRect.Intersect(wxRect(0, 0, context.imageWidth, context.imageHeight));
    const int width = m_drawRect.width;
    steps.alarmRows = clip.height;
    steps.alarmColour = context.alarmColour;
    std::vector<TracePoint>& points = *context.points;
    for (const LogTracePtr& t : m_traces)
    {
        if (!t->info().drawAlarms)
            continue;
        // One buffer serves every trace, so the points of the previous one are dropped first.
        points.clear();
        t->alarmPoints(static_cast<std::uint64_t>(width), points, context.viewRange);
        for (const TracePoint& point : points)
        {
            const int c = signedColumn(point.column);
            // Columns of the lane that the image does not hold are skipped too.
            if (c < 0 || c >= width || c >= clip.width)
                continue;
            steps.alarmColumns.push_back(c);
        }
    }
}

// Records the selected part of the view as a rectangle, or nothing when there is none to show.
void LogLane::gatherSelection(LanePaintContext& context, LanePassSteps& steps)
{
    const RangeVariant& view = context.viewRange;
    const RangeVariant& selection = context.view->selection();
    // The two ranges can be intersected only when they hold the same kind of value.
    if (selection.index() != view.index() || view.empty())
        return;
    const RangeVariant s = selection.intersection(view);
    if (s.empty())
        return;
    // A view of 0 to 100 on 800 pixels turns a selection of 25 to 50 into x0 200 and x1 400. A
    // selection that starts and ends in the same pixel column has no width and is not drawn.
    const int x0 = static_cast<int>(std::trunc(view.invLerp(s.begin()) * m_drawRect.width));
    const int x1 = static_cast<int>(std::trunc(view.invLerp(s.end()) * m_drawRect.width));
    const wxRect r =
        wxRect(m_drawRect.x + x0, m_drawRect.y, x1 - x0, m_drawRect.height).Intersect(m_drawRect);
    if (r.width <= 0 || r.height <= 0)
        return;
    steps.selection = r;
    steps.selectionColour = withAlpha(context.selectionColour, LanePaintContext::kSelectionAlphaFactor);
}

// Shades what lies outside the main layer's lap: from the left edge to the lap's start marker and
// from its end marker to the right edge. On a lane at x 60, 800 wide, markers at columns 100 and
// 700 give 60 to 160 and 760 to 860. The walk relies on the markers coming in order of time.
void LogLane::gatherNonPrimaryShade(LanePaintContext& context, LanePassSteps& steps)
{
    if (!context.view->highlightNonPrimary() || !context.mainLayer || !context.mainLayer->getLogFile())
        return;
    const auto [start, end] = context.mainLayer->getLapRange();
    wxRect left(m_drawRect.x, m_drawRect.y, 0, m_drawRect.height);
    wxRect right = left;
    for (const Marker& marker : context.view->markers(m_drawRect.width))
    {
        const int column = marker.workingInteger;
        // A start marker that is missing or left of the lane leaves this side without width.
        if (marker.time == start && column >= 0)
            left.width = column;
        if (marker.time == end)
        {
            right.x = m_drawRect.x + column;
            right.width = m_drawRect.width - column;
            break;
        }
        // A marker past the lap's end, with no end marker before it, is taken to mean that the lap
        // lies before the view, so the whole lane is shaded.
        if (marker.time > end)
        {
            right.width = m_drawRect.width;
            break;
        }
    }
    steps.shades = {left, right};
}

// Width, height and range stay as they were; gatherTraceInputs sets them right after.
void LaneTraceInputs::clear()
{
    layers.clear();
    pending = false;
}

// `pending` is left out because it is found while stroking, not something the strokes are made
// from.
bool LaneTraceInputs::sameAs(const LaneTraceInputs& other) const
{
    return width == other.width && height == other.height && range == other.range && layers == other.layers;
}

// Decides whether the last strokes can be used again. They can when the inputs are equal and the
// pixel block has the same address, size and stride, as the strokes refer to that block. On true,
// strokeTraces reports unfinished plots in `inputs.pending`, not in `context.pending`.
bool LogLane::gatherTraces(LanePaintContext& context)
{
    LaneTraceInputs& inputs = *context.traceInputs;
    gatherTraceInputs(context, inputs);
    const LaneStrokes* kept = context.keptStrokes;
    LaneStrokes& strokes = *context.strokes;
    if (kept && context.keptInputs && inputs.sameAs(*context.keptInputs) && kept->first == strokes.first &&
        kept->width == strokes.width && kept->height == strokes.height && kept->stride == strokes.stride)
    {
        // The bound rows follow the alarms, which the inputs leave out.
        strokes = *kept;
        strokes.boundRows.clear();
        // strokeTraces won't run for reused strokes, so its finding is carried over; otherwise the
        // preview note would vanish while plots are still missing.
        inputs.pending = context.keptInputs->pending;
        context.pending = context.pending || inputs.pending;
        return false;
    }
    return true;
}

// Turns the gathered inputs into strokes, with buffers the caller provides. The lane must keep its
// height between gathering and this call, since strokeTrace reads it from the lane while the
// points are scaled by `inputs.height`.
void LogLane::strokeTraces(LaneTraceInputs& inputs, std::vector<TracePoint>& points, TraceVertices& vertices,
                           LaneStrokes& strokes) const
{
    for (const LaneTraceInputs::TraceLayer& layer : inputs.layers)
    {
        // Revision 0 stands for a layer without a result. The buffer is emptied so that the
        // previous layer's points are not stroked in its place.
        if (layer.revision != 0)
            layer.trace->layerPoints(layer.index, inputs.height - 1, static_cast<std::uint64_t>(inputs.width),
                                     points, layer.span.lo, layer.span.hi, inputs.range);
        else
            points.clear();
        // A layer still plotting that has points to show is drawn with them and raises no preview
        // note; the note is for layers with nothing to draw.
        if (!points.empty())
            strokeTrace(points, vertices, strokes, layer.style);
        else
            inputs.pending = inputs.pending || layer.plotting;
    }
}

void LogLane::gatherTraceInputs(LanePaintContext& context, LaneTraceInputs& inputs)
{
    inputs.clear();
    inputs.width = m_drawRect.width;
    inputs.height = m_drawRect.height;
    inputs.range = context.viewRange;
    for (const LogTracePtr& t : m_traces)
    {
        // On a single-axis lane all traces share the visible range; otherwise each has a span of
        // its own.
        const ValueSpan span = m_settings.multiAxis ? traceSpan(*t) : context.visible;
        // Goes from the last layer down to 0, so that layer 0 is stroked after the others. The
        // signed index lets the loop end below 0 and skip a count of 0.
        for (int i = static_cast<int>(context.layerCount) - 1; i >= 0; --i)
        {
            LaneTraceInputs::TraceLayer layer;
            layer.trace = t.get();
            layer.index = static_cast<unsigned>(i);
            // Updating comes first; the plotting state and the sample count behind the dots are
            // read after it.
            layer.revision =
                t->updateLayer(layer.index, static_cast<std::uint64_t>(inputs.width), inputs.range);
            layer.plotting = t->isPlotting();
            layer.span = span;
            if (layer.revision != 0)
                layer.style = strokeStyle(context, *t, layer.index);
            // Layers without a result are listed too, so their arrival changes the inputs and
            // strokeTraces can see that they are pending.
            inputs.layers.push_back(layer);
        }
    }
}

LaneTraceInputs::Style LogLane::strokeStyle(LanePaintContext& context, LogTrace& trace, unsigned layer)
{
    LaneTraceInputs::Style style;
    double opacity = 1.0;
    if (context.layers)
    {
        // An inactive or absent layer goes back before `drawn` is set, and strokeTrace skips it.
        if (layer >= context.layers->getActiveLayerCount() || !context.layers->getLayer(layer))
            return style;
        opacity = context.layers->getAlpha(layer);
        style.width = context.layers->getLineWidth(layer);
    }
    style.drawn = true;
    const ulvo::gui::wx::Colour base = trace.colour(layer);
    style.colour = {base.red, base.green, base.blue, base.alpha};
    style.glow = {style.colour[0], style.colour[1], style.colour[2], 0};
    // No flash is on while the name is empty; without the second test a channel with an empty name
    // would glow.
    style.glowing = trace.info().channelName == m_panel->flashName() && !m_panel->flashName().empty();
    if (style.glowing)
    {
        const FlashColours flash =
            flashColours(style.colour, context.flashColour, m_panel->flashPhase(), opacity);
        style.colour = flash.line;
        style.glow = flash.glow;
    }
    // The trace colour's own alpha is replaced by the layer's: an opacity of 0.5 gives 127.
    style.colour[3] = static_cast<std::uint8_t>(std::trunc(opacity * 255));
    // Comes after the alpha is final, because the dots fade from it: a line alpha of 255 gives
    // dots of at most 170.
    if (context.view->showSamplePoints())
        style.dotAlpha = sampleMarkerAlpha(style.colour[3], trace.layerResult(layer), m_drawRect.width);
    return style;
}

// Adds one trace layer to the strokes: its polylines, its look and, where samples are sparse
// enough, a dot for each point that stands for a single sample.
void LogLane::strokeTrace(const std::vector<TracePoint>& points, TraceVertices& vertices,
                          LaneStrokes& strokes, const LaneTraceInputs::Style& style) const
{
    if (!style.drawn)
        return;
    const int height = m_drawRect.height;
    fillTraceVertices(points, height, vertices);
    LaneStrokes::Stroke& stroke = strokes.addStroke(vertices);
    stroke.colour = style.colour;
    stroke.glow = style.glow;
    stroke.glowing = style.glowing;
    stroke.width = style.width;
    if (style.dotAlpha <= 0)
        return;
    stroke.dotColour = {style.colour[0], style.colour[1], style.colour[2],
                        static_cast<std::uint8_t>(style.dotAlpha)};
    for (const TracePoint& point : points)
    {
        // Dots outside the lane are dropped, while the line's vertices are held just outside it so
        // that the line still leaves in the right direction.
        if (!point.isSingleSample() || std::isnan(point.value) || point.value < 0 || point.value > height)
            continue;
        // The dot sits at the centre of its column and keeps its fractional height; the line's
        // vertices are set to whole rows.
        strokes.dots.push_back({signedColumn(point.column) + 0.5, point.value});
    }
    // All strokes share one list of dots, so the end of this one's run is taken after its last
    // dot.
    stroke.endDot = strokes.dots.size();
}

// Adds rows to the strokes rather than painting them. The value span is the one the traces use, so
// a bound lies level with the trace values it limits.
void LogLane::paintAlarmBounds(LanePaintContext& context)
{
    if (!context.channelsModel)
        return;
    const int height = m_drawRect.height;
    context.strokes->boundColour = context.boundsColour;
    for (const LogTracePtr& t : m_traces)
    {
        if (!t->info().drawAlarmBounds)
            continue;
        const ChannelLimits& alarms = context.channelsModel->getAlarms(t->info().channelName);
        if (!alarms.min.enabled && !alarms.max.enabled)
            continue;
        const ValueSpan span = m_settings.multiAxis ? traceSpan(*t) : context.visible;
        for (const ChannelLimit* limit : {&alarms.min, &alarms.max})
        {
            if (!limit->enabled)
                continue;
            const int y = alarmBoundRow(limit->value, height, span.lo, span.hi);
            // The strokes can be shorter than the lane when the image cuts it off, so the row is
            // tested against both heights.
            if (y >= 0 && y < height && y < context.strokes->height)
                context.strokes->boundRows.push_back(y);
        }
    }
}

// Runs after the traces are gathered, because `context.pending` decides on the preview note.
void LogLane::gatherForeground(LanePaintContext& context, LanePassSteps& steps)
{
    // Set even for a lane without width, since paintForeground reads it to see that there is
    // nothing to draw.
    steps.drawRect = m_drawRect;
    if (m_drawRect.width <= 0)
        return;
    if (context.showMarkers)
    {
        steps.markerColour = context.markerColour;
        const int last = m_drawRect.x + m_drawRect.width - 1;
        for (const Marker& marker : context.view->markers(m_drawRect.width))
        {
            const int x = m_drawRect.x + marker.workingInteger;
            // Tests the marker's own column too: on a lane at x 60, column -10 would give x 50,
            // inside the panel but in the axis margin.
            if (x >= 0 && x <= last && marker.workingInteger >= 0)
                steps.markerColumns.push_back(x);
        }
    }
    if (context.pending)
    {
        steps.pendingText = ulvo::translate(L"Generating Preview...");
        steps.font = context.font;
        steps.textColour = context.textColour;
    }
}

// Draws from the steps alone. The clipping region keeps the note inside a narrow or low lane and
// is removed at the end so that the next lane can draw.
void LogLane::paintForeground(wxDC& dc, const LanePassSteps& steps)
{
    const wxRect& rect = steps.drawRect;
    if (rect.width <= 0)
        return;
    dc.SetClippingRegion(rect);
    if (!steps.markerColumns.empty())
    {
        wxPen pen(steps.markerColour, 1, wxPENSTYLE_USER_DASH);
        // Static because wxPen keeps the pointer to the dashes instead of copying them.
        static const wxDash dashes[] = {4, 4};
        pen.SetDashes(2, dashes);
        dc.SetPen(pen);
        for (const int x : steps.markerColumns)
            dc.DrawLine(x, rect.y, x, rect.y + rect.height - 1);
    }
    if (!steps.pendingText.empty())
    {
        dc.SetFont(steps.font);
        dc.SetTextForeground(steps.textColour);
        ulvo::gui::wx::TextCache::shared().draw(dc, steps.pendingText, rect.x + 5, rect.y + 5);
    }
    dc.DestroyClippingRegion();
}

// Refreshes the texts and colours of the rows, one for each trace in the same order. Rectangles
// are left to layoutLegend, and `hovered` is not touched, so it outlasts the refresh as long as
// the row does.
void LogLane::fillLegendRows()
{
    LogViewImpl* owner = view();
    ChannelsModel* channels = channelsModel();
    const unsigned layersShown = layerCount();
    const bool showLayer = m_settings.showLayerLegend && layersShown > 1;
    const bool showDelta = m_settings.showDeltaLegend && layersShown > 1;
    m_legendItems.resize(m_traces.size());
    for (std::size_t j = 0; j < m_traces.size(); ++j)
    {
        LogTrace& t = *m_traces[j];
        LegendItem& row = m_legendItems[j];
        const ulvo::String& name = t.info().channelName;
        row.channelName = name;
        row.trace = &t;
        row.textOnly = false;
        if (channels)
        {
            LogChannelPtr channel = owner && owner->context() ? owner->context()->findChannel(name) : nullptr;
            const LogChannelInfoPtr definition = channel ? channel->getInfo() : nullptr;
            // A text-only channel has no layer value or difference to show: both become a dash,
            // and paintLegend leaves them out.
            row.textOnly = definition && (definition->flags.word() & 0x40u) != 0;
            row.label = channels->getLabelWithUnits(name);
            channels->cursorValueText(row.value, name, 0);
            if (showLayer)
            {
                if (row.textOnly)
                    row.layerValue = L"-";
                else
                    channels->cursorValueText(row.layerValue, name, 1);
            }
            if (showDelta)
            {
                // Layer 1 minus layer 0, with its sign: 12.5 against 10.0 at one decimal place
                // reads +2.5 after the delta. A value missing on either side makes the difference
                // non-finite and shows a dash.
                const double d = channels->cursorValue(name, 1) - channels->cursorValue(name, 0);
                // A negative precision would count as none given, and printf formats would then
                // write six decimals.
                const int places = std::max(0, channels->decimalPlacesFor(name));
                row.delta = row.textOnly ? ulvo::String(L"-")
                                         : ulvo::String(L"\u0394 ") +
                                               (std::isfinite(d) ? ulvo::String::Format(L"%+.*f", places, d)
                                                                 : ulvo::String(L"-"));
            }
        }
        else
        {
            row.label = name;
            row.value = row.layerValue = row.delta = L"-";
        }
        const ulvo::gui::wx::Colour main = t.colour(0);
        const ulvo::gui::wx::Colour second = t.colour(1);
        row.mainColour = wxColour(main.red, main.green, main.blue);
        row.secondColour = wxColour(second.red, second.green, second.blue);
    }
}

// Fills the rows, measures them and places columns, box and row rectangles. `dc` must already hold
// the panel's font, which legendMarks sees to.
LogLane::LegendLayout LogLane::layoutLegend(wxDC& dc)
{
    LegendLayout layout;
    const int R = m_drawRect.x + m_drawRect.width - 1;
    const unsigned layersShown = layerCount();
    layout.showLayer = m_settings.showLayerLegend && layersShown > 1;
    layout.showDelta = m_settings.showDeltaLegend && layersShown > 1;
    fillLegendRows();
    LegendWidths& widths = layout.widths;
    LaneTextExtents& extents = m_panel->textExtents();
    for (const LegendItem& row : m_legendItems)
    {
        const wxSize label = extents.of(dc, row.label);
        widths.name = std::max(widths.name, label.x);
        // The labels alone set the row height.
        layout.textH = std::max(layout.textH, label.y);
        widths.value = std::max(widths.value, extents.of(dc, row.value).x);
        // Layer and delta texts are measured even when hidden; legendColumns leaves their widths
        // out then.
        widths.layer = std::max(widths.layer, extents.of(dc, row.layerValue).x);
        widths.delta = std::max(widths.delta, extents.of(dc, row.delta).x);
    }
    // The layers' numbered squares beside the value columns, in each row's colours.
    Layers* layers = view() ? view()->layers() : nullptr;
    layout.icons = layout.showLayer && layers;
    const int iconSide = layout.icons ? static_cast<int>(layerIconSide(m_panel->iconScale())) : 0;
    if (layout.icons)
    {
        // A layer that isn't there takes no room for its square, and paintLegend reads the 0 as
        // nothing to draw.
        widths.icon0 = layers->getLayer(0) ? iconSide : 0;
        widths.icon1 = layers->getLayer(1) ? iconSide : 0;
    }
    layout.columns = legendColumns(R, widths, layout.showLayer, layout.showDelta);
    const int n = static_cast<int>(m_legendItems.size());
    layout.boxWidth = R - layout.columns.boxLeft - 2;
    // Rows are 2 apart with 6 more around them: 3 rows of 14 make 42 + 4 + 6 = 52.
    layout.boxHeight = n > 0 ? n * layout.textH + 2 * (n - 1) + 6 : 6;
    // x is in panel pixels but y counts from the top of the draw area; legendExtent and
    // legendDamage add the lane's y. The rows' rectangles below are in panel pixels both ways.
    layout.box = wxRect(layout.columns.boxLeft, 2, layout.boxWidth, layout.boxHeight);
    for (int j = 0; j < n; ++j)
    {
        // With the draw area at 8 and a text height of 14, row 0 covers 12 to 28 and row 1 starts
        // at 28, so the pointer finds no gap between rows.
        const int top = m_drawRect.y + 5 + j * (layout.textH + 2);
        m_legendItems[j].rect =
            wxRect(layout.columns.boxLeft + 2, top - 1, layout.boxWidth - 5, layout.textH + 2);
    }
    return layout;
}

// The panel area the marks cover: the whole draw area for a highlighted lane, as its gradient
// fills that, else the box with 1 pixel more around it for the outline, which runs just outside
// the left and top edges.
wxRect LogLane::legendExtent(const LegendMarks& marks)
{
    const wxRect& draw = marks.drawRect;
    if (draw.width <= 0 || draw.height <= 0)
        return {};
    if (marks.highlighted)
        return draw;
    if (!marks.visible)
        return {};
    wxRect box = marks.layout.box;
    box.Offset(0, draw.y);
    return box.Inflate(1);
}

// The area to repaint for a changed legend: where it will be joined with where it was last drawn,
// so that a box that shrinks leaves no edge behind. A highlighted lane is covered whole already.
wxRect LogLane::legendDamage()
{
    // Used for measuring text only, so it needs no bitmap.
    wxMemoryDC dc;
    const wxRect extent = legendExtent(legendMarks(dc));
    if (extent.IsEmpty() || m_highlighted || m_legendRect.IsEmpty())
        return extent;
    wxRect last = m_legendRect;
    last.Offset(0, m_drawRect.y);
    return extent.Union(last.Inflate(1));
}

// Gathers what the legend would look like now, without drawing. It also refreshes `m_legendItems`,
// which paintLegend draws from, so the marks given to paintLegend should be the latest ones.
LogLane::LegendMarks LogLane::legendMarks(wxDC& dc)
{
    dc.SetFont(m_panel->GetFont());
    LegendMarks marks;
    marks.visible = legendsShown();
    marks.highlighted = m_highlighted;
    marks.drawRect = m_drawRect;
    marks.layout = layoutLegend(dc);
    // Copied after the layout, which fills in the texts, colours and rectangles.
    marks.items = m_legendItems;
    marks.highlight = m_highlightColour.rgba(kHighlightFallback);
    marks.fill = m_legendColour.rgba(kLegendFillFallback);
    marks.text = m_legendTextColour.rgba(kLegendTextFallback);
    marks.font = m_panel->GetFont();
    // Asking the window for its scale costs more than the rest of the marks.
    marks.iconScale = marks.layout.icons ? m_panel->iconScale() : 0;
    return marks;
}

// Draws in two stages: gradients and box straight into the pixels, then icons, swatches and text
// through the device context on top of them.
void LogLane::paintLegend(wxDC& dc, ulvo::gui::AggSurface& painter, LegendMarks marks)
{
    // Moved into the member before anything refers to it, so the references below stay valid
    // through the whole call.
    m_drawnMarks = std::move(marks);
    const bool visible = m_drawnMarks.visible;
    const LegendLayout& layout = m_drawnMarks.layout;
    const bool showLayer = layout.showLayer;
    const bool showDelta = layout.showDelta;
    const bool icons = layout.icons;
    const LegendWidths& widths = layout.widths;
    const LegendColumns& columns = layout.columns;
    const int textH = layout.textH;
    const int n = static_cast<int>(m_legendItems.size());
    const int boxWidth = layout.boxWidth;
    const int boxHeight = layout.boxHeight;
    const wxRect& box = layout.box;
    if (!visible && !m_highlighted)
    {
        m_legendRect = box;
        return;
    }
    {
        // This block ends before the device context draws again, so the direct access to its
        // pixels is over by then.
        const ulvo::gui::wx::DCPixels data(dc);
        if (data)
        {
            const wxRect clip = m_drawRect.Intersect(wxRect(0, 0, data.width(), data.height()));
            unsigned char* pixels = data.data();
            const int stride = data.stride();
            // Like attachPainter, but for the bitmap of `dc` and cut to the lane, so no gradient
            // runs into a neighbour.
            auto attach = [&](const wxRect& r)
            {
                const wxRect c = r.Intersect(clip);
                return c.width > 0 && c.height > 0 &&
                       painter.attach(pixels + static_cast<std::ptrdiff_t>(c.y) * stride +
                                          c.x * kBgrxPixels.bytes,
                                      c.width, c.height, stride);
            };
            const wxColour highlight = m_highlightColour.colour(kHighlightFallback);
            const agg::rgba8 gradTop(highlight.Red(), highlight.Green(), highlight.Blue(), 16);
            const agg::rgba8 gradBottom(highlight.Red(), highlight.Green(), highlight.Blue(), 80);
            // The highlight goes under the legend box, the tint of a hovered row over it.
            if (m_highlighted && attach(clip))
                blendGradient(painter, gradTop, gradBottom);
            if (visible && n > 0 && attach(clip))
            {
                const wxColour fill = m_legendColour.colour(kLegendFillFallback);
                // The painter counts from the lane's left edge. The half pixels make the 1-pixel
                // outline fill whole pixels: a box at 700 on a lane at 60 gives 639.5, and the
                // outline covers 639 to 640.
                const double x0 = columns.boxLeft - m_drawRect.x - 0.5;
                agg::rounded_rect shape(x0, 1.5, x0 + boxWidth - 1 + 1.0, boxHeight + 1 + 0.5, 2.0);
                painter.rasterizer().reset();
                painter.rasterizer().add_path(shape);
                // The fill is always half transparent, whatever alpha the themed colour has, so
                // traces show through the box.
                painter.setColour(agg::rgba8(fill.Red(), fill.Green(), fill.Blue(), 127));
                painter.render();
                painter.strokePath(shape, 1.0, agg::rgba8(0, 0, 0, 85));
            }
            if (visible)
                for (const LegendItem& row : m_legendItems)
                    if (row.hovered && attach(row.rect))
                        blendGradient(painter, gradTop, gradBottom);
        }
    }
    m_legendRect = box;
    if (!visible)
        return;
    // Each square stands directly left of its value column, in the room legendColumns left for it.
    for (int j = 0; icons && j < n; ++j)
    {
        const LegendItem& row = m_legendItems[j];
        const int top = m_drawRect.y + 5 + j * (textH + 2) - 1;
        if (widths.icon0 > 0)
            dc.DrawBitmap(m_panel->layerIcon(0, row.mainColour), columns.valueX - widths.icon0, top, true);
        if (widths.icon1 > 0 && !row.textOnly)
            dc.DrawBitmap(m_panel->layerIcon(1, row.secondColour), columns.layerX - widths.icon1, top, true);
    }
    // Without a transparent pen the swatches would get a border.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetTextForeground(m_legendTextColour.colour(kLegendTextFallback));
    // Centres the 10-pixel swatch in the row: a text height of 14 puts it 2 pixels down.
    const int swatchOffset = (textH - 10) / 2;
    for (int j = 0; j < n; ++j)
    {
        const LegendItem& row = m_legendItems[j];
        const int top = m_drawRect.y + 5 + j * (textH + 2);
        dc.SetBrush(wxBrush(row.mainColour));
        dc.DrawRectangle(columns.nameX - 15, top + swatchOffset, 10, 10);
        drawLaneText(dc, row.label, columns.nameX, top - 1, 0.0);
        drawLaneText(dc, row.value, columns.valueX, top - 1, 0.0);
        if (showLayer && !row.textOnly)
            drawLaneText(dc, row.layerValue, columns.layerX, top - 1, 0.0);
        if (showDelta && !row.textOnly)
            drawLaneText(dc, row.delta, columns.deltaX, top - 1, 0.0);
    }
}

} // namespace ryn
