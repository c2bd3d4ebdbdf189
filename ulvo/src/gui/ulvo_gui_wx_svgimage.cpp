#include "ulvo_gui_wx_svgimage.h"

#include "ulvo_aggsurface.h"
#include "ulvo_exception.h"
#include "ulvo_svgexception.h"

#include <os/codepage.h>
#include <wx/bitmap.h>
#include <wx/rawbmp.h>

namespace ulvo::gui::wx
{

namespace
{

// Attaches the surface to the raw pixels and draws; false when the pixels cannot be reached.
template<class PixelData>
bool renderSvgIntoPixels(SvgDrawing& drawing, wxBitmap& bitmap, AggSurface::Format format, double x, double y,
                         double width, double height, double opacity)
{
    PixelData data(bitmap);
    if (!data)
    {
        return false;
    }
    typename PixelData::Iterator first(data);
    AggSurface surface(format);
    if (!surface.attach(reinterpret_cast<unsigned char*>(first.m_ptr), data.GetWidth(), data.GetHeight(),
                        data.GetRowStride()))
    {
        return false;
    }
    drawing.render(surface, x, y, width, height, opacity);
    return true;
}

} // namespace

std::unique_ptr<SvgImage> SvgImage::create()
{
    return std::unique_ptr<SvgImage>(new SvgImage());
}

void SvgImage::load(const std::string& text)
{
    try
    {
        m_drawing.load(text);
    }
    catch (const agg::svg::exception& error)
    {
        throw Exception(fromCodePageText(error.message(), platform::kCodePageUtf8));
    }
}

void SvgImage::setViewBox(double x, double y, double width, double height)
{
    m_drawing.setViewBox(x, y, width, height);
}

void SvgImage::addPath(const char* data, const agg::rgba8& fill)
{
    m_drawing.addPath(data, fill);
}

void SvgImage::render(wxBitmap& bitmap, double x, double y, double width, double height, double opacity)
{
    if (!bitmap.IsOk())
    {
        return;
    }
    if (bitmap.HasAlpha())
    {
        if (renderSvgIntoPixels<wxAlphaPixelData>(m_drawing, bitmap, AggSurface::Format::Rgba32, x, y, width,
                                                  height, opacity))
        {
            bitmap.UseAlpha();
        }
        return;
    }
    renderSvgIntoPixels<wxNativePixelData>(m_drawing, bitmap, AggSurface::Format::Rgb24, x, y, width, height,
                                           opacity);
}

} // namespace ulvo::gui::wx
