/*
 * Hosts one gauge in a window: size events give the gauge its rectangle, and painting, serialising
 * and the context menu are passed on to it, with the base class adding its share where it has one.
 */
#include "gauges_numberview.h"

#include "gauges_renderer.h"

#include "ulvo_archive.h"

namespace ryn
{

NumberView::NumberView(wxWindow* parent) : GaugeView(parent, true), m_gauge(this)
{
    setBestSize(300, 110);
    Bind(wxEVT_SIZE, &NumberView::onSize, this);
    attachGauge(m_gauge);
}

void NumberView::onSize(wxSizeEvent& event)
{
    // Skip leaves the event to the other size handlers, which would otherwise not see it.
    event.Skip();
    m_gauge.setRect(wxRect(GetClientAreaOrigin(), GetClientSize()));
}

void NumberView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    // The gauge's keys sit beside the view's "properties".
    m_gauge.serialize(archive);
}

void NumberView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                     wxContextMenuEvent* event)
{
    // The gauge's items end with their own separator.
    m_gauge.addContextMenuItems(menu, style, event);
    GaugeView::addContextMenuItems(menu, style, event);
}

void NumberView::paintForeground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.draw(layer.bitmap(), GaugeDrawFlags{});
}

} // namespace ryn
