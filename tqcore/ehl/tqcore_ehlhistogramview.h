#pragma once
// One histogram of an engine history log as a bar chart: a bar per bin, its height the time spent
// in the bin, bin boundaries along the bottom and seconds up the side. Drawing only, no input.
#include "tqcore_ehlcolours.h"
#include "tqcore_ehlvalues.h"

#include "ulvo_gui_wx_axisrenderer.h"
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_categoryaxisrenderer.h"
#include "ulvo_gui_wx_panel.h"

#include <cstdint>
#include <vector>

namespace tqcore
{

// What a histogram's chart shows, worked out once per histogram.
struct EHLHistogramScale
{
    // Milliseconds, rounded outward to whole seconds around the bins with a tenth as margin.
    std::uint64_t lowerMs = 0;
    std::uint64_t upperMs = 0;
    // Per bin, its height as a fraction of the range.
    std::vector<double> heights;
    // Engineering units of the channel.
    double xLower = 0;
    double xUpper = 0;

    static EHLHistogramScale of(const EHLHistogram& histogram);
};

// "< 1000" for the first inner boundary, "2000 >" for the last, the bare value between.
ulvo::String ehlBinTickLabel(int tick, int ticks, double start, double width);

// The plot rectangle inside a client rectangle, for margin m, character height c and the width t
// of "999999".
wxRect ehlPlotArea(const wxRect& client, int m, int c, int t);

class EHLHistogramView : public ulvo::gui::wx::Panel
{
public:
    explicit EHLHistogramView(wxWindow* parent, const IEhlColours& colours = themeEhlColours());
    ~EHLHistogramView() override;

    void setHistogram(const EHLHistogram& histogram);
    void setTitle(const ulvo::String& title);

    const EHLHistogram& histogram() const { return histogram_; }
    const EHLHistogramScale& scale() const { return scale_; }
    const ulvo::String& title() const { return title_; }

private:
    wxColour colour(int number) const;
    void setUpAxes();
    void layOut(wxDC& dc);
    void paint(ulvo::gui::wx::OffscreenBitmap& image);
    void drawTitles(wxDC& dc);
    void drawBars(wxDC& dc);

    const IEhlColours& colours_;
    EHLHistogram histogram_;
    EHLHistogramScale scale_;
    ulvo::gui::wx::Canvas canvas_;
    ulvo::String title_;
    wxRect plot_;
    ulvo::gui::wx::BinAxis binAxis_;
    ulvo::gui::wx::AxisRenderer valueAxis_;
};

} // namespace tqcore
