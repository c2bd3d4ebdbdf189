/*
 * Points an AGG surface at the raw pixels of a rectangle in a bitmap. The constructor checks
 * bitmap and rectangle and picks the pixel layout by the surface's format; bind() then opens the
 * pixel access, which stays in a member until the binding is destroyed.
 */
#include "trackmap_surfacebinding.h"

namespace ryn
{

TrackSurfaceBinding::TrackSurfaceBinding(ulvo::gui::AggSurface& surface, wxBitmap& bitmap, const wxRect& area)
{
    if (!bitmap.IsOk() || area.IsEmpty() || !wxRect(bitmap.GetSize()).Contains(area))
        return;
    switch (surface.format())
    {
    case ulvo::gui::AggSurface::Format::Rgba32:
        m_bound = bind(m_rgba, surface, bitmap, area);
        break;
    case ulvo::gui::AggSurface::Format::Rgb24:
        m_bound = bind(m_rgb, surface, bitmap, area);
        break;
    case ulvo::gui::AggSurface::Format::Bgrx32:
        // No toolkit bitmap lays its pixels out so.
        break;
    }
}

template<class PixelData>
bool TrackSurfaceBinding::bind(std::optional<PixelData>& data, ulvo::gui::AggSurface& surface,
                               wxBitmap& bitmap, const wxRect& area)
{
    data.emplace(bitmap, area);
    if (!*data)
    {
        data.reset();
        return false;
    }
    // The iterator stands on the rectangle's first pixel; the row stride is the whole bitmap's,
    // not the rectangle's width.
    typename PixelData::Iterator first(*data);
    if (surface.attach(reinterpret_cast<unsigned char*>(first.m_ptr), data->GetWidth(), data->GetHeight(),
                       data->GetRowStride()))
        return true;
    // Ends the pixel access at once, or an unbound binding would hold the bitmap's pixels for its
    // whole life.
    data.reset();
    return false;
}

} // namespace ryn
