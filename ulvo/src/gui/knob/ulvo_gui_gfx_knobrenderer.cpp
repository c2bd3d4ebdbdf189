/*
 * Draws the knob straight into a bitmap's memory: the toolkit fills the background through a
 * device context, then AGG strokes the track, the value arc and the pointer over the same pixels.
 * attach hands the canvas a callback, and each call of it runs paint, which finds a surface for
 * the pixel format and passes the knob's current position to drawKnob. The callback holds a bare
 * `this`, so the renderer must live as long as the canvas may call it.
 */
#include "ulvo_gui_gfx_knobrenderer.h"

#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_knob.h"
#include "ulvo_gui_wx_offscreenbitmap.h"

#include <agg_conv_curve.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ulvo::gui::gfx
{

namespace
{

constexpr double kTrackStart = 0.5235987755982987; // 30 degrees from straight down
constexpr double kTrackSweep = 5.235987755982989;  // 300 degrees
constexpr double kPi = 3.14159265358979323846;

// Angles run from straight down, clockwise on screen.
struct KnobGeometry
{
    double cx, cy, radius;

    agg::point_d at(double angle, double distance) const
    {
        // With y growing downwards, angle 0 gives (cx, cy + distance), straight down, and a
        // quarter turn gives (cx - distance, cy), to the left.
        return {cx - distance * std::sin(angle), cy + distance * std::cos(angle)};
    }
};

template<class Path>
void strokeKnobPath(AggSurface& surface, Path& path, double width, const agg::rgba& colour)
{
    // The path stores arcs as Bezier curves; they must be turned into line segments before
    // stroking, or the stroke would join their control points.
    agg::conv_curve<Path> curves(path);
    surface.strokePath(curves, width, agg::rgba8(colour));
}

// Attaches the surface to the pixels of the image's shown area; false when they cannot be reached.
template<class PixelData>
bool drawIntoPixels(wxBitmap& bitmap, wxSize area, AggSurface& surface,
                    const std::function<void(int, int)>& draw)
{
    // Must live until `draw` returns, since raw access to the pixels ends with it.
    PixelData data(bitmap);
    if (!data)
        return false;
    // Cut to the shown area, and never past the bitmap's real size.
    const int width = std::min(data.GetWidth(), area.x);
    const int height = std::min(data.GetHeight(), area.y);
    typename PixelData::Iterator first(data);
    // Rows are stepped by the bitmap's own stride, because they may be padded beyond the pixels'
    // width.
    if (!surface.attach(reinterpret_cast<unsigned char*>(first.m_ptr), width, height, data.GetRowStride()))
        return false;
    draw(width, height);
    return true;
}

} // namespace

void SimpleKnobRenderer::attach(wx::Canvas& canvas, wx::Knob* knob)
{
    m_knob = knob;
    canvas.attach(knob, [this](wx::OffscreenBitmap& image) { paint(image); });
    resetColours(knob);
}

void SimpleKnobRenderer::resetColours(wx::Knob*)
{
    m_pointerColour = agg::rgba(0, 0, 0, 1);
    m_trackColour = agg::rgba(0.3, 0.3, 0.3, 1);
    m_valueColour = agg::rgba(1.0, 0.2, 0.2, 1);
}

void SimpleKnobRenderer::paint(wx::OffscreenBitmap& image)
{
    wxBitmap& bitmap = image.bitmap();
    if (!m_knob || !bitmap.IsOk())
        return;
    {
        // The block ends the device context before the raw access below; a bitmap still selected
        // into one can't have its pixels opened.
        wxMemoryDC dc(bitmap);
        m_knob->paintBackground(dc);
    }
    const double scale = bitmap.GetScaleFactor();
    // From logical size to pixels: 16 at a scale of 1.5 makes 24.
    const wxSize area(static_cast<int>(std::lround(image.size().x * scale)),
                      static_cast<int>(std::lround(image.size().y * scale)));
    const double position = m_knob->position();
    AggSurface& surface = surfaceFor(bitmap);
    const auto draw = [&](int width, int height) { drawKnob(surface, width, height, position); };
    // When the pixels cannot be reached only the background shows.
    if (bitmap.HasAlpha())
        drawIntoPixels<wxAlphaPixelData>(bitmap, area, surface, draw);
    else
        drawIntoPixels<wxNativePixelData>(bitmap, area, surface, draw);
}

AggSurface& SimpleKnobRenderer::surfaceFor(const wxBitmap& bitmap)
{
    // The toolkit's pixels are RGB, or RGBA with straight alpha.
    const auto format = bitmap.HasAlpha() ? AggSurface::Format::Rgba32 : AggSurface::Format::Rgb24;
    // A surface is bound to one pixel format, so a bitmap that gains or loses alpha needs a new
    // one.
    if (!m_surface || m_surface->format() != format)
        m_surface = std::make_unique<AggSurface>(format);
    return *m_surface;
}

void SimpleKnobRenderer::drawKnob(AggSurface& surface, int width, int height, double position)
{
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    // At 2 pixels or less on a side the margin below would leave no radius.
    if (!(cx > 1 && cy > 1))
        return;
    // One pixel stays free at the rim. For 64 x 64 pixels the edge is 31, the track 15.5 wide and
    // its middle radius 23.25, so the stroke covers distances from 15.5 to 31.
    const double edge = std::min(cx - 1, cy - 1);
    const double trackWidth = edge / 2;
    const KnobGeometry knob{cx, cy, edge - trackWidth / 2};
    // Position 0.5 gives 30 + 150 = 180 degrees, straight up.
    const double angle = kTrackStart + position * kTrackSweep;
    const agg::point_d start = knob.at(kTrackStart, knob.radius);
    const double r = knob.radius;

    agg::path_storage track;
    track.move_to(start.x, start.y);
    const agg::point_d end = knob.at(kTrackStart + kTrackSweep, r);
    // The first flag asks for the larger of the two possible arcs, as 300 degrees is more than
    // half a turn; the second makes it run clockwise.
    track.arc_to(r, r, 0, true, true, end.x, end.y);
    strokeKnobPath(surface, track, trackWidth, m_trackColour);

    if (position > 0 && position <= 1)
    {
        agg::path_storage value;
        value.move_to(start.x, start.y);
        // No arc spans more than half a turn, so the end point alone fixes each one.
        if (angle > kPi)
            value.arc_to(r, r, 0, false, true, cx, cy - r);
        // At position 0.75 the angle is 255 degrees: the first arc has gone from 30 to 180, and
        // this one adds the last 75.
        const agg::point_d reached = knob.at(angle, r);
        value.arc_to(r, r, 0, false, true, reached.x, reached.y);
        // Slightly wider than the track, so that no grey fringe shows along the red.
        strokeKnobPath(surface, value, trackWidth + 1, m_valueColour);
    }

    surface.rasterizer().gamma(agg::gamma_power(1.0));
    agg::path_storage pointer;
    pointer.move_to(cx, cy);
    const agg::point_d tip = knob.at(angle, edge);
    pointer.line_to(tip.x, tip.y);
    strokeKnobPath(surface, pointer, 2, m_pointerColour);
}

} // namespace ulvo::gui::gfx
