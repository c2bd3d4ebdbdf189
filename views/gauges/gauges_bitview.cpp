/*
 * Connects one bit gauge to the layered painting of a gauge view, passing menu, configuration,
 * drops and drawing on to it.
 */
#include "gauges_bitview.h"

#include "gauges_renderer.h"
#include "gauges_viewwiring.h"

namespace ryn
{

BitView::BitView(wxWindow* parent) : GaugeView(parent), m_gauge(this)
{
    attachGauge(m_gauge);
}

// Names come in the gauge's channel order, duplicates included.
std::vector<ChannelName> BitView::shownChannels()
{
    std::vector<ChannelName> channels;
    for (const BitGaugeChannel& channel : m_gauge.channels())
        channels.push_back(channel.name);
    return channels;
}

void BitView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    serializeGaugeElement(archive, m_gauge);
}

void BitView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style, wxContextMenuEvent* event)
{
    m_gauge.addContextMenuItems(menu, style, event);
    GaugeView::addContextMenuItems(menu, style, event);
}

void BitView::configure()
{
    m_gauge.configure();
}

// The gauge is refreshed first, so the redraw that follows shows its new state.
void BitView::refreshView()
{
    m_gauge.refresh();
    redrawAll();
}

int BitView::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                          int proposed)
{
    return m_gauge.dropChannels(names, context, proposed);
}

// Sets the rectangle that paintForeground reuses, so after a size change this layer has to be
// painted first; otherwise the cells would be laid out for the old size.
void BitView::paintBackground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.setRect(wxRect(layer.size()));
    m_gauge.drawBackground(layer.bitmap(), m_gauge.rect(), GaugeDrawFlags());
}

void BitView::paintForeground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.drawBits(layer.bitmap(), m_gauge.rect());
}

} // namespace ryn
