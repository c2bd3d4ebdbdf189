/*
 * Declares a page that binds two editable grids to the setup through proxies: one over the groups
 * of a port, the other over the channels of the current group. The protocol type and port are
 * fixed at construction, while the model behind them is looked up anew on each updateFromSetup.
 */
#pragma once
// The XCP or CCP measurement groups of one CAN port of a KVT setup and the channels of the
// selected group, with the port's master identifier and listen-only flag.
#include "canpages_grideditor.h"
#include "canpages_xcptraits.h"

#include "setup_gridproxy.h"
#include "setup_page.h"

namespace ulvo::gui::wx
{
class CanIdEdit;
class CheckBox;
class Label;
class Splitter;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupXcpGroupsPage : public SetupPageKvt
{
public:
    using GroupProxy = SetupGridProxy<LoggerSetupXcpGroupModel, SetupXcpGroupTraits>;
    using ChannelProxy = SetupGridProxy<LogChannelList, SetupXcpChannelTraits>;

    SetupXcpGroupsPage(SetupEditor* editor, XcpType type, int port);
    ~SetupXcpGroupsPage() override;

    void updateFromSetup() override;
    int itemCount() override;
    ulvo::SettingsProperties stateSettings() override;
    void showTreeContextMenu() override;

    void addGroup();
    void removeGroups();
    void addChannel();
    void removeChannels();
    void onGroupSelected();
    void onMasterIdChanged(ulvo::CanId id);
    void onListenOnlyToggled(bool on);
    // "DTO (Slave Rx ID): %0".
    ulvo::String dtoLabelText() const;

    bool isCcp() const { return m_type == XcpType::CCP; }
    GroupProxy& groups() { return m_groups; }
    ChannelProxy& channels() { return m_channels; }
    CanGridEditor& groupEditor() { return m_groupEditor; }
    CanGridEditor& channelEditor() { return m_channelEditor; }
    ulvo::gui::wx::CanIdEdit* masterIdEdit() const { return m_masterId; }
    ulvo::gui::wx::CheckBox* listenOnlyBox() const { return m_listenOnly; }
    ulvo::gui::wx::Label* dtoLabel() const { return m_dtoLabel; }
    LoggerSetupXcpGroup* currentGroup() const { return m_current.get(); }

private:
    void buildWindow();
    void connectHandlers();
    // Null before the first updateFromSetup and when the port has no tables, so callers check it
    // each time.
    LoggerSetupXcpGroupModel* boundModel() const { return m_model.get(); }
    void enableChannels();
    void onUpdateUi(wxUpdateUIEvent& event);
    void onModelChanged();

    const XcpType m_type;
    const int m_port;
    // The editors are declared before the proxies they show and are therefore destroyed after
    // them; the destructor has to detach them first.
    CanGridEditor m_groupEditor;
    CanGridEditor m_channelEditor;
    GroupProxy m_groups;
    ChannelProxy m_channels;
    ulvo::GuardedPtr<LoggerSetupXcpGroupModel> m_model;
    // The group whose channels are shown, or null. Holding a counted pointer lets updateFromSetup
    // recognise the group after a refresh.
    XcpGroupPtr m_current;
    ulvo::gui::wx::CanIdEdit* m_masterId = nullptr;
    ulvo::gui::wx::CheckBox* m_listenOnly = nullptr;
    ulvo::gui::wx::Label* m_dtoLabel = nullptr;
    ulvo::gui::wx::Splitter* m_splitter = nullptr;
    // Set while the page changes its own models, which keeps onModelChanged from marking the setup
    // modified.
    bool m_busy = false;
};

} // namespace ryn
