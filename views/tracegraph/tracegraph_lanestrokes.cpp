#include "tracegraph_lanestrokes.h"

#include "tracegraph_columnsteps.h"
#include "ulvo_aggsurface.h"

#include <agg_ellipse.h>
#include <agg_rasterizer_outline_aa.h>
#include <agg_renderer_outline_aa.h>
#include <agg_renderer_scanline.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ryn
{

namespace
{

constexpr std::size_t kMaxStrokeThreads = 7;
// Pixels either side of a line's centre that a vertical segment's covers may reach.
constexpr int kMaxCoverHalf = 64;

using StrokeLineRasterizer = agg::rasterizer_outline_aa<StrokeLineRenderer>;

// A painter with the outline renderer over its base renderer, one per drawing thread; markers
// and bound rows go through the surface over the same pixels.
struct StrokePainter
{
    StrokePainter()
        : surface(ulvo::gui::AggSurface::Format::Bgrx32), pixels(buffer), base(pixels),
          profile(1.0, agg::gamma_none()), renderer(base, profile), rasterizer(renderer)
    {
        profile.smoother_width(1.0);
        rasterizer.round_cap(false);
    }

    bool attach(unsigned char* first, int width, int height, int stride)
    {
        if (!surface.attach(first, width, height, stride))
            return false;
        // The surface's rows: AGG takes the lowest address of a bottom-up block.
        unsigned char* lowest = stride < 0 ? first + static_cast<std::ptrdiff_t>(height - 1) * stride : first;
        buffer.attach(lowest, static_cast<unsigned>(width), static_cast<unsigned>(height), stride);
        base.reset_clipping(true);
        return true;
    }

    ulvo::gui::AggSurface surface;
    agg::rendering_buffer buffer;
    StrokePixels pixels;
    StrokePixels::Renderer base;
    agg::line_profile_aa profile;
    StrokeLineRenderer renderer;
    StrokeLineRasterizer rasterizer;
    ColumnSteps steps;
    bool noJoin = true;
};

agg::rgba8 strokeColour(const LaneRgba& c)
{
    return agg::rgba8(c[0], c[1], c[2], c[3]);
}

constexpr int kMinStripWidth = 128;

// A vertical segment as the outline renderer's middle segments draw it: every row the same
// span of covers, so they are worked out once. The rows are those of the interpolator, the end
// row but not the start row, clipped and blended as the base renderer does each, so the bytes match.
void drawVerticalSegment(StrokePainter& painter, const agg::line_parameters& lp)
{
    StrokeLineRenderer& ren = painter.renderer;
    const int width = ren.subpixel_width();
    // The distance of the pixel centre of the first row from the line, as the interpolator has it.
    const int along = lp.inc > 0 ? -lp.len : lp.len;
    const int origin =
        agg::iround(double((lp.x1 & ~agg::line_subpixel_mask) + agg::line_subpixel_scale / 2 - lp.x2) *
                    double(lp.y2 - lp.y1));
    const int s1 = origin / along;
    agg::int8u covers[2 * kMaxCoverHalf + 1];
    agg::int8u* p0 = covers + kMaxCoverHalf;
    agg::int8u* p1 = p0;
    *p1++ = static_cast<agg::int8u>(ren.cover(s1));
    int dx = 1;
    for (int dist; dx < kMaxCoverHalf && (dist = dx * agg::line_subpixel_scale - s1) <= width; ++dx)
        *p1++ = static_cast<agg::int8u>(ren.cover(dist));
    dx = 1;
    for (int dist; dx < kMaxCoverHalf && (dist = dx * agg::line_subpixel_scale + s1) <= width; ++dx)
        *--p0 = static_cast<agg::int8u>(ren.cover(dist));
    int x = (lp.x1 >> agg::line_subpixel_shift) - dx + 1;
    int len = static_cast<int>(p1 - p0);
    // Clipped as the base renderer clips each row; the rows are apart, so their order is free.
    const agg::rect_i& box = painter.base.clip_box();
    if (x < box.x1)
    {
        len -= box.x1 - x;
        p0 += box.x1 - x;
        x = box.x1;
    }
    len = std::min(len, box.x2 - x + 1);
    const int count = std::abs((lp.y2 >> agg::line_subpixel_shift) - (lp.y1 >> agg::line_subpixel_shift));
    const int start = lp.y1 >> agg::line_subpixel_shift;
    const int top = std::max(lp.inc > 0 ? start + 1 : start - count, box.y1);
    const int bottom = std::min(lp.inc > 0 ? start + count : start - 1, box.y2);
    if (len > 0 && top <= bottom)
        painter.pixels.blendColumnSpan(x, top, bottom - top + 1, static_cast<unsigned>(len), ren.color(), p0);
}

// A segment's length as the outline rasteriser has it; a vertical one's is its rise.
int segmentLength(int x1, int y1, int x2, int y2)
{
    if (x1 == x2)
        return std::abs(y2 - y1);
    agg::line_aa_vertex start(x1, y1);
    start(agg::line_aa_vertex(x2, y2));
    return start.len;
}

// The middle segments of a line without joins, which the outline renderer draws one by one.
void drawMiddleSegment(StrokePainter& painter, int x1, int y1, int x2, int y2)
{
    if (x1 != x2 && painter.steps.draw(painter.renderer, x1, y1, x2, y2))
        return;
    agg::line_parameters lp(x1, y1, x2, y2, segmentLength(x1, y1, x2, y2));
    // Within the interpolator's table of distances and uncut: the covers are those of each row.
    if (lp.dx == 0 && lp.len <= agg::line_max_length &&
        painter.renderer.subpixel_width() + 2 * agg::line_subpixel_scale <
            (kMaxCoverHalf - 1) * agg::line_subpixel_scale)
        drawVerticalSegment(painter, lp);
    else
        painter.renderer.line0(lp);
}

// What the outline rasteriser does with an open line of four or more vertices without joins and
// without round caps, its vertices already merged: the first and last segments cut square at
// their ends, the ones between drawn alone.
void drawUnjoinedLine(StrokePainter& painter, const SubpixelVertex* vertices, std::size_t count, int shift)
{
    StrokeLineRenderer& ren = painter.renderer;
    const auto segment = [&](std::size_t i)
    {
        agg::line_aa_vertex a(vertices[i].x - shift, vertices[i].y);
        const agg::line_aa_vertex b(vertices[i + 1].x - shift, vertices[i + 1].y);
        a(b);
        return agg::line_parameters(a.x, a.y, b.x, b.y, a.len);
    };
    agg::line_parameters first = segment(0);
    ren.line1(first, first.x1 + (first.y2 - first.y1), first.y1 - (first.x2 - first.x1));
    for (std::size_t i = 1; i + 2 < count; ++i)
        drawMiddleSegment(painter, vertices[i].x - shift, vertices[i].y, vertices[i + 1].x - shift,
                          vertices[i + 1].y);
    agg::line_parameters last = segment(count - 2);
    ren.line2(last, last.x2 + (last.y2 - last.y1), last.y2 - (last.x2 - last.x1));
}

// Pixels around a line's centre that its stroke may reach.
int strokeReach(double width)
{
    return 8 + 2 * static_cast<int>(std::ceil(width));
}

bool segmentNear(const SubpixelVertex& a, const SubpixelVertex& b, int x0, int x1, int reach)
{
    const int left = std::min(a.x, b.x) >> agg::line_subpixel_shift;
    const int right = std::max(a.x, b.x) >> agg::line_subpixel_shift;
    return right >= x0 - reach && left < x1 + reach;
}

// The segments [from, to - 1) of the line [first, end) that reach the columns [x0, x1): empty when
// from >= to.
void nearSegments(const std::vector<SubpixelVertex>& vertices, std::size_t first, std::size_t end,
                  bool ordered, int x0, int x1, int reach, std::size_t& from, std::size_t& to)
{
    from = end;
    to = first;
    if (end - first < 2)
        return;
    if (!ordered)
    {
        for (std::size_t k = first; k + 1 < end; ++k)
            if (segmentNear(vertices[k], vertices[k + 1], x0, x1, reach))
            {
                from = std::min(from, k);
                to = k + 2;
            }
        return;
    }
    // With x never decreasing, segment k reaches the strip when its right end lies at or after
    // the strip's left reach and its left end before the right reach: one run of segments.
    const auto column = [](const SubpixelVertex& v) { return v.x >> agg::line_subpixel_shift; };
    const auto begin = vertices.begin();
    const auto rightEnd = std::partition_point(
        begin + static_cast<std::ptrdiff_t>(first + 1), begin + static_cast<std::ptrdiff_t>(end),
        [&](const SubpixelVertex& v) { return column(v) < x0 - reach; });
    const auto leftEnd = std::partition_point(
        begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(end - 1),
        [&](const SubpixelVertex& v) { return column(v) < x1 + reach; });
    const auto firstNear = static_cast<std::size_t>(rightEnd - begin) - 1;
    const auto endNear = static_cast<std::size_t>(leftEnd - begin);
    if (rightEnd == begin + static_cast<std::ptrdiff_t>(end) || firstNear >= endNear)
        return;
    from = firstNear;
    to = endNear + 1;
}

// The polylines of one stroke that reach the columns [x0, x1), shifted so that x0 is 0. Each is
// cut two segments beyond the last one reaching them: those start and end as cut lines do, out
// of sight, and the segments between draw as they do in the whole line.
void drawStrokeLines(StrokePainter& painter, const LaneStrokes& lane, const LaneStrokes::Stroke& stroke,
                     double width, const LaneRgba& colour, int x0, int x1)
{
    const TraceVertices& lines = lane.lines;
    painter.profile.width(width);
    painter.renderer.profile(painter.profile);
    painter.steps.setWidth(width);
    painter.renderer.color(strokeColour(colour));
    const int reach = strokeReach(width);
    const int shift = x0 * agg::line_subpixel_scale;
    for (std::size_t i = stroke.firstLine; i < stroke.endLine; ++i)
    {
        const std::size_t first = lines.starts[i];
        const std::size_t end = i + 1 < lines.starts.size() ? lines.starts[i + 1] : lines.vertices.size();
        std::size_t from = end;
        std::size_t to = first;
        nearSegments(lines.vertices, first, end, lane.ordered[i] != 0, x0, x1, reach, from, to);
        if (from >= to)
            continue;
        from = from > first + 2 ? from - 2 : first;
        to = std::min(end, to + 2);
        if (painter.noJoin && to - from >= 4)
        {
            drawUnjoinedLine(painter, lines.vertices.data() + from, to - from, shift);
            continue;
        }
        painter.rasterizer.move_to(lines.vertices[from].x - shift, lines.vertices[from].y);
        for (std::size_t k = from + 1; k < to; ++k)
            painter.rasterizer.line_to(lines.vertices[k].x - shift, lines.vertices[k].y);
        painter.rasterizer.render(false);
    }
}

} // namespace

void LaneStrokes::reset(unsigned char* firstPixel, int blockWidth, int blockHeight, int blockStride)
{
    first = firstPixel;
    width = blockWidth;
    height = blockHeight;
    stride = blockStride;
    lines.vertices.clear();
    lines.starts.clear();
    ordered.clear();
    strokes.clear();
    dots.clear();
    boundRows.clear();
}

bool LaneStrokes::sameDrawing(const LaneStrokes& other) const
{
    return first == other.first && width == other.width && height == other.height && stride == other.stride &&
           lines.vertices == other.lines.vertices && lines.starts == other.lines.starts &&
           ordered == other.ordered && strokes == other.strokes && dots == other.dots &&
           boundRows == other.boundRows && boundColour == other.boundColour;
}

LaneStrokes::Stroke& LaneStrokes::addStroke(const TraceVertices& polylines)
{
    Stroke& stroke = strokes.emplace_back();
    stroke.firstLine = lines.starts.size();
    for (std::size_t i = 0; i < polylines.starts.size(); ++i)
    {
        const std::size_t first = polylines.starts[i];
        const std::size_t end =
            i + 1 < polylines.starts.size() ? polylines.starts[i + 1] : polylines.vertices.size();
        const std::size_t start = lines.vertices.size();
        for (std::size_t k = first; k < end; ++k)
            addMergedVertex(start, polylines.vertices[k]);
        closeMergedLine(start);
        if (lines.vertices.size() - start < 2)
        {
            lines.vertices.resize(start);
            continue;
        }
        lines.starts.push_back(start);
        const auto line = lines.vertices.begin() + static_cast<std::ptrdiff_t>(start);
        ordered.push_back(std::is_sorted(line, lines.vertices.end(),
                                         [](const SubpixelVertex& a, const SubpixelVertex& b)
                                         { return a.x < b.x; })
                              ? 1
                              : 0);
    }
    stroke.endLine = lines.starts.size();
    stroke.firstDot = stroke.endDot = dots.size();
    return stroke;
}

namespace
{

// The outline rasteriser keeps a vertex when it rounds to more than 1.5 pixels from the one
// before: uround(sqrt(d)) > 384 in 1/256 pixel, which is d >= 384.5 squared.
bool farApart(const SubpixelVertex& a, const SubpixelVertex& b)
{
    const std::int64_t dx = std::int64_t{b.x} - a.x;
    const std::int64_t dy = std::int64_t{b.y} - a.y;
    return dx * dx + dy * dy >= 147841;
}

} // namespace

// The rasteriser's vertex sequence: a new vertex first drops the last one when that lies too
// close to the one before it.
void LaneStrokes::addMergedVertex(std::size_t start, const SubpixelVertex& vertex)
{
    const std::size_t n = lines.vertices.size() - start;
    if (n > 1 && !farApart(lines.vertices[lines.vertices.size() - 2], lines.vertices.back()))
        lines.vertices.pop_back();
    lines.vertices.push_back(vertex);
}

// Closing an open sequence: while the last two lie too close, the last one takes the place of
// the one before it.
void LaneStrokes::closeMergedLine(std::size_t start)
{
    while (lines.vertices.size() - start > 1)
    {
        if (farApart(lines.vertices[lines.vertices.size() - 2], lines.vertices.back()))
            break;
        const SubpixelVertex last = lines.vertices.back();
        lines.vertices.pop_back();
        lines.vertices.pop_back();
        addMergedVertex(start, last);
    }
}

void rasteriseLaneStrokes(const LaneStrokes& lane, int x0, int x1)
{
    thread_local StrokePainter painter;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, lane.width);
    if (!lane.first || lane.empty() || x0 >= x1 ||
        !painter.attach(lane.first + static_cast<std::ptrdiff_t>(x0) * 4, x1 - x0, lane.height, lane.stride))
        return;
    for (const LaneStrokes::Stroke& stroke : lane.strokes)
    {
        painter.noJoin = stroke.width <= 1.0;
        painter.rasterizer.line_join(painter.noJoin ? agg::outline_no_join : agg::outline_miter_join);
        if (stroke.glowing)
            drawStrokeLines(painter, lane, stroke, stroke.width + 2.0, stroke.glow, x0, x1);
        drawStrokeLines(painter, lane, stroke, stroke.width, stroke.colour, x0, x1);
        if (stroke.firstDot == stroke.endDot)
            continue;
        painter.surface.setColour(strokeColour(stroke.dotColour));
        for (std::size_t i = stroke.firstDot; i < stroke.endDot; ++i)
        {
            const double x = lane.dots[i].x - x0;
            if (x < -4.0 || x > x1 - x0 + 4.0)
                continue;
            agg::ellipse dot(x, lane.dots[i].y, 3.0, 3.0, 6);
            painter.surface.rasterizer().reset();
            painter.surface.rasterizer().add_path(dot);
            painter.surface.render();
        }
    }
    const agg::rect_i box = painter.surface.clipBox();
    for (const int y : lane.boundRows)
        painter.surface.bgrxRenderer().blend_hline(box.x1, y, box.x2, strokeColour(lane.boundColour),
                                                   agg::cover_full);
}

LaneStrokeWorkers::~LaneStrokeWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void LaneStrokeWorkers::run(const std::vector<LaneStrokes>& lanes, const std::function<void()>& besides)
{
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min(hardware - 1, kMaxStrokeThreads);
    std::size_t busyLanes = 0;
    for (const LaneStrokes& lane : lanes)
        busyLanes += lane.empty() ? 0 : 1;
    std::vector<Task> tasks;
    // About six strips for every thread: one that wakes late, as under load, holds up little.
    const int strips = static_cast<int>(busyLanes ? (6 * (helpers + 1) + busyLanes - 1) / busyLanes : 1);
    for (const LaneStrokes& lane : lanes)
    {
        if (lane.empty())
            continue;
        const int n = std::clamp(lane.width / kMinStripWidth, 1, strips);
        for (int k = 0; k < n; ++k)
            tasks.push_back({&lane, lane.width * k / n, lane.width * (k + 1) / n});
    }
    runTasks(std::move(tasks), besides);
}

void LaneStrokeWorkers::runEach(std::size_t count, const std::function<void(std::size_t)>& job)
{
    std::vector<Task> tasks;
    for (std::size_t i = 0; i < count; ++i)
        tasks.push_back({nullptr, static_cast<int>(i), 0, &job});
    runTasks(std::move(tasks), {});
}

void LaneStrokeWorkers::runTask(const Task& task)
{
    if (task.lane)
        rasteriseLaneStrokes(*task.lane, task.x0, task.x1);
    else
        (*task.job)(static_cast<std::size_t>(task.x0));
}

void LaneStrokeWorkers::runTasks(std::vector<Task> tasks, const std::function<void()>& besides)
{
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min(hardware - 1, kMaxStrokeThreads);
    // Tasks run here alone are never handed out: a helper waking late for an earlier run would
    // take them too, and might still run one after this call returned.
    if (tasks.size() < 2 || helpers == 0)
    {
        if (besides)
            besides();
        for (const Task& task : tasks)
            runTask(task);
        return;
    }
    while (m_threads.size() < std::min(helpers, tasks.size() - 1))
        m_threads.emplace_back([this] { work(); });
    {
        const std::lock_guard lock(m_mutex);
        m_tasks = std::move(tasks);
        m_next = 0;
        ++m_generation;
    }
    m_wake.notify_all();
    if (besides)
        besides();
    drain();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_next >= m_tasks.size() && m_busy == 0; });
}

void LaneStrokeWorkers::work()
{
    std::size_t seen = 0;
    for (;;)
    {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop)
                return;
            seen = m_generation;
        }
        drain();
    }
}

void LaneStrokeWorkers::drain()
{
    std::unique_lock lock(m_mutex);
    while (m_next < m_tasks.size())
    {
        const Task task = m_tasks[m_next++];
        ++m_busy;
        lock.unlock();
        runTask(task);
        lock.lock();
        --m_busy;
    }
    if (m_busy == 0)
        m_done.notify_all();
}

} // namespace ryn
