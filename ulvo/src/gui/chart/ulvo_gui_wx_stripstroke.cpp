#include "ulvo_gui_wx_stripstroke.h"

#include "ulvo_gui_wx_columnlinecover.h"

#include <wx/gdicmn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

// Below this many segments a single stroke is quicker than starting threads.
constexpr std::size_t kMinSegmentsForStrips = 2048;
// Strips are many more than threads, so that a thread done with sparse rows takes on the next.
constexpr int kStripHeight = 16;
// Each strip strokes again the pieces of a column line that reach over its edges; a line of
// every sample shares out better in thinner strips.
constexpr int kColumnLineStripHeight = 32;
constexpr unsigned kMaxThreads = 12;

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter
{
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

struct Target
{
    unsigned char* data = nullptr;
    cairo_format_t format = CAIRO_FORMAT_INVALID;
    int stride = 0;
    int width = 0;
    int height = 0;
    // Device pixels of user coordinate 0, 0.
    double shiftX = 0;
    double shiftY = 0;
};

bool wholePixel(double value)
{
    return std::isfinite(value) && value == std::floor(value);
}

bool imageTarget(cairo_t* cr, Target& target)
{
    cairo_surface_t* surface = cairo_get_target(cr);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    target.format = cairo_image_surface_get_format(surface);
    if (target.format != CAIRO_FORMAT_ARGB32 && target.format != CAIRO_FORMAT_RGB24)
        return false;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double offsetX = 0;
    double offsetY = 0;
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    target.shiftX = matrix.x0 + offsetX;
    target.shiftY = matrix.y0 + offsetY;
    if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0 || !wholePixel(target.shiftX) ||
        !wholePixel(target.shiftY))
        return false;
    cairo_surface_flush(surface);
    target.data = cairo_image_surface_get_data(surface);
    target.stride = cairo_image_surface_get_stride(surface);
    target.width = cairo_image_surface_get_width(surface);
    target.height = cairo_image_surface_get_height(surface);
    return target.data != nullptr;
}

// The clip of `cr` in device pixels, when it is one rectangle on whole pixels.
bool deviceClip(cairo_t* cr, const Target& target, wxRect& bounds)
{
    std::unique_ptr<cairo_rectangle_list_t, decltype(&cairo_rectangle_list_destroy)> list(
        cairo_copy_clip_rectangle_list(cr), cairo_rectangle_list_destroy);
    if (list->status != CAIRO_STATUS_SUCCESS || list->num_rectangles != 1)
        return false;
    const cairo_rectangle_t& clip = list->rectangles[0];
    const double left = clip.x + target.shiftX;
    const double top = clip.y + target.shiftY;
    if (!wholePixel(left) || !wholePixel(top) || !wholePixel(clip.width) || !wholePixel(clip.height))
        return false;
    bounds = wxRect(int(left), int(top), int(clip.width), int(clip.height))
                 .Intersect(wxRect(0, 0, target.width, target.height));
    return !bounds.IsEmpty();
}

// Cairo takes coordinates to a 256th of a pixel, halves to even.
double onCairoGrid(double value)
{
    return std::nearbyint(value * 256) / 256;
}

// Cairo strokes a path of segments along the axes only by another way, which shades edges in
// other levels.
bool slantedSegment(const wxPoint2DDouble& from, const wxPoint2DDouble& to)
{
    return onCairoGrid(from.m_x) != onCairoGrid(to.m_x) && onCairoGrid(from.m_y) != onCairoGrid(to.m_y);
}

// Adds the runs of segments whose vertical extent meets [top, bottom) to the path: a run ends
// only at a point outside that range, so the cap drawn there instead of a join stays out of the
// strip.
void addRunsReaching(cairo_t* cr, const wxPoint2DDouble* points, std::size_t count, double top, double bottom)
{
    bool open = false;
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        const double low = std::min(points[i].m_y, points[i + 1].m_y);
        const double high = std::max(points[i].m_y, points[i + 1].m_y);
        if (high < top || low >= bottom)
        {
            open = false;
            continue;
        }
        if (!open)
            cairo_move_to(cr, points[i].m_x, points[i].m_y);
        cairo_line_to(cr, points[i + 1].m_x, points[i + 1].m_y);
        open = true;
    }
}

void applyStyle(cairo_t* cr, const StripStrokeStyle& style)
{
    cairo_set_source_rgba(cr, style.red, style.green, style.blue, style.alpha);
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, style.cap);
    cairo_set_line_join(cr, style.join);
    cairo_set_miter_limit(cr, style.miterLimit);
    cairo_set_antialias(cr, style.antialias);
}

unsigned threadCount(unsigned strips)
{
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    return std::min({threads, kMaxThreads, strips});
}

// Everything a segment draws lies within this distance of it: half the width stretched by the
// longest miter, and the square caps' corners.
double inkMargin(const StripStrokeStyle& style)
{
    return style.width * std::max(style.miterLimit, 2.0) + 2;
}

// Hands `draw` a context on each strip of the clip, with the strip's rows in user coordinates, on
// worker threads. False when the target or clip rules strips out.
template<class Draw>
bool drawInStrips(cairo_t* cr, const StripStrokeStyle& style, int stripHeight, const Draw& draw)
{
    Target target;
    wxRect bounds;
    if (!imageTarget(cr, target) || !deviceClip(cr, target, bounds))
        return false;
    const unsigned strips = unsigned((bounds.height + stripHeight - 1) / stripHeight);
    const unsigned threads = threadCount(strips);
    if (threads < 2)
        return false;
    std::atomic<unsigned> next{0};
    auto drawStrips = [&]
    {
        for (unsigned i = next++; i < strips; i = next++)
        {
            const int top = bounds.y + int(i) * stripHeight;
            const wxRect strip(bounds.x, top, bounds.width,
                               std::min(stripHeight, bounds.GetBottom() + 1 - top));
            std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(cairo_image_surface_create_for_data(
                target.data + std::ptrdiff_t(strip.y) * target.stride, target.format, target.width,
                strip.height, target.stride));
            std::unique_ptr<cairo_t, ContextDeleter> stripCr(cairo_create(surface.get()));
            cairo_rectangle(stripCr.get(), strip.x, 0, strip.width, strip.height);
            cairo_clip(stripCr.get());
            cairo_translate(stripCr.get(), target.shiftX, target.shiftY - strip.y);
            applyStyle(stripCr.get(), style);
            draw(stripCr.get(), strip.y - target.shiftY, strip.GetBottom() + 1 - target.shiftY);
            cairo_surface_finish(surface.get());
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    try
    {
        while (workers.size() + 1 < threads)
            workers.emplace_back(drawStrips);
    }
    catch (const std::system_error&)
    {
        // Out of threads: the ones started and this one share the strips.
    }
    drawStrips();
    for (std::thread& worker : workers)
        worker.join();
    cairo_surface_mark_dirty(cairo_get_target(cr));
    return true;
}

// The uprights go in the same path as the pieces, so that where they meet the ink is one shape,
// as it is in a stroke of the whole line. Each is cut to the strip's rows; the flat ends at the
// cuts lie outside the strip.
void addUprightsReaching(cairo_t* cr, const ChartColumnLine& line, double top, double bottom)
{
    for (const ChartUpright& upright : line.uprights)
    {
        const double from = std::max(upright.top, top);
        const double to = std::min(upright.bottom, bottom);
        if (from >= to)
            continue;
        cairo_move_to(cr, upright.x, from);
        cairo_line_to(cr, upright.x, to);
    }
}

// A band's uprights overlap many times over, and the rasteriser pays for the sides of each on
// every row it crosses. Rows [k w, (k + 1) w) of the pen's width `w` that a run of overlapping
// uprights covers whole go in as one flat stroke across the run instead, and each upright keeps
// only its ends outside such rows. On cairo's grid the shape is the same, so is every pixel.
// `byX` orders the uprights from left to right.
void addUprightsAsRows(cairo_t* cr, const ChartColumnLine& line, const std::vector<std::size_t>& byX,
                       double top, double bottom, double width)
{
    struct Run
    {
        double left = 0;
        double right = -INFINITY;
    };
    const double half = width / 2;
    const auto firstRow = std::int64_t(std::floor(top / width));
    std::vector<Run> runs(std::size_t(std::int64_t(std::ceil(bottom / width)) - firstRow + 1));
    const auto addRow = [&](std::int64_t row, const Run& run)
    {
        const double y = double(row) * width + half;
        cairo_move_to(cr, run.left, y);
        cairo_line_to(cr, run.right, y);
    };
    const auto addUpright = [&](double x, double from, double to)
    {
        cairo_move_to(cr, x, from);
        cairo_line_to(cr, x, to);
    };
    for (const std::size_t index : byX)
    {
        const ChartUpright& upright = line.uprights[index];
        const double from = onCairoGrid(std::max(upright.top, top));
        const double to = onCairoGrid(std::min(upright.bottom, bottom));
        if (!(from < to))
            continue;
        const double x = onCairoGrid(upright.x);
        // The rows within [from, to) are [coveredFrom, coveredTo).
        auto coveredFrom = std::int64_t(std::ceil(from / width));
        auto coveredTo = std::int64_t(std::floor(to / width));
        if (coveredFrom >= coveredTo)
        {
            addUpright(x, from, to);
            continue;
        }
        if (from < double(coveredFrom) * width)
            addUpright(x, from, double(coveredFrom) * width);
        if (double(coveredTo) * width < to)
            addUpright(x, double(coveredTo) * width, to);
        for (std::int64_t row = coveredFrom; row < coveredTo; ++row)
        {
            Run& run = runs[std::size_t(row - firstRow)];
            if (x - half <= run.right)
            {
                run.right = std::max(run.right, x + half);
                continue;
            }
            if (run.right > run.left)
                addRow(row, run);
            run = {x - half, x + half};
        }
    }
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].right > runs[i].left)
            addRow(firstRow + std::int64_t(i), runs[i]);
}

void addJoinsReaching(cairo_t* cr, const ChartColumnLine& line, double top, double bottom)
{
    for (std::size_t i = 0; i + 2 < line.joins.size(); i += 3)
    {
        const wxPoint2DDouble* join = &line.joins[i];
        const double low = std::min({join[0].m_y, join[1].m_y, join[2].m_y});
        const double high = std::max({join[0].m_y, join[1].m_y, join[2].m_y});
        if (high < top || low >= bottom)
            continue;
        cairo_move_to(cr, join[0].m_x, join[0].m_y);
        cairo_line_to(cr, join[1].m_x, join[1].m_y);
        cairo_line_to(cr, join[2].m_x, join[2].m_y);
    }
}

void addPiecesReaching(cairo_t* cr, const ChartColumnLine& line, double top, double bottom)
{
    std::size_t begin = 0;
    for (const std::size_t end : line.pieceEnds)
    {
        addRunsReaching(cr, line.points.data() + begin, end - begin, top, bottom);
        begin = end;
    }
}

// Whether a join or piece that reaches [top, bottom) has a slanted segment.
bool slantsReaching(const ChartColumnLine& line, double top, double bottom)
{
    const auto slantedReaching = [&](const wxPoint2DDouble& from, const wxPoint2DDouble& to)
    {
        return std::max(from.m_y, to.m_y) >= top && std::min(from.m_y, to.m_y) < bottom &&
               slantedSegment(from, to);
    };
    for (std::size_t i = 0; i + 2 < line.joins.size(); i += 3)
    {
        const double low = std::min({line.joins[i].m_y, line.joins[i + 1].m_y, line.joins[i + 2].m_y});
        const double high = std::max({line.joins[i].m_y, line.joins[i + 1].m_y, line.joins[i + 2].m_y});
        if (high >= top && low < bottom &&
            (slantedSegment(line.joins[i], line.joins[i + 1]) ||
             slantedSegment(line.joins[i + 1], line.joins[i + 2])))
            return true;
    }
    std::size_t begin = 0;
    for (const std::size_t end : line.pieceEnds)
    {
        for (std::size_t i = begin; i + 1 < end; ++i)
            if (slantedReaching(line.points[i], line.points[i + 1]))
                return true;
        begin = end;
    }
    return false;
}

// Uprights draw nothing past their ends, so they are cut to a pixel around the rows. With `byX`
// they go in as rows of the pen's width where a slanted segment is in the path too: cairo draws a
// path along the axes only by another way.
void strokeColumnLinePart(cairo_t* cr, const ChartColumnLine& line, double top, double bottom, double margin,
                          const std::vector<std::size_t>* byX, double width)
{
    if (byX && slantsReaching(line, top - margin, bottom + margin))
        addUprightsAsRows(cr, line, *byX, top - 1, bottom + 1, width);
    else
        addUprightsReaching(cr, line, top - 1, bottom + 1);
    addJoinsReaching(cr, line, top - margin, bottom + margin);
    addPiecesReaching(cr, line, top - margin, bottom + margin);
    cairo_stroke(cr);
}

// Rows of the pen's width lie on whole pixels only for a whole width.
bool uprightsGoInRows(const ChartColumnLine& line, const StripStrokeStyle& style)
{
    return style.width >= 1 && style.width == std::floor(style.width) &&
           std::all_of(line.uprights.begin(), line.uprights.end(),
                       [](const ChartUpright& upright) { return std::isfinite(upright.x); });
}

} // namespace

bool strokeInStrips(cairo_t* cr, const wxPoint2DDouble* points, std::size_t count,
                    const StripStrokeStyle& style)
{
    if (count < kMinSegmentsForStrips)
        return false;
    const double margin = inkMargin(style);
    return drawInStrips(cr, style, kStripHeight,
                        [&](cairo_t* strip, double top, double bottom)
                        {
                            addRunsReaching(strip, points, count, top - margin, bottom + margin);
                            cairo_stroke(strip);
                        });
}

void drawColumnLine(cairo_t* cr, const ChartColumnLine& whole, const StripStrokeStyle& style)
{
    // The pen's miters turn as in user space only where the context keeps angles.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const bool keepsAngles = matrix.xx == matrix.yy && matrix.xy == 0 && matrix.yx == 0;
    const ChartColumnLine line =
        keepsAngles ? withoutCoveredPieces(whole, style.width, style.miterLimit) : whole;
    std::vector<std::size_t> byX;
    const bool rows = uprightsGoInRows(line, style);
    if (rows)
    {
        byX.resize(line.uprights.size());
        std::iota(byX.begin(), byX.end(), std::size_t(0));
        std::sort(byX.begin(), byX.end(),
                  [&](std::size_t a, std::size_t b) { return line.uprights[a].x < line.uprights[b].x; });
    }
    if (whole.points.size() + whole.uprights.size() >= kMinSegmentsForStrips &&
        drawInStrips(cr, style, kColumnLineStripHeight,
                     [&](cairo_t* strip, double top, double bottom) {
                         strokeColumnLinePart(strip, line, top, bottom, inkMargin(style),
                                              rows ? &byX : nullptr, style.width);
                     }))
        return;
    cairo_save(cr);
    applyStyle(cr, style);
    strokeColumnLinePart(cr, line, -INFINITY, INFINITY, 0, nullptr, style.width);
    cairo_restore(cr);
}

} // namespace ulvo::gui::wx
