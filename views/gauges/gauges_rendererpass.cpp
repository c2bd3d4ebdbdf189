/*
 * Runs one renderer pass straight on a bitmap's own pixels, so nothing has to be copied back. A
 * bitmap with alpha is reached through raw pixel access, another through a memory DC; both routes
 * end in drawInto, which sets the clip and picks the pass.
 */
#include "gauges_rendererpass.h"

#include "gauges_renderer.h"

#include "ulvo_aggsurface.h"
#include "ulvo_gui_wx_dcpixels.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

namespace ryn
{

namespace
{

void drawInto(ulvo::gui::AggSurface& surface, GaugeRenderer& renderer, GaugeLayer layer, const wxRect& area,
              const wxRect& clip, const GaugeDrawFlags& flags)
{
    // GetRight() and GetBottom() give the last pixel inside: x 10 and width 5 end at 14. The
    // renderer still gets the uncut `area`, so clipping does not shift its layout.
    surface.setClipBox(agg::rect_i(clip.x, clip.y, clip.GetRight(), clip.GetBottom()));
    if (layer == GaugeLayer::Background)
        renderer.drawBackground(surface, area, flags);
    else
        renderer.drawValue(surface, area, flags);
}

} // namespace

void drawGaugeLayer(GaugeRenderer& renderer, GaugeLayer layer, wxBitmap& bitmap, const wxRect& area,
                    const GaugeDrawFlags& flags)
{
    if (!bitmap.IsOk())
        return;
    const wxRect clip = area.Intersect(wxRect(bitmap.GetSize()));
    if (clip.IsEmpty())
        return;
    if (bitmap.HasAlpha())
    {
        wxAlphaPixelData data(bitmap);
        if (!data)
            return;
        wxAlphaPixelData::Iterator first(data);
        ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Rgba32);
        if (surface.attach(reinterpret_cast<unsigned char*>(first.m_ptr), data.GetWidth(), data.GetHeight(),
                           data.GetRowStride()))
            drawInto(surface, renderer, layer, area, clip, flags);
        return;
    }
    // The surface draws into memory obtained through the DC, so it is declared last and destroyed
    // first.
    wxMemoryDC dc(bitmap);
    const ulvo::gui::wx::DCPixels pixels(dc);
    if (!pixels)
        return;
    ulvo::gui::AggSurface surface(ulvo::gui::AggSurface::Format::Bgrx32);
    if (surface.attach(pixels.data(), pixels.width(), pixels.height(), pixels.stride()))
        drawInto(surface, renderer, layer, area,
                 clip.Intersect(wxRect(0, 0, pixels.width(), pixels.height())), flags);
}

} // namespace ryn
