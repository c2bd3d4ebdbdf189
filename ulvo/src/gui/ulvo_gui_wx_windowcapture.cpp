#include "ulvo_gui_wx_windowcapture.h"

#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/window.h>

#include <gtk/gtk.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace ulvo::gui::wx
{

namespace
{

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter
{
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha)
{
    return static_cast<std::uint8_t>(
        alpha == 0 ? 0 : std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

// Cairo keeps premultiplied native-endian ARGB words; the picture is opaque RGB.
wxImage toImage(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x, rgb += 3)
        {
            const std::uint32_t pixel = row[x];
            const std::uint32_t alpha = pixel >> 24;
            rgb[0] = unpremultiply((pixel >> 16) & 0xFF, alpha);
            rgb[1] = unpremultiply((pixel >> 8) & 0xFF, alpha);
            rgb[2] = unpremultiply(pixel & 0xFF, alpha);
        }
    }
    return image;
}

} // namespace

namespace
{

Surface drawWindow(wxWindow* window, double scale)
{
    const wxSize size = window->GetSize();
    const int width = std::max(1, static_cast<int>(std::lround(size.x * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(size.y * scale)));

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_surface_set_device_scale(surface.get(), scale, scale);
    Context cr(cairo_create(surface.get()));
    // Where the toolkit paints nothing the window's own background shows.
    const wxColour background = window->GetBackgroundColour();
    cairo_set_source_rgb(cr.get(), background.Red() / 255.0, background.Green() / 255.0,
                         background.Blue() / 255.0);
    cairo_paint(cr.get());
    // Children are drawn by their containers in stacking order, hidden ones and other
    // top-level windows not at all.
    if (window->IsShown())
    {
        // GTK draws only an allocated widget; one resized since the last layout pass is not yet.
        allocateWindowNow(window);
        gtk_widget_draw(GTK_WIDGET(window->GetHandle()), cr.get());
    }
    return surface;
}

} // namespace

void captureWindow(wxWindow* window, wxBitmap& bitmap, int depth)
{
    const double scale = window->GetContentScaleFactor();
    const Surface surface = drawWindow(window, scale);
    bitmap = wxBitmap(toImage(surface.get()), depth, scale);
}

wxImage captureWindowImage(wxWindow* window)
{
    const Surface surface = drawWindow(window, 1.0);
    return toImage(surface.get());
}

void allocateWindowNow(wxWindow* window)
{
    GtkWidget* widget = GTK_WIDGET(window->GetHandle());
    if (widget == nullptr)
        return;
    // GTK wants a size request before every allocation.
    GtkRequisition least;
    gtk_widget_get_preferred_size(widget, &least, nullptr);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    const wxSize size = window->GetSize();
    allocation.width = std::max(size.x, least.width);
    allocation.height = std::max(size.y, least.height);
    gtk_widget_size_allocate(widget, &allocation);
}

wxBitmap windowToBitmap(wxWindow* window)
{
    wxBitmap bitmap;
    captureWindow(window, bitmap);
    return bitmap;
}

void copyWindowToClipboard(wxWindow* window)
{
    const wxBitmap bitmap = windowToBitmap(window);
    // GTK hands bitmaps to other programs as PNG.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    wxTheClipboard->Close();
}

} // namespace ulvo::gui::wx
