#pragma once
// The dockable view of one bit gauge: the background on its own layer, the rows of cells on the
// foreground, every dropped channel name passed to the gauge.
#include "gauges_bitgauge.h"
#include "gauges_gaugeview.h"

namespace ryn
{

class BitView : public GaugeView
{
public:
    explicit BitView(wxWindow* parent);

    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void configure() override;
    void refreshView() override;
    // The gauge takes the whole list.
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    void bindDefaultChannel() override { m_gauge.bindDefaultChannel(); }
    ValueSource* valueSource() override { return nullptr; }
    std::vector<ChannelName> shownChannels() override;
    void setChannel(const ulvo::String& name) override { m_gauge.setSingleChannel(name); }
    void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) override;
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override;

    BitGauge& gauge() { return m_gauge; }

private:
    BitGauge m_gauge;
};

} // namespace ryn
