#pragma once
// The dockable view of one status light filling the view: the lamp is drawn whole on the
// foreground layer at every cursor move; the background layer only follows the view's size.
#include "gauges_gaugeview.h"
#include "gauges_statuslightgauge.h"

namespace ryn
{

class StatusLightView : public GaugeView
{
public:
    explicit StatusLightView(wxWindow* parent);

    void serialize(ulvo::Archive& archive) override;
    // The gauge's items, then the view's.
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void configure() override { m_gauge.configure(); }
    void refreshView() override;

    void bindDefaultChannel() override { m_gauge.bindDefaultChannel(); }
    ValueSource* valueSource() override;
    std::vector<ChannelName> shownChannels() override;
    void setChannel(const ulvo::String& name) override { m_gauge.setChannel(name); }
    void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) override;
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override;

    StatusLightGauge& gauge() { return m_gauge; }

private:
    StatusLightGauge m_gauge;
};

} // namespace ryn
