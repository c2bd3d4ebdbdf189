/*
 * Puts one gauge into a dockable panel and hands loading, configuring, channel choice and painting
 * on to it. A new value comes in through refresh, which has the gauge re-read its values before
 * the panel repaints, while a new channel or a full refresh ends in redrawAll. Between the two
 * lies the gauge's repaint callback, which marks the background stale only when the gauge asks for
 * a re-render.
 */
#include "gauges_barview.h"

#include "gauges_renderer.h"
#include "gauges_viewwiring.h"

#include "ulvo_gui_wx_offscreenbitmap.h"

namespace ryn
{

BarView::BarView(wxWindow* parent) : GaugeView(parent), m_gauge(this)
{
    m_gauge.setTitle(getTitle());
    SetInitialSize(wxSize(100, 300));
    SetMinSize(wxSize(60, 80));
    attachGauge(m_gauge);
    // Value changes draw the foreground alone.
    m_gauge.setRepaintCallback(
        [this]
        {
            // The mark must come before the refresh below, so that the repaint already knows the
            // scale is out of date.
            if (m_gauge.needsRerender())
                markBackgroundStale();
            GaugeView::refresh();
        });
}

void BarView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    m_gauge.serialize(archive);
}

void BarView::refreshView()
{
    Refresh();
    m_gauge.refresh();
    redrawAll();
}

void BarView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style, wxContextMenuEvent* event)
{
    appendConfigureItem(menu, L"Configure Bar View...", *this);
    GaugeView::addContextMenuItems(menu, style, event);
}

void BarView::configure()
{
    m_gauge.configure();
}

void BarView::bindDefaultChannel()
{
    m_gauge.bindDefaultChannel();
    redrawAll();
}

void BarView::refresh()
{
    m_gauge.refreshValues();
    GaugeView::refresh();
}

void BarView::setChannel(const ulvo::String& name)
{
    m_gauge.setChannel(name);
    redrawAll();
}

void BarView::paintBackground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.drawScale(layer.bitmap(), wxRect(layer.size()), GaugeDrawFlags{});
}

void BarView::paintForeground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.drawValue(layer.bitmap());
}

} // namespace ryn
