/*
 * Draws the dial in two passes over the same area. drawBackground paints the fill, image, bezel,
 * face, threshold bands, labels and ticks; drawValue paints the value text, needles, hub and
 * gloss, which have to lie on top. Both passes derive their positions from geometry(), so the
 * needle meets the ticks only if they get the same area and style. Angles are in radians and grow
 * clockwise on the screen, where y points down. The passes share m_tickPath, which each user
 * empties before filling it, and the text renderers, whose font is set before each measuring or
 * drawing.
 */
#include "gauges_rendererowner.h"
#include "gauges_scaledivisions.h"
#include "gauges_tachorenderer.h"
#include "gauges_valuesource.h"

#include "log_channeltexts.h"

#include "ulvo_agggradients.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_rounding.h"

#include <agg_arc.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_span_gradient.h>
#include <wx/bitmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>

namespace ryn
{

namespace
{

constexpr double kDegree = 0.017453292519943295;
// -240 degrees: where the bezel's light comes from.
constexpr double kBezelTurn = -4.1887902047863905;
// Both are fractions of the dial's vertical half size. drawHub lifts the gloss's centre by their
// difference, 0.15, so with a half height of 0.7 the gloss reaches from 0.85 above the dial's
// centre to 0.55 below it.
constexpr double kGlossCentre = 0.8500000000000001;
constexpr double kGlossHeight = 0.7000000000000001;
// AGG holds coordinates as 24.8 fixed point; sizes beyond this draw nothing sensible.
constexpr double kMaxCoordinate = 4194304.0;
// A scaled background image wider or taller than this is no picture anyone looks at.
constexpr int kMaxScaledImageSide = 16384;

// Whole pixels toward zero; NaN gives 0 and the rest stays where AGG can draw.
int pixels(double value)
{
    // NaN is the one value unequal to itself. It has to go first: clamp would let it through, and
    // converting it to int is undefined. The clamped rest fits an int, and -3.7 gives -3.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(value, -kMaxCoordinate, kMaxCoordinate)));
}

// An alpha, colour or opacity product taken as a byte.
unsigned char byteOf(double value)
{
    // Written as a negated test so that NaN gives 0 too. A product of 127.5 becomes 127, and 300
    // becomes 255.
    if (!(value > 0))
        return 0;
    return static_cast<unsigned char>(std::min(std::trunc(value), 255.0));
}

agg::rgba8 aggColour(const ulvo::gui::wx::SmartColour& colour)
{
    const ulvo::gui::wx::Colour& c = colour.colour();
    return agg::rgba8(c.red, c.green, c.blue, c.alpha);
}

ulvo::gui::GradientColours colourTable(const ulvo::gui::wx::SmartGradient& gradient)
{
    ulvo::gui::GradientColours table;
    for (unsigned i = 0; i < 256; ++i)
    {
        // Dividing by 255 puts the gradient's start in entry 0 and its very end in entry 255.
        const ulvo::gui::wx::Colour c = gradient.gradient().colourAt(i / 255.0);
        table[i] = agg::rgba8(c.red, c.green, c.blue, c.alpha);
    }
    return table;
}

// AGG's conic gradient, |angle| from 0 to pi over 0..d, with a polynomial arc tangent good to
// 1e-5 radians instead of the library's: the bezels are the largest fills of the dial.
class ConicGradient
{
public:
    static int calculate(int x, int y, int d)
    {
        const double ax = std::fabs(double(x));
        const double ay = std::fabs(double(y));
        // The centre has no angle, and the division below would be 0 by 0.
        if (ax == 0 && ay == 0)
            return 0;
        // The smaller side over the larger keeps z within 0 to 1, where the polynomial holds. The
        // two steps after it mirror the angle into the steeper half and the left side. The sign of
        // y is dropped, so the upper and lower halves match. With d = 100, the point (0, 5) gives
        // pi / 2 and so 50, and (-5, 0) gives pi and so 100.
        const double z = std::min(ax, ay) / std::max(ax, ay);
        const double z2 = z * z;
        double angle =
            z * (0.99997726 +
                 z2 * (-0.33262347 +
                       z2 * (0.19354346 + z2 * (-0.11643287 + z2 * (0.05265332 + z2 * -0.01172120)))));
        if (ay > ax)
            angle = std::numbers::pi / 2 - angle;
        if (x < 0)
            angle = std::numbers::pi - angle;
        return agg::uround(angle * d / std::numbers::pi);
    }
};

bool opaque(const ulvo::gui::GradientColours& table)
{
    // One translucent entry is enough to say no: what lies under that colour would show, so
    // fillEllipse must then fill the middle as well.
    for (unsigned i = 0; i < 256; ++i)
    {
        if (table[i].a != 255)
            return false;
    }
    return true;
}

// Fills the ellipse with the gradient; where an opaque shape will be drawn over its middle, only
// the ring around that shape (reaching a pixel under it, so the edges blend as before).
template<class Gradient>
void fillEllipse(ulvo::gui::AggSurface& target, double cx, double cy, double rx, double ry, double coveredX,
                 double coveredY, bool covered, Gradient gradient, const ulvo::gui::GradientColours& table,
                 double d1, double d2, const agg::trans_affine& transform)
{
    agg::ellipse outer(cx, cy, rx, ry, 100);
    // The whole ellipse is filled when the middle stays visible, when the covered part is a pixel
    // or less, or when it sticks out of this ellipse, where a hole would turn into extra filled
    // area.
    if (!covered || !(coveredX > 1) || !(coveredY > 1) || coveredX > rx || coveredY > ry)
    {
        target.fillGradient(outer, gradient, table, d1, d2, transform);
        return;
    }
    // The hole runs the opposite way round to the outer ellipse, so the windings cancel inside it
    // and the rasterizer leaves it empty.
    agg::ellipse hole(cx, cy, coveredX - 1, coveredY - 1, 100, true);
    agg::path_storage ring;
    ring.concat_path(outer);
    ring.concat_path(hole);
    target.fillGradient(ring, gradient, table, d1, d2, transform);
}

bool drawable(double x, double y)
{
    // A NaN coordinate fails both comparisons and counts as not drawable.
    return std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate;
}

std::wstring_view textView(const ulvo::String& text)
{
    // The view points into the string's own buffer, so the string must outlive it and stay
    // unchanged meanwhile.
    return std::wstring_view(text.wc_str(), text.length());
}

// Integers as the labels print them, without a sign on zero.
ulvo::String integerText(double value)
{
    ulvo::String text;
    // Adding 0.0 turns a negative zero into a plain one. Callers pass whole numbers: -0.4 arrives
    // truncated as -0.0 and prints as 0.
    text.setNum(value + 0.0, 'f', 0);
    return text;
}

// Clipped to the gauge's rectangle for the pass, then back to what it was.
class ClipToArea
{
public:
    ClipToArea(ulvo::gui::AggSurface& surface, const wxRect& area)
        : m_surface(surface), m_saved(surface.clipBox())
    {
        // AGG boxes include their last pixel, hence the minus one: x = 10 with width 100 covers 10
        // to 109. If nothing is left inside the previous clip box, an inverted box stands for an
        // empty one.
        agg::rect_i box(area.x, area.y, area.x + area.width - 1, area.y + area.height - 1);
        if (!box.clip(m_saved))
            box = agg::rect_i(1, 1, 0, 0);
        surface.setClipBox(box);
    }
    // Restoring in the destructor covers each way out of a pass.
    ~ClipToArea() { m_surface.setClipBox(m_saved); }
    ClipToArea(const ClipToArea&) = delete;
    ClipToArea& operator=(const ClipToArea&) = delete;

private:
    ulvo::gui::AggSurface& m_surface;
    agg::rect_i m_saved;
};

} // namespace

wxRect TachoRenderer::dialRect(const wxRect& area) const
{
    // The dial takes the shorter side. An area of 300 x 200 gives a square of 200, moved 50 pixels
    // right when AlignX is set and kept at the left edge otherwise. A negative size gives an empty
    // square.
    const int side = std::max(0, std::min(area.width, area.height));
    const int left = area.x + (m_style->flag(TachoFlag::AlignX) ? (area.width - side) / 2 : 0);
    const int top = area.y + (m_style->flag(TachoFlag::AlignY) ? (area.height - side) / 2 : 0);
    return wxRect(left, top, side, side);
}

TachoGeometry TachoRenderer::geometry(const wxRect& area) const
{
    TachoGeometry g;
    g.square = dialRect(area);
    const double side = g.square.width;
    // The drawn size is a part of the square, and the centre is a fraction of that drawn size, not
    // of the square. With a side of 200, ScaleX 0.5 and CenterX 0.5, sx is 100 and the centre lies
    // 50 pixels from the square's left edge.
    g.sx = pixels(side * m_style->real(TachoReal::ScaleX));
    g.sy = pixels(side * m_style->real(TachoReal::ScaleY));
    g.cx = g.square.x + g.sx * m_style->real(TachoReal::CenterX);
    g.cy = g.square.y + g.sy * m_style->real(TachoReal::CenterY);
    // The radii of the ellipses are whole pixels, while r keeps the half: sx = 101 gives rx = 50
    // but r = 50.5 when sy is no smaller. Ticks, needle and hub use r, the shorter half size, and
    // stay round on a dial that is stretched one way.
    g.rx = g.sx / 2;
    g.ry = g.sy / 2;
    g.r = std::min(g.sx, g.sy) * 0.5;
    // The 90 degrees make a style angle of 0 point straight down. The end angle may be smaller
    // than the start angle; the sweep is then negative and the scale runs the other way.
    g.a0 = (m_style->real(TachoReal::StartAngle) + 90) * kDegree;
    g.a1 = (m_style->real(TachoReal::EndAngle) + 90) * kDegree;
    g.sweep = g.a1 - g.a0;
    return g;
}

void TachoRenderer::valueRange(double& low, double& high) const
{
    low = m_minimum;
    high = m_maximum;
    // One end that differs from 0 is enough to keep the renderer's own range, so 0 to 8000 stands
    // as set. Without a source, 0 to 0 stays and counts as an empty scale. The multiplier is not
    // applied here; majorTicks and minorTicks do that themselves.
    if (low == 0.0 && high == 0.0 && m_source)
        m_source->getRange(&low, &high);
}

bool TachoRenderer::emptyScale(double low, double high)
{
    // Finite ends are checked before any rounding. For example, 1000 and 1001 both round to 1000,
    // so that scale is empty. Comparing the rounded ends also keeps minorTicks, which divides by
    // their difference, away from a zero.
    return !std::isfinite(low) || !std::isfinite(high) ||
           ulvo::roundToSignificant(low) == ulvo::roundToSignificant(high);
}

double TachoRenderer::valueToAngle(double value) const
{
    double low = 0;
    double high = 0;
    valueRange(low, high);
    // NaN would pass through the clamp, so it is taken as 0 and then clamped like any other value.
    if (std::isnan(value))
        value = 0;
    double t = 0;
    if (!emptyScale(low, high))
    {
        // Ordering the ends first lets a reversed scale work, since clamp needs its lower bound
        // first. On a scale of 0 to 8000 from 45 to 315 degrees, 2000 gives t = 0.25 and an angle
        // of 45 + 67.5 + 90 = 202.5 degrees. Values beyond an end, infinite ones included, rest on
        // that end.
        const double clamped = std::clamp(value, std::min(low, high), std::max(low, high));
        t = (clamped - low) / (high - low);
        // The difference of two huge finite ends can overflow to infinity, and t may then be NaN;
        // the needle goes to the start.
        if (!std::isfinite(t))
            t = 0;
    }
    const double start = m_style->real(TachoReal::StartAngle);
    const double end = m_style->real(TachoReal::EndAngle);
    return ((end - start) * t + start + 90) * kDegree;
}

ulvo::String TachoRenderer::formatValue(double value) const
{
    if (std::isnan(value))
        return L"invalid";
    if (std::isinf(value))
        return value > 0 ? L"\u221e" : L"-\u221e";
    // Without a source, or with one that is not real, the fraction is cut off and not rounded: 3.9
    // reads 3.
    if (!m_source || !m_source->isReal())
        return integerText(std::trunc(value));
    int decimals = m_style->integer(TachoInteger::ValueDecimalPlaces);
    // A negative setting hands the choice of decimals to the source.
    if (decimals < 0)
        decimals = m_source->getDecimalPlaces();
    ulvo::String text;
    text.setNum(value, 'f', decimals);
    return text;
}

std::vector<TachoTick> TachoRenderer::majorTicks(const TachoGeometry& g) const
{
    double low = 0;
    double high = 0;
    valueRange(low, high);
    // The ticks are laid out on the multiplied scale, so that round numbers appear as labelled and
    // not as measured. Emptiness is tested after the multiplication, since that is the scale whose
    // ends minorTicks rounds.
    low *= m_multiplier;
    high *= m_multiplier;
    if (emptyScale(low, high))
        return {};
    const int wanted = m_style->integer(TachoInteger::MajorTicks);
    // A setting of 0 would divide by zero, so the angle step is then taken from 11 divisions.
    const double angleStep = g.sweep / (wanted == 0 ? 11 : wanted);
    const ScaleDivisions layout(wanted, low, high, angleStep, g.a0, g.a1);
    const int count = std::min(layout.count, kMaxMajorTicks);
    const double span = layout.maximum - layout.minimum;

    // Decimals of real labels: the setting, or what the source's decimals leave after the
    // multiplier, one fewer.
    int decimals = m_style->integer(TachoInteger::TickDecimalPlaces);
    const bool real = m_source && m_source->isReal();
    if (real && decimals < 0)
    {
        const double sourceDecimals = m_source->getDecimalPlaces();
        // Two source decimals with a multiplier of 1 give t = 2 and so one decimal; with a
        // multiplier of 100, t is 0 and stays 0. A negative multiplier has no logarithm, and the
        // NaN ends as -1. The clamp keeps the conversion to int within range.
        const double t = std::trunc(sourceDecimals - std::log10(m_multiplier));
        const double chosen = t > 0 ? t - 1 : t;
        decimals = std::isfinite(chosen) ? static_cast<int>(std::clamp(chosen, -1.0, 128.0)) : -1;
    }

    std::vector<TachoTick> ticks;
    ticks.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        TachoTick tick;
        // Value and angle are computed from the index and not summed up, so rounding errors do not
        // grow along the dial.
        tick.value = layout.minimum + i * layout.step;
        tick.angle = g.a0 + i * layout.step * g.sweep / span;
        if (real)
        {
            tick.label.setNum(tick.value, 'f', decimals);
        }
        else if (std::fabs(tick.value - std::trunc(tick.value)) < 1e-8)
        {
            tick.label = integerText(std::trunc(tick.value));
        }
        else if (i >= 1 && tick.value - ticks.back().value >= 10)
        {
            tick.label = integerText(std::round(tick.value));
        }
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

std::vector<TachoTick> TachoRenderer::minorTicks(const TachoGeometry& g, int majorCount) const
{
    std::int64_t perMajor = m_style->integer(TachoInteger::MinorTicks);
    if (majorCount < 1 || perMajor <= 0)
        return {};
    // Fewer per major tick rather than minor ticks that miss the major ones.
    if (majorCount > 1)
        perMajor = std::min<std::int64_t>(perMajor, (kMaxMinorTicks - 1) / (majorCount - 1));
    if (perMajor <= 0)
        return {};
    // Both ends of the scale get a tick, hence the extra one: 9 major ticks with 5 per interval
    // give 5 * 8 + 1 = 41. Every fifth of these falls on a division between major ticks.
    const std::int64_t count = perMajor * (majorCount - 1) + 1;
    double low = 0;
    double high = 0;
    valueRange(low, high);
    const double first = ulvo::roundToSignificant(low * m_multiplier);
    const double last = ulvo::roundToSignificant(high * m_multiplier);
    const double step = count > 1 ? (last - first) / static_cast<double>(count - 1) : 0;

    std::vector<TachoTick> ticks(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
    {
        TachoTick& tick = ticks[static_cast<std::size_t>(i)];
        tick.value = first + i * step;
        // A single tick sits at the start. With more, last and first differ, because majorTicks
        // returns none for ends that round to the same number.
        tick.angle = count > 1 ? g.a0 + i * step * g.sweep / (last - first) : g.a0;
        // Half-way exists for an even number alone: with 10 per interval it is the fifth tick of
        // each, with 5 there is none.
        tick.longer = perMajor % 2 == 0 && i % perMajor == perMajor / 2;
    }
    return ticks;
}

wxPoint2DDouble TachoRenderer::labelOffset(double dx, double dy, double w, double h, double p)
{
    // Upright and level rays are settled first, as the slopes below divide by dy and by dx. The
    // result is measured from the box's top left corner. The ray's length does not matter, just
    // its direction.
    if (dx == 0)
        return {std::trunc(w / 2), dy > 0 ? h : 0};
    if (dy == 0)
        return {dx > 0 ? w : 0, std::trunc(h / 2)};
    const double hx = std::trunc(w / 2);
    const double hy = std::trunc(h / 2);
    // The ray is first followed to the top or bottom edge. If it would leave through a side before
    // that, the point is moved to the side instead and its height worked out again.
    double mx = dx * hy / std::fabs(dy);
    double my = dy > 0 ? hy : -hy;
    if (hx + mx < 0 || hx + mx > w)
    {
        mx = dx > 0 ? hx : -hx;
        my = dy * hx / std::fabs(dx);
    }
    const double cw = std::max(0.0, w / 2 - p);
    const double ch = std::max(0.0, h / 2 - p);
    // Within p of a corner in both directions, the point moves onto the slanted line that cuts the
    // corner off. For a 40 x 20 box, p = 4 and the ray (2, 1), the corner point (20, 10) from the
    // centre exceeds (16, 6) by 4 each way and becomes (18, 8), so the offset is (38, 18). Labels
    // thus slide around a corner without a jump.
    if (std::fabs(mx) > cw && std::fabs(my) > ch)
    {
        const double ex = std::fabs(mx) - cw;
        const double ey = std::fabs(my) - ch;
        mx = std::copysign(cw + ex * p / (ex + ey), mx);
        my = std::copysign(ch + ey * p / (ex + ey), my);
    }
    return {hx + mx, hy + my};
}

double TachoRenderer::scaledFontSize(const wxRect& area, double size) const
{
    // Sizes are meant for a dial square of 200 pixels: 12 becomes 24 on a square of 400. With the
    // flag off the size is used as set.
    if (!m_style->flag(TachoFlag::ScaleFont))
        return size;
    return dialRect(area).width * size / 200;
}

double TachoRenderer::tickFontSize(const wxRect& area) const
{
    return scaledFontSize(area, m_style->real(TachoReal::FontSize));
}

double TachoRenderer::innerLabelFontSize(const wxRect& area) const
{
    const double inner = m_style->real(TachoReal::InnerFontSize);
    // A size of 0 or less means not set. The value text falls back to the inner label's size, and
    // that in turn to the tick labels' size.
    return inner > 0 ? scaledFontSize(area, inner) : tickFontSize(area);
}

double TachoRenderer::valueFontSize(const wxRect& area) const
{
    const double value = m_style->real(TachoReal::ValueFontSize);
    return value > 0 ? scaledFontSize(area, value) : innerLabelFontSize(area);
}

ulvo::gui::AggTextStyle TachoRenderer::textStyle(TachoFont font, double size) const
{
    const ulvo::gui::wx::FontSelection& selection = m_style->font(font);
    // The selection supplies the face, weight and slant, resolved against the owner's base font;
    // the size comes from the caller, already scaled. The toolkit's normal font stands in without
    // an owner.
    const wxFont base = m_owner ? m_owner->rendererBaseFont() : *wxNORMAL_FONT;
    ulvo::gui::AggTextStyle style;
    style.height = style.lineHeight = style.width = size;
    style.weight = selection.weight == wxFONTWEIGHT_BOLD ? 700 : 0;
    style.italic = selection.style == wxFONTSTYLE_ITALIC;
    style.hinting = true;
    style.kerning = false;
    style.wrap = false;
    style.descent = 0;
    style.typeface = ulvo::String(selection.resolve(base).GetFaceName());
    style.glyphRendering = 4;
    return style;
}

agg::rgba8 TachoRenderer::styleColour(TachoColour colour, TachoReal opacity) const
{
    agg::rgba8 c = aggColour(m_style->colour(colour));
    c.a = byteOf(c.a * m_style->real(opacity));
    return c;
}

void TachoRenderer::drawBackground(ulvo::gui::AggSurface& target, const wxRect& area,
                                   const GaugeDrawFlags& flags)
{
    // The clip lasts for the whole pass. The steps below run from back to front, so their order
    // decides what covers what.
    const ClipToArea clip(target, area);
    const TachoGeometry g = geometry(area);
    if (!flags.transparent())
    {
        // The fill covers the whole area, not just the dial's square, and copy_bar replaces the
        // pixels, alpha included, where blending would let old content through. Its corners are
        // inclusive, which GetRight and GetBottom match.
        const agg::rgba8 fill = aggColour(m_style->colour(TachoColour::Background));
        target.withRenderer([&](auto& renderer)
                            { renderer.copy_bar(area.x, area.y, area.GetRight(), area.GetBottom(), fill); });
    }
    if (m_image && m_image->IsOk())
        drawBackgroundImage(target, g.square);
    drawDial(target, g);
    drawScale(target, g);
}

void TachoRenderer::drawBackgroundImage(ulvo::gui::AggSurface& target, const wxRect& square)
{
    const int d = square.width;
    // Offsets are fractions of the square's side, counted from its middle: a side of 200 with an
    // offset of 0.1 puts the image's centre at 120.
    const int mx = pixels(d * m_style->real(TachoReal::BackgroundImageOffsetX) + d / 2);
    const int my = pixels(d * m_style->real(TachoReal::BackgroundImageOffsetY) + d / 2);
    const int w = std::min(pixels(d * m_style->real(TachoReal::BackgroundImageScaleX)), kMaxScaledImageSide);
    const int h = std::min(pixels(d * m_style->real(TachoReal::BackgroundImageScaleY)), kMaxScaledImageSide);
    updateScaledImage(w, h);
    if (!m_scaled.IsOk())
        return;
    const int left = mx - w / 2;
    const int top = my - h / 2;
    // Where the image starts left of or above the square, its first columns or rows are skipped. A
    // 300 pixel wide image centred on a side of 200 starts at -50, so 50 columns are skipped and
    // 250 remain; the clip box limits the other side.
    const int sourceX = std::max(0, -left);
    const int sourceY = std::max(0, -top);
    const int width = std::min(w - sourceX, m_scaled.GetWidth());
    const int height = std::min(h - sourceY, m_scaled.GetHeight());
    const int x = square.x + std::max(left, 0);
    const int y = square.y + std::max(top, 0);
    const bool withAlpha = target.format() == ulvo::gui::AggSurface::Format::Rgba32;
    target.withRenderer(
        [&](auto& renderer)
        {
            for (int row = 0; row < height; ++row)
            {
                // Rows are w pixels apart, because updateScaledImage has just scaled the image to
                // exactly w x h.
                const agg::rgba8* from = &m_scaledPixels[std::size_t(sourceY + row) * w + sourceX];
                // A target with alpha takes the picture's own; an opaque one shows it over the fill.
                if (withAlpha)
                    renderer.copy_color_hspan(x, y + row, width, from);
                else
                    renderer.blend_color_hspan(x, y + row, width, from, nullptr, agg::cover_full);
            }
        });
}

void TachoRenderer::updateScaledImage(int width, int height)
{
    // High quality scaling is costly, so it is repeated just for another image or size. Holding
    // the source bitmap through m_scaledFrom also keeps its address from being reused by a
    // different one.
    if (m_scaledFrom == m_image && m_scaled.IsOk() && m_scaled.GetWidth() == width &&
        m_scaled.GetHeight() == height)
        return;
    m_scaledFrom = m_image;
    m_scaled = wxImage();
    m_scaledPixels.clear();
    // The scaled copy is already empty here, so a missing image or a size of 0 or less leaves
    // nothing for the caller to draw.
    if (!m_image || !m_image->IsOk() || width <= 0 || height <= 0)
        return;
    // Scaling starts from the full image each time, so resizing the gauge again and again does not
    // wear the picture down.
    m_scaled = m_image->ConvertToImage();
    m_scaled.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    const unsigned char* rgb = m_scaled.GetData();
    const unsigned char* alpha = m_scaled.HasAlpha() ? m_scaled.GetAlpha() : nullptr;
    m_scaledPixels.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < m_scaledPixels.size(); ++i)
        m_scaledPixels[i] = agg::rgba8(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], alpha ? alpha[i] : 255);
}

void TachoRenderer::drawDial(ulvo::gui::AggSurface& target, const TachoGeometry& g)
{
    // Moves the dial's centre to the origin and then turns, as the conic gradient measures its
    // angle around the origin.
    agg::trans_affine g0 = agg::trans_affine_translation(-g.cx, -g.cy);
    g0 *= agg::trans_affine_rotation(kBezelTurn);
    if (m_style->flag(TachoFlag::DrawBackground))
    {
        const ulvo::gui::GradientColours bezel = colourTable(m_style->gradient(TachoGradient::Bezel));
        const ulvo::gui::GradientColours inner = colourTable(m_style->gradient(TachoGradient::BezelInner));
        const ulvo::gui::GradientColours face = colourTable(m_style->gradient(TachoGradient::Face));
        // Both widths are counted from the outer edge. With rx = 100 and widths of 0.05 and 0.1,
        // the inner bezel starts at a radius of 95 and the face at 90.
        const double outerWidth = 1 - m_style->real(TachoReal::BezelWidthOuter);
        const double innerWidth = 1 - m_style->real(TachoReal::BezelWidthInner);
        const double ix = g.rx * outerWidth;
        const double iy = g.ry * outerWidth;
        const double fx = g.rx * innerWidth;
        const double fy = g.ry * innerWidth;
        fillEllipse(target, g.cx, g.cy, g.rx, g.ry, ix, iy, opaque(inner), ConicGradient(), bezel, 0,
                    2.0 * g.sx, g0);
        agg::trans_affine g1 = g0;
        // Half a turn puts the inner bezel's light opposite to the outer one's.
        g1 *= agg::trans_affine_rotation(std::numbers::pi);
        fillEllipse(target, g.cx, g.cy, ix, iy, fx, fy, opaque(face), ConicGradient(), inner, 0, 2.0 * g.sx,
                    g1);
        agg::ellipse faceShape(g.cx, g.cy, fx, fy, 100);
        target.fillGradient(faceShape, agg::gradient_radial(), face, 0, fx,
                            agg::trans_affine_translation(-g.cx, -g.cy));
    }
    // Outside the flag's block: the bands appear even when bezel and face are switched off.
    drawBands(target, g);
}

void TachoRenderer::drawBands(ulvo::gui::AggSurface& target, const TachoGeometry& g)
{
    double low = 0;
    double high = 0;
    valueRange(low, high);
    if (emptyScale(low, high))
        return;
    // Both radii come from rx, so the bands are circular. They are drawn in list order, a later
    // band over an earlier one.
    const double ro = g.rx * m_style->real(TachoReal::ThresholdRadiusOuter);
    const double ri = g.rx * m_style->real(TachoReal::ThresholdRadiusInner);
    for (const GaugeThreshold& band : m_thresholds.bands)
    {
        // Bands are given in the source's unmultiplied units, like the range. On a scale of 0 to
        // 8000 over 270 degrees, a band from 6000 starts 202.5 degrees after the scale's start.
        const double b0 = (band.minimum - low) / (high - low) * g.sweep + g.a0;
        const double b1 = (band.maximum - low) / (high - low) * g.sweep + g.a0;
        if (!std::isfinite(b0) || !std::isfinite(b1))
            continue;
        // AGG turns a reversed arc the long way by adding whole turns one at a time; a band
        // never needs more than one turn.
        double sweep = b1 - b0;
        // Gives the length of the same long way round in one step: -90 degrees becomes 270.
        if (sweep < 0)
            sweep = std::fmod(sweep, 2 * std::numbers::pi) + 2 * std::numbers::pi;
        sweep = std::min(sweep, 2 * std::numbers::pi);
        // A stroke along the middle radius, as wide as the two radii are apart, fills exactly the
        // ring between them, whichever of the two is larger.
        agg::arc arc(g.cx, g.cy, (ri + ro) / 2, (ri + ro) / 2, b0, b0 + sweep, true);
        agg::conv_stroke<agg::arc> stroke(arc);
        stroke.width(std::fabs(ri - ro));
        if (band.shadingType == kShadingSolid)
            target.fillSolid(stroke, aggColour(band.colour));
        else
            target.fillGradient(stroke, ulvo::gui::AngleSweepGradient(b0, b1), colourTable(band.gradient), 0,
                                255, agg::trans_affine_translation(-g.cx, -g.cy));
    }
}

void TachoRenderer::drawInnerLabel(ulvo::gui::AggSurface& target, const TachoGeometry& g)
{
    // The gauge's own text wins; the source's default label is asked for when that is empty.
    ulvo::String text = m_innerLabel;
    if (text.empty())
        defaultLabel(text);
    if (text.empty())
        return;
    const wxRect area(g.square);
    m_labelText.setFont(textStyle(TachoFont::Inner, innerLabelFontSize(area)));
    const ulvo::gui::AggTextExtent extent = m_labelText.measure(textView(text));
    // The style's position is where the text's middle goes, so half of the measured size is taken
    // off each way.
    const double x = g.square.x + g.sx * m_style->real(TachoReal::LabelX) - extent.width * 0.5;
    const double y = g.square.y + g.sy * m_style->real(TachoReal::LabelY) - extent.height * 0.5;
    if (!drawable(x, y))
        return;
    target.setColour(styleColour(TachoColour::InnerLabel, TachoReal::InnerLabelOpacity));
    m_labelText.draw(textView(text), target, x, y);
}

void TachoRenderer::drawScale(ulvo::gui::AggSurface& target, const TachoGeometry& g)
{
    m_tickPath.remove_all();
    m_minorTickPath.remove_all();
    const double rt = g.r * m_style->real(TachoReal::TickRadius);
    const double rM = g.r * m_style->real(TachoReal::TickRadiusMajor);
    const double rm = g.r * m_style->real(TachoReal::TickRadiusMinor);
    // Drawn before the flags are tested, so the centre label stays when ticks and tick labels are
    // both off.
    drawInnerLabel(target, g);
    const bool drawTicks = m_style->flag(TachoFlag::DrawTicks);
    const bool drawLabels = m_style->flag(TachoFlag::DrawTickLabels);
    if (!drawTicks && !drawLabels)
        return;
    const std::vector<TachoTick> majors = majorTicks(g);
    for (const TachoTick& tick : minorTicks(g, static_cast<int>(majors.size())))
    {
        // A longer tick ends midway between the two lengths: with ends at radius 90 for minor and
        // 80 for major ticks, it ends at 85.
        const double e = tick.longer ? (rm + rM) / 2 : rm;
        m_minorTickPath.move_to(g.cx + std::cos(tick.angle) * rt, g.cy + std::sin(tick.angle) * rt);
        m_minorTickPath.line_to(g.cx + std::cos(tick.angle) * e, g.cy + std::sin(tick.angle) * e);
    }
    for (const TachoTick& tick : majors)
    {
        m_tickPath.move_to(g.cx + std::cos(tick.angle) * rt, g.cy + std::sin(tick.angle) * rt);
        m_tickPath.line_to(g.cx + std::cos(tick.angle) * rM, g.cy + std::sin(tick.angle) * rM);
    }
    // The text renderer draws in the target's current colour, so this precedes the loop.
    // tickLabels also sets the font the loop draws with, and returns nothing when labels are off.
    target.setColour(styleColour(TachoColour::Label, TachoReal::LabelOpacity));
    for (const TachoTickLabel& label : tickLabels(g, majors))
        m_tickText.draw(textView(label.text), target, label.box.m_x, label.box.m_y);
    if (drawTicks)
    {
        const agg::rgba8 colour = styleColour(TachoColour::Tick, TachoReal::TickOpacity);
        // Strokes come after the labels and so lie over them; the thick major ticks go last and
        // cover the minor ones at the same angle.
        target.strokePath(m_minorTickPath, 1.0, colour);
        target.strokePath(m_tickPath, 3.0, colour);
    }
}

std::vector<TachoTickLabel> TachoRenderer::tickLabels(const TachoGeometry& g,
                                                      const std::vector<TachoTick>& majors) const
{
    std::vector<TachoTickLabel> labels;
    m_tickText.setFont(textStyle(TachoFont::Label, tickFontSize(g.square)));
    if (!m_style->flag(TachoFlag::DrawTickLabels))
        return labels;
    const double rt = g.r * m_style->real(TachoReal::TickRadius);
    const double rM = g.r * m_style->real(TachoReal::TickRadiusMajor);
    const double p = ulvo::gui::wx::StandardSpacing();
    double dx = 0;
    double dy = 0;
    for (const TachoTick& tick : majors)
    {
        const double c = std::cos(tick.angle);
        const double s = std::sin(tick.angle);
        // The label is attached to the end of the tick at the major radius.
        const double ix = g.cx + c * rM;
        const double iy = g.cy + s * rM;
        if (tick.label.empty())
            continue;
        const ulvo::gui::AggTextExtent extent = m_tickText.measure(textView(tick.label));
        // A tick of no length points the label as the one before it.
        if (const double length = std::hypot(c * (rt - rM), s * (rt - rM)); length > 0)
        {
            dx = c * (rt - rM) / length;
            dy = s * (rt - rM) / length;
        }
        // The box is the text with p of space on every side. Taking the offset away puts the
        // tick's end on the box's edge, with the label lying beyond that end; adding p then steps
        // from the padded box to the text itself. At the bottom of a dial whose ticks point
        // inwards, the text thus stands centred above the tick.
        const wxPoint2DDouble offset = labelOffset(dx, dy, extent.width + 2 * p, extent.height + 2 * p, p);
        const double x = ix - offset.m_x + p;
        const double y = iy - offset.m_y + p;
        if (drawable(x, y))
            labels.push_back({tick.label, wxRect2DDouble(x, y, extent.width, extent.height)});
    }
    return labels;
}

std::vector<TachoTickLabel> TachoRenderer::tickLabels(const wxRect& area) const
{
    const TachoGeometry g = geometry(area);
    return tickLabels(g, majorTicks(g));
}

bool TachoRenderer::tickLabelsApart(const wxRect& area) const
{
    const std::vector<TachoTickLabel> labels = tickLabels(area);
    // Compares every pair and not just neighbours, because on a scale that runs nearly full circle
    // the last label can meet the first. Fewer than two labels count as apart.
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            if (labels[i].box.Intersects(labels[j].box))
                return false;
    return true;
}

void TachoRenderer::drawValue(ulvo::gui::AggSurface& target, const wxRect& area, const GaugeDrawFlags&)
{
    const ClipToArea clip(target, area);
    const TachoGeometry g = geometry(area);
    // Needle and outline are drawn at half strength while the source is inactive or absent: an
    // alpha of 255 at full opacity ends as 127.
    const double f = isSourceActive() ? 1.0 : 0.5;
    agg::rgba8 needle = aggColour(m_style->colour(TachoColour::Armature));
    needle.a = byteOf(byteOf(needle.a * m_style->real(TachoReal::ArmatureOpacity)) * f);
    agg::rgba8 outline = aggColour(m_style->colour(TachoColour::ArmatureGlow));
    outline.a = byteOf(byteOf(outline.a * m_style->real(TachoReal::ArmatureGlowOpacity)) * f);

    const std::optional<double> value = layerValue(0);
    bool overlay = false;
    std::optional<double> second;
    if (m_style->flag(TachoFlag::ShowOverlay) && m_source)
    {
        // Called for the flag alone, which tells whether there is a second layer to show. That
        // layer may still lack a value; its text then reads as missing and its needle is left out.
        m_source->getLayerValue(1, &overlay);
        second = overlay ? layerValue(1) : std::nullopt;
    }
    // Kept in a variable because drawValueText gets a pointer to it.
    const ulvo::String secondText = valueText(second);
    drawValueText(target, g, valueText(value), overlay ? &secondText : nullptr);
    // The second needle comes first, at half strength, so that the main one lies over it; the hub
    // then covers the roots of both.
    if (second)
    {
        agg::rgba8 halfNeedle = needle;
        halfNeedle.a = byteOf(needle.a * 0.5);
        agg::rgba8 halfOutline = outline;
        halfOutline.a = byteOf(outline.a * 0.5);
        drawNeedle(target, g, *second, halfNeedle, halfOutline);
    }
    if (value)
        drawNeedle(target, g, *value, needle, outline);
    drawHub(target, g);
}

std::optional<double> TachoRenderer::layerValue(unsigned layer) const
{
    // Asking first is what separates a missing value from a real zero.
    if (!m_source || !m_source->hasValue(layer))
        return std::nullopt;
    return layer == 0 ? m_source->getValue() : m_source->getLayerValue(layer, nullptr);
}

ulvo::String TachoRenderer::valueText(const std::optional<double>& value) const
{
    return value ? formatValue(*value) : noValueText();
}

void TachoRenderer::drawValueText(ulvo::gui::AggSurface& target, const TachoGeometry& g,
                                  const ulvo::String& text, const ulvo::String* second)
{
    if (!m_style->flag(TachoFlag::ShowValue))
        return;
    m_valueText.setFont(textStyle(TachoFont::Value, valueFontSize(g.square)));
    const agg::rgba8 colour = styleColour(TachoColour::ValueText, TachoReal::ValueOpacity);
    const ulvo::gui::AggTextExtent extent = m_valueText.measure(textView(text));
    // The text is centred on this line, across and down. A second text is centred on the same line
    // below the first, 2 pixels apart and at half alpha, without moving the first.
    const double centre = g.square.x + g.sx * m_style->real(TachoReal::ValueX);
    const double y = g.square.y + g.sy * m_style->real(TachoReal::ValueY) - extent.height * 0.5;
    if (!drawable(centre, y))
        return;
    target.setColour(colour);
    m_valueText.draw(textView(text), target, centre - extent.width * 0.5, y);
    if (!second)
        return;
    const ulvo::gui::AggTextExtent secondExtent = m_valueText.measure(textView(*second));
    agg::rgba8 faded = colour;
    faded.a = byteOf(colour.a * 0.5);
    target.setColour(faded);
    m_valueText.draw(textView(*second), target, centre - secondExtent.width * 0.5, y + extent.height + 2);
}

void TachoRenderer::drawNeedle(ulvo::gui::AggSurface& target, const TachoGeometry& g, double value,
                               const agg::rgba8& fill, const agg::rgba8& outline)
{
    const double angle = valueToAngle(value);
    const double length = g.r * m_style->real(TachoReal::ArmLength);
    // The needle is a slim triangle with its base across the dial's centre. A length of 100 gives
    // 5 pixels to each side of the centre.
    const double halfWidth = length * 0.05;
    const double half = std::numbers::pi / 2;
    // The path may still hold the previous needle or the major ticks, so it is emptied first.
    m_tickPath.remove_all();
    m_tickPath.move_to(g.cx, g.cy);
    m_tickPath.line_to(g.cx + std::cos(angle + half) * halfWidth, g.cy + std::sin(angle + half) * halfWidth);
    m_tickPath.line_to(g.cx + std::cos(angle) * length, g.cy + std::sin(angle) * length);
    m_tickPath.line_to(g.cx + std::cos(angle - half) * halfWidth, g.cy + std::sin(angle - half) * halfWidth);
    m_tickPath.line_to(g.cx, g.cy);
    m_tickPath.close_polygon();
    target.fillSolid(m_tickPath, fill);
    target.strokePath(m_tickPath, 1.0, outline);
}

void TachoRenderer::drawHub(ulvo::gui::AggSurface& target, const TachoGeometry& g)
{
    // The hub follows the needle's length: r = 90 with an arm length of 1 gives a radius of 10.
    // The bevel has that full radius, and the hub on top covers nine tenths of it.
    const double h = g.r * m_style->real(TachoReal::ArmLength) / 9;
    agg::trans_affine g0 = agg::trans_affine_translation(-g.cx, -g.cy);
    g0 *= agg::trans_affine_rotation(kBezelTurn);
    agg::ellipse bevel(g.cx, g.cy, h, h, 36);
    target.fillGradient(bevel, ConicGradient(),
                        colourTable(m_style->gradient(TachoGradient::ArmatureBaseBevel)), 0, 2 * h, g0);
    // Puts the gradient's centre 2h to the left of and above the hub's, which looks like light
    // from the upper left. The hub's farthest point is about 3.7h from there, within the
    // gradient's 4h.
    const agg::trans_affine hubShift = agg::trans_affine_translation(2 * h - g.cx, 2 * h - g.cy);
    agg::ellipse hub(g.cx, g.cy, 0.9 * h, 0.9 * h, 36);
    target.fillGradient(hub, agg::gradient_radial(),
                        colourTable(m_style->gradient(TachoGradient::ArmatureBase)), 0, 4 * h, hubShift);

    const double rxg = g.sx * 0.5;
    const double ryg = g.sy * 0.5;
    agg::ellipse gloss(g.cx, g.cy - (kGlossCentre * ryg - kGlossHeight * ryg), 0.8 * rxg, kGlossHeight * ryg,
                       36);
    const agg::rgba8 glossColour = aggColour(m_style->colour(TachoColour::Gloss));
    agg::rgba8 top = glossColour;
    top.a = byteOf(glossColour.a * m_style->real(TachoReal::GlossOpacity));
    // The lower colour is the same one with no alpha, so the gloss fades out without changing its
    // tint.
    agg::rgba8 bottom = glossColour;
    bottom.a = 0;
    // Fully transparent by default: a fill that would change no pixel is left out.
    if (top.a == 0)
        return;
    // The blend per entry once, not per pixel.
    const ulvo::gui::TwoColourGradient blend(top, bottom);
    ulvo::gui::GradientColours table;
    for (unsigned i = 0; i < 256; ++i)
        table[i] = blend[i];
    target.fillGradient(gloss, agg::gradient_y(), table, -kGlossHeight * ryg, kGlossHeight * ryg, hubShift);
}

} // namespace ryn
