#pragma once
// The radar gauge: one point per entry of its channel list, at the X and Y values of the cursor,
// on a square graticule of rings around a centre cross, with axis labels and a legend. In 3D the
// plane is flattened and each point's Z value stands on it as a stem. With an overlay layer each
// entry shows a fainter point for the overlay log too. The graticule and the points are drawn in
// two passes, so that a host can cache the graticule.
#include "gauges_gauge.h"
#include "gauges_radarchanneltuple.h"
#include "gauges_renderer.h"
#include "gauges_scaledivisions.h"

#include "ulvo_guarded.h"
#include "ulvo_smartcolour.h"

#include <wx/font.h>

#include <vector>

class wxDC;

namespace ulvo::gui
{
class AggSurface;
class IFontMeasurer;
} // namespace ulvo::gui

namespace ryn
{

class LogContext;
class RadarGaugeConfigDialog;

// The rings and labels of the value axis from 0 to the range (rounded to three significant
// digits) over the ring radius; a range of 0, or none, counts as 1.
ScaleDivisions radarTicks(unsigned divisions, double range, int radius);
// How far from the centre tick i lies.
double radarTickDistance(const ScaleDivisions& ticks, int tick, int radius);

// The square the graticule fills inside the gauge rectangle.
struct RadarPlot
{
    int x = 0;
    int y = 0;
    int side = 0;

    static RadarPlot in(const wxRect& rect);
    double centreX() const { return x + side * 0.5 + 0.5; }
    double centreY() const { return y + side * 0.5 + 0.5; }
    int radius() const { return side / 2; }
};

// Reads the entries' values at the cursor: the main layer's and, where one exists, layer 1's.
// A name missing from a layer's values gives 0; without the main layer's values nothing is read.
void readRadarValues(LogContext* context, RadarGaugeChannels& channels);

class RadarGauge : public Gauge
{
public:
    using SmartColour = ulvo::gui::wx::SmartColour;

    static constexpr double kStartFontSize = 8.0;
    static constexpr double kStartValueRange = 2.0;
    static constexpr unsigned kStartDivisions = 4;
    // More rings than this are no graticule any more.
    static constexpr int kMaxDivisions = 100;

    explicit RadarGauge(AppPanel* owner);
    ~RadarGauge() override;

    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                             wxContextMenuEvent* event) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void draw(wxBitmap& target, const GaugeDrawFlags& flags) override;
    void configure() override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    void refreshConfigDialog() override;
    void refreshValues() override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    bool acceptsChannels() const override { return true; }
    // Marks the project modified, repaints and reloads an open dialog.
    void onColourChanged() override;
    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;

    // Bit 0 of `flags`: the bitmap already shows what lies behind the gauge.
    void drawGraticule(wxBitmap& target, const wxRect& rect, std::uint32_t flags);
    void drawPoints(wxBitmap& target, const wxRect& rect);

    const RadarGaugeChannels& channels() const { return m_channels; }
    // Nothing for a list equal to the current one, values aside.
    void setChannels(const RadarGaugeChannels& channels);
    void onChannelsChanged();
    void updateValues();
    bool valuesStale() const { return m_valuesStale; }
    // The font size, or with "Scale Font" a share of the rectangle's smaller side.
    double labelFontSize(const wxRect& rect) const;

    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    bool scaleFont() const { return m_scaleFont; }
    void setScaleFont(bool scale);
    bool showLabels() const { return m_showLabels; }
    void setShowLabels(bool show);
    bool showLegend() const { return m_showLegend; }
    void setShowLegend(bool show);
    bool is3d() const { return m_is3d; }
    void setIs3d(bool is3d);
    bool linesToCenter() const { return m_linesToCenter; }
    void setLinesToCenter(bool lines);
    double valueRange() const { return m_valueRange; }
    void setValueRange(double range);
    double valueRangeZ() const { return m_valueRangeZ; }
    void setValueRangeZ(double range);
    unsigned divisions() const { return m_divisions; }
    // Held to 0 .. kMaxDivisions.
    void setDivisions(int divisions);
    const SmartColour& backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(const SmartColour& colour);
    const SmartColour& labelColour() const { return m_labelColour; }
    void setLabelColour(const SmartColour& colour);
    const SmartColour& lineColour() const { return m_lineColour; }
    void setLineColour(const SmartColour& colour);

    // Texts are measured with it instead of the drawing context; null for the context. Not owned.
    void setTextMeasurer(ulvo::gui::IFontMeasurer* measurer) { m_measurer = measurer; }
    RadarGaugeConfigDialog* configDialog() const { return m_dialog.get(); }

private:
    struct PointStyle;

    std::uint64_t divisionsCount() const { return m_divisions; }
    void setDivisionsCount(std::uint64_t divisions);
    void assignColour(SmartColour& field, const SmartColour& colour);
    void fillGraticule(ulvo::gui::AggSurface& surface, const wxRect& rect, std::uint32_t flags,
                       const RadarPlot& plot, const ScaleDivisions& ticks);
    void drawTexts(wxBitmap& target, const wxRect& rect, const RadarPlot& plot, const ScaleDivisions& ticks);
    void drawLegend(wxDC& dc, const wxRect& rect, ulvo::gui::IFontMeasurer& measurer);
    void drawPointLayer(ulvo::gui::AggSurface& surface, const RadarPlot& plot, bool overlay);
    void drawPoint(ulvo::gui::AggSurface& surface, const PointStyle& style, double px, double py,
                   double dz) const;
    void drawMarker(ulvo::gui::AggSurface& surface, const PointStyle& style, double px, double py) const;
    wxFont labelFontFor(const wxRect& rect, const wxDC& dc) const;
    bool hasOverlayLayer() const;

    RadarGaugeChannels m_channels;
    std::vector<const RadarGaugeChannelTuple*> m_drawOrder;
    ulvo::GuardedPtr<RadarGaugeConfigDialog> m_dialog;
    wxFont m_labelFont;
    double m_fontSize = kStartFontSize;
    bool m_scaleFont = false;
    SmartColour m_backgroundColour;
    SmartColour m_labelColour;
    SmartColour m_lineColour;
    bool m_showLabels = true;
    bool m_showLegend = true;
    bool m_is3d = false;
    RadarPlot m_plot;
    bool m_valuesStale = true;
    double m_valueRange = kStartValueRange;
    double m_valueRangeZ = 0.0;
    bool m_linesToCenter = false;
    unsigned m_divisions = kStartDivisions;
    ulvo::gui::IFontMeasurer* m_measurer = nullptr;
    // Set while a setter assigns a colour.
    bool m_assigning = false;
};

} // namespace ryn
