#pragma once
// The XCP/CCP bridge entries of one CAN port of a KVT setup: items of the setup file's store
// that re-send on this port what the other port measures, with the port's master identifier
// and protocol written to all of them.
#include "canpages_bridgetraits.h"
#include "canpages_grideditor.h"

#include "log_channelinfo.h"
#include "setup_page.h"
#include "vmf_kvt_xcpgroups.h"

#include <map>

namespace ulvo::gui::wx
{
class CanIdEdit;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupCanBridgePage : public SetupPageKvt, public ICanBridgeCells
{
public:
    SetupCanBridgePage(SetupEditor* editor, int port);
    ~SetupCanBridgePage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_rows.count(); }
    ulvo::SettingsProperties stateSettings() override;
    void showTreeContextMenu() override;

    void addEntry();
    void removeEntries();
    void onCtoChanged(ulvo::CanId id);
    void onProtocolChanged(std::uint16_t protocol);
    // "CAN%0 Bridge %1" with the lowest number no entry of either port has.
    ulvo::String nextEntryName() const;
    // False, nothing written, when the output's scaling has no linear form.
    bool onSourceChosen(CanBridgeItem row, const LogChannelInfo::Ptr& channel);

    bool isCcp() const override;
    ulvo::CanIdStyle bridgeCanIdStyle() const override;
    void bridgeValueApplied(bool close) override;
    ulvo::String sourceText(const CanBridgeItem& row) const override;
    wxWindow* createSourceEditor(CanBridgeItem& row, const ulvo::FieldTraitsEditorParams& params) override;

    SetupCanBridgeModel& rows() { return m_rows; }
    CanGridEditor& gridEditor() { return m_editor; }
    LogChannelList& outputList() { return m_outputs; }
    LogChannelList& sourceList() { return m_sources; }
    ulvo::gui::wx::CanIdEdit* ctoEdit() const { return m_cto; }
    ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* protocolChoice() const { return m_protocol; }
    BL5_Item root() const { return m_root; }

private:
    void buildWindow();
    void rebuildSourceLists();
    // The definition a bridge source item stands for, and back; only candidates are mapped.
    LogChannelInfo::Ptr channelOfItem(BL5_Item item) const;
    BL5_Item itemOfChannel(const LogChannelInfo::Ptr& channel) const;
    void mapCandidateItems();
    void applySlaveHeader();
    void refreshRows();

    const int m_port;
    SetupCanBridgeModel m_rows;
    CanGridEditor m_editor;
    LogChannelList m_outputs;
    LogChannelList m_sources;
    BL5_Item m_root = nullptr;
    std::map<BL5_Item, LogChannelInfo::Ptr> m_channelOfItem;
    ulvo::gui::wx::CanIdEdit* m_cto = nullptr;
    ulvo::gui::wx::DataBoundComboBox<std::uint16_t>* m_protocol = nullptr;
};

} // namespace ryn
