/*
 * Hosts one radar gauge in a view and hands it the view's painting, saving, menu and size events.
 * The gauge is a member built on the view and then attached, and its rectangle follows the client
 * area, which both paint layers share.
 */
#include "gauges_radarview.h"

#include "ulvo_gui_wx_dpi.h"

#include <wx/event.h>

namespace ryn
{

RadarView::RadarView(wxWindow* parent) : GaugeView(parent), m_gauge(this)
{
    const wxSize best = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 300));
    setBestSize(best.x, best.y);
    Bind(wxEVT_SIZE, &RadarView::onSize, this);
    attachGauge(m_gauge);
}

RadarView::~RadarView() = default;

std::vector<ChannelName> RadarView::shownChannels()
{
    // Three names per entry in the order X, Y, Z; a channel used twice is listed twice.
    std::vector<ChannelName> channels;
    for (const RadarGaugeChannelTuple& point : m_gauge.channels())
        channels.insert(channels.end(), {point.x, point.y, point.z});
    return channels;
}

void RadarView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    m_gauge.serialize(archive);
}

void RadarView::refreshView()
{
    m_gauge.refresh();
}

void RadarView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                    wxContextMenuEvent* event)
{
    // The gauge's items end with their separator.
    m_gauge.addContextMenuItems(menu, style, event);
    GaugeView::addContextMenuItems(menu, style, event);
}

void RadarView::configure()
{
    m_gauge.configure();
}

void RadarView::paintBackground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    // Flags of 0 make the graticule pass fill its own background.
    m_gauge.drawGraticule(layer.bitmap(), m_gauge.rect(), 0);
}

void RadarView::paintForeground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.drawPoints(layer.bitmap(), m_gauge.rect());
}

void RadarView::onSize(wxSizeEvent& event)
{
    // Skip lets other size handlers run.
    event.Skip();
    m_gauge.setRect(wxRect(GetClientAreaOrigin(), GetClientSize()));
}

} // namespace ryn
