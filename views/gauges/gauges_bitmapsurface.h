#pragma once
// Lends a bitmap's pixels to an anti-aliased surface for one drawing pass. An opaque bitmap is
// drawn in place through its device context's image surface, as the canvas layers are; one with
// alpha as straight RGBA in the toolkit's own pixel memory.
#include "ulvo_aggsurface.h"
#include "ulvo_gui_wx_dcpixels.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <optional>

namespace ryn
{

class GaugeBitmapSurface
{
public:
    // The toolkit sees what was drawn once the binding is gone.
    explicit GaugeBitmapSurface(wxBitmap& bitmap);
    GaugeBitmapSurface(const GaugeBitmapSurface&) = delete;
    GaugeBitmapSurface& operator=(const GaugeBitmapSurface&) = delete;

    // False when the bitmap lends no pixels; nothing is drawn then.
    bool isBound() const { return m_surface.has_value(); }
    ulvo::gui::AggSurface& surface() { return *m_surface; }

private:
    template<class PixelData>
    void bindRaw(std::optional<PixelData>& data, wxBitmap& bitmap, ulvo::gui::AggSurface::Format format);

    std::optional<wxMemoryDC> m_dc;
    std::optional<ulvo::gui::wx::DCPixels> m_pixels;
    std::optional<wxAlphaPixelData> m_alpha;
    std::optional<wxNativePixelData> m_native;
    std::optional<ulvo::gui::AggSurface> m_surface;
};

} // namespace ryn
