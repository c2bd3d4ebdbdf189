/*
 * Fits a single status light gauge into a view by handing the view's calls on to the gauge. The
 * background pass also gives the gauge its rectangle.
 */
#include "gauges_statuslightview.h"

#include "gauges_bitmapsurface.h"
#include "gauges_logvaluesource.h"
#include "gauges_renderer.h"
#include "gauges_statuslightrenderer.h"
#include "gauges_viewwiring.h"

#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_offscreenbitmap.h"

namespace ryn
{

StatusLightView::StatusLightView(wxWindow* parent) : GaugeView(parent), m_gauge(this)
{
    attachGauge(m_gauge);
}

void StatusLightView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    serializeGaugeElement(archive, m_gauge);
}

void StatusLightView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                          wxContextMenuEvent* event)
{
    m_gauge.addContextMenuItems(menu, style, event);
    // The gauge's items end with their own separator.
    const wxMenuItemList& items = menu.GetMenuItems();
    // An empty menu gets no leading separator, and one that already ends with a separator gets no
    // second.
    if (!items.empty() && !items.back()->IsSeparator())
        menu.AppendSeparator();
    AppPanel::addContextMenuItems(menu, style, event);
}

void StatusLightView::refreshView()
{
    // The gauge is brought up to date first, so that the redraw shows its new state.
    m_gauge.refresh();
    redrawAll();
}

ValueSource* StatusLightView::valueSource()
{
    return m_gauge.valueSource();
}

std::vector<ChannelName> StatusLightView::shownChannels()
{
    // The source may be null, in which case the view reports no channels instead of one with an
    // empty name.
    const LogValueSource* source = m_gauge.valueSource();
    return source != nullptr ? std::vector<ChannelName>{ChannelName(source->channelName())}
                             : std::vector<ChannelName>{};
}

void StatusLightView::paintBackground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    // The rectangle is set before the bitmap is bound, so the gauge follows the layer's size even
    // when binding fails and nothing is drawn.
    m_gauge.setRect(wxRect(layer.size()));
    GaugeBitmapSurface binding(layer.bitmap());
    if (binding.isBound())
        m_gauge.renderer().drawBackground(binding.surface(), m_gauge.rect(), GaugeDrawFlags{});
}

void StatusLightView::paintForeground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.drawForegroundLayer(layer.bitmap());
}

} // namespace ryn
