#pragma once
// The dockable histogram: one histogram panel with the view's properties, archiving, channel drops
// and renames, and the configuration dialog from its caption button and context menu.
#include "workspace_apppanel.h"

#include "log_channelname.h"

#include "ulvo_guarded.h"

namespace ryn
{

class HistogramConfigDialog;
class HistogramPanel;

class HistogramView : public AppPanel
{
public:
    explicit HistogramView(wxWindow* parent);
    ~HistogramView() override;

    void defineProperties(ulvo::PropertyModel& model) override;
    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void fillDockInfo(DockedWindow* dockedWindow, DockedWindowInfo* info) override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    void configure() override;
    // Where each axis with a range shows at least three of its numbers.
    wxSize legibleSize() const override;
    void onSettingsChanged() override;
    // Every page of an open dialog and its title again.
    void refreshConfigDialog();

    HistogramPanel& panel() { return *m_panel; }
    HistogramConfigDialog* configDialog() const { return m_dialog.get(); }
    ChannelName xChannel() const;
    void setXChannel(const ChannelName& name);

private:
    HistogramPanel* m_panel = nullptr;
    ulvo::GuardedPtr<HistogramConfigDialog> m_dialog;
};

} // namespace ryn
