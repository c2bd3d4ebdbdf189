#pragma once
// The drawing surface of an XY plot view: it owns the plot's settings, axes, colours, gradients,
// background picture and worker, lays out the plot area with its legend, paints axes, grids,
// titles, the slope and the worker's picture, draws the log cursor as a crosshair, moves the
// cursor where the user clicks, saves and loads its configuration and offers the setters the
// configuration dialog edits it through.
#include "graphdata_xyplotthread.h"

#include "views_datarangehandler.h"

#include "ulvo_gui_wx_axisrenderer.h"
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_smartcolour.h"
#include "ulvo_smartgradient.h"

#include <array>
#include <memory>

class AppProject;

namespace ryn
{

class XYPlotPanel : public ulvo::gui::wx::Panel
{
public:
    enum Axis
    {
        kX = 0,
        kY = 1,
        kZ = 2,
    };
    static constexpr int kLongestPictureSide = 16384;
    static constexpr long long kMostPicturePixels = 64LL * 1024 * 1024;

    explicit XYPlotPanel(wxWindow* parent);
    ~XYPlotPanel() override;

    bool Show(bool show = true) override;

    void setProject(AppProject* project);
    AppProject* project() const { return m_project; }

    const XYPlotAxis& axis(int which) const { return m_axes[which]; }
    // The range the axis is drawn on: the one in force, else the one the worker took from the
    // samples.
    ValueRange axisRange(int which) const;
    const ulvo::String& axisChannel(int which) const { return m_axes[which].channel; }
    void setAxisChannel(int which, const ulvo::String& name);
    void setAxisUserRange(int which, const ValueRange& range);
    void setAxisAutoScale(int which, bool automatic);
    void renameChannel(const ulvo::String& oldName, const ulvo::String& newName);
    void refreshAutoRanges();

    int colourMode() const;
    void setColourMode(int mode);
    const ulvo::gui::wx::SmartColour& solidColour() const { return m_solidColour; }
    void setSolidColour(const ulvo::gui::wx::SmartColour& colour);
    const ulvo::gui::wx::SmartGradient& pointsGradient() const { return m_pointsGradient; }
    const ulvo::gui::wx::SmartGradient& fillGradient() const { return m_fillGradient; }
    void setPointsGradient(const ulvo::gui::wx::SmartGradient& gradient);
    void setFillGradient(const ulvo::gui::wx::SmartGradient& gradient);
    double densityRadius() const { return m_settings.density_plot_radius; }
    void setDensityRadius(double radius);
    bool regressionLine() const { return m_settings.plot_regression_line; }
    void setRegressionLine(bool on);
    const ulvo::gui::wx::SmartColour& regressionColour() const { return m_regressionColour; }
    void setRegressionColour(const ulvo::gui::wx::SmartColour& colour);
    const ChannelConditionPair& conditions() const { return m_settings.conditions; }
    void setConditions(const ChannelConditionPair& conditions);
    PlotShapeType shapeType() const { return m_settings.shapeType; }
    void setShapeType(PlotShapeType type);
    double shapeSize() const { return m_settings.shapeSize; }
    void setShapeSize(double size);
    bool shapeFilled() const { return m_settings.shapeFilled; }
    void setShapeFilled(bool filled);
    bool showCursor() const { return m_showCursor; }
    void setShowCursor(bool show);
    bool cursorXor() const { return m_cursorXor; }
    void setCursorXor(bool on);
    const ulvo::gui::wx::SmartColour& cursorColour() const { return m_cursorColour; }
    void setCursorColour(const ulvo::gui::wx::SmartColour& colour);
    bool plotLayers() const { return m_plotLayers; }
    void setPlotLayers(bool on);
    DataRangeHandler& dataRangeHandler() { return m_dataRange; }
    void setDataRange(const DataRange& range);
    bool drawOverGrid() const { return m_drawOverGrid; }
    void setDrawOverGrid(bool on);
    const wxBitmap& backgroundImage() const { return m_backgroundImage; }
    const ulvo::String& backgroundPath() const { return m_backgroundPath; }
    void setBackgroundImage(const wxBitmap& image, const ulvo::String& path);
    // x, y: the picture's top-left corner in data units; w, h: signed extents.
    std::array<double, 4> backgroundCorners() const { return m_corners; }
    void setBackgroundCorners(double x, double y, double w, double h);

    void serialize(ulvo::Archive& archive);

    // Coalesced: one computation follows however many triggers before it runs.
    void requestThreadDataLater();
    void requestThreadData();
    void markColourTableStale() { m_colourTableStale = true; }
    // The area the worker paints, in panel pixels.
    const wxRect& plotRect() const { return m_plotRect; }
    int legendHeight() const { return m_legendHeight; }
    XYPlotThread& worker() { return *m_worker; }
    ulvo::gui::wx::Canvas& canvas() { return m_canvas; }
    // "Slope: %0" with the published slope.
    ulvo::String slopeText();

    ulvo::Signal<> configChanged;

private:
    bool layOut();
    void paintPlot(ulvo::gui::wx::OffscreenBitmap& image);
    void paintCursor(ulvo::gui::wx::OffscreenBitmap& image);
    void drawBackgroundPicture(wxBitmap& target);
    void drawLegend(wxDC& dc);
    void onWorkerReady();
    // The worker stops; the picture goes with the last log, else the main log is plotted again.
    void onLogClosed();
    void onMouse(wxMouseEvent& event);
    void changed(bool request);
    void repaintOnly();
    void fillColourTable();
    ulvo::String displayTitle(const ulvo::String& channel);
    wxColour textColour() const;

    ulvo::gui::wx::Canvas m_canvas;
    std::array<XYPlotAxis, 3> m_axes;
    wxRect m_clientRect;
    wxRect m_plotRect;
    int m_legendHeight = 32;
    ulvo::gui::wx::SmartGradient m_fillGradient;
    ulvo::gui::wx::SmartGradient m_pointsGradient;
    std::unique_ptr<XYPlotThread> m_worker;
    XYPlotSettings m_settings;
    DataRangeHandler m_dataRange;
    ulvo::gui::wx::SmartColour m_solidColour;
    ulvo::gui::wx::SmartColour m_marginBackground;
    ulvo::gui::wx::SmartColour m_plotBackground;
    ulvo::gui::wx::SmartColour m_minorGrid;
    ulvo::gui::wx::SmartColour m_majorGrid;
    ulvo::gui::wx::SmartColour m_axisColour;
    ulvo::gui::wx::SmartColour m_cursorColour;
    ulvo::gui::wx::SmartColour m_regressionColour;
    ulvo::gui::wx::SmartColour m_marginText;
    ulvo::gui::wx::SmartColour m_graphText;
    ulvo::gui::wx::AxisRenderer m_xRenderer;
    ulvo::gui::wx::AxisRenderer m_yRenderer;
    ulvo::gui::wx::AxisRenderer m_legendRenderer;
    bool m_colourTableStale = true;
    bool m_showCursor = true;
    bool m_cursorXor = false;
    bool m_plotLayers = false;
    bool m_requestQueued = false;
    bool m_drawOverGrid = false;
    wxBitmap m_backgroundImage;
    ulvo::String m_backgroundPath;
    std::array<double, 4> m_corners{0, 0, 1, 1};
    wxBitmap m_workerBitmap;
    std::array<ValueRange, 3> m_workerRanges;
    AppProject* m_project = nullptr;
};

// A stored or picked picture's header declares a size the plot draws: at most
// kLongestPictureSide a side and kMostPicturePixels in all.
wxImage checkedPlotPicture(const std::vector<std::uint8_t>& bytes);

} // namespace ryn
