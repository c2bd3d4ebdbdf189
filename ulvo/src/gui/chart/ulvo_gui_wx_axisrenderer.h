#pragma once
// One numeric axis along an edge of a plot rectangle on a device context: tick marks, tick labels
// and the grid lines crossing the plot at the ticks. The owner draws the plot itself and asks for
// the decorations, and for the room the labels take when it lays out its margins. The context's
// font and text colour are the label font and colour; the renderer sets only pens.
#include "ulvo_axisticks.h"
#include "ulvo_smartcolour.h"
#include "ulvo_string.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <limits>
#include <memory>

class wxDC;

namespace ulvo::gui::wx
{

// Carried along with an axis range for logarithmic views; the renderers do not read it.
struct AxisLogMapping
{
    double lower = 1;
    double upper = 10;
    double logLower = 0;
    double logUpper = 1;
    double logSpan = 1;
};

struct AxisStyle
{
    bool horizontal = true;
    // On the opposite edge (top, right); ticks and labels point the other way.
    bool flipped = false;
    bool grid = true;
    bool labels = true;
    int minorTickLength = 2;
    int majorTickLength = 4;
    int labelGap = 2;
    // A horizontal axis's labels are moved left to end before this column: the last one sits
    // centred on the plot's right edge, which may lie closer to the window's edge than half a label.
    int labelRight = std::numeric_limits<int>::max();
    SmartColour minorGridColour{wxColour(240, 240, 240)};
    SmartColour majorGridColour{wxColour(224, 224, 224)};
    SmartColour tickColour{*wxBLACK};
};

class AxisRenderer
{
public:
    struct Range
    {
        bool alternative = false;
        bool logarithmic = false;
        double min = 0;
        double max = 1;
        double alternativeMin = 0;
        double alternativeMax = 0;
        AxisLogMapping mapping;
    };

    AxisRenderer();
    virtual ~AxisRenderer();

    void setRange(double min, double max);
    Range& range() { return m_range; }
    void setTimeFormat(bool on) { m_timeFormat = on; }

    void setStyle(const AxisStyle& style) { m_style = style; }
    const AxisStyle& style() const { return m_style; }
    bool isHorizontal() const { return m_style.horizontal; }
    void setHorizontal(bool horizontal) { m_style.horizontal = horizontal; }
    void hideGrid() { m_style.grid = false; }
    void setMinorGridColour(const SmartColour& colour) { m_style.minorGridColour = colour; }
    void setMajorGridColour(const SmartColour& colour) { m_style.majorGridColour = colour; }
    void setTickColour(const SmartColour& colour) { m_style.tickColour = colour; }
    void setLabelRight(int column) { m_style.labelRight = column; }

    // Lays the ticks out for the rectangle; false when the range is empty or inverted or the
    // rectangle has no length along the axis.
    bool prepare(wxDC& dc, const wxRect& plot);
    void drawMinorGrid(wxDC& dc, const wxRect& plot) { drawGrid(dc, plot, true); }
    void drawMajorGrid(wxDC& dc, const wxRect& plot) { drawGrid(dc, plot, false); }
    void drawTicks(wxDC& dc, const wxRect& plot, bool withLabels);
    void drawTicksAndLabels(wxDC& dc, const wxRect& plot) { drawTicks(dc, plot, m_style.labels); }
    void draw(wxDC& dc, const wxRect& plot);
    // The rectangle the labels cover, grown towards the axis by the ticks; empty when nothing
    // can be drawn.
    wxRect measure(wxDC& dc, const wxRect& plot);
    // How many labels a drawing in the rectangle shows; labels that would run into the one
    // before are left out.
    int labelCount(wxDC& dc, const wxRect& plot);

    const AxisTickGen& tickGen() const { return m_ticks; }

private:
    class DcMetrics;

    void drawGrid(wxDC& dc, const wxRect& plot, bool minor);
    // Walks the ticks, drawing them unless `measured` is given, which then collects the union of
    // the label rectangles instead, and `counted` their number.
    void walkTicks(wxDC& dc, const wxRect& plot, bool withLabels, wxRect* measured, int* counted = nullptr);

    Range m_range;
    bool m_timeFormat = false;
    AxisStyle m_style;
    String m_label;
    AxisTickGen m_ticks;
    std::shared_ptr<DcMetrics> m_metrics;
};

} // namespace ulvo::gui::wx
