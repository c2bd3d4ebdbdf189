#include "ulvo_gui_wx_stripstroke.h"

#include <wx/gdicmn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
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

// The runs of segments whose vertical extent meets [top, bottom): a run ends only at a point
// outside that range, so the cap drawn there instead of a join stays out of the strip.
std::vector<std::pair<std::size_t, std::size_t>> runsReaching(const wxPoint2DDouble* points,
                                                              std::size_t count, double top, double bottom)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        const double low = std::min(points[i].m_y, points[i + 1].m_y);
        const double high = std::max(points[i].m_y, points[i + 1].m_y);
        if (high < top || low >= bottom)
            continue;
        if (!runs.empty() && runs.back().second == i)
            runs.back().second = i + 1;
        else
            runs.emplace_back(i, i + 1);
    }
    return runs;
}

void strokeStrip(const Target& target, const wxPoint2DDouble* points, std::size_t count,
                 const StripStrokeStyle& style, const wxRect& strip, double margin)
{
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create_for_data(target.data + std::ptrdiff_t(strip.y) * target.stride,
                                            target.format, target.width, strip.height, target.stride));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    cairo_rectangle(cr.get(), strip.x, 0, strip.width, strip.height);
    cairo_clip(cr.get());
    cairo_translate(cr.get(), target.shiftX, target.shiftY - strip.y);
    cairo_set_source_rgba(cr.get(), style.red, style.green, style.blue, style.alpha);
    cairo_set_line_width(cr.get(), style.width);
    cairo_set_line_cap(cr.get(), style.cap);
    cairo_set_line_join(cr.get(), style.join);
    cairo_set_miter_limit(cr.get(), style.miterLimit);
    cairo_set_antialias(cr.get(), style.antialias);
    const double top = strip.y - target.shiftY - margin;
    const double bottom = strip.GetBottom() + 1 - target.shiftY + margin;
    for (const auto& [first, last] : runsReaching(points, count, top, bottom))
    {
        cairo_move_to(cr.get(), points[first].m_x, points[first].m_y);
        for (std::size_t i = first + 1; i <= last; ++i)
            cairo_line_to(cr.get(), points[i].m_x, points[i].m_y);
    }
    cairo_stroke(cr.get());
    cairo_surface_finish(surface.get());
}

unsigned threadCount(unsigned strips)
{
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    return std::min({threads, kMaxThreads, strips});
}

} // namespace

bool strokeInStrips(cairo_t* cr, const wxPoint2DDouble* points, std::size_t count,
                    const StripStrokeStyle& style)
{
    if (count < kMinSegmentsForStrips)
        return false;
    Target target;
    wxRect bounds;
    if (!imageTarget(cr, target) || !deviceClip(cr, target, bounds))
        return false;
    const unsigned strips = unsigned((bounds.height + kStripHeight - 1) / kStripHeight);
    const unsigned threads = threadCount(strips);
    if (threads < 2)
        return false;
    // Everything a segment draws lies within this distance of it: half the width stretched by
    // the longest miter, and the square caps' corners.
    const double margin = style.width * std::max(style.miterLimit, 2.0) + 2;
    std::atomic<unsigned> next{0};
    auto drawStrips = [&]
    {
        for (unsigned i = next++; i < strips; i = next++)
        {
            const int top = bounds.y + int(i) * kStripHeight;
            const wxRect strip(bounds.x, top, bounds.width,
                               std::min(kStripHeight, bounds.GetBottom() + 1 - top));
            strokeStrip(target, points, count, style, strip, margin);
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

} // namespace ulvo::gui::wx
