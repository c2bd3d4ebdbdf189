#pragma once
// A chart shown in a window, with the values under the mouse in the main frame's status line.
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_chart2d.h"
#include "ulvo_gui_wx_chartrenderer.h"
#include "ulvo_gui_wx_panel.h"

namespace ulvo::gui::wx
{

class Chart2DView : public Panel
{
public:
    explicit Chart2DView(wxWindow* parent);

    void addLayer(std::shared_ptr<ChartLayer2D> layer);
    // The chart takes the window's background and foreground colours.
    void applyWindowColours();

    Chart2D& chart() { return m_chart; }
    Canvas& canvas() { return m_canvas; }
    // The status text for a point in client coordinates; empty outside the plot.
    String cursorText(const wxPoint& point) const;

private:
    void paintChart(OffscreenBitmap& image);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);

    Canvas m_canvas;
    Chart2D m_chart;
    ChartRendererGC m_renderer;
};

} // namespace ulvo::gui::wx
