#pragma once
// The dockable view of one radar gauge: the graticule on the cached background layer, the points
// on the foreground, the gauge filling the client area. The radar takes no single channel.
#include "gauges_gaugeview.h"
#include "gauges_radargauge.h"

class wxSizeEvent;

namespace ryn
{

class RadarView : public GaugeView
{
public:
    explicit RadarView(wxWindow* parent);
    ~RadarView() override;

    void serialize(ulvo::Archive& archive) override;
    void refreshView() override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void configure() override;
    ValueSource* valueSource() override { return nullptr; }
    // Each point's three channels.
    std::vector<ChannelName> shownChannels() override;
    void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) override;
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override;

    RadarGauge& gauge() { return m_gauge; }

private:
    void onSize(wxSizeEvent& event);

    RadarGauge m_gauge;
};

} // namespace ryn
