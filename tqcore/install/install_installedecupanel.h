#pragma once
// The installed ECU definitions by name and, for the selected name, by version; installs and
// uninstalls them. The body of the "Select ECU" picker.
#include "ulvo_elementmodel.h"
#include "ulvo_fieldtraits.h"
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_signal.h"
#include "ulvocom_installedecu.h"

#include <memory>
#include <utility>

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class MenuPopup;
class ModelGridAuto;
} // namespace ulvo::gui::wx

namespace tqcore
{

class EcuNameTraits : public ulvo::ModelTraits<ulvo::String>
{
public:
    EcuNameTraits();
};

class EcuVersionTraits : public ulvo::ModelTraits<ulvocom::InstalledEcu>
{
public:
    EcuVersionTraits();
};

class InstalledEcuPanel : public ulvo::gui::wx::Panel
{
public:
    using Key = std::pair<ulvo::String, ulvo::String>;
    using NameMap = ulvocom::InstallationSet::Names;

    explicit InstalledEcuPanel(wxWindow* parent);

    void refresh();
    // Owned by the versions list until it changes; null without a current version.
    const ulvocom::InstalledEcu* selectedEcu() const;
    Key selectionKey() const;
    bool selectKey(const Key& key);
    bool selectIdentity(const ulvocom::EcuIdentity& identity);
    // Installs the current version when it is not installed yet.
    void installSelected();
    bool hasSelection() const;
    void setShowInstalledOnly(bool installedOnly);

    ulvo::gui::wx::ModelGridAuto* namesGrid() const { return m_namesGrid; }
    ulvo::gui::wx::ModelGridAuto* versionsGrid() const { return m_versionsGrid; }
    const ulvo::DequeModel<ulvo::String, EcuNameTraits>& names() const { return m_names; }
    const ulvo::DequeModel<ulvocom::InstalledEcu, EcuVersionTraits>& versions() const { return m_versions; }
    // The versions as the grid shows them.
    ulvo::ModelProxySort& sortedVersions() { return m_versionsSorted; }
    // "Open containing folder" and, with an editor for definition files, "Edit"; null without a
    // current version.
    std::unique_ptr<ulvo::gui::wx::MenuPopup> versionsMenu() const;

    // Every definition file lying in the store folder; false when aborted or the parent died.
    static bool getAllOrtFiles(wxWindow* parent, NameMap& result);

    ulvo::Signal<ulvocom::EcuIdentity> ecuActivated;

private:
    void build();
    NameMap nameMap();
    void showVersions(const ulvo::String& name);
    void onNameSelected();
    void onInstall();
    void onUninstall();
    void onVersionActivated(const ulvo::ModelIndex& index);
    void onVersionsContextMenu();
    // Source row of the versions grid's current row; -1 without one.
    int currentVersionRow() const;

    ulvo::gui::wx::CheckBox* m_installedOnly = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_namesGrid = nullptr;
    ulvo::gui::wx::ModelGridAuto* m_versionsGrid = nullptr;
    ulvo::gui::wx::Button* m_install = nullptr;
    ulvo::gui::wx::Button* m_uninstall = nullptr;
    ulvo::DequeModel<ulvo::String, EcuNameTraits> m_names;
    ulvo::DequeModel<ulvocom::InstalledEcu, EcuVersionTraits> m_versions;
    ulvo::ModelProxySort m_versionsSorted;
    NameMap m_scanCache;
    bool m_refreshing = false;
};

class InstalledEcuPickerDlg : public ulvo::gui::wx::Dialog
{
public:
    explicit InstalledEcuPickerDlg(wxWindow* parent);
    ~InstalledEcuPickerDlg() override;
    InstalledEcuPanel* panel() const { return m_panel; }
    wxWindow* okButton() const { return m_ok; }

private:
    InstalledEcuPanel* m_panel;
    wxWindow* m_ok;
};

} // namespace tqcore
