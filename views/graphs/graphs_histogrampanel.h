#pragma once
// The drawing surface of a histogram view: it owns the histogram's settings and its worker,
// builds a request on every change and paints margins, grid, axes, titles, the worker's bars and
// a frame.
#include "graphdata_histogramthread.h"

#include "views_datarangehandler.h"

#include "ulvo_gui_wx_axisrenderer.h"
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_smartcolour.h"

#include <array>
#include <functional>
#include <memory>

class AppProject;

namespace ryn
{

class HistogramPanel : public ulvo::gui::wx::Panel
{
public:
    explicit HistogramPanel(wxWindow* parent);
    ~HistogramPanel() override;

    void setProject(AppProject* project);
    AppProject* project() const { return m_project; }
    void updatePlot();

    const XYPlotAxis& xAxis() const { return m_xAxis; }
    void setXChannel(const ulvo::String& name);
    void onChannelRenamed(const ulvo::String& oldName, const ulvo::String& newName);
    void setXUserRange(const ValueRange& range);
    void setXAutoScale(bool automatic);
    std::uint64_t binCount() const { return m_binCount; }
    void setBinCount(std::uint64_t count);
    bool useManualBins() const { return m_useManualBins; }
    void setUseManualBins(bool on);
    const std::vector<double>& manualBins() const { return m_manualBins; }
    void setManualBins(const std::vector<double>& bins);
    bool yAutoScale() const { return m_settings.yAutoScale; }
    void setYAutoScale(bool on);
    const ValueRange& yRange() const { return m_yRange; }
    void setYRange(const ValueRange& range);
    const ChannelConditionPair& conditions() const { return m_settings.conditions; }
    void setConditions(const ChannelConditionPair& conditions);
    const ulvo::gui::wx::SmartColour& barFillColour() const { return m_colours[0]; }
    const ulvo::gui::wx::SmartColour& barOutlineColour() const { return m_colours[1]; }
    void setBarFillColour(const ulvo::gui::wx::SmartColour& colour);
    void setBarOutlineColour(const ulvo::gui::wx::SmartColour& colour);
    // Fill, outline, background, text, minor grid, major grid, ticks, margins.
    ulvo::gui::wx::SmartColour& colour(int index) { return m_colours[index]; }
    DataRangeHandler& dataRangeHandler() { return m_dataRange; }
    void setDataRange(const DataRange& range);

    void serialize(ulvo::Archive& archive);
    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;

    const wxRect& plotRect() const { return m_plotRect; }
    // The axes as the last paint drew them.
    ulvo::gui::wx::AxisRenderer& xRenderer() { return m_xRenderer; }
    ulvo::gui::wx::AxisRenderer& yRenderer() { return m_yRenderer; }
    // The least size at which each axis with a range shows at least three of its numbers.
    wxSize legibleSize() const;
    HistogramThread& worker() { return *m_worker; }
    ulvo::gui::wx::Canvas& canvas() { return m_canvas; }
    // The edges the next request counts into.
    std::vector<double> binEdges() const;

    // Run after the X channel changed: the view refreshes its dialog and properties.
    std::function<void()> onChanged;

private:
    void layOut();
    // The worker stops; the bars go with the last log, else the remaining main log is counted.
    void onLogClosed();
    wxRect plotRectFor(const wxSize& client) const;
    ValueRange xRange() const;
    void paint(ulvo::gui::wx::OffscreenBitmap& image);
    void changed();

    ulvo::gui::wx::Canvas m_canvas;
    std::unique_ptr<HistogramThread> m_worker;
    HistogramSettings m_settings;
    XYPlotAxis m_xAxis;
    std::uint64_t m_binCount = 10;
    bool m_useManualBins = false;
    std::vector<double> m_manualBins;
    ValueRange m_yRange{0, 100};
    ValueRange m_lastYRange{0, 100};
    DataRangeHandler m_dataRange;
    std::array<ulvo::gui::wx::SmartColour, 8> m_colours;
    ulvo::gui::wx::AxisRenderer m_xRenderer;
    ulvo::gui::wx::AxisRenderer m_yRenderer;
    wxRect m_plotRect;
    wxBitmap m_bars;
    AppProject* m_project = nullptr;
};

} // namespace ryn
