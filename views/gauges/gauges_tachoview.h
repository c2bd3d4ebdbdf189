#pragma once
// The dockable tacho: one tacho gauge filling the view, its dial cached as the background layer
// and its needle drawn over a copy of it. The view keeps the renderer's own state under "ren" and
// runs one configuration dialog, reloaded when asked for again.
#include "gauges_gaugeview.h"
#include "gauges_tachogauge.h"

#include "ulvo_guarded.h"

namespace ryn
{

class TachoConfigDialog;

class TachoView : public GaugeView
{
public:
    explicit TachoView(wxWindow* parent);
    ~TachoView() override;

    void serialize(ulvo::Archive& archive) override;
    void refreshView() override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void configure() override;
    // Where the scale's numbers keep apart.
    wxSize legibleSize() const override;

    void bindDefaultChannel() override;
    ValueSource* valueSource() override { return &m_gauge.valueSource(); }
    std::vector<ChannelName> shownChannels() override
    {
        return {ChannelName(m_gauge.valueSource().channelName())};
    }
    void setChannel(const ulvo::String& name) override;
    void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) override;
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override;

    TachoGauge& gauge() { return m_gauge; }
    // Null until the first configure.
    TachoConfigDialog* configDialog() const { return m_dialog.get(); }

private:
    void onRendererChanged();

    TachoGauge m_gauge;
    ulvo::GuardedPtr<TachoConfigDialog> m_dialog;
};

} // namespace ryn
