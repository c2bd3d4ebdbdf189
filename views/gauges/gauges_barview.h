#pragma once
// The dockable view of one bar gauge: the scale on the cached background layer, drawn again only
// when the gauge reports a property change, and the bars and value texts on the foreground.
#include "gauges_bargauge.h"
#include "gauges_gaugeview.h"

namespace ryn
{

class BarView : public GaugeView
{
public:
    explicit BarView(wxWindow* parent);

    void serialize(ulvo::Archive& archive) override;
    void refreshView() override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void configure() override;

    void bindDefaultChannel() override;
    // The gauge re-reads its values; only the foreground is drawn again.
    void refresh() override;
    ValueSource* valueSource() override { return &m_gauge.source(); }
    std::vector<ChannelName> shownChannels() override
    {
        return {ChannelName(m_gauge.source().channelName())};
    }
    void setChannel(const ulvo::String& name) override;
    void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) override;
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override;

    BarGauge& gauge() { return m_gauge; }

private:
    BarGauge m_gauge;
};

} // namespace ryn
