#pragma once
// The dockable view of one number gauge filling its client area. The read-out changes with every
// cursor move, so the view has no background layer: each paint draws the whole gauge.
#include "gauges_gaugeview.h"
#include "gauges_numbergauge.h"

class wxSizeEvent;

namespace ryn
{

class NumberView : public GaugeView
{
public:
    explicit NumberView(wxWindow* parent);

    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void configure() override { m_gauge.configure(); }
    void refreshView() override { m_gauge.refresh(); }

    void bindDefaultChannel() override { m_gauge.bindDefaultChannel(); }
    ValueSource* valueSource() override { return &m_gauge.valueSource(); }
    std::vector<ChannelName> shownChannels() override
    {
        return {ChannelName(m_gauge.valueSource().channelName())};
    }
    void setChannel(const ulvo::String& name) override { m_gauge.setChannel(name); }
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override;

    NumberGauge& gauge() { return m_gauge; }

private:
    void onSize(wxSizeEvent& event);

    NumberGauge m_gauge;
};

} // namespace ryn
