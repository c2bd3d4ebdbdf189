#include "gauges_labelview.h"

#include "gauges_renderer.h"
#include "gauges_viewwiring.h"
#include "views_channelpicker.h"

#include <algorithm>

namespace ryn
{

LabelView::LabelView(wxWindow* parent) : GaugeView(parent), m_gauge(this)
{
    attachGauge(m_gauge);
}

void LabelView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
    serializeGaugeElement(archive, m_gauge);
}

void LabelView::refreshView()
{
    m_gauge.refresh();
    redrawAll();
}

void LabelView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                    wxContextMenuEvent* event)
{
    m_gauge.addContextMenuItems(menu, style, event);
    AppPanel::addContextMenuItems(menu, style, event);
}

int LabelView::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                            int proposed)
{
    // Names dragged from other programs are bounded like every gauge's.
    std::vector<ulvo::String> usable;
    for (const ulvo::String& name : names)
    {
        if (usable.size() == ChannelPicker::kMaxDroppedNames)
            break;
        if (!name.empty() && name.length() <= ChannelPicker::kMaxDroppedNameLength)
            usable.push_back(name);
    }
    return m_gauge.dropChannels(usable, context, proposed);
}

void LabelView::paintBackground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.setRect(wxRect(layer.size()));
}

void LabelView::paintForeground(ulvo::gui::wx::OffscreenBitmap& layer)
{
    m_gauge.draw(layer.bitmap(), GaugeDrawFlags());
}

} // namespace ryn
