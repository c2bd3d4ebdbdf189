#include "ulvo_gui_wx_screenupload.h"

#include "ulvo_gui_wx_dcpixels.h"

#include <wx/dcmemory.h>

#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace ulvo::gui::wx
{

namespace
{

// Updates of at most this share of the image, or of at most this many pixels, go the toolkit's
// way while the store is read: its upload of a small area costs less than the wait, which lasts
// as long as the server takes for every copy before, whole frames of other windows among them.
constexpr long long kSmallUpdateShare = 8;
constexpr long long kSmallUpdatePixels = 256 << 10;
// Bands of rows a large area is written in, a few for every helper.
constexpr int kBands = 16;

bool smallUpdate(std::initializer_list<ScreenUpload::Piece> pieces, const wxSize& size)
{
    long long area = 0;
    for (const ScreenUpload::Piece& piece : pieces)
        for (wxRegionIterator it(piece.region); it; ++it)
            area += static_cast<long long>(it.GetW()) * it.GetH();
    return area <= kSmallUpdatePixels || area * kSmallUpdateShare <= static_cast<long long>(size.x) * size.y;
}

} // namespace

ScreenUpload::~ScreenUpload()
{
    release();
}

void ScreenUpload::release()
{
    if (m_store)
        cairo_surface_destroy(m_store);
    m_store = nullptr;
    m_readThrough = 0;
}

bool ScreenUpload::ensureStore(cairo_surface_t* target, int width, int height)
{
    if (m_store && cairo_surface_get_device(m_store) == cairo_surface_get_device(target) &&
        cairo_image_surface_get_width(m_store) >= width && cairo_image_surface_get_height(m_store) >= height)
        return true;
    release();
    cairo_surface_t* store = cairo_surface_create_similar_image(target, CAIRO_FORMAT_RGB24, width, height);
    // Without shared memory the store would only add a copy to cairo's own.
    if (cairo_surface_status(store) != CAIRO_STATUS_SUCCESS || !cairo_surface_get_device(store))
    {
        cairo_surface_destroy(store);
        return false;
    }
    m_store = store;
    return true;
}

cairo_t* ScreenUpload::xlibContext(wxDC& dc)
{
    wxDCImpl* impl = dc.GetImpl();
    auto* cr = impl ? static_cast<cairo_t*>(impl->GetCairoContext()) : nullptr;
    cairo_surface_t* target = cr ? cairo_get_target(cr) : nullptr;
    return target && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_XLIB ? cr : nullptr;
}

void ScreenUpload::prepare(wxDC& dc, const wxSize& size)
{
    if (cairo_t* cr = xlibContext(dc); cr && size.x > 0 && size.y > 0)
        ensureStore(cairo_get_target(cr), size.x, size.y);
}

bool ScreenUpload::copy(wxDC& dc, std::initializer_list<Piece> pieces)
{
    cairo_t* cr = xlibContext(dc);
    if (!cr || pieces.size() == 0 || !pieces.begin()->image->IsOk())
        return false;
    const wxSize size = pieces.begin()->image->GetSize();
    cairo_surface_t* target = cairo_get_target(cr);
    if (!ensureStore(target, size.x, size.y) || (stillRead(target) && smallUpdate(pieces, size)))
        return false;
    // Waits for the server to finish reading the last copy before the store is written again.
    cairo_surface_flush(m_store);
    cairo_new_path(cr);
    for (const Piece& piece : pieces)
        if (!put(piece, cr))
        {
            cairo_new_path(cr);
            return false;
        }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_store, 0, 0);
    cairo_fill(cr);
    cairo_restore(cr);
    m_readThrough = NextRequest(cairo_xlib_surface_get_display(target)) - 1;
    return true;
}

bool ScreenUpload::stillRead(cairo_surface_t* target) const
{
    if (m_readThrough == 0)
        return false;
    // Request numbers wrap: the difference tells which comes first.
    const unsigned long processed = LastKnownRequestProcessed(cairo_xlib_surface_get_display(target));
    return static_cast<long>(processed - m_readThrough) < 0;
}

bool ScreenUpload::put(const Piece& piece, cairo_t* cr)
{
    if (piece.region.IsEmpty())
        return true;
    wxMemoryDC source;
    source.SelectObjectAsSource(*piece.image);
    const DCPixels pixels(source);
    if (!pixels || pixels.width() > cairo_image_surface_get_width(m_store) ||
        pixels.height() > cairo_image_surface_get_height(m_store))
        return false;
    unsigned char* store = cairo_image_surface_get_data(m_store);
    const int storeStride = cairo_image_surface_get_stride(m_store);
    const wxRect bounds(0, 0, pixels.width(), pixels.height());
    constexpr int kBytes = DCPixels::kBytesPerPixel;
    for (wxRegionIterator it(piece.region); it; ++it)
    {
        const wxRect rect = it.GetRect().Intersect(bounds);
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        const std::size_t bytes = static_cast<std::size_t>(rect.width) * kBytes;
        const auto copyRows = [&](int from, int to)
        {
            for (int y = from; y < to; ++y)
                std::memcpy(store + static_cast<std::ptrdiff_t>(y) * storeStride + rect.x * kBytes,
                            pixels.data() + static_cast<std::ptrdiff_t>(y) * pixels.stride() +
                                rect.x * kBytes,
                            bytes);
        };
        const long long area = static_cast<long long>(rect.width) * rect.height;
        const int bands = std::min(kBands, rect.height);
        if (m_runEach && area > kSmallUpdatePixels && bands > 1)
            m_runEach(static_cast<std::size_t>(bands),
                      [&](std::size_t band)
                      {
                          const int b = static_cast<int>(band);
                          copyRows(rect.y + rect.height * b / bands, rect.y + rect.height * (b + 1) / bands);
                      });
        else
            copyRows(rect.y, rect.y + rect.height);
        cairo_surface_mark_dirty_rectangle(m_store, rect.x, rect.y, rect.width, rect.height);
        cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    }
    return true;
}

} // namespace ulvo::gui::wx
