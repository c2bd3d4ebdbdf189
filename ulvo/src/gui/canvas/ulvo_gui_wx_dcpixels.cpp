/*
 * Reaches the pixels of a context's cairo image surface in place and copies rectangles between two
 * such surfaces. The constructor gives up at the first check that fails and leaves the object
 * empty, so a caller tests it before using `data()`. A copy clips its region to both surfaces,
 * cuts it into bands of rows, and runs the bands on the calling thread or, from a set byte count
 * on, through helper threads.
 */
#include "ulvo_gui_wx_dcpixels.h"

#include "ulvo_helperthreads.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

constexpr std::size_t kCopyHelpers = 3;
// Rows per task, and the least bytes worth sharing out.
constexpr int kCopyBandRows = 64;
constexpr std::size_t kMinSharedCopyBytes = 1 << 20;

struct CopyBand
{
    int x;
    int y;
    int width;
    int height;
};

void copyBand(const DCPixels& from, const DCPixels& to, const CopyBand& band)
{
    // Both surfaces use the same coordinates but their own strides, since their widths may differ.
    const std::size_t bytes = static_cast<std::size_t>(band.width) * DCPixels::kBytesPerPixel;
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(band.x) * DCPixels::kBytesPerPixel;
    for (int y = band.y; y < band.y + band.height; ++y)
        std::memcpy(to.data() + static_cast<std::ptrdiff_t>(y) * to.stride() + offset,
                    from.data() + static_cast<std::ptrdiff_t>(y) * from.stride() + offset, bytes);
}

// GUI thread only, like the copies.
HelperThreads& copyHelpers()
{
    static HelperThreads helpers(kCopyHelpers);
    return helpers;
}

} // namespace

void copyPixels(const DCPixels& from, const DCPixels& to, const wxRegion& area)
{
    const wxRect bounds(0, 0, std::min(from.width(), to.width()), std::min(from.height(), to.height()));
    std::vector<CopyBand> bands;
    std::size_t bytes = 0;
    for (wxRegionIterator piece(area); piece; ++piece)
    {
        // Clipping to the smaller of both surfaces keeps every row inside both buffers.
        const wxRect rect = piece.GetRect().Intersect(bounds);
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        // `GetBottom()` is the last row inside, hence the + 1: y = 10 with height 150 gives bands
        // at 10, 74 and 138 of 64, 64 and 22 rows.
        for (int y = rect.y; y < rect.GetBottom() + 1; y += kCopyBandRows)
            bands.push_back({rect.x, y, rect.width, std::min(kCopyBandRows, rect.GetBottom() + 1 - y)});
        bytes += static_cast<std::size_t>(rect.width) * rect.height * DCPixels::kBytesPerPixel;
    }
    // 512 x 512 pixels are exactly 1 << 20 bytes and are shared out; 500 x 500 are 1,000,000 bytes
    // and stay on this thread.
    if (bytes < kMinSharedCopyBytes)
    {
        for (const CopyBand& band : bands)
            copyBand(from, to, band);
        return;
    }
    copyHelpers().run(bands.size(), [&](std::size_t k) { copyBand(from, to, bands[k]); });
}

DCPixels::DCPixels(wxDC& dc)
{
    // The bytes of a word run blue, green, red only on little-endian machines.
    if constexpr (std::endian::native != std::endian::little)
        return;
    wxDCImpl* impl = dc.GetImpl();
    auto* cr = impl ? static_cast<cairo_t*>(impl->GetCairoContext()) : nullptr;
    cairo_surface_t* surface = cr ? cairo_get_target(cr) : nullptr;
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return;
    // A scaled surface holds more pixels than the context's units: only a 1:1 surface is drawn on.
    double scaleX = 1.0;
    double scaleY = 1.0;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    if (scaleX != 1.0 || scaleY != 1.0)
        return;
    // Pending drawing must reach the memory before it is accessed directly. The members are set
    // after the last check, so the destructor marks no surface that was refused.
    cairo_surface_flush(surface);
    m_surface = surface;
    m_data = cairo_image_surface_get_data(surface);
    m_stride = cairo_image_surface_get_stride(surface);
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
    m_opaque = format == CAIRO_FORMAT_RGB24;
}

DCPixels::~DCPixels()
{
    if (m_surface)
        cairo_surface_mark_dirty(static_cast<cairo_surface_t*>(m_surface));
}

} // namespace ulvo::gui::wx
