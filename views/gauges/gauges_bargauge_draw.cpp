/*
 * Draws the gauge in two passes that share state through members. The scale pass works out the
 * layout for the current rectangle, paints everything that does not move, and leaves behind the
 * bar rectangle, the text anchor, the fitted font and the fill images. The value pass reads those
 * members to copy the wanted part of an image and to place the texts, so it depends on an earlier
 * scale pass with the same layout. Both passes take the range from the same call and turn it into
 * pixels through helpers that keep NaN and huge numbers out of integer conversions.
 */
#include "gauges_bargauge.h"
#include "gauges_renderer.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_gui_wx_textline.h"
#include "ulvo_rounding.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace ryn
{

namespace
{

// Ten equal steps have eleven ends. Scale divides its width by 10, so the two numbers must change
// together.
constexpr int kLabelCount = 11;
constexpr int kValueLineGap = 5;
constexpr int kVerticalValueOffset = 4;
constexpr int kHorizontalValueOffset = 5;
constexpr int kOverlayTextGap = 10;
constexpr wxDash kBackgroundDash[] = {0, 2};
constexpr wxDash kZeroLineDash[] = {0, 4};
// Far past any bar area, so that a huge ratio still truncates to a defined int.
constexpr double kPositionBound = 1 << 24;

// The integer part of a position that may be huge or not a number.
int truncatedPosition(double position)
{
    // NaN is tested first because clamping lets it through, and converting it to int is undefined.
    if (std::isnan(position))
        return 0;
    // The cast drops the fraction towards zero, so -0.4 becomes 0. Callers that need the lower
    // pixel apply floor first.
    return static_cast<int>(std::clamp(position, -kPositionBound, kPositionBound));
}

int roundedLength(double length)
{
    // Gives a pixel count that is never negative: NaN and values below zero become 0, and halves
    // round up, so 2.5 gives 3.
    if (std::isnan(length))
        return 0;
    return static_cast<int>(std::round(std::clamp(length, 0.0, kPositionBound)));
}

// A span that gives finite positions.
bool usableSpan(double span)
{
    // Rejects a zero or reversed range, NaN, and a difference that overflowed to infinity, since
    // each of them would spoil a later division.
    return std::isfinite(span) && span > 0;
}

std::wstring labelText(double value)
{
    std::wostringstream text;
    // The classic locale keeps the decimal point and adds no digit grouping, whatever the user's
    // settings. The stream's default six significant digits also hide step errors:
    // 0.30000000000000004 prints as 0.3, while 1234567 prints as 1.23457e+06.
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

wxPen dashedPen(const wxColour& colour, const wxDash (&dash)[2])
{
    wxPen pen(colour, 1, wxPENSTYLE_USER_DASH);
    // The pen keeps a pointer to the dashes and not a copy, so the array must outlive the pen. The
    // callers pass constants of this namespace for that reason.
    pen.SetDashes(2, dash);
    // Square ends make each empty dash one whole pixel: a crisp dotted line.
    pen.SetCap(wxCAP_PROJECTING);
    return pen;
}

// The colour halfway from `text` to `background`, opaque.
wxColour halfwayColour(const wxColour& text, const wxColour& background)
{
    // The fraction is cut off, so 0 and 255 mix to 127 in either direction.
    const auto mix = [](int a, int b) { return static_cast<unsigned char>(a + (b - a) * 0.5); };
    return wxColour(mix(text.Red(), background.Red()), mix(text.Green(), background.Green()),
                    mix(text.Blue(), background.Blue()));
}

// Measures as the texts are drawn, through one kept text layout.
class TextLineMeasurer final : public ulvo::gui::IFontMeasurer
{
public:
    // Keeps only a reference, so the drawing context must outlive the measurer.
    explicit TextLineMeasurer(wxDC& dc) : m_dc(dc) {}
    int verticalPixelsPerInch() const override { return m_dc.GetPPI().y; }
    wxSize textExtent(const wxFont& font, const wxString& text) override
    {
        // Measuring leaves this font selected in the context. Code that draws with the context's
        // own font has to select it again after measuring with another one.
        m_dc.SetFont(font);
        return ulvo::gui::wx::TextCache::shared().extent(m_dc, text);
    }

private:
    wxDC& m_dc;
};

} // namespace

// The rounded scale ends and the eleven label texts.
struct BarGauge::Scale
{
    // The order of these members matters: step is initialised from lo and hi, and members are
    // initialised in the order of declaration.
    double lo = 0;
    double hi = 0;
    double step = 0;
    std::array<wxString, kLabelCount> labels;

    Scale(double min, double max)
        : lo(ulvo::roundToSignificant(min)), hi(ulvo::roundToSignificant(max)), step((hi - lo) / 10)
    {
        // Each label is computed from the low end instead of by repeated adding, so rounding
        // errors do not build up. Ends of 0 and 10 give a step of 1 and the labels 0 to 10.
        for (int i = 0; i < kLabelCount; ++i)
            labels[i] = labelText(lo + i * step);
    }
    // Positions along an axis exist only for a scale of some width.
    bool hasPositions() const { return usableSpan(hi - lo); }
    // Label i's position from the low end, 0..1.
    double fraction(int i) const { return i * step / (hi - lo); }
    // The same from the high end.
    double fromTop(int i) const { return (hi - lo - i * step) / (hi - lo); }
};

std::unique_ptr<ulvo::gui::IFontMeasurer> BarGauge::measurerFor(wxDC& dc)
{
    if (m_measurer)
    {
        // Borrowed: the owner keeps it.
        struct Borrowed final : ulvo::gui::IFontMeasurer
        {
            ulvo::gui::IFontMeasurer& target;
            explicit Borrowed(ulvo::gui::IFontMeasurer& measurer) : target(measurer) {}
            int verticalPixelsPerInch() const override { return target.verticalPixelsPerInch(); }
            wxSize textExtent(const wxFont& font, const wxString& text) override
            {
                return target.textExtent(font, text);
            }
        };
        // The wrapper lets the caller own and destroy the result in both cases without touching
        // the measurer that was set from outside.
        return std::make_unique<Borrowed>(*m_measurer);
    }
    return std::make_unique<TextLineMeasurer>(dc);
}

void BarGauge::drawScale(wxBitmap& target, const wxRect& area, const GaugeDrawFlags& flags)
{
    // The rectangle and the values come before any layout, because rect() is read just below and
    // m_hasOverlayLayer decides whether a second text line gets room.
    setRect(area);
    clearRerender();
    updateValues();
    const wxRect R = rect();

    wxMemoryDC dc(target);
    std::unique_ptr<ulvo::gui::IFontMeasurer> measurer = measurerFor(dc);
    // The context may have no valid font yet, and measuring the labels needs one. This font serves
    // only to compare label widths before the fitted size is known.
    const wxFont initialFont =
        dc.GetFont().IsOk() ? dc.GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    dc.SetClippingRegion(R);
    const wxColour background = currentBackground();
    // A transparent drawing leaves the surroundings alone here. Its background is painted later,
    // and only behind the bar, once that rectangle is known.
    if (!flags.transparent())
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(background));
        dc.DrawRectangle(R);
    }
    const wxColour axis = ulvo::gui::wx::toWxColour(m_axisColour.colour());
    dc.SetPen(wxPen(axis, 1, wxPENSTYLE_SOLID));
    dc.SetTextBackground(background);
    dc.SetTextForeground(currentText());

    double min = 0;
    double max = 0;
    valueRange(min, max);
    const double span = max - min;
    const bool hasChannel = reading().isValid();
    const bool vertical = m_orientation == Orientation::Vertical;
    const int tickLength = m_showTicks ? 5 : 0;
    const int labelGap = m_showLabels ? 5 : 0;

    wxRect r = paddedRect();
    int start = 0;
    int end = 0;
    // Recomputes the axis ends from r, both inclusive: y 10 and height 101 give 10 to 110. It must
    // be called again after each change of r along the axis, or the ticks would use old ends. It
    // returns false for a length of one pixel or less.
    const auto axisRoom = [&]
    {
        start = vertical ? r.y : r.x;
        end = vertical ? r.y + r.height - 1 : r.x + r.width - 1;
        return start < end;
    };
    if (!axisRoom())
    {
        dc.DestroyClippingRegion();
        return;
    }

    const Scale scale(min, max);
    // With the labels hidden, this sample text still gives the fitter something to measure,
    // because the value line needs a font and a height too.
    wxString widest = L"00.00";
    if (m_showLabels)
    {
        // Starting below zero means that the first label is taken even if its width is 0. Only the
        // widest label goes to the fitter.
        int widestWidth = -1;
        for (const wxString& label : scale.labels)
        {
            const int width = measurer->textExtent(initialFont, label).x;
            if (width > widestWidth)
            {
                widestWidth = width;
                widest = label;
            }
        }
    }
    // A vertical scale stacks eleven labels, plus a twelfth line for the value text, so a height
    // of 240 allows 20 pixels for each. A horizontal scale sets the labels side by side and keeps
    // the value on a line of its own, so eleven shares of the width are enough.
    const int fitDivisor = vertical && m_displayValue ? 12 : 11;
    const wxRect fitRect = vertical ? wxRect(r.x, r.y, r.width / 2, r.height / fitDivisor)
                                    : wxRect(r.x, r.y, r.width / fitDivisor, r.height / 2);
    m_fitter.fit(fitRect, *measurer, widest);
    // Selected only after fitting, since the measurer may have left another font in the context,
    // and the scale labels are drawn with whichever font is current.
    dc.SetFont(m_fitter.font);
    const int textH = measurer->textExtent(m_fitter.font, widest).y;

    if (m_displayValue)
    {
        // Reserves the value line. In a vertical gauge it lies below the bar: with r.y 0, height
        // 200 and text height 15, the height falls to 180, or to 165 with an overlay line. The
        // anchor is then at 169, and the overlay text at 184 still ends inside the 200.
        r.height -= textH + kValueLineGap;
        if (vertical)
        {
            if (m_showOverlayValue && m_hasOverlayLayer)
                r.height -= textH;
            m_valueTextAnchor = wxPoint(r.x + r.width - 1, r.y + r.height + kVerticalValueOffset);
        }
        else
        {
            // In a horizontal gauge the value line lies above the bar, so the bar's top moves
            // down. Both texts share that one line, so the overlay needs no extra height.
            r.y += textH + kValueLineGap;
            m_valueTextAnchor = wxPoint(r.x + r.width - 1, R.y + kHorizontalValueOffset);
        }
    }
    // The end labels are centred on the axis ends, so half a text height is given up at the top
    // and at the bottom to keep them inside.
    if (vertical && m_showLabels)
        r.Inflate(0, -textH / 2);
    if (!axisRoom())
    {
        dc.DestroyClippingRegion();
        return;
    }
    int maxLabelW = 0;
    // Measured again with the fitted font. The result stays 0 while the labels are hidden, so the
    // subtraction from the width below needs no condition.
    if (m_showLabels)
        for (const wxString& label : scale.labels)
            maxLabelW = std::max(maxLabelW, measurer->textExtent(m_fitter.font, label).x);
    if (!vertical && m_showLabels)
    {
        // The same allowance for a horizontal axis, where half the widest label may stick out at
        // each end. The axis ends have to be recomputed afterwards.
        r.Inflate(-maxLabelW / 2, 0);
        if (!axisRoom())
        {
            dc.DestroyClippingRegion();
            return;
        }
    }

    std::array<int, kLabelCount> positions{};
    // A scale without width would divide by zero in the fractions, so ticks, labels and background
    // lines are all left out.
    const bool ticksPlaced = scale.hasPositions();
    if (vertical)
    {
        // The room right of the bar is split into ticks, a gap and the label column. With a width
        // of 100 and labels 30 wide, 100 - (30 + 5 + 5) leaves 60 for the bar.
        r.width -= maxLabelW + tickLength + labelGap;
        const int barRight = r.x + r.width - 1;
        const int tickEnd = barRight + tickLength;
        const int labelX = tickEnd + labelGap;
        for (int i = 0; ticksPlaced && i < kLabelCount; ++i)
        {
            // Label 0 belongs at the bottom, so the fraction counts from the high end. With an
            // axis from 10 to 110 and a scale of 0 to 10, label 0 lands on 110, label 5 on 60 and
            // label 10 on 10.
            positions[i] = truncatedPosition(std::floor(start + (end - start) * scale.fromTop(i)));
            if (m_showTicks)
                dc.DrawLine(barRight, positions[i], tickEnd, positions[i]);
            // Without a channel the ticks stay but the numbers are left out.
            if (m_showLabels && hasChannel)
                ulvo::gui::wx::TextCache::shared().draw(dc, scale.labels[i], labelX,
                                                        positions[i] + 1 - textH / 2);
        }
    }
    else
    {
        // A horizontal gauge stacks the ticks, the gap and the label row below the bar, so they
        // are taken from its height and not from its width.
        if (m_showLabels)
            r.height -= textH + labelGap;
        if (m_showTicks)
            r.height -= tickLength;
        const int barBottom = r.y + r.height - 1;
        const int tickEnd = barBottom + tickLength;
        const int labelY = tickEnd + labelGap;
        for (int i = 0; ticksPlaced && i < kLabelCount; ++i)
        {
            positions[i] = truncatedPosition(std::floor(start + (end - start) * scale.fraction(i)));
            if (m_showTicks)
                dc.DrawLine(positions[i], barBottom, positions[i], tickEnd);
            if (m_showLabels && hasChannel)
            {
                const int width = measurer->textExtent(m_fitter.font, scale.labels[i]).x;
                ulvo::gui::wx::TextCache::shared().draw(dc, scale.labels[i], positions[i] + 1 - width / 2,
                                                        labelY);
            }
        }
    }

    // Comes after the layout and before the background lines, the border and the zero line, which
    // it would otherwise cover.
    if (flags.transparent() && m_showBackground)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(background));
        dc.DrawRectangle(r);
    }
    if (m_showBackgroundTicks && ticksPlaced)
    {
        dc.SetPen(dashedPen(ulvo::gui::wx::toWxColour(m_minorAxisColour.colour()), kBackgroundDash));
        for (const int position : positions)
        {
            if (vertical)
                dc.DrawLine(r.x, position, r.x + r.width - 1, position);
            else
                dc.DrawLine(position, r.y, position, r.y + r.height - 1);
        }
    }
    dc.SetPen(wxPen(axis, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (m_showBorder)
        dc.DrawRectangle(r);
    // Zero's place along the axis as a fraction of the range: -2 to 8 gives 0.2, which is 80
    // pixels down a bar 100 high. A range without width gives NaN or infinity, which fails the
    // test below, and a zero exactly on an end gets no line.
    const double z = -min / span;
    if (0 < z && z < 1)
    {
        if (vertical)
        {
            const int y = truncatedPosition(r.y + r.height - r.height * z);
            dc.DrawLine(r.x, y, r.x + r.width - 1, y);
        }
        else
        {
            const int x = truncatedPosition(r.x + r.width * z);
            dc.DrawLine(x, r.y, x, r.y + r.height - 1);
        }
    }
    // The bar's area lies inside the border, so a moving bar never paints over it.
    m_barRect = r;
    if (m_showBorder)
        m_barRect.Deflate(1);
    dc.DestroyClippingRegion();
    dc.SelectObject(wxNullBitmap);

    // The order is fixed: the fill image takes its size from m_barRect, and the overlay image is
    // derived from the finished fill image.
    paintFillImage(min, span);
    if (m_hasOverlayLayer && m_splitOverlay)
        buildOverlayImage();
}

void BarGauge::paintFillImage(double min, double span)
{
    const int w = m_barRect.width;
    const int h = m_barRect.height;
    // A bitmap cannot have an empty side. The null image also tells drawValue that there is
    // nothing to draw.
    if (w <= 0 || h <= 0)
    {
        m_fillImage = wxNullBitmap;
        return;
    }
    if (!m_fillImage.IsOk() || m_fillImage.GetWidth() != w || m_fillImage.GetHeight() != h)
        m_fillImage = wxBitmap(w, h, 24);
    wxMemoryDC dc(m_fillImage);
    const ulvo::gui::wx::Gradient& gradient = m_fillGradient.gradient();
    const bool vertical = m_orientation == Orientation::Vertical;
    const int n = vertical ? h : w;
    // Without a usable span the gradient starts at the low edge.
    const int zero = usableSpan(span) ? truncatedPosition(-min / span * n) : 0;
    // Gradient::draw directions: 0 upwards, 1 rightwards, 2 downwards, 3 leftwards.
    if (vertical)
    {
        // The gradient starts at zero and runs both ways. With h 100 and a range of -2 to 8, zero
        // is 20: the lowest 20 rows run downwards and the upper 80 run upwards. When zero lies on
        // or beyond an end of the range, one direction fills the whole image.
        if (zero >= 0)
        {
            if (zero >= h)
                gradient.draw(dc, 0, 0, w, h, 2);
            else
                gradient.draw(dc, 0, h - zero, w, zero, 2);
        }
        if (zero < h)
        {
            if (zero <= 0)
                gradient.draw(dc, 0, 0, w, h, 0);
            else
                gradient.draw(dc, 0, 0, w, h - zero, 0);
        }
    }
    else
    {
        // The same split sideways: the part left of zero runs leftwards and the rest runs
        // rightwards.
        if (zero >= 0)
        {
            if (zero >= w)
                gradient.draw(dc, 0, 0, w, h, 3);
            else
                gradient.draw(dc, 0, 0, zero, h, 3);
        }
        if (zero < w)
        {
            if (zero <= 0)
                gradient.draw(dc, 0, 0, w, h, 1);
            else
                gradient.draw(dc, zero, 0, w - zero, h, 1);
        }
    }
}

void BarGauge::buildOverlayImage()
{
    if (!m_fillImage.IsOk())
    {
        m_overlayImage = wxNullBitmap;
        return;
    }
    wxImage image = m_fillImage.ConvertToImage();
    // The alpha plane has to be created before GetAlpha can return a buffer to fill. The fill
    // image is 24 bits deep and brings none of its own.
    image.InitAlpha();
    const int count = image.GetWidth() * image.GetHeight();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int i = 0; i < 3 * count; ++i)
        rgb[i] = overlayChannel(rgb[i]);
    // One opacity for the whole image, from the same formula as the colours: (255 * 159 + 1) >> 8
    // is 158, about 62 percent.
    std::fill(alpha, alpha + count, overlayChannel(255));
    m_overlayImage = wxBitmap(image, 32);
}

void BarGauge::drawValue(wxBitmap& target)
{
    setDirty(false);
    updateValues();
    // Without a fill image the pass ends here, so the value texts are skipped as well.
    if (!m_fillImage.IsOk())
        return;
    wxMemoryDC dc(target);
    double min = 0;
    double max = 0;
    valueRange(min, max);
    const bool vertical = m_orientation == Orientation::Vertical;
    const wxRect& b = m_barRect;
    if (m_hasOverlayLayer && m_splitOverlay && m_overlayImage.IsOk())
    {
        if (vertical)
        {
            // The second part takes the remainder, so an odd width of 21 splits into 10 and 11
            // with no gap between the bars.
            const int half = b.width / 2;
            drawBarSegment(m_mainValue, m_fillImage, wxRect(b.x, b.y, half, b.height), dc, min, max);
            drawBarSegment(m_overlayValue, m_overlayImage, wxRect(b.x + half, b.y, b.width - half, b.height),
                           dc, min, max);
        }
        else
        {
            const int half = b.height / 2;
            drawBarSegment(m_mainValue, m_fillImage, wxRect(b.x, b.y, b.width, half), dc, min, max);
            drawBarSegment(m_overlayValue, m_overlayImage, wxRect(b.x, b.y + half, b.width, b.height - half),
                           dc, min, max);
        }
    }
    else
    {
        // Without a split the main bar uses the full width, and the overlay value can appear only
        // as text.
        drawBarSegment(m_mainValue, m_fillImage, b, dc, min, max);
    }

    const double z = -min / (max - min);
    if (0 < z && z < 1)
    {
        wxPoint from;
        wxPoint to;
        if (vertical)
        {
            // The bar has covered the static zero line, so it is drawn again. The extra pixel
            // makes up for the border: a frame at 0 of height 100 leaves b.y 1 and height 98, and
            // for z 0.2 this gives 100 - 19.8, cut to 80, the same row as in drawScale.
            const int y = truncatedPosition(b.y + b.height + 1 - (b.height + 1) * z);
            from = wxPoint(b.x, y);
            to = wxPoint(b.x + b.width, y);
        }
        else
        {
            const int x = truncatedPosition((b.width + 1) * z + b.x);
            from = wxPoint(x, b.y);
            to = wxPoint(x, b.y + b.height);
        }
        // A solid line in the background colour goes first, so that the dots on top stand out
        // against whatever bar colour lies there.
        dc.SetPen(wxPen(currentBackground(), 1, wxPENSTYLE_SOLID));
        dc.DrawLine(from, to);
        dc.SetPen(dashedPen(ulvo::gui::wx::toWxColour(m_axisColour.colour()), kZeroLineDash));
        dc.DrawLine(from, to);
    }
    if (m_displayValue && reading().isValid())
        drawValueTexts(dc);
}

wxSize BarGauge::valueTextExtent(wxDC& dc, const wxFont& font, const wxColour& colour,
                                 const ulvo::String& text)
{
    return m_measurer ? m_measurer->textExtent(font, text)
                      : ulvo::gui::wx::TextCache::shared().extent(dc, font, colour, text);
}

wxRect BarGauge::paddedRect() const
{
    wxRect r = rect();
    if (m_hasPadding)
        r.Inflate(-ulvo::gui::wx::StandardSpacing());
    return r;
}

// The label font, or a smaller one where the line's texts would run past its left end and out of
// the view: a long value keeps every digit.
wxFont BarGauge::valueLineFont(wxDC& dc, const ValueLine& line)
{
    const bool vertical = m_orientation == Orientation::Vertical;
    // The anchor is the last usable pixel, hence the added one: a left edge of 10 and an anchor of
    // 109 give a room of 100.
    const int room = m_valueTextAnchor.x - paddedRect().x + 1;
    const auto lineWidth = [&](const wxFont& font)
    {
        const int mainWidth = valueTextExtent(dc, font, line.mainColour, line.main).x;
        if (!line.hasOverlay)
            return mainWidth;
        const int overlayWidth = valueTextExtent(dc, font, line.overlayColour, line.overlay).x;
        // Vertical gauges stack the two texts and horizontal ones put them side by side. Widths of
        // 60 and 50 therefore need 60 pixels in the first case and 120 in the second.
        return vertical ? std::max(mainWidth, overlayWidth) : overlayWidth + kOverlayTextGap + mainWidth;
    };
    wxFont font = m_fitter.font;
    const int labelSize = font.GetPointSize();
    if (labelSize <= 1 || lineWidth(font) <= room)
        return font;
    // The label size is already known to be too large, so the search stops one below it. The
    // callback changes font while it tries sizes, so the size found has to be set again at the
    // end.
    font.SetPointSize(ulvo::gui::largestFittingSize(1, labelSize - 1, room,
                                                    [&](int size)
                                                    {
                                                        font.SetPointSize(size);
                                                        return lineWidth(font);
                                                    })
                          .size);
    return font;
}

void BarGauge::drawValueTexts(wxDC& dc)
{
    ulvo::gui::wx::TextCache& texts = ulvo::gui::wx::TextCache::shared();
    const bool vertical = m_orientation == Orientation::Vertical;
    ulvo::String units;
    reading().getDefaultLabel(units);
    const auto valueText = [&](unsigned layer)
    {
        ulvo::String value;
        reading().formatLayerValue(layer, value);
        return ulvo::String(value + L" " + units);
    };
    ValueLine line;
    line.main = valueText(0);
    line.mainColour = currentText();
    line.hasOverlay = m_showOverlayValue && m_hasOverlayLayer;
    if (line.hasOverlay)
    {
        line.overlay = valueText(1);
        line.overlayColour = halfwayColour(line.mainColour, currentBackground());
    }
    // One font serves both texts, chosen so that the whole line fits. Measuring and drawing must
    // use this same font, or the right alignment would be off.
    const wxFont font = valueLineFont(dc, line);
    const int ax = m_valueTextAnchor.x;
    const int ay = m_valueTextAnchor.y;
    int x = ax;
    int y = ay;
    if (line.hasOverlay)
    {
        // Texts are aligned to the right at the anchor. In a horizontal gauge the overlay takes
        // the right end and pushes the main text left: with the anchor at 200 and an overlay 40
        // wide, the overlay starts at 160 and the main text ends at 150.
        const wxSize extent = valueTextExtent(dc, font, line.overlayColour, line.overlay);
        if (vertical)
            texts.draw(dc, font, line.overlayColour, line.overlay, ax - extent.x, ay + extent.y);
        else
        {
            texts.draw(dc, font, line.overlayColour, line.overlay, ax - extent.x, ay);
            x = ax - extent.x - kOverlayTextGap;
        }
    }
    texts.draw(dc, font, line.mainColour, line.main,
               x - valueTextExtent(dc, font, line.mainColour, line.main).x, y);
}

void BarGauge::drawBarSegment(const LayerValue& layer, const wxBitmap& image, wxRect g, wxDC& dc, double min,
                              double max)
{
    const double span = max - min;
    const double v = layer.value;
    // A range without width has no bar length.
    if (!usableSpan(span) || std::isnan(v) || v < min)
        return;
    // The signed distance from the bar's base. The base is zero, but when the whole range lies
    // above zero the bar grows from the low end: min 10 and value 15 give 5.
    const double d = min > 0 ? v - min : v;
    const double z = -min / span;
    const wxRect& b = m_barRect;
    wxRect segment;
    if (m_orientation == Orientation::Vertical)
    {
        // Trims the region to the value's side of zero. With height 100 and a range of -2 to 8,
        // zero is 20. A value of 4 keeps the upper 80 rows and fills rows 40 to 79, while -1 keeps
        // the lower 20 and fills rows 80 to 89.
        const int zero = truncatedPosition(g.height * z);
        if (zero >= 0 && d < 0 && zero < b.height)
        {
            g.height = zero;
            g.y = b.y + b.height - zero;
        }
        if (zero <= b.height && d > 0 && zero > 0)
            g.height -= zero;
        const int len = roundedLength(std::abs(d) / span * b.height);
        segment = d < 0 ? wxRect(g.x, g.y, g.width, len) : wxRect(g.x, g.y + g.height - len, g.width, len);
    }
    else
    {
        // The same trimming sideways. In a bar 100 wide with a range of -2 to 8, a value of 4
        // covers columns 20 to 59 and -1 covers columns 10 to 19.
        const int zero = truncatedPosition(g.width * z);
        if (zero >= 0 && d < 0 && zero < b.width)
        {
            g.width = zero;
            g.x = b.x + zero;
        }
        if (zero <= b.width && d > 0 && zero > 0)
            g.x += zero;
        const int len = roundedLength(std::abs(d) / span * b.width);
        segment = d < 0 ? wxRect(g.x - len, g.y, len, g.height) : wxRect(g.x, g.y, len, g.height);
    }
    // The image covers the bar area; what lies beyond stays undrawn.
    segment.Intersect(b);
    // A distance of 0 gives a length of 0 and ends here.
    if (segment.IsEmpty())
        return;
    // A new clipping region is intersected with the current one, so any earlier region is removed
    // first.
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(segment);
    // The whole image is placed at the bar's origin and the clip picks the part to show, so a
    // colour belongs to a place on the scale and does not shift with the bar's length.
    dc.DrawBitmap(image, b.x, b.y, false);
    dc.DestroyClippingRegion();
}

} // namespace ryn
