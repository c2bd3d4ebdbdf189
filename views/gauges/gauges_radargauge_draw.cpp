/*
 * Paints the radar gauge into a bitmap in two passes that do not call each other. drawGraticule
 * fills the background, strokes cross and rings through an AGG surface, then writes labels and
 * legend through a wxMemoryDC. drawPoints refreshes stale values and draws the overlay layer, if
 * one exists, below the main one. Both derive the plot square with RadarPlot::in, so points agree
 * with the rings when both get the same rectangle.
 */
#include "gauges_radargauge.h"

#include "gauges_bitmapsurface.h"

#include "ulvo_aggsurface.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_fittedfont.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_textcache.h"

#include <agg_ellipse.h>
#include <agg_path_storage.h>

#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

using ulvo::gui::AggSurface;

constexpr double kLargestPointSize = 1000;

agg::rgba8 aggColour(const ulvo::gui::wx::SmartColour& colour)
{
    const ulvo::gui::wx::Colour& c = colour.colour();
    return agg::rgba8(c.red, c.green, c.blue, c.alpha);
}

agg::rgba8 withAlpha(agg::rgba8 colour, unsigned alpha)
{
    colour.a = static_cast<agg::int8u>(alpha);
    return colour;
}

void strokeLine(AggSurface& surface, double x1, double y1, double x2, double y2, const agg::rgba8& colour)
{
    agg::path_storage line;
    line.move_to(x1, y1);
    line.line_to(x2, y2);
    surface.strokePath(line, 1.0, colour);
}

// Any corner order; nothing for a corner that is not finite.
void fillRect(AggSurface& surface, double x1, double y1, double x2, double y2, const agg::rgba8& colour)
{
    ulvo::gui::fillRectAgg(surface, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                           colour);
}

// Clips the surface to the gauge rectangle; false when nothing of it lies on the bitmap.
bool clipTo(AggSurface& surface, const wxRect& rect)
{
    agg::rect_i box(rect.x, rect.y, rect.GetRight(), rect.GetBottom());
    if (!box.clip(surface.clipBox()))
        return false;
    surface.setClipBox(box);
    return true;
}

// NaN sorts first; such points are not drawn anyway.
bool lowerZ(double a, double b)
{
    // Two NaNs count as equal, which keeps the strict weak ordering std::stable_sort requires; a
    // plain a < b would make NaN equivalent to every number and break it.
    if (std::isnan(a))
        return !std::isnan(b);
    return !std::isnan(b) && a < b;
}

} // namespace

struct RadarGauge::PointStyle
{
    agg::rgba8 fill;
    agg::rgba8 line;
    double cx = 0;
    double cy = 0;
    double size = 3;
    double stem = 0.75;
};

ScaleDivisions radarTicks(unsigned divisions, double range, int radius)
{
    const double span = range == 0 || !std::isfinite(range) ? 1.0 : range;
    // One more than the divisions, because tick 0 is the centre: 4 divisions ask for 5 ticks.
    // Capping before the cast keeps a huge count from turning negative.
    const int wanted = static_cast<int>(std::min<unsigned>(divisions, RadarGauge::kMaxDivisions)) + 1;
    return ScaleDivisions(wanted, 0.0, span, 1.0, 0.0, radius);
}

double radarTickDistance(const ScaleDivisions& ticks, int tick, int radius)
{
    // With step 0.5, an axis from 0 to 2 and radius 44, tick 1 lies 44 * 0.5 / 2 = 11 pixels out
    // and tick 4 at the full 44.
    return radius * (tick * ticks.step) / (ticks.maximum - ticks.minimum);
}

RadarPlot RadarPlot::in(const wxRect& rect)
{
    // A 200 by 100 rectangle at the origin gives s = 90 and a square at 56, 6 with side 88. A
    // smaller side of 1 or 2 makes the side negative, hence the fallback below.
    const int s = static_cast<int>(0.9 * std::min(rect.width, rect.height));
    RadarPlot plot{rect.x + (rect.width - s) / 2 + 1, rect.y + (rect.height - s) / 2 + 1, s - 2};
    if (plot.side < 0)
    {
        // Too small to shrink: an empty square in the middle.
        plot = {rect.x + rect.width / 2, rect.y + rect.height / 2, 0};
    }
    return plot;
}

wxFont RadarGauge::labelFontFor(const wxRect& rect, const wxDC& dc) const
{
    const double size = labelFontSize(rect);
    // The finite test comes first, since std::clamp passes NaN on and casting that to int is
    // undefined. Fractions are cut off: 8.9 becomes 8.
    const int points = std::isfinite(size) ? static_cast<int>(std::clamp(size, 1.0, kLargestPointSize)) : 1;
    // The toolkit draws points at its layout resolution of 96; the context's own resolution
    // scales them, as a printer's or a scaled screen's would.
    const unsigned ppi = ulvo::gui::wx::DcScalePercent(dc) * 96 / 100;
    wxFont font = m_labelFont;
    // At 150 percent scaling ppi is 144, so 8 points become 12. The size is set on a copy, and
    // m_labelFont stays unscaled for the next context.
    font.SetFractionalPointSize(points * static_cast<double>(ppi) / 96.0);
    return font;
}

void RadarGauge::drawGraticule(wxBitmap& target, const wxRect& rect, std::uint32_t flags)
{
    if (!target.IsOk() || rect.IsEmpty())
        return;
    m_plot = RadarPlot::in(rect);
    const ScaleDivisions ticks = radarTicks(m_divisions, m_valueRange, m_plot.radius());
    {
        // The surface must let go of the bitmap at the end of this block, before drawTexts selects
        // the same bitmap into a wxMemoryDC.
        GaugeBitmapSurface bound(target);
        if (bound.isBound() && clipTo(bound.surface(), rect))
            fillGraticule(bound.surface(), rect, flags, m_plot, ticks);
    }
    if (m_showLabels || m_showLegend)
        drawTexts(target, rect, m_plot, ticks);
}

void RadarGauge::fillGraticule(AggSurface& surface, const wxRect& rect, std::uint32_t flags,
                               const RadarPlot& plot, const ScaleDivisions& ticks)
{
    if ((flags & GaugeDrawFlags::kTransparent) == 0)
    {
        const agg::rgba8 background = withAlpha(aggColour(m_backgroundColour), 255);
        surface.withRenderer(
            [&](auto& renderer)
            { renderer.copy_bar(rect.x, rect.y, rect.GetRight(), rect.GetBottom(), background); });
    }
    const agg::rgba8 line = aggColour(m_lineColour);
    const double cx = plot.centreX();
    const double cy = plot.centreY();
    strokeLine(surface, cx, plot.y, cx, plot.y + plot.side - 1, line);
    strokeLine(surface, plot.x, cy, plot.x + plot.side - 1, cy, line);
    // Tick 0 would be a ring of radius 0. In 3D the rings get the same halved height that
    // drawPointLayer applies to Y.
    for (int i = 1; i < ticks.count; ++i)
    {
        const double r = radarTickDistance(ticks, i, plot.radius());
        agg::ellipse ring(cx, cy, r, m_is3d ? r / 2 : r);
        surface.strokePath(ring, 1.0, line);
    }
}

void RadarGauge::drawTexts(wxBitmap& target, const wxRect& rect, const RadarPlot& plot,
                           const ScaleDivisions& ticks)
{
    wxMemoryDC dc(target);
    const wxFont font = labelFontFor(rect, dc);
    dc.SetFont(font);
    dc.SetTextForeground(ulvo::gui::wx::toWxColour(m_labelColour.colour()));
    dc.SetClippingRegion(rect);
    ulvo::gui::DcFontMeasurer dcMeasurer(dc);
    ulvo::gui::IFontMeasurer& measurer = m_measurer ? *m_measurer : dcMeasurer;
    if (m_showLabels)
    {
        const double cx = plot.centreX();
        const int y = static_cast<int>(plot.centreY() + 1);
        for (int i = 0; i < ticks.count; ++i)
        {
            const ulvo::String text = ulvo::toString(ticks.minimum + i * ticks.step);
            const double half = measurer.textExtent(font, text).x * 0.5;
            // Each label is centred on its ring, right and left of the centre; tick 0 is written
            // once. With cx 100.5, d 22 and half 5 the texts start at 117 and 73.
            const double d = radarTickDistance(ticks, i, plot.radius());
            dc.SetFont(font);
            ulvo::gui::wx::TextCache::shared().draw(dc, text, static_cast<int>(cx + d - half), y);
            if (i > 0)
                ulvo::gui::wx::TextCache::shared().draw(dc, text, static_cast<int>(cx - (half + d)), y);
        }
    }
    if (m_showLegend)
        drawLegend(dc, rect, measurer);
    dc.DestroyClippingRegion();
}

void RadarGauge::drawLegend(wxDC& dc, const wxRect& rect, ulvo::gui::IFontMeasurer& measurer)
{
    const wxFont font = dc.GetFont();
    dc.SetPen(wxPen(ulvo::gui::wx::toWxColour(m_labelColour.colour()), 1));
    const int t = measurer.textExtent(font, L"0").y;
    const int pitch = t + t / 10;
    const int swatchX = rect.x + t / 2;
    const int nameX = swatchX + pitch + t / 2;
    // Rows end at the bottom edge. With t = 10 the pitch is 11, so 3 entries in a height of 100
    // start at 66, 77 and 88. A list too long for the height loses its first rows to the clipping.
    int rowY = rect.y + rect.height - 1 - static_cast<int>(m_channels.size()) * pitch;
    dc.SetFont(font);
    for (const RadarGaugeChannelTuple& entry : m_channels)
    {
        dc.SetBrush(wxBrush(ulvo::gui::wx::toWxColour(entry.colour.colour())));
        dc.DrawRectangle(swatchX, rowY, t, t);
        ulvo::gui::wx::TextCache::shared().draw(dc, entry.legendName(), nameX, rowY);
        rowY += pitch;
    }
}

void RadarGauge::drawPoints(wxBitmap& target, const wxRect& rect)
{
    setDirty(false);
    if (m_valuesStale)
        updateValues();
    if (!target.IsOk() || rect.IsEmpty())
        return;
    m_plot = RadarPlot::in(rect);
    GaugeBitmapSurface bound(target);
    if (!bound.isBound() || !clipTo(bound.surface(), rect))
        return;
    if (hasOverlayLayer())
        drawPointLayer(bound.surface(), m_plot, true);
    drawPointLayer(bound.surface(), m_plot, false);
}

void RadarGauge::drawPointLayer(AggSurface& surface, const RadarPlot& plot, bool overlay)
{
    // The pointers refer into m_channels and are rebuilt for each layer, so they must not be used
    // after the list changes.
    m_drawOrder.clear();
    for (const RadarGaugeChannelTuple& entry : m_channels)
        m_drawOrder.push_back(&entry);
    const auto valuesOf =
        [overlay](const RadarGaugeChannelTuple* entry) -> const RadarGaugeChannelTuple::Values&
    { return overlay ? entry->overlay : entry->main; };
    // Ascending Z puts higher points over lower ones; equal Z keeps list order, as does 2D.
    if (m_is3d)
        std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(),
                         [&](const RadarGaugeChannelTuple* a, const RadarGaugeChannelTuple* b)
                         { return lowerZ(valuesOf(a).z, valuesOf(b).z); });
    const double half = plot.side * 0.5;
    // A square of side 88 with range 2 gives 22 pixels per unit, so X = 1 lands halfway to the
    // edge. A range of 0 counts as 1, matching radarTicks.
    const double xy = m_valueRange == 0 ? half : half / m_valueRange;
    const double yScale = m_is3d ? xy / 2 : xy;
    // Without a Z range of its own, Z uses the X scale, not the flattened Y one.
    const double zScale = m_valueRangeZ == 0 ? xy : half / m_valueRangeZ;
    PointStyle style;
    style.cx = plot.centreX();
    style.cy = plot.centreY();
    style.size = std::max(3, plot.side / 80);
    style.stem = style.size * 0.25;
    for (const RadarGaugeChannelTuple* entry : m_drawOrder)
    {
        const RadarGaugeChannelTuple::Values& values = valuesOf(entry);
        const agg::rgba8 colour = aggColour(entry->colour);
        style.fill = overlay ? withAlpha(colour, 127) : colour;
        style.line = withAlpha(colour, overlay ? 79 : 127);
        drawPoint(surface, style, style.cx + xy * values.x, style.cy + yScale * values.y, zScale * values.z);
    }
}

void RadarGauge::drawPoint(AggSurface& surface, const PointStyle& style, double px, double py,
                           double dz) const
{
    // No value, no place: a NaN or infinite coordinate would reach the rasteriser.
    if (!std::isfinite(px) || !std::isfinite(py) || (m_is3d && !std::isfinite(dz)))
        return;
    if (m_linesToCenter)
        strokeLine(surface, style.cx, style.cy, px, py, style.line);
    if (!m_is3d)
    {
        drawMarker(surface, style, px, py);
        return;
    }
    const double top = py - dz;
    const double e = style.stem;
    // A rising stem is drawn over its marker; for a falling or zero one the marker comes last and
    // covers the stem's start.
    if (dz > 0)
        drawMarker(surface, style, px, py);
    if (m_linesToCenter)
        strokeLine(surface, style.cx, style.cy, px, top, style.line);
    // Size 4 makes e = 1. With py 100, dz 20 fills rows 81 to 100; dz -20 fills from 102, the
    // flattened marker's lower edge, to 119. At dz -1 the ends swap, which fillRect accepts.
    if (top > py)
        fillRect(surface, px - e, py + style.size / 2, px + e, top - e, style.fill);
    else
        fillRect(surface, px - e, py, px + e, top + e, style.fill);
    fillRect(surface, px - 3 * e, top - e, px + 3 * e, top + e, style.fill);
    if (dz <= 0)
        drawMarker(surface, style, px, py);
}

void RadarGauge::drawMarker(AggSurface& surface, const PointStyle& style, double px, double py) const
{
    const double t = style.size;
    agg::ellipse marker(px, py, t, m_is3d ? t / 2 : t);
    surface.fillSolid(marker, style.fill);
    // The outline takes the fill's alpha, so overlay markers are fainter as a whole.
    surface.strokePath(marker, t * 0.3, agg::rgba8(0, 0, 0, style.fill.a));
}

} // namespace ryn
