#pragma once
// Lends a bitmap's pixels to an AGG surface for as long as the binding lives: the toolkit only
// takes the pixels back, and shows what was drawn, once the binding is gone.
#include "ulvo_aggsurface.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/rawbmp.h>

#include <optional>

namespace ryn
{

class TrackSurfaceBinding
{
public:
    // The surface draws into the rectangle of the bitmap, its clip box the whole rectangle; RGBA
    // pixels for an Rgba32 surface, RGB for an Rgb24 one. Unbound, the surface untouched, when the bitmap has
    // no such pixels.
    TrackSurfaceBinding(ulvo::gui::AggSurface& surface, wxBitmap& bitmap, const wxRect& area);
    TrackSurfaceBinding(const TrackSurfaceBinding&) = delete;
    TrackSurfaceBinding& operator=(const TrackSurfaceBinding&) = delete;

    bool isBound() const { return m_bound; }

private:
    template<class PixelData>
    bool bind(std::optional<PixelData>& data, ulvo::gui::AggSurface& surface, wxBitmap& bitmap,
              const wxRect& area);

    std::optional<wxNativePixelData> m_rgb;
    std::optional<wxAlphaPixelData> m_rgba;
    bool m_bound = false;
};

} // namespace ryn
