/*
 * Paints charts on one bitmap through two contexts: a graphics context for anti-aliased shapes and
 * text, and the memory context beneath it for whole pixels. Pen, brush, font and clip are kept as
 * members, so they can be set before a bitmap is there; startOn gives pen and font to each new
 * graphics context. Shapes and text need the context that lives from begin to end. Work that
 * bypasses it, through cairo or the memory context, flushes it first to keep the painting order.
 */
#include "ulvo_gui_wx_chartrenderer.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_pixellines.h"
#include "ulvo_gui_wx_stripstroke.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

// Stroking leaves a path open, so the first point is repeated to draw the last side: three corners
// become four points. No points stay none.
std::vector<wxPoint2DDouble> closedChartPolygon(const wxPoint2DDouble* points, size_t count)
{
    std::vector<wxPoint2DDouble> closed(points, points + count);
    if (count > 0)
        closed.push_back(points[0]);
    return closed;
}

// `to` moved on by `by` in the direction from `from`.
wxPoint2DDouble stretchedEnd(const wxPoint2DDouble& from, const wxPoint2DDouble& to, double by)
{
    const double dx = to.m_x - from.m_x;
    const double dy = to.m_y - from.m_y;
    const double length = std::hypot(dx, dy);
    // Coinciding points give no direction, and dividing by their zero length would spoil the
    // result. Otherwise (0, 0) to (3, 4) has length 5, and moving on by 1 gives (3.6, 4.8).
    if (!(length > 0))
        return to;
    return wxPoint2DDouble(to.m_x + dx / length * by, to.m_y + dy / length * by);
}

} // namespace

ChartRendererGC::ChartRendererGC() : m_font(*wxNORMAL_FONT), m_pen(*wxBLACK_PEN), m_brush(*wxBLACK_BRUSH) {}

ChartRendererGC::~ChartRendererGC()
{
    // The graphics context draws on the memory context, so it goes before the bitmap is
    // deselected.
    m_gc.reset();
    if (m_dc.IsOk())
        m_dc.SelectObject(wxNullBitmap);
}

void ChartRendererGC::startOn(wxBitmap& bitmap)
{
    m_gc.reset();
    m_dc.SelectObject(bitmap);
    // With nothing remembered, the first pixel-exact operation on this bitmap sets clip and brush
    // anew.
    m_exactClip.reset();
    m_exactFill.reset();
    if (m_dc.GetContentScaleFactor() != m_extentScale)
    {
        // Extents measured at another scale no longer hold. m_fontExtents points into this map, so
        // it must be dropped together with the entries.
        m_extents.clear();
        m_fontExtents = nullptr;
        m_extentScale = m_dc.GetContentScaleFactor();
    }
    m_gc.reset(wxGraphicsContext::Create(m_dc));
    // Double coordinates are taken as they are; whole pixels are the exact operations' work.
    m_gc->DisableOffset();
    m_gc->ResetClip();
    m_gc->SetPen(graphicsPen());
    m_gc->SetFont(m_font, toWxColour(m_textColour));
}

void ChartRendererGC::begin(wxBitmap& bitmap)
{
    startOn(bitmap);
    const Extent extent = size();
    // Sets the member directly, since startOn has already left the graphics context unclipped.
    m_clip = wxRect(0, 0, extent.width, extent.height);
}

void ChartRendererGC::beginWithClip(wxBitmap& bitmap, const wxRect& clip)
{
    // The context must exist first, or setClip would only remember the rectangle.
    startOn(bitmap);
    setClip(clip);
}

void ChartRendererGC::end()
{
    m_gc.reset();
    m_dc.SelectObject(wxNullBitmap);
}

ChartRenderer::Extent ChartRendererGC::size() const
{
    const wxSize extent = m_dc.GetSize();
    return {extent.x, extent.y};
}

void ChartRendererGC::setPen(const Colour& colour, double width)
{
    // Strokes set the context's pen themselves; an axis sets the same pen for every tick.
    if (width == m_penWidth && toWxColour(colour) == m_pen.GetColour() && m_pen.GetCap() == wxCAP_PROJECTING)
        return;
    // This pen's width is rounded and at least 1, so 1.5 gives 2 and 0.3 gives 1. Strokes take the
    // unrounded m_penWidth instead; from m_pen they need the colour.
    m_pen = wxPen(toWxColour(colour), std::max(1, int(width + 0.5)), wxPENSTYLE_SOLID);
    m_pen.SetCap(wxCAP_PROJECTING);
    m_pen.SetJoin(wxJOIN_MITER);
    m_penWidth = width;
    if (m_gc)
        m_gc->SetPen(graphicsPen());
}

wxGraphicsPen ChartRendererGC::graphicsPen() const
{
    return m_gc->CreatePen(wxGraphicsPenInfo(m_pen.GetColour(), m_penWidth, wxPENSTYLE_SOLID)
                               .Cap(wxCAP_PROJECTING)
                               .Join(wxJOIN_MITER));
}

void ChartRendererGC::setBrush(const Colour& colour)
{
    m_brush = wxBrush(toWxColour(colour), wxBRUSHSTYLE_SOLID);
}

void ChartRendererGC::setFont(const wxFont& font, const Colour& colour)
{
    // Compares the shared font data by address, which is cheap; an equal font built separately
    // just takes the longer way.
    if (m_gc && font.GetRefData() == m_font.GetRefData() && colour == m_textColour)
        return;
    m_font = font;
    m_textColour = colour;
    // Makes the next textExtent look up the table of the new font. After a change of colour alone
    // it finds the same table again.
    m_fontExtents = nullptr;
    if (m_gc)
        m_gc->SetFont(font, toWxColour(colour));
}

void ChartRendererGC::useForStroke()
{
    // Pen and brush of the context are shared by all shapes, so both are set each time; a fill
    // before this leaves the pen transparent.
    m_gc->SetPen(graphicsPen());
    m_gc->SetBrush(*wxTRANSPARENT_BRUSH);
}

void ChartRendererGC::useForFill()
{
    m_gc->SetPen(*wxTRANSPARENT_PEN);
    m_gc->SetBrush(m_brush);
}

void ChartRendererGC::useForText()
{
    m_gc->SetPen(*wxTRANSPARENT_PEN);
    m_gc->SetBrush(*wxTRANSPARENT_BRUSH);
    m_gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
}

void ChartRendererGC::fillAll()
{
    const Extent extent = size();
    fillRect(wxRect2DDouble(0, 0, extent.width, extent.height));
}

void ChartRendererGC::fillRect(const wxRect2DDouble& rect)
{
    useForFill();
    m_gc->DrawRectangle(rect.m_x, rect.m_y, rect.m_width, rect.m_height);
}

void ChartRendererGC::strokeRect(const wxRect2DDouble& rect)
{
    useForStroke();
    m_gc->DrawRectangle(rect.m_x, rect.m_y, rect.m_width, rect.m_height);
}

void ChartRendererGC::fillPolygon(const wxPoint2DDouble* points, size_t count)
{
    useForFill();
    m_gc->DrawLines(count, points, wxODDEVEN_RULE);
}

void ChartRendererGC::strokePolygon(const wxPoint2DDouble* points, size_t count)
{
    useForStroke();
    const std::vector<wxPoint2DDouble> closed = closedChartPolygon(points, count);
    m_gc->StrokeLines(closed.size(), closed.data());
}

StripStrokeStyle ChartRendererGC::penStyle(void* cairoContext) const
{
    const wxColour colour = m_pen.GetColour();
    StripStrokeStyle style;
    // Cairo takes channels from 0 to 1, so 51 becomes 0.2.
    style.red = colour.Red() / 255.0;
    style.green = colour.Green() / 255.0;
    style.blue = colour.Blue() / 255.0;
    style.alpha = colour.Alpha() / 255.0;
    style.width = m_penWidth;
    style.antialias = cairo_get_antialias(static_cast<cairo_t*>(cairoContext));
    return style;
}

void ChartRendererGC::strokeLines(const wxPoint2DDouble* points, size_t count)
{
    // Cairo is used directly below, so whatever the graphics context still holds must come out
    // first.
    m_gc->Flush();
    auto* cr = static_cast<cairo_t*>(m_gc->GetNativeContext());
    // When the strips decline the line, the graphics context strokes it whole.
    if (strokeInStrips(cr, points, count, penStyle(cr)))
        return;
    useForStroke();
    m_gc->StrokeLines(count, points);
}

void ChartRendererGC::strokeColumnLine(const ChartColumnLine& line)
{
    m_gc->Flush();
    auto* cr = static_cast<cairo_t*>(m_gc->GetNativeContext());
    StripStrokeStyle style = penStyle(cr);
    style.cap = CAIRO_LINE_CAP_BUTT;
    // Pieces end flat in the bands; the line's own ends get their square caps as a stretch of
    // half the width.
    ChartColumnLine capped = line;
    std::vector<wxPoint2DDouble>& points = capped.points;
    // An end inside a band stays where it is, and a single point has no direction to stretch in.
    // At width 2 a free end moves out by 1.
    if (!line.startsInBand && points.size() > 1)
        points.front() = stretchedEnd(points[1], points[0], m_penWidth / 2);
    // With just two points the front has already moved, but along the same line, so the direction
    // for the back is unchanged.
    if (!line.endsInBand && points.size() > 1)
        points.back() = stretchedEnd(points[points.size() - 2], points.back(), m_penWidth / 2);
    drawColumnLine(cr, capped, style);
}

void ChartRendererGC::fillAndStrokePolygon(const wxPoint2DDouble* points, size_t count)
{
    useForStroke();
    // Must follow useForStroke, which sets a transparent brush and would leave the polygon
    // unfilled.
    m_gc->SetBrush(m_brush);
    const std::vector<wxPoint2DDouble> closed = closedChartPolygon(points, count);
    m_gc->DrawLines(closed.size(), closed.data(), wxODDEVEN_RULE);
}

void ChartRendererGC::strokeLine(const wxPoint2DDouble& from, const wxPoint2DDouble& to)
{
    useForStroke();
    m_gc->StrokeLine(from.m_x, from.m_y, to.m_x, to.m_y);
}

void ChartRendererGC::drawBitmap(const wxBitmap& bitmap, const wxPoint2DDouble& at)
{
    m_gc->DrawBitmap(bitmap, at.m_x, at.m_y, bitmap.GetWidth(), bitmap.GetHeight());
}

void ChartRendererGC::drawText(const String& text, const wxPoint2DDouble& at)
{
    useForText();
    m_gc->DrawText(text, at.m_x, at.m_y);
}

void ChartRendererGC::drawRotatedText(const String& text, const wxPoint2DDouble& at, double angle)
{
    useForText();
    m_gc->DrawText(text, at.m_x, at.m_y, angle);
}

ChartRenderer::Extent ChartRendererGC::textExtent(const String& text)
{
    constexpr std::size_t kMaxRememberedExtents = 4096;
    // The pointer stays good while tables for other fonts are added, because an unordered_map does
    // not move its elements.
    if (!m_fontExtents)
        m_fontExtents = &m_extents[m_font.GetNativeFontInfoDesc()];
    if (const auto known = m_fontExtents->find(text); known != m_fontExtents->end())
        return known->second;
    double width = 0;
    double height = 0;
    m_gc->GetTextExtent(text, &width, &height);
    // Bounds each font's table: at 4096 entries it is emptied, then refilled as labels recur. Only
    // the entries go, so m_fontExtents stays valid.
    if (m_fontExtents->size() >= kMaxRememberedExtents)
        m_fontExtents->clear();
    // Fractions are cut off, so a width of 12.7 is remembered as 12.
    return m_fontExtents->emplace(text, Extent{int(width), int(height)}).first->second;
}

int ChartRendererGC::lineHeight()
{
    return textExtent("8y").height;
}

void ChartRendererGC::prepareExact()
{
    // Needed even when the clip is unchanged, as shapes may have been drawn since the last exact
    // operation.
    m_gc->Flush();
    if (m_exactClip == m_clip)
        return;
    // A new clipping region is intersected with the one in force, so without this the clip could
    // shrink but never grow.
    m_dc.DestroyClippingRegion();
    m_dc.SetClippingRegion(m_clip);
    m_exactClip = m_clip;
}

void ChartRendererGC::fillExact(const wxRect& rect, const wxColour& colour)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    if (m_exactFill != colour)
    {
        // A visible pen would add an outline to the filled pixels.
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        m_dc.SetBrush(wxBrush(colour));
        m_exactFill = colour;
    }
    m_dc.DrawRectangle(rect);
}

void ChartRendererGC::drawLine(const wxPoint& from, const wxPoint& to)
{
    prepareExact();
    wxRect pixels;
    // A line that can be given as a rectangle is filled like any other block of pixels; the rest
    // are drawn as pixel lines.
    if (pixelLineRect(from, to, pixels))
        fillExact(pixels, m_pen.GetColour());
    else
        drawPixelLine(m_dc, from, to, m_pen.GetColour());
}

void ChartRendererGC::drawRect(const wxRect& rect)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    prepareExact();
    for (const wxRect& side : pixelRectSides(rect))
        fillExact(side, m_pen.GetColour());
}

void ChartRendererGC::fillRectExact(const wxRect& rect)
{
    prepareExact();
    fillExact(rect, m_brush.GetColour());
}

void ChartRendererGC::setClip(const wxRect& rect)
{
    // Stores the clip for prepareExact, which passes it to the memory context at the next exact
    // operation.
    ChartRenderer::setClip(rect);
    if (!m_gc)
        return;
    // Clip narrows the current region, so the old one is removed first.
    m_gc->ResetClip();
    m_gc->Clip(rect.x, rect.y, rect.width, rect.height);
}

void ChartRendererGC::setOrigin(const wxPoint2DDouble& origin)
{
    // Replaces the transform instead of adding to it: setting (10, 0) twice still shifts by 10.
    m_gc->SetTransform(m_gc->CreateMatrix(1, 0, 0, 1, origin.m_x, origin.m_y));
}

} // namespace ulvo::gui::wx
