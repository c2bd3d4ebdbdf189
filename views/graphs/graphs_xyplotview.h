#pragma once
// The dockable XY plot: a thin view around one plot panel that publishes the three channels as
// properties, saves and loads the panel's configuration and opens the configuration dialog.
#include "workspace_apppanel.h"

#include "log_channelname.h"

#include "ulvo_guarded.h"

namespace ryn
{

class XYPlotConfigDialog;
class XYPlotPanel;

class XYPlotView : public AppPanel
{
public:
    explicit XYPlotView(wxWindow* parent);
    ~XYPlotView() override;

    bool Show(bool show = true) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    void configure() override;
    void onSettingsChanged() override;

    XYPlotPanel& panel() { return *m_panel; }
    XYPlotConfigDialog* configDialog() const { return m_dialog.get(); }

    ChannelName xChannel() const;
    ChannelName yChannel() const;
    ChannelName zChannel() const;
    void setXChannel(const ChannelName& name);
    void setYChannel(const ChannelName& name);
    void setZChannel(const ChannelName& name);

private:
    void onConfigChanged();

    XYPlotPanel* m_panel = nullptr;
    ulvo::GuardedPtr<XYPlotConfigDialog> m_dialog;
};

} // namespace ryn
