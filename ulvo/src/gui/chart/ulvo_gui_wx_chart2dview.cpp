/*
 * Ties a chart to a window: the canvas hands paintChart an offscreen bitmap, the chart is laid out
 * and drawn on it, and mouse movement turns a pixel column back into values for the status line.
 * That readout uses the plot area and transform left by the last paint. Code here that changes the
 * chart invalidates the canvas too.
 */
#include "ulvo_gui_wx_chart2dview.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_statustext.h"
#include "ulvo_stringarg.h"

namespace ulvo::gui::wx
{

Chart2DView::Chart2DView(wxWindow* parent) : Panel(parent, wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    m_canvas.attach(this, [this](OffscreenBitmap& image) { paintChart(image); });
    Bind(wxEVT_MOTION, &Chart2DView::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &Chart2DView::onLeave, this);
}

void Chart2DView::addLayer(std::shared_ptr<ChartLayer2D> layer)
{
    m_chart.addLayer(std::move(layer));
    m_canvas.invalidate();
}

void Chart2DView::applyWindowColours()
{
    std::array<Colour, 8>& style = m_chart.style();
    // Replaces the whole style, so colours set earlier through chart().style() are lost.
    style = Chart2D::defaultStyle();
    style[Chart2D::ChartBackground] = fromWxColour(GetBackgroundColour());
    style[Chart2D::Text] = fromWxColour(GetForegroundColour());
    m_chart.invalidate();
    m_canvas.invalidate();
}

void Chart2DView::paintChart(OffscreenBitmap& image)
{
    const wxSize size = image.size();
    if (size.x <= 0 || size.y <= 0)
        return;
    m_renderer.begin(image.bitmap());
    m_chart.layout(wxRect(0, 0, size.x, size.y), m_renderer);
    m_chart.draw(m_renderer);
    m_renderer.end();
}

String Chart2DView::cursorText(const wxPoint& point) const
{
    wxRect plot = m_chart.plotRect();
    // Contains leaves out the column at x + width; a plot at x 10, width 100 ends at 109, and the
    // widening admits 110.
    plot.width += 1;
    if (!plot.Contains(point) || m_chart.layers().empty())
        return String();
    const auto* line = dynamic_cast<const ChartLayer2DLine*>(m_chart.layers().front().get());
    if (!line)
        return String();
    const auto [x, y] = line->valueAt(point.x);
    return translate("X = %0, Y = %1").arg(x, 'g', 10).arg(y, 'g', 10);
}

void Chart2DView::onMotion(wxMouseEvent& event)
{
    event.Skip();
    showStatusText(cursorText(event.GetPosition()));
}

void Chart2DView::onLeave(wxMouseEvent& event)
{
    event.Skip();
    showStatusText(String());
}

} // namespace ulvo::gui::wx
