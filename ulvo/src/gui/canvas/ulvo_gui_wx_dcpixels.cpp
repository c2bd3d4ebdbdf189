#include "ulvo_gui_wx_dcpixels.h"

#include <cairo.h>

#include <bit>

namespace ulvo::gui::wx
{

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
    cairo_surface_flush(surface);
    m_surface = surface;
    m_data = cairo_image_surface_get_data(surface);
    m_stride = cairo_image_surface_get_stride(surface);
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
}

DCPixels::~DCPixels()
{
    if (m_surface)
        cairo_surface_mark_dirty(static_cast<cairo_surface_t*>(m_surface));
}

} // namespace ulvo::gui::wx
