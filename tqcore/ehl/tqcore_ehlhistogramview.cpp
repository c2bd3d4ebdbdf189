/*
 * Draws one histogram as a bar chart of cumulative seconds per bin, into an offscreen image that
 * is repainted after it is invalidated. Setting a histogram computes the scale once, with bar
 * heights as fractions of the plot, and sets both axes from it. Painting then lays out the plot
 * from the font and window size and draws background, axes, titles, bars and frame in that order.
 * Times stay in milliseconds until they reach the value axis.
 */
#include "tqcore_ehlhistogramview.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_rounding.h"
#include "ulvo_stringarg.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tqcore
{

namespace
{

constexpr std::uint64_t kMsPerSecond = 1000;

// Each channel of `from` moved `fraction` of the way toward `to`.
wxColour blend(const wxColour& from, const wxColour& to, double fraction)
{
    // White (255) moved 0.1 toward black (0) gives 229.5, cut to 229. Fractions from 0 to 1 keep
    // the result within a byte.
    const auto mix = [fraction](int a, int b) { return static_cast<unsigned char>(a + (b - a) * fraction); };
    return {mix(from.Red(), to.Red()), mix(from.Green(), to.Green()), mix(from.Blue(), to.Blue())};
}

} // namespace

EHLHistogramScale EHLHistogramScale::of(const EHLHistogram& histogram)
{
    EHLHistogramScale scale;
    std::uint64_t high = 0;
    std::uint64_t low = 0xFFFFFFFF;
    for (const std::uint32_t bin : histogram.bins)
    {
        high = std::max<std::uint64_t>(high, bin);
        low = std::min<std::uint64_t>(low, bin);
    }
    // True only when there are no bins, as the starting values are then still in place. The range
    // becomes 0 to 1000 ms through the next test.
    if (high < low)
        low = 0;
    // Equal bins would give a range of zero and a division by it; one second is added instead.
    if (high == low)
        high = low + kMsPerSecond;
    // A tenth of the range is left free at both ends, then the limits are rounded outward to whole
    // seconds. Bins of 5000 and 25000 ms give a margin of 2000 and limits of 3000 and 27000, so
    // their heights are about 0.08 and 0.92.
    const std::uint64_t margin = (high - low) / 10;
    // Tested before subtracting, because the unsigned value would wrap round below zero.
    const std::uint64_t bottom = low < margin ? 0 : low - margin;
    scale.lowerMs = bottom / kMsPerSecond * kMsPerSecond;
    scale.upperMs = (high + margin + kMsPerSecond - 1) / kMsPerSecond * kMsPerSecond;
    const double span = double(scale.upperMs - scale.lowerMs);
    for (const std::uint32_t bin : histogram.bins)
        scale.heights.push_back(span > 0 ? (double(bin) - double(scale.lowerMs)) / span : 0);
    const double start = histogram.binStart.toEngineering();
    const double end = start + double(histogram.bins.size()) * histogram.binSize.toEngineering();
    // A negative bin size puts the end below the start, so the two are ordered here.
    scale.xLower = std::min(start, end);
    scale.xUpper = std::max(start, end);
    return scale;
}

// The outer ticks are marked as open ended. With start 500, width 500 and three ticks, the values
// are 500 with "< " before it, 1000, and 1500 with " >" after it. A single tick gets only the "<
// ".
ulvo::String ehlBinTickLabel(int tick, int ticks, double start, double width)
{
    ulvo::String label = ulvo::toString(ulvo::roundTo(tick * width + start, 2));
    if (tick == 0)
        return L"< " + label;
    if (tick == ticks - 1)
        label += L" >";
    return label;
}

// Leaves room for labels and the turned title at the left, and for labels and the title below.
// With m 5, c 13 and t 42, a 400 by 300 client gives left 70, right 21 and bottom 41, so the plot
// is 309 by 254. A window too small for the margins gives size 0, not a negative one.
wxRect ehlPlotArea(const wxRect& client, int m, int c, int t)
{
    const int left = t + 3 * m + c;
    const int right = std::max(m, t / 2);
    const int bottom = 3 * m + 2 * c;
    return {client.x + left, client.y + m, std::max(0, client.width - left - right),
            std::max(0, client.height - m - bottom)};
}

EHLHistogramView::EHLHistogramView(wxWindow* parent, const IEhlColours& colours)
    : ulvo::gui::wx::Panel(parent, wxTAB_TRAVERSAL | wxBORDER_NONE), colours_(colours),
      title_(ulvo::translate(L"Engine Speed [rpm]"))
{
    setUpAxes();
    canvas_.attach(this, [this](ulvo::gui::wx::OffscreenBitmap& image) { paint(image); });
}

EHLHistogramView::~EHLHistogramView() = default;

wxColour EHLHistogramView::colour(int number) const
{
    return ulvo::gui::wx::toWxColour(colours_.systemColour(number));
}

void EHLHistogramView::setUpAxes()
{
    const wxColour window = colour(IEhlColours::kWindow);
    const wxColour text = colour(IEhlColours::kWindowText);
    ulvo::gui::wx::AxisStyle style;
    style.minorGridColour = ulvo::gui::wx::SmartColour(blend(window, text, 0.1));
    style.majorGridColour = ulvo::gui::wx::SmartColour(blend(window, text, 0.2));
    style.tickColour = ulvo::gui::wx::SmartColour(blend(window, text, 0.4));
    style.horizontal = true;
    style.grid = false;
    binAxis_.setStyle(style);
    // Seconds are read off the side, so that axis keeps its grid and labels.
    style.horizontal = false;
    style.grid = true;
    valueAxis_.setStyle(style);
}

void EHLHistogramView::setHistogram(const EHLHistogram& histogram)
{
    histogram_ = histogram;
    scale_ = EHLHistogramScale::of(histogram_);
    valueAxis_.setRange(double(scale_.lowerMs) / kMsPerSecond, double(scale_.upperMs) / kMsPerSecond);
    const int bins = int(histogram_.bins.size());
    // There is one tick fewer than bins, since ticks mark the boundaries between neighbours; fewer
    // than two bins have none.
    binAxis_.setCount(bins >= 2 ? bins - 1 : 0);
    const double start = histogram_.binStart.toEngineering();
    const double width = histogram_.binSize.toEngineering();
    // Tick a sits on the boundary after bin a, which is where bin a's range ends.
    binAxis_.setLabelProvider([start, width, bins](int tick)
                              { return ehlBinTickLabel(tick, bins - 1, start, width); });
    canvas_.invalidate();
}

void EHLHistogramView::setTitle(const ulvo::String& title)
{
    title_ = title;
    canvas_.invalidate();
}

void EHLHistogramView::layOut(wxDC& dc)
{
    const int m = int(ulvo::gui::wx::ScaleForDpi(this, 5));
    const int c = dc.GetCharHeight();
    const int t = dc.GetTextExtent(L"999999").GetWidth();
    plot_ = ehlPlotArea(wxRect(GetClientSize()), m, c, t);
}

void EHLHistogramView::paint(ulvo::gui::wx::OffscreenBitmap& image)
{
    wxMemoryDC dc(image.bitmap());
    // The font must be set before layOut(), which measures its text to place the plot that all
    // later steps draw in.
    dc.SetFont(GetFont());
    layOut(dc);
    dc.SetBackground(wxBrush(colour(IEhlColours::kButtonFace)));
    dc.Clear();
    dc.SetTextForeground(colour(IEhlColours::kWindowText));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour(IEhlColours::kWindow)));
    dc.DrawRectangle(plot_);
    valueAxis_.draw(dc, plot_);
    const int bins = int(histogram_.bins.size());
    if (bins >= 2)
    {
        const int w = plot_.width;
        // The axis runs from the end of the first bin to the start of the last. For 10 bins on 300
        // pixels it starts at 30 and is 240 wide, which puts nine evenly spread ticks 30 apart.
        binAxis_.draw(dc,
                      wxRect(plot_.x + w / bins, plot_.y, w * (bins - 1) / bins - w / bins, plot_.height));
    }
    drawTitles(dc);
    drawBars(dc);
    // Without the transparent brush the frame would fill its inside and cover the bars. It is
    // inflated by one pixel to lie just outside the plot.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(blend(colour(IEhlColours::kWindow), colour(IEhlColours::kWindowText), 0.4), 1));
    dc.DrawRectangle(wxRect(plot_).Inflate(1));
}

void EHLHistogramView::drawTitles(wxDC& dc)
{
    const int m = int(ulvo::gui::wx::ScaleForDpi(this, 5));
    auto& texts = ulvo::gui::wx::TextCache::shared();
    const wxSize title = texts.extent(dc, title_);
    texts.draw(dc, title_, plot_.x + (plot_.width - title.x) / 2, GetClientSize().y - title.y - m - 1);
    const ulvo::String side = ulvo::translate(L"Cumulative Time [s]");
    const wxSize extent = texts.extent(dc, side);
    // Text turned by 90 degrees runs upward from its starting point, so the start is set below the
    // plot's middle by half the text's length.
    texts.drawRotated(dc, side, m, plot_.y + plot_.height - (plot_.height - extent.x) / 2 - 1, 90);
}

void EHLHistogramView::drawBars(wxDC& dc)
{
    dc.SetPen(wxPen(wxColour(30, 144, 255), 1));
    dc.SetBrush(wxBrush(wxColour(109, 184, 255)));
    const double span = scale_.xUpper - scale_.xLower;
    // Pixels per engineering unit. Four bins of 500 on 400 pixels give 0.2, so bin 1 runs from 100
    // to 200.
    const double d = span > 0 ? plot_.width / span : plot_.width;
    // The absolute width keeps bars running left to right in bin order even when the bin size is
    // negative.
    const double width = std::abs(histogram_.binSize.toEngineering());
    const int bottom = plot_.y + plot_.height;
    for (std::size_t i = 0; i < scale_.heights.size(); ++i)
    {
        const int height = int(plot_.height * scale_.heights[i]);
        const int left = int(double(i) * width * d + plot_.x);
        const int right = int(double(i + 1) * width * d + plot_.x);
        // The extra pixel in width lets neighbouring bars share their border line, and the one in
        // height keeps a bar of height 0 visible as a line at the bottom.
        dc.DrawRectangle(left, bottom - height - 1, right - left + 1, height + 1);
    }
}

} // namespace tqcore
