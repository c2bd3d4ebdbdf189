#pragma once
// The dial gauge: one channel shown by a needle over a scale. The gauge keeps the channel binding
// and the title; its renderer draws and holds nearly every setting, which the gauge publishes as
// its properties. The background layer is cached and drawn again only after a change.
#include "gauges_gauge.h"
#include "gauges_logvaluesource.h"
#include "gauges_rendererowner.h"
#include "gauges_tachorenderer.h"

#include "ulvo_gui_wx_offscreenbitmap.h"

namespace ryn
{

class TachoConfigDialog;

class TachoGauge : public Gauge, public IGaugeRendererOwner
{
public:
    explicit TachoGauge(AppPanel* owner);
    ~TachoGauge() override;

    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                             wxContextMenuEvent* event) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void draw(wxBitmap& target, const GaugeDrawFlags& flags) override;
    void configure() override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    // Reloads the gauge's own dialog while it is shown.
    void refreshConfigDialog() override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    bool acceptsChannels() const override { return true; }
    // A title equal to the old channel follows the new one; the same channel again still repaints.
    virtual void setChannel(const ChannelName& name);

    ChannelName channel() const { return ChannelName(m_source.channelName()); }
    LogValueSource& valueSource() { return m_source; }
    TachoRenderer& renderer() { return m_renderer; }
    const TachoRenderer& renderer() const { return m_renderer; }
    // Null until the first configure, or after the dialog was destroyed.
    TachoConfigDialog* configDialog() const { return m_dialog.get(); }
    const ulvo::gui::wx::OffscreenBitmap& backgroundBuffer() const { return m_background; }

    AppProject* rendererProject() const override { return project(); }
    // Without a project the toolkit's font.
    wxFont rendererBaseFont() const override;
    void refreshRendererDialog() override { refreshConfigDialog(); }

private:
    // Built before the renderer, which reads through it.
    LogValueSource m_source;
    TachoRenderer m_renderer;
    ulvo::GuardedPtr<TachoConfigDialog> m_dialog;
    ulvo::gui::wx::OffscreenBitmap m_background;
};

} // namespace ryn
