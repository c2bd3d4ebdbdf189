/*
 * Tries up to two ways to reach a bitmap's pixels and leaves the surface empty if none works.
 * Members are destroyed in reverse order, so the surface goes before the pixel access it draws
 * through.
 */
#include "gauges_bitmapsurface.h"

namespace ryn
{

GaugeBitmapSurface::GaugeBitmapSurface(wxBitmap& bitmap)
{
    if (!bitmap.IsOk() || bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
        return;
    if (bitmap.HasAlpha())
    {
        bindRaw(m_alpha, bitmap, ulvo::gui::AggSurface::Format::Rgba32);
        return;
    }
    m_dc.emplace(bitmap);
    m_pixels.emplace(*m_dc);
    if (*m_pixels)
    {
        m_surface.emplace(ulvo::gui::AggSurface::Format::Bgrx32);
        if (m_surface->attach(m_pixels->data(), m_pixels->width(), m_pixels->height(), m_pixels->stride()))
            return;
        m_surface.reset();
    }
    // A scaled image surface: through the toolkit's slower copy of the pixels.
    m_pixels.reset();
    m_dc.reset();
    bindRaw(m_native, bitmap, ulvo::gui::AggSurface::Format::Rgb24);
}

// On failure both the surface and the pixel data are reset, so isBound reports false.
template<class PixelData>
void GaugeBitmapSurface::bindRaw(std::optional<PixelData>& data, wxBitmap& bitmap,
                                 ulvo::gui::AggSurface::Format format)
{
    data.emplace(bitmap);
    if (*data)
    {
        typename PixelData::Iterator first(*data);
        m_surface.emplace(format);
        if (m_surface->attach(reinterpret_cast<unsigned char*>(first.m_ptr), data->GetWidth(),
                              data->GetHeight(), data->GetRowStride()))
            return;
        m_surface.reset();
    }
    data.reset();
}

} // namespace ryn
