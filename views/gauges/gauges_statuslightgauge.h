#pragma once
// The status light gauge: a lamp whose colour and label follow one channel's value. The gauge
// keeps the channel binding and the title; its renderer draws the lamp and holds the lamp's
// settings, which the modeless configuration dialog edits live.
#include "gauges_gauge.h"
#include "gauges_statuslightconfigdialog.h"

#include "ulvo_guarded.h"

#include <memory>

namespace ryn
{

class LogValueSource;
class StatusLightRenderer;

class StatusLightGauge : public Gauge, public IStatusLightConfigTarget
{
public:
    explicit StatusLightGauge(AppPanel* owner);
    ~StatusLightGauge() override;

    void setProject(AppProject* project) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                             wxContextMenuEvent* event) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void draw(wxBitmap& target, const GaugeDrawFlags& flags) override;
    // Shows the dialog beside the host window, made once; an open one is not reloaded.
    void configure() override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    void refreshConfigDialog() override;
    // Binds the first name.
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    bool acceptsChannels() const override { return true; }

    virtual LogValueSource* valueSource() { return m_source.get(); }
    // Only without a channel: the project's default one, also as the title.
    virtual void bindDefaultChannel();
    // A title that showed the old channel shows the new one.
    void setChannel(const ulvo::String& name) override;

    // The dialog's font selector: the label font.
    void setFont(const ulvo::gui::wx::FontSelection& selection) override;
    // The value layer alone, into the gauge's rectangle of `target`.
    void drawForegroundLayer(wxBitmap& target);

    Gauge& configuredGauge() override { return *this; }
    StatusLightRenderer& renderer() override { return *m_renderer; }
    const ulvo::String& channelName() const override;
    // Null until first configured and after the dialog is gone.
    StatusLightConfigDialog* configDialog() const { return m_dialog.get(); }

private:
    void onRendererChanged();
    ChannelName boundChannel() const;
    void setBoundChannel(const ChannelName& name);

    std::unique_ptr<LogValueSource> m_source;
    std::unique_ptr<StatusLightRenderer> m_renderer;
    ulvo::GuardedPtr<StatusLightConfigDialog> m_dialog;
};

} // namespace ryn
