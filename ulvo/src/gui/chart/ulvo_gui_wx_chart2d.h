#pragma once
// A small chart of functions of one variable drawn as lines against numeric axes: data sets say
// how to sample a function, layers draw data sets, and the chart lays its axes out on all four
// sides of a plot area and paints everything through a chart renderer.
#include "ulvo_axisticks.h"
#include "ulvo_coloursource.h"
#include "ulvo_gui_wx_axisrenderer.h"
#include "ulvo_gui_wx_chartrenderer.h"
#include "ulvo_string.h"

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/geometry.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ulvo::gui::wx
{

struct ChartAxis
{
    String title;
    bool alternativeRange = false;
    bool logarithmic = false;
    double min = 0;
    double max = 0;
    double alternativeMin = 0;
    double alternativeMax = 0;
    AxisLogMapping mapping;
    bool horizontal = true;
    bool timeFormat = false;
    bool oppositeSide = false;
    bool grid = true;
    bool labels = true;
    bool showTitle = true;
    bool rotatedLabels = false;
    bool rotatedTitle = false;
    std::array<int, 3> reserved{-1, -1, -1};
    std::array<Colour, 3> colours{};

    double lower() const { return alternativeRange ? alternativeMin : min; }
    double upper() const { return alternativeRange ? alternativeMax : max; }
};

struct ChartAxisBinding
{
    std::function<double(double)> value;
    // May be empty.
    std::function<double(double)> back;
    std::shared_ptr<ChartAxis> axis;
    // May be empty; else `value` of each of `count` times at once, for data read from memory.
    // A long data set is read in blocks on several threads at once.
    std::function<void(const double* times, double* values, std::size_t count)> values = {};
};

struct ChartDataSet
{
    ChartDataSet();

    String name;
    std::vector<ChartAxisBinding> bindings;
    double start = 0;
    double end = 0;
    Colour colour;
    double step = 1.0;

    // The first binding on a horizontal axis, and the first on any other; null when missing.
    const ChartAxisBinding* xBinding() const;
    const ChartAxisBinding* yBinding() const;
};

class Chart2D;

class ChartLayer2D
{
public:
    virtual ~ChartLayer2D() = default;
    virtual void draw(Chart2D& chart, ChartRenderer& renderer) = 0;
};

class ChartLayer2DLine : public ChartLayer2D
{
public:
    // More samples than this are drawn at a step widened to reach it.
    static constexpr std::int64_t kMaxSamples = std::int64_t(1) << 22;

    explicit ChartLayer2DLine(std::shared_ptr<ChartDataSet> dataSet) : m_dataSet(std::move(dataSet)) {}

    void draw(Chart2D& chart, ChartRenderer& renderer) override;
    // The x and y values under a pixel column, from the transform of the last draw.
    std::pair<double, double> valueAt(double pixelX) const;

    const std::shared_ptr<ChartDataSet>& dataSet() const { return m_dataSet; }
    void setLineWidth(double width) { m_lineWidth = width; }
    void setStraight(bool straight) { m_straight = straight; }
    // Off draws every sample point; on keeps per pixel column only the points that shape the
    // picture (first, lowest, highest, last).
    void setDecimation(bool on) { m_decimate = on; }
    const std::vector<wxPoint2DDouble>& points() const { return m_points; }
    double xScale() const { return m_xScale; }
    double xOffset() const { return m_xOffset; }
    double yScale() const { return m_yScale; }
    double yOffset() const { return m_yOffset; }

private:
    class ColumnReducer;
    // A column's tall run of samples: its kept points in `m_points` and its uprights.
    struct Band
    {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t firstUpright = 0;
        std::size_t endUpright = 0;
        std::size_t firstJoin = 0;
        std::size_t endJoin = 0;
    };

    class SampleReader;
    // What one thread reduces of a long data set.
    struct ReducedChunk;

    void computeTransform(const wxRect& plot, const ChartAxis& xAxis, const ChartAxis& yAxis);
    // False for a step or range that gives no finite sampling.
    bool sample(const ChartAxisBinding& x, const ChartAxisBinding& y);
    // Reduces blocks [first, last) of the samples and on to the next column.
    void reduceChunk(SampleReader& reader, std::int64_t first, std::int64_t last, ReducedChunk& chunk) const;
    // False when the data set is too short or its samples are not read in blocks.
    bool sampleOnThreads(const ChartAxisBinding& x, const ChartAxisBinding& y, const SampleReader& reader);
    const ChartColumnLine& columnLine();

    std::shared_ptr<ChartDataSet> m_dataSet;
    double m_xScale = 1.0;
    double m_xOffset = 0;
    double m_yScale = 1.0;
    double m_yOffset = 0;
    std::vector<wxPoint2DDouble> m_points;
    std::vector<Band> m_bands;
    std::vector<ChartUpright> m_uprights;
    std::vector<wxPoint2DDouble> m_joins;
    ChartColumnLine m_columnLine;
    double m_lineWidth = 2.0;
    bool m_straight = true;
    bool m_decimate = true;
    double m_xLower = 0;
    double m_xUpper = 1;
};

// Measures tick labels through the chart's renderer of the moment.
class ChartAxisTickGenMetrics : public AxisTickGenMetrics
{
public:
    void setRenderer(ChartRenderer* renderer) { m_renderer = renderer; }
    ChartRenderer* renderer() const { return m_renderer; }

    void begin() override;
    void end() override {}
    Extent textExtent(const String& text) override;

private:
    ChartRenderer* m_renderer = nullptr;
};

class Chart2D
{
public:
    enum StyleColour
    {
        ChartBackground,
        PlotBackground,
        Text,
        MinorGrid,
        MajorGrid,
        ZeroLine,
        AxisLine,
        PlotBorder,
    };
    enum Side
    {
        Bottom,
        Top,
        Left,
        Right,
    };

    struct AxisRecord
    {
        std::shared_ptr<ChartAxis> axis;
        wxRect bounds;
        wxRect axisRect;
        wxRect titleRect;
        int majorTickLength = 5;
        int minorTickLength = 3;
        int space = 0;
        wxSize labelSize{0, 0};
        wxSize titleSize{0, 0};
        AxisTickGen ticks;
        wxFont labelFont;
        wxFont titleFont;
        Side side = Bottom;
    };

    Chart2D();
    virtual ~Chart2D();

    virtual void clearLayers();
    virtual void addLayer(std::shared_ptr<ChartLayer2D> layer);
    virtual void rebuildAxes(ChartRenderer& renderer);
    virtual void invalidate() { m_dirty = true; }
    virtual void layout(const wxRect& chart, ChartRenderer& renderer);
    virtual void draw(ChartRenderer& renderer);

    static std::array<Colour, 8> defaultStyle();
    std::array<Colour, 8>& style() { return m_style; }
    const wxFont& labelFont() const { return m_labelFont; }
    const wxFont& titleFont() const { return m_titleFont; }
    // Below 0 the label space is the width of a blank in the label font.
    void setFixedLabelSpace(int pixels) { m_reserved[2] = pixels; }

    const wxRect& chartRect() const { return m_chartRect; }
    const wxRect& plotRect() const { return m_plotRect; }
    const std::vector<std::shared_ptr<ChartLayer2D>>& layers() const { return m_layers; }
    const std::vector<AxisRecord*>& axes() const { return m_allAxes; }
    const std::vector<AxisRecord*>& xAxes() const { return m_xAxes; }
    const std::vector<AxisRecord*>& yAxes() const { return m_yAxes; }
    bool isDirty() const { return m_dirty; }

protected:
    virtual void drawBackground(ChartRenderer& renderer);
    virtual void drawOverBackground(ChartRenderer& renderer) {}
    virtual void drawPlotArea(ChartRenderer& renderer);
    virtual void drawAxisTitles(ChartRenderer& renderer);
    virtual void drawLayers(ChartRenderer& renderer);
    virtual void drawPlotBorder(ChartRenderer& renderer);
    virtual void layoutAxes(ChartRenderer& renderer);
    virtual void measureAxes(ChartRenderer& renderer);
    virtual void measureAxis(AxisRecord& record, ChartRenderer& renderer);
    virtual void drawAxis(AxisRecord& record, ChartRenderer& renderer);
    virtual void drawAxisTitle(AxisRecord& record, ChartRenderer& renderer);

private:
    // Makes a renderer current for the metrics for one scope.
    class RendererScope;

    void configureAxis(AxisRecord& record);
    void addAxisRecord(const std::shared_ptr<ChartAxis>& axis, bool isX);
    // Lays out one side's axes; answers the plot's outermost row or column there.
    int layoutSide(Side side, ChartRenderer& renderer);
    void placeAxes(ChartRenderer& renderer);
    // The extent that holds every label of the record's current ticks.
    wxSize widestLabel(AxisRecord& record, ChartRenderer& renderer);
    bool growLabelRoom(ChartRenderer& renderer);
    void drawGridLines(AxisRecord& record, ChartRenderer& renderer, bool minor);
    void drawZeroLine(AxisRecord& record, ChartRenderer& renderer);
    wxPoint axisLineStart(const AxisRecord& record) const;

    wxRect m_chartRect;
    wxRect m_plotRect;
    std::vector<std::shared_ptr<ChartLayer2D>> m_layers;
    std::array<Colour, 8> m_style;
    wxFont m_labelFont;
    wxFont m_titleFont;
    std::array<int, 3> m_reserved{-1, -1, -1};
    std::array<std::vector<std::unique_ptr<AxisRecord>>, 4> m_groups;
    std::vector<AxisRecord*> m_allAxes;
    std::vector<AxisRecord*> m_xAxes;
    std::vector<AxisRecord*> m_yAxes;
    std::shared_ptr<ChartAxisTickGenMetrics> m_metrics;
    String m_label;
    bool m_dirty = true;
};

} // namespace ulvo::gui::wx
