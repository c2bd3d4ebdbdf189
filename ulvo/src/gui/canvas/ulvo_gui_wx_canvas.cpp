#include "ulvo_gui_wx_canvas.h"

#include "ulvo_gui_wx_dcpixels.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr int kCanvasDepth = 24;
constexpr int kRestoredColumnWidth = 3;

bool hasArea(const wxRect& rect)
{
    return rect.width > 0 && rect.height > 0;
}

void copyBitmapRect(const wxBitmap& from, wxDC& to, const wxRect& rect)
{
    wxMemoryDC source;
    source.SelectObjectAsSource(from);
    to.Blit(rect.x, rect.y, rect.width, rect.height, &source, rect.x, rect.y, wxCOPY);
}

// One source context for all the pieces: making one costs more than a small copy.
void copyBitmapRegion(const wxBitmap& from, wxDC& to, const wxRegion& region)
{
    wxMemoryDC source;
    source.SelectObjectAsSource(from);
    for (wxRegionIterator piece(region); piece; ++piece)
    {
        const wxRect rect = piece.GetRect();
        to.Blit(rect.x, rect.y, rect.width, rect.height, &source, rect.x, rect.y, wxCOPY);
    }
}

// The context maps the pixels of its image one to one, and clips none of `box`.
bool drawsAsIs(const wxDC& dc, const wxRect& box)
{
    double userX = 0;
    double userY = 0;
    double logicalX = 0;
    double logicalY = 0;
    dc.GetUserScale(&userX, &userY);
    dc.GetLogicalScale(&logicalX, &logicalY);
    wxCoord x = 0;
    wxCoord y = 0;
    wxCoord width = 0;
    wxCoord height = 0;
    return userX == 1.0 && userY == 1.0 && logicalX == 1.0 && logicalY == 1.0 &&
           dc.GetDeviceOrigin() == wxPoint(0, 0) && dc.GetLogicalOrigin() == wxPoint(0, 0) &&
           dc.GetLayoutDirection() != wxLayout_RightToLeft &&
           (!dc.CanUseTransformMatrix() || dc.GetTransformMatrix().IsIdentity()) &&
           (!dc.GetClippingBox(&x, &y, &width, &height) || wxRect(x, y, width, height).Contains(box));
}

// A copy into an image, as when a window is drawn into a bitmap, goes by the pixels: the toolkit's
// copy runs on one thread. False, nothing copied, where either image is not reached that way.
bool copyPixelsTo(const wxBitmap& from, wxDC& to, const wxRegion& region)
{
    if (!drawsAsIs(to, region.GetBox()))
        return false;
    const DCPixels target(to);
    if (!target || !target.opaque())
        return false;
    wxMemoryDC source;
    source.SelectObjectAsSource(from);
    const DCPixels pixels(source);
    if (!pixels || !pixels.opaque())
        return false;
    copyPixels(pixels, target, region);
    return true;
}

// The image's pixels where `to` is an image, else through the toolkit.
void copyRegion(const wxBitmap& from, wxDC& to, const wxRegion& region)
{
    if (!copyPixelsTo(from, to, region))
        copyBitmapRegion(from, to, region);
}

} // namespace

void Canvas::attach(wxWindow* window, PaintDelegate base, PaintDelegate overlay, OverlayCheck overlayKept)
{
    m_window = window;
    m_base.delegate = std::move(base);
    m_overlay.delegate = std::move(overlay);
    m_overlayKept = std::move(overlayKept);
    m_base.image.setScaleWindow(window);
    m_overlay.image.setScaleWindow(window);
    if (!window)
        return;
    if (!m_eraseOnce)
        window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    window->Bind(wxEVT_SIZE, &Canvas::onSize, this);
    window->Bind(wxEVT_PAINT, &Canvas::onPaint, this);
    window->Bind(wxEVT_ERASE_BACKGROUND, &Canvas::onEraseBackground, this);
    invalidate();
}

void Canvas::invalidate()
{
    m_base.dirty = true;
    invalidateOverlay();
}

void Canvas::markStale()
{
    m_base.dirty = true;
    m_overlay.dirty = true;
    m_damage = clientRect();
}

void Canvas::invalidateOverlay()
{
    m_overlay.dirty = true;
    m_damage = clientRect();
    if (m_window)
        m_window->Refresh(true);
}

void Canvas::invalidateOverlayRect(const wxRect& rect)
{
    m_overlay.dirty = true;
    m_damage.Union(rect);
    if (!m_window)
        return;
    if (hasArea(rect))
        m_window->Refresh(false, &rect);
    else
        m_window->Refresh(false);
}

void Canvas::paint(wxDC& dc, bool useUpdateRegion)
{
    updateLayerSizes();
    const wxRect client = clientRect();
    if (!hasArea(client))
        return;
    if (m_base.delegate && !m_base.image.bitmap().IsOk())
    {
        dc.Clear();
        return;
    }
    bool full = false;
    const OffscreenBitmap* shown = &m_base.image;
    m_paintDC = &dc;
    if (!m_overlay.delegate)
    {
        full = runDelegate(m_base);
    }
    else if (!m_base.delegate)
    {
        full = runDelegate(m_overlay);
        shown = &m_overlay.image;
    }
    else
    {
        full = runDelegate(m_base);
        if (m_overlay.dirty && m_overlay.image.bitmap().IsOk())
        {
            if (full && overlayStillShown(client))
            {
                m_overlay.dirty = false;
            }
            else
            {
                wxRegion area(client);
                if (m_overlayExtent)
                {
                    area = m_overlayExtent();
                    area.Intersect(client);
                }
                refreshOverlayFromBase(client, area, full);
                runDelegate(m_overlay);
                m_overlayArea = area;
                m_overlayDrawnGeneration = m_overlay.image.generation();
                m_overlayDrawnSize = client.GetSize();
            }
        }
        shown = &m_overlay.image;
    }
    m_paintDC = nullptr;
    if (shown == &m_overlay.image && m_overlayExtent && m_base.delegate)
        copyLimitedToDC(dc, useUpdateRegion && !full);
    else
        copyToDC(*shown, dc, useUpdateRegion && !full);
    m_damage = wxRect(0, 0, 0, 0);
}

void Canvas::prepareUpload()
{
    if (m_paintDC && m_base.image.bitmap().IsOk())
        m_upload.prepare(*m_paintDC, m_base.image.bitmap().GetSize());
}

void Canvas::blitBaseRect(const wxRect& rect, wxDC&)
{
    if (!m_window || !m_base.image.bitmap().IsOk())
        return;
    if (m_overlay.delegate)
        invalidateOverlayRect(rect);
    else if (hasArea(rect))
        m_window->Refresh(false, &rect);
}

void Canvas::restoreColumn(wxDC&, int x, int y, int height)
{
    if (!m_window)
        return;
    const wxRect column(x, y, kRestoredColumnWidth, height);
    if (hasArea(column))
        m_window->Refresh(false, &column);
}

wxSize Canvas::clientSize() const
{
    return m_window ? m_window->GetClientSize() : wxSize(0, 0);
}

void Canvas::updateLayerSizes()
{
    const wxSize client = clientSize();
    for (Layer* layer : {&m_base, &m_overlay})
    {
        if (!layer->delegate)
        {
            layer->image.release();
            continue;
        }
        if (!layer->image.ensureSize(client.x, client.y, kCanvasDepth))
            continue;
        layer->dirty = true;
        // A resized overlay holds no valid copy of the base anywhere, whatever was damaged before.
        if (layer == &m_overlay)
            m_damage = wxRect(client);
    }
}

bool Canvas::runDelegate(Layer& layer)
{
    if (!layer.dirty || !layer.delegate)
        return false;
    layer.delegate(layer.image);
    layer.dirty = false;
    return true;
}

void Canvas::refreshOverlayFromBase(const wxRect& client, const wxRegion& area, bool& full)
{
    full = full || m_damage == client;
    if (!m_overlayExtent)
    {
        if (hasArea(m_damage))
        {
            wxMemoryDC overlay(m_overlay.image.bitmap());
            copyBitmapRect(m_base.image.bitmap(), overlay, m_damage);
        }
        return;
    }
    // Outside the last area the overlay image holds nothing of the base yet.
    wxRegion stale(area);
    stale.Subtract(m_overlayArea);
    if (hasArea(m_damage))
    {
        wxRegion damaged(area);
        damaged.Intersect(m_damage);
        stale.Union(damaged);
    }
    if (stale.IsEmpty())
        return;
    wxMemoryDC overlay(m_overlay.image.bitmap());
    copyBitmapRegion(m_base.image.bitmap(), overlay, stale);
}

bool Canvas::overlayStillShown(const wxRect& client) const
{
    return m_overlayKept && m_overlayDrawnGeneration != 0 &&
           m_overlayDrawnGeneration == m_overlay.image.generation() &&
           m_overlayDrawnSize == client.GetSize() && m_overlayKept();
}

wxRegion Canvas::shownArea(const OffscreenBitmap& image, bool updateRegionOnly) const
{
    wxRegion area(wxRect(image.size()));
    if (updateRegionOnly)
        area.Intersect(m_window->GetUpdateRegion().GetBox());
    return area;
}

void Canvas::copyToDC(const OffscreenBitmap& image, wxDC& dc, bool updateRegionOnly)
{
    if (!image.bitmap().IsOk())
    {
        dc.Clear();
        return;
    }
    const wxRegion area = shownArea(image, updateRegionOnly);
    if (!m_upload.copy(dc, {{&image.bitmap(), area}}))
        copyRegion(image.bitmap(), dc, area);
    fillOutside(image, dc);
}

void Canvas::copyLimitedToDC(wxDC& dc, bool updateRegionOnly)
{
    const OffscreenBitmap& base = m_base.image;
    const OffscreenBitmap& overlay = m_overlay.image;
    if (!base.bitmap().IsOk() || !overlay.bitmap().IsOk())
    {
        copyToDC(base, dc, updateRegionOnly);
        return;
    }
    const wxRegion area = shownArea(base, updateRegionOnly);
    wxRegion marks(m_overlayArea);
    marks.Intersect(wxRect(overlay.size()));
    if (updateRegionOnly)
        marks.Intersect(m_window->GetUpdateRegion().GetBox());
    if (base.capacity() != overlay.capacity() ||
        !m_upload.copy(dc, {{&base.bitmap(), area}, {&overlay.bitmap(), marks}}))
    {
        copyRegion(base.bitmap(), dc, area);
        if (!marks.IsEmpty())
            copyRegion(overlay.bitmap(), dc, marks);
    }
    fillOutside(base, dc);
}

void Canvas::fillOutside(const OffscreenBitmap& image, wxDC& dc) const
{
    const wxSize shown = image.size();
    const wxSize client = clientSize();
    if (shown == client)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_window->GetBackgroundColour()));
    dc.DrawRectangle(0, shown.y, shown.x, client.y - shown.y);
    dc.DrawRectangle(shown.x, 0, client.x - shown.x, client.y);
}

void Canvas::onSize(wxSizeEvent& event)
{
    event.Skip();
    // A first frame's base image is made, and faulted in aside, while the paint is awaited.
    if (m_base.delegate && !m_base.image.bitmap().IsOk() && m_window->IsShownOnScreen())
    {
        const wxSize client = clientSize();
        m_base.image.prepare(client.x, client.y, kCanvasDepth);
    }
    invalidate();
}

void Canvas::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(m_window);
    paint(dc, true);
}

void Canvas::onEraseBackground(wxEraseEvent& event)
{
    if (!m_eraseOnce)
        return;
    wxDC* dc = event.GetDC();
    dc->SetBackground(wxBrush(m_window->GetBackgroundColour()));
    dc->Clear();
    m_window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    paint(*dc, false);
    m_eraseOnce = false;
}

} // namespace ulvo::gui::wx
