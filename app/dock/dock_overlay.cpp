/*
 * Shapes, paints and shows the pop-ups of a drag. The mode is settled once in the constructor:
 * translucent under a compositor, else the fallback of the kind. From then on each setter
 * refreshes what depends on it: colour, alpha and backdrop the blended bitmap, area and shape
 * bitmap the window shape. A shape bitmap takes precedence over the area. Whether the window is
 * really visible follows from two things together, the last Show() request and an area that isn't
 * empty.
 */
#include "dock_overlay.h"

#include "ulvo_gui_wx_dpi.h"

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace
{

// A static inside a function, so it exists whenever it is first asked for. Empty means that
// nothing is forced.
std::optional<bool>& forcedCompositing()
{
    static std::optional<bool> forced;
    return forced;
}

bool screenIsComposited()
{
    GdkScreen* screen = gdk_screen_get_default();
    return screen && gdk_screen_is_composited(screen);
}

} // namespace

bool dockOverlayCompositing()
{
    if (forcedCompositing())
        return *forcedCompositing();
    return screenIsComposited();
}

// Acts on overlays made afterwards; existing ones keep the mode they were built with.
void forceDockOverlayCompositing(std::optional<bool> composited)
{
    forcedCompositing() = composited;
}

int dockOverlayRingWidth(const wxWindow* window)
{
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, 3));
}

wxRegion dockOverlayRing(const wxRect& rect, int width)
{
    if (rect.IsEmpty())
        return {};
    wxRegion ring(rect);
    wxRect hole = rect;
    // A rectangle of 100 by 60 with width 3 leaves a hole of 94 by 54. One of 5 by 5 leaves none
    // and stays solid.
    hole.Deflate(width);
    if (width > 0 && !hole.IsEmpty())
        ring.Subtract(hole);
    return ring;
}

wxRegion dockOverlayShapeOfBitmap(const wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return {};
    wxImage image = bitmap.ConvertToImage();
    // Alpha below 128 becomes the masked-out part, which the region then omits. A bitmap with
    // neither alpha nor mask gives its full rectangle.
    if (image.HasAlpha())
        image.ConvertAlphaToMask(128);
    if (!image.HasMask())
        return wxRegion(0, 0, image.GetWidth(), image.GetHeight());
    return wxRegion(wxBitmap(image));
}

wxBitmap dockOverlayBlend(const wxBitmap& bitmap, const wxColour& colour, unsigned char alpha)
{
    if (!bitmap.IsOk())
        return {};
    wxImage image = bitmap.ConvertToImage();
    unsigned char* data = image.GetData();
    const unsigned char target[3] = {colour.Red(), colour.Green(), colour.Blue()};
    // Three bytes a pixel, red, green and blue, so i % 3 below picks the matching part of the
    // colour.
    const long count = static_cast<long>(image.GetWidth()) * image.GetHeight() * 3;
    for (long i = 0; i < count; ++i)
    {
        const int from = data[i];
        // Computed as int because the difference may be negative: from 200 towards 50 with alpha
        // 159 is 200 - 93 = 107. Alpha 0 keeps the pixel and 255 gives the colour exactly.
        data[i] = static_cast<unsigned char>(from + (target[i % 3] - from) * alpha / 255);
    }
    return wxBitmap(image);
}

DockOverlay::DockOverlay(wxWindow* parent, const wxString& name, DockOverlayMode fallback)
    : wxPopupWindow(parent, wxBORDER_NONE | wxFRAME_SHAPED),
      m_mode(dockOverlayCompositing() ? DockOverlayMode::Translucent : fallback),
      m_colour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT))
{
    SetName(name);
    // The background is not erased before painting, so paintOverlay() has to cover the whole
    // visible shape.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (GtkWidget* widget = GetHandle(); widget && GTK_IS_WINDOW(widget))
    {
        // Tells the window manager as well not to give the pop-up the focus, neither on request
        // nor when it is mapped.
        gtk_window_set_accept_focus(GTK_WINDOW(widget), FALSE);
        gtk_window_set_focus_on_map(GTK_WINDOW(widget), FALSE);
    }
    Bind(wxEVT_PAINT, &DockOverlay::onPaint, this);
    Bind(wxEVT_SIZE, &DockOverlay::onSize, this);
}

void DockOverlay::setColour(const wxColour& colour)
{
    m_colour = colour;
    if (m_backdrop.IsOk())
        m_blended = dockOverlayBlend(m_backdrop, m_colour, m_alpha);
    Refresh(false);
}

void DockOverlay::setAlpha(unsigned char alpha)
{
    m_alpha = alpha;
    // Opacity of the whole window applies only to the translucent mode; the blended look has alpha
    // worked into its bitmap instead.
    if (m_mode == DockOverlayMode::Translucent)
    {
        if (GtkWidget* widget = GetHandle())
            gtk_widget_set_opacity(widget, alpha / 255.0);
    }
    if (m_backdrop.IsOk())
        m_blended = dockOverlayBlend(m_backdrop, m_colour, m_alpha);
}

void DockOverlay::setArea(const wxRect& area)
{
    m_area = area;
    // Shape before visibility, so that a window shown by the new area comes up in its new shape.
    applyShape();
    applyVisibility();
    Refresh(false);
}

void DockOverlay::clearArea()
{
    m_area.reset();
    applyShape();
    applyVisibility();
    Refresh(false);
}

void DockOverlay::setBackdrop(const wxBitmap& backdrop)
{
    m_backdrop = backdrop;
    m_blended = dockOverlayBlend(m_backdrop, m_colour, m_alpha);
    Refresh(false);
}

void DockOverlay::setShapeBitmap(const wxBitmap& bitmap)
{
    m_shapeBitmap = bitmap;
    applyShape();
}

bool DockOverlay::Show(bool show)
{
    // The request is kept even when an empty area holds the window back; a later setArea() or
    // clearArea() then shows it without another Show().
    m_wantShown = show;
    const bool visible = show && !(m_area && m_area->IsEmpty());
    return wxPopupWindow::Show(visible);
}

wxRect DockOverlay::effectiveArea() const
{
    return m_area ? *m_area : wxRect(GetClientSize());
}

void DockOverlay::paintOverlay(wxDC& dc)
{
    // Blended without a backdrop falls through to the plain fill. Ring fills its area as well: the
    // window shape leaves just the outline of it.
    if (m_mode == DockOverlayMode::Blended && m_blended.IsOk())
    {
        dc.DrawBitmap(m_blended, 0, 0, false);
        return;
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_colour));
    dc.DrawRectangle(effectiveArea());
}

void DockOverlay::applyShape()
{
    if (m_shapeBitmap.IsOk())
    {
        SetShape(dockOverlayShapeOfBitmap(m_shapeBitmap));
        return;
    }
    const wxRect area = effectiveArea();
    if (area.IsEmpty())
        return; // hidden instead: an empty shape would stand for the whole window
    if (m_mode == DockOverlayMode::Ring)
        SetShape(dockOverlayRing(area, dockOverlayRingWidth(this)));
    else
        SetShape(wxRegion(area));
}

void DockOverlay::applyVisibility()
{
    const bool visible = m_wantShown && !(m_area && m_area->IsEmpty());
    // Calls the base only on a real change, and bypasses the override so that the stored request
    // stays untouched.
    if (visible != IsShown())
        wxPopupWindow::Show(visible);
}

void DockOverlay::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    wxPopupWindow::DoSetSize(x, y, width, height, sizeFlags);
    // Without an explicit area the shape covers the window and must follow its size; a set area is
    // independent of it.
    if (!m_area)
        applyShape();
}

void DockOverlay::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    paintOverlay(dc);
}

void DockOverlay::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (!m_area)
        applyShape();
    Refresh(false);
}
