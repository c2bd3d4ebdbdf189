/*
 * Animates a spinner while running and shows plain background when stopped. A tick of the shared
 * animation timer reaches onTick, which decides whether a new frame is due; redraw then marks the
 * canvas stale and forces a paint, and the canvas calls draw, which copies the result of frame to
 * its bitmap. The spinner's position comes from the clock and not from a frame counter, so late
 * ticks make the motion coarser but not slower. renderThrobber paints with AGG in memory and needs
 * no window.
 */
#include "ulvo_gui_wx_throbber.h"

#include "ulvo_animtimer.h"
#include "ulvo_gui_wx_dpi.h"

#include <agg_arc.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include <wx/dcmemory.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

// The cast keeps the low 32 bits, so the count wraps about every 49.7 days; compare two readings
// by unsigned subtraction, not by size.
std::uint32_t steadyMillis()
{
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// Rounds down and not towards zero, so negative input also lands in [0, 1): -0.25 gives 0.75.
double fraction(double value)
{
    return value - std::floor(value);
}

using PixelFormat = agg::pixfmt_rgba32;
using RendererBase = agg::renderer_base<PixelFormat>;

// The conic ramp of the gradient ring: brightest at angle -2πa, transparent opposite.
class ConicSpan
{
public:
    ConicSpan(double cx, double cy, double phase, const agg::rgba8& colour)
        : m_cx(cx), m_cy(cy), m_colour(colour)
    {
        const double theta = 2 * kPi * phase;
        m_cos = std::cos(theta);
        m_sin = std::sin(theta);
    }
    void prepare() {}
    void generate(agg::rgba8* span, int x, int y, unsigned length) const
    {
        for (unsigned i = 0; i < length; ++i)
        {
            // The 0.5 samples the pixel at its centre. After the rotation the bright direction is
            // the positive x axis: index 0 there keeps the full alpha, a quarter turn gives 128
            // and leaves 127/255 of it, and the opposite side gives 256, which the clamp holds to
            // 255 for alpha 0.
            const double px = x + i + 0.5 - m_cx;
            const double py = y + 0.5 - m_cy;
            const double rx = px * m_cos - py * m_sin;
            const double ry = px * m_sin + py * m_cos;
            const int index = std::clamp(static_cast<int>(std::fabs(std::atan2(ry, rx)) / kPi * 256), 0, 255);
            span[i] = m_colour;
            span[i].a = static_cast<agg::int8u>(m_colour.a * (255 - index) / 255);
        }
    }

private:
    double m_cx;
    double m_cy;
    double m_cos;
    double m_sin;
    agg::rgba8 m_colour;
};

} // namespace

wxColour throbberIndicatorColour(const wxColour& background)
{
    const double luma = 0.299 * background.Red() + 0.587 * background.Green() + 0.114 * background.Blue();
    // Luma below 128 picks white, the rest black. A white background gives 127 per channel, and so
    // does a black one.
    const int base = 255 - static_cast<int>(luma) >= 128 ? 255 : 0;
    // Both extremes are opaque.
    auto mix = [](int extreme, int channel)
    { return static_cast<unsigned char>(extreme + (channel - extreme) * 0.5); };
    return wxColour(mix(base, background.Red()), mix(base, background.Green()), mix(base, background.Blue()),
                    mix(255, background.Alpha()));
}

wxImage renderThrobber(const wxSize& size, const wxColour& background, const wxColour& indicator,
                       ThrobberStyle style, double a, double s)
{
    const int w = size.x;
    const int h = size.y;
    std::vector<agg::int8u> pixels(static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
    agg::rendering_buffer buffer(pixels.data(), w, h, w * 4);
    PixelFormat format(buffer);
    RendererBase base(format);
    base.clear(agg::rgba8(background.Red(), background.Green(), background.Blue(), 255));
    const agg::rgba8 colour(indicator.Red(), indicator.Green(), indicator.Blue(), indicator.Alpha());
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    const double d = std::min(w, h);
    const double cx = w / 2;
    const double cy = h / 2;
    // The ring's outer edge just touches the square: for d = 16 the stroke is 1.6 and r is 7.2,
    // and 7.2 + 0.8 = 8.
    const double stroke = std::max(0.1 * d, 1.5);
    const double r = (d - stroke) / 2;
    switch (style)
    {
    case ThrobberStyle::GradientRing:
    case ThrobberStyle::Ring:
    {
        agg::ellipse circle(cx, cy, r, r, 64);
        agg::conv_stroke<agg::ellipse> ring(circle);
        ring.width(stroke);
        rasterizer.add_path(ring);
        if (style == ThrobberStyle::Ring)
            agg::render_scanlines_aa_solid(rasterizer, scanline, base, colour);
        else
        {
            agg::span_allocator<agg::rgba8> allocator;
            ConicSpan conic(cx, cy, a, colour);
            agg::render_scanlines_aa(rasterizer, scanline, base, allocator, conic);
        }
        break;
    }
    case ThrobberStyle::Arc:
    {
        // Both ends ease through a full turn per rotation period, the a2 end 0.7 of a period
        // ahead, so the arc grows and shrinks while s turns the whole figure. For a = 0 and s = 0,
        // a2 is about 1.59 pi and a1 is 0; the loop lifts a1 to 2 pi, leaving an arc of about 0.41
        // pi.
        const double a2 = 2 * kPi * s + (1 - std::cos(kPi * fraction(a + 0.7))) * kPi;
        double a1 = 2 * kPi * s + (1 - std::cos(kPi * fraction(a))) * kPi;
        while (a1 < a2)
            a1 += 2 * kPi;
        // From A1 towards smaller angles down to A2.
        agg::arc arc(cx, cy, r, r, a1, a2, false);
        agg::conv_stroke<agg::arc> path(arc);
        path.width(stroke);
        rasterizer.add_path(path);
        agg::render_scanlines_aa_solid(rasterizer, scanline, base, colour);
        break;
    }
    case ThrobberStyle::Dots:
    {
        const double r0 = (d - 1) / 2;
        const double dot = r0 * 2 * kPi / 8 * 0.3;
        const double orbit = r0 - dot;
        int i = -static_cast<int>(8 * a);
        for (int j = 0; j < 8; ++j, ++i)
        {
            const int k = i <= 0 ? i : i - 8;
            // k runs from -7 to 0. The mask turns -1 (product -31) into 225, the brightest dot,
            // and -7 (product -223) into 33; 0 is the gap. When a grows by 1/8, the pattern moves
            // one dot clockwise.
            const int alpha = (k * 255 / 8) & 0xFF;
            if (alpha == 0)
                continue;
            agg::ellipse circle(cx + std::sin(2 * kPi * j / 8) * orbit,
                                cy - std::cos(2 * kPi * j / 8) * orbit, dot, dot, 32);
            rasterizer.reset();
            rasterizer.add_path(circle);
            agg::rgba8 shade = colour;
            shade.a = static_cast<agg::int8u>(alpha);
            agg::render_scanlines_aa_solid(rasterizer, scanline, base, shade);
        }
        break;
    }
    }
    // Left uninitialised because the loop writes each pixel; alpha is dropped, as the background
    // was cleared to opaque.
    wxImage image(w, h, false);
    unsigned char* rgb = image.GetData();
    for (std::size_t p = 0; p < static_cast<std::size_t>(w) * h; ++p)
        std::copy_n(&pixels[p * 4], 3, &rgb[p * 3]);
    return image;
}

Throbber::Throbber(wxWindow* parent) : Panel(parent, 0), m_clock(&steadyMillis)
{
    const int side = static_cast<int>(ScaleForDpi(this, 16));
    setSquareSize(side);
    m_canvas.attach(this, [this](OffscreenBitmap& image) { draw(image); });
    Bind(wxEVT_IDLE, &Throbber::onIdle, this);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
}

Throbber::~Throbber()
{
    // The timer is shared and the connected lambda holds a raw this, so the link must go before
    // the object does.
    AnimTimer::instance().tick.disconnectReceiver(this);
}

void Throbber::setSquareSize(int size)
{
    SetMinSize(wxSize(size, size));
    SetMaxSize(wxSize(size, size));
    SetSize(size, size);
}

void Throbber::setStyle(ThrobberStyle style)
{
    m_style = style;
    redraw();
}

void Throbber::setRunning(bool running)
{
    // Without this test a repeated start would connect the handler a second time.
    if (running == m_running)
        return;
    m_running = running;
    if (running)
        AnimTimer::instance().tick.connect(this, [this] { onTick(); });
    else
        AnimTimer::instance().tick.disconnectReceiver(this);
    redraw();
}

bool Throbber::SetForegroundColour(const wxColour& colour)
{
    m_ownColour = true;
    return Panel::SetForegroundColour(colour);
}

void Throbber::onTick()
{
    if (!m_running)
        return;
    const std::uint32_t now = m_clock();
    // Unsigned arithmetic takes a wrapped counter in its stride.
    if (m_idleSeen || now - m_lastRedraw >= 250)
    {
        // With the last redraw at 4294967040 and the clock wrapped to 100, the difference is 356,
        // so the frame is still due.
        m_lastRedraw = now;
        redraw();
    }
}

void Throbber::onIdle(wxIdleEvent& event)
{
    event.Skip();
    m_idleSeen = true;
}

// Update on the parent paints at once instead of waiting for the event loop, so the canvas has to
// be marked stale before it.
void Throbber::redraw()
{
    ++m_redraws;
    m_canvas.invalidate();
    Refresh();
    if (wxWindow* parent = GetParent())
        parent->Update();
}

// Computes the picture from the clock at the moment of the call. At t = 2750 the rotation phase is
// 0.75 and the sweep phase 0.25.
wxImage Throbber::frame() const
{
    const wxColour background = effectiveBackgroundColour();
    const wxSize size = GetClientSize();
    if (!m_running)
    {
        wxImage plain(size);
        plain.SetRGB(wxRect(size), background.Red(), background.Green(), background.Blue());
        return plain;
    }
    const std::uint32_t t = m_clock();
    const wxColour indicator = m_ownColour ? GetForegroundColour() : throbberIndicatorColour(background);
    return renderThrobber(size, background, indicator, m_style, fraction(t / kRotationPeriod),
                          fraction(t / kSweepPeriod));
}

void Throbber::draw(OffscreenBitmap& image)
{
    wxMemoryDC dc(image.bitmap());
    dc.DrawBitmap(wxBitmap(frame()), 0, 0, false);
}

} // namespace ulvo::gui::wx
