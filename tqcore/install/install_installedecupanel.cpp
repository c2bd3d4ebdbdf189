#include "install_installedecupanel.h"

#include "install_guardedactions.h"
#include "install_installecusearch.h"
#include "install_installedecutext.h"
#include "install_ortlookup.h"
#include "install_windowprompts.h"
#include "settings_usersettings.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_shell.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_progressdialog.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_taskdialog.h"
#include "ulvo_gui_wx_windowdisabler.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringarg.h"
#include "ulvocom_definitionfiles.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ecuinstallhandler.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace tqcore
{

namespace
{

namespace gw = ulvo::gui::wx;

const wxColour kGrey(127, 127, 127);
const wchar_t* const kPickerGeometryKey = L"InstalledEcuPickerDlg/geometry";

UserSettings& pickerSettings()
{
    if (!wxTheApp)
        throw ulvo::InternalException(L"App pointer invalid");
    return UserSettings::instance();
}

ulvo::String versionKeyOf(const ulvocom::EcuIdentity& identity)
{
    return ulvo::fromUtf8(identity.versionId().c_str());
}

bool existingFile(const ulvo::String& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(ulvo::fs::native(path), error);
}

std::vector<ulvocom::InstalledEcu> scanStore(const std::atomic<bool>& cancelled,
                                             const ulvo::Signal<double>& progress)
{
    std::vector<ulvo::String> files;
    const std::atomic<bool> keepGoing{true};
    ulvo::fs::scanFolder(ulvocom::EcuInstall::storeFolder(), L"*.zoraza;*.ort", files, false, &keepGoing);
    std::vector<ulvocom::InstalledEcu> rows;
    for (std::size_t i = 0; i < files.size() && !cancelled; ++i)
    {
        try
        {
            ulvocom::InstalledEcu row;
            row.identity = ulvocom::EcuInstall::readIdentity(files[i]);
            row.filename = row.original_path = files[i];
            if (!row.identity.empty())
                rows.push_back(std::move(row));
        }
        catch (const ulvo::ArchiveException&)
        {
        }
        ulvo::emitLater(progress, static_cast<double>(i + 1) / static_cast<double>(files.size()));
    }
    return rows;
}

} // namespace

EcuNameTraits::EcuNameTraits()
{
    Column& column = addColumn(ulvo::translate(L"ECU"));
    column.textFunction = [](const ulvo::String& name) { return name; };
}

EcuVersionTraits::EcuVersionTraits()
{
    const auto info = [](const ulvocom::InstalledEcu& row) { return InstalledEcuInfoText(row); };
    Column& version = addColumn(ulvo::translate(L"Version"));
    version.textFunction = [](const ulvocom::InstalledEcu& row) { return row.identity.toString(); };
    version.toolTipFunction = info;
    Column& file = addColumn(ulvo::translate(L"File"));
    file.textFunction = [](const ulvocom::InstalledEcu& row) { return InstalledEcuFileText(row); };
    file.toolTipFunction = info;
    file.bindValue(ulvo::RoleTextColour, [](const ulvocom::InstalledEcu&) { return ulvo::Variant(kGrey); });
    Column& date = addColumn(ulvo::translate(L"Modified Date"));
    date.textFunction = [](const ulvocom::InstalledEcu& row) { return InstalledEcuDateText(row); };
    date.toolTipFunction = info;
    date.bindValue(ulvo::RoleTextColour, [](const ulvocom::InstalledEcu&) { return ulvo::Variant(kGrey); });
    date.bindValue(ulvo::RoleSortValue, [](const ulvocom::InstalledEcu& row)
                   { return ulvo::Variant(static_cast<std::int64_t>(row.file_time)); });
}

InstalledEcuPanel::InstalledEcuPanel(wxWindow* parent) : gw::Panel(parent, wxTAB_TRAVERSAL)
{
    build();
    refresh();
    ulvocom::EcuInstall::handler().installationsChanged().connect(this, [this](ulvocom::EcuInstallHandler*)
                                                                  { refresh(); });
    ulvo::AssignHelpId(ulvo::helpIdData("InstalledEcuPanel/namesGrid"), m_namesGrid);
    ulvo::AssignHelpId(ulvo::helpIdData("InstalledEcuPanel/versionsGrid"), m_versionsGrid);
    m_versionsGrid->contextMenuRequested.connect(this, [this](ulvo::ModelIndex) { onVersionsContextMenu(); });
    m_versionsGrid->doubleClicked.connect(this,
                                          [this](ulvo::ModelIndex index) { onVersionActivated(index); });
    m_installedOnly->clicked.connect(this, [this](bool on) { setShowInstalledOnly(on); });
    m_namesGrid->selectionChanged.connect(this, [this](ulvo::ModelSelection&) { onNameSelected(); });
    m_install->clicked.connect(this, [this] { onInstall(); });
    m_uninstall->clicked.connect(this, [this] { onUninstall(); });
}

void InstalledEcuPanel::build()
{
    auto* splitter = new gw::Splitter(this);
    m_namesGrid = new gw::ModelGridAuto(splitter);
    m_versionsGrid = new gw::ModelGridAuto(splitter);
    splitter->split(m_namesGrid, m_versionsGrid, true);
    splitter->setPaneSizes(FromDIP(160), -1);
    m_installedOnly = new gw::CheckBox(this, ulvo::translate(L"Show installed only"));
    m_installedOnly->SetValue(true);
    m_install = new gw::Button(this, ulvo::translate(L"Install..."));
    m_uninstall = new gw::Button(this, ulvo::translate(L"Uninstall"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_installedOnly, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer(1);
    row->Add(m_install);
    row->AddSpacer(5);
    row->Add(m_uninstall);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(splitter, 1, wxEXPAND);
    column->AddSpacer(5);
    column->Add(row, 0, wxEXPAND);
    SetSizer(column);
    m_versionsSorted.setSourceModel(&m_versions);
    m_versionsSorted.setSort(0, ulvo::ModelSortMode::Ascending);
    m_namesGrid->setModel(&m_names);
    m_versionsGrid->setModel(&m_versionsSorted);
    gw::AttachHeaderView(*m_namesGrid);
    gw::AttachHeaderView(*m_versionsGrid)->bindSortProxy(m_versionsSorted);
    for (gw::ModelGridAuto* grid : {m_namesGrid, m_versionsGrid})
        grid->setSelectionUnit(1);
    m_versionsGrid->setGridLineWidth(1);
}

InstalledEcuPanel::NameMap InstalledEcuPanel::nameMap()
{
    if (!m_installedOnly->GetValue())
        return m_scanCache;
    ulvocom::EcuInstall::handler().reload();
    return ulvocom::EcuInstall::handler().installations().byName();
}

void InstalledEcuPanel::setShowInstalledOnly(bool installedOnly)
{
    m_installedOnly->SetValue(installedOnly);
    m_scanCache.clear();
    refresh();
}

void InstalledEcuPanel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    wxBusyCursor busy;
    const Key kept = selectionKey();
    m_names.clear();
    m_versions.clear();
    if (!m_installedOnly->GetValue() && m_scanCache.empty())
    {
        NameMap scanned;
        if (getAllOrtFiles(this, scanned))
            m_scanCache = std::move(scanned);
        else
            m_installedOnly->SetValue(true);
    }
    std::vector<ulvo::String> names;
    for (const auto& [name, versions] : nameMap())
        names.push_back(name);
    std::sort(names.begin(), names.end(),
              [](const ulvo::String& a, const ulvo::String& b) { return a.CmpNoCase(b) < 0; });
    m_names.assign(names);
    selectKey(kept);
    m_refreshing = false;
}

void InstalledEcuPanel::showVersions(const ulvo::String& name)
{
    std::vector<ulvocom::InstalledEcu> rows;
    const NameMap map = nameMap();
    if (const auto found = map.find(name); found != map.end())
        for (const auto& [version, installation] : found->second)
            rows.push_back(installation);
    std::sort(rows.begin(), rows.end(), &InstalledEcuVersionLess);
    m_versions.assign(rows);
}

void InstalledEcuPanel::onNameSelected()
{
    const ulvo::ModelSelection& selection = m_namesGrid->selection();
    if (selection.isEmpty())
        return;
    const int row = selection.first().row();
    if (row < 0 || row >= m_names.count())
        m_versions.clear();
    else
        showVersions(m_names.element(row));
}

int InstalledEcuPanel::currentVersionRow() const
{
    const ulvo::ModelIndex shown = m_versionsGrid->selection().current();
    if (!shown.isValid())
        return -1;
    const int row = m_versionsSorted.mapToSource(shown).row();
    return row >= 0 && row < m_versions.count() ? row : -1;
}

const ulvocom::InstalledEcu* InstalledEcuPanel::selectedEcu() const
{
    const int row = currentVersionRow();
    return row < 0 ? nullptr : &m_versions.element(row);
}

InstalledEcuPanel::Key InstalledEcuPanel::selectionKey() const
{
    if (const ulvocom::InstalledEcu* row = selectedEcu())
        return {row->identity.name(), versionKeyOf(row->identity)};
    const int name = m_namesGrid->selection().current().row();
    if (name >= 0 && name < m_names.count())
        return {m_names.element(name), {}};
    return {};
}

bool InstalledEcuPanel::selectKey(const Key& key)
{
    const auto& names = m_names.elements();
    const auto name = std::find(names.begin(), names.end(), key.first);
    if (key.first.empty() || name == names.end())
        return false;
    const ulvo::ModelIndex nameIndex = m_names.index(static_cast<int>(name - names.begin()), 0);
    ulvo::ModelSelection nameSelection(nameIndex);
    nameSelection.add(nameIndex);
    m_namesGrid->setSelection(nameSelection);
    m_namesGrid->scrollToIndex(nameIndex);
    showVersions(key.first);
    for (int row = 0; row < m_versions.count(); ++row)
    {
        const ulvocom::EcuIdentity& identity = m_versions.element(row).identity;
        if (identity.name() == key.first && versionKeyOf(identity) == key.second)
        {
            const ulvo::ModelIndex index = m_versionsSorted.mapFromSource(m_versions.index(row, 0));
            ulvo::ModelSelection selection(index);
            selection.add(index);
            m_versionsGrid->setSelection(selection);
            m_versionsGrid->scrollToIndex(index);
            return true;
        }
    }
    return false;
}

bool InstalledEcuPanel::selectIdentity(const ulvocom::EcuIdentity& identity)
{
    ulvocom::InstalledEcu found;
    ulvocom::EcuInstall::findByIdentity(identity, &found);
    return selectKey({found.identity.name(), versionKeyOf(found.identity)});
}

bool InstalledEcuPanel::hasSelection() const
{
    return !m_namesGrid->selection().isEmpty() && selectedEcu() != nullptr;
}

void InstalledEcuPanel::installSelected()
{
    const ulvocom::InstalledEcu* row = selectedEcu();
    if (!row || (ulvocom::EcuInstall::storeHasInstalledPath(row->identity) &&
                 ulvocom::EcuInstall::findByIdentity(row->identity)))
        return;
    const ulvo::String source = existingFile(row->filename) ? row->filename : row->original_path;
    try
    {
        ulvocom::EcuInstall::installFile(source);
    }
    catch (const ulvo::Exception& failure)
    {
        gw::msgbox::AppMessageBox(ulvo::translate(L"ECU Definition Installation Error\n\n") +
                                      failure.message(),
                                  wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, this);
    }
}

void InstalledEcuPanel::onInstall()
{
    WindowInstallPrompts prompts(this);
    InstallContext context;
    context.parent = this;
    context.prompts = &prompts;
    InstallAndLoadOrt(context);
}

void InstalledEcuPanel::onUninstall()
{
    const ulvocom::InstalledEcu* selected = selectedEcu();
    if (!selected)
        return;
    const ulvocom::InstalledEcu row = *selected;
    const ulvo::String path = ulvocom::EcuInstall::installedPathFor(row.identity);
    const ulvo::String text = row.identity.toString();
    int answer = wxID_OK;
    if (existingFile(path))
    {
        std::error_code error;
        const auto permissions = std::filesystem::status(ulvo::fs::native(path), error).permissions();
        const bool readOnly =
            (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
        gw::TaskDialogInfo info;
        info.caption = ulvo::translate(L"Uninstall ECU");
        info.icon = gw::LoadPngIcon("question.48x48.png");
        info.instruction = ulvo::translate(L"Uninstall %0?").arg(text);
        info.content = path;
        gw::TaskDialogButton uninstall;
        uninstall.id = wxID_OK;
        uninstall.text = ulvo::translate(L"Uninstall %0").arg(text);
        uninstall.note = ulvo::translate(L"ECU will be removed from the installation list");
        uninstall.icon = gw::LoadPngIcon("go.png");
        uninstall.flags = gw::TaskDialogButton::Default;
        info.commandButtons.push_back(uninstall);
        if (!readOnly)
        {
            gw::TaskDialogButton remove;
            remove.id = wxID_DELETE;
            remove.text = ulvo::translate(L"Delete %0").arg(text);
            remove.note = ulvo::translate(L"File will be permanently deleted from the ECU definition store");
            remove.icon = gw::LoadPngIcon("delete.png");
            info.commandButtons.push_back(remove);
        }
        gw::TaskDialogButton cancel;
        cancel.id = wxID_CANCEL;
        info.buttons.push_back(cancel);
        gw::TaskDialog dialog(this, info);
        answer = dialog.ShowModal();
    }
    if (answer == wxID_DELETE)
        deleteAndUninstall(this, {path, row});
    else if (answer == wxID_OK)
        reportFailures(this, [&row] { ulvocom::EcuInstall::handler().uninstall(row); });
}

void InstalledEcuPanel::onVersionActivated(const ulvo::ModelIndex& index)
{
    ulvo::ModelSelection selection(index);
    selection.add(index);
    m_versionsGrid->setSelection(selection);
    if (const ulvocom::InstalledEcu* row = selectedEcu())
        ecuActivated(row->identity);
}

std::unique_ptr<gw::MenuPopup> InstalledEcuPanel::versionsMenu() const
{
    const ulvocom::InstalledEcu* row = selectedEcu();
    if (!row)
        return nullptr;
    const ulvo::String path = ulvocom::EcuInstall::installedPath(*row);
    auto menu = std::make_unique<gw::MenuPopup>();
    menu->Append(ulvo::translate(L"Open containing folder"), gw::LoadPngIcon("search.png"),
                 [path] { ulvo::fs::showInExplorer(path); });
    if (CanEditOrtFile())
        menu->Append(ulvo::translate(L"Edit"), gw::LoadPngIcon("tqe.png"), [path] { EditOrtFile(path); });
    return menu;
}

void InstalledEcuPanel::onVersionsContextMenu()
{
    if (const auto menu = versionsMenu())
        PopupMenu(menu.get());
}

bool InstalledEcuPanel::getAllOrtFiles(wxWindow* parent, NameMap& result)
{
    wxWeakRef<wxWindow> watched(parent);
    std::atomic<bool> cancelled{false};
    auto* dialog =
        new gw::ProgressDialog(parent, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(L"Ulvo Ryndesk"),
                               gw::ProgressDialog::NoHeading);
    dialog->setMessage(ulvo::translate(L"Scanning ECU definition files..."));
    dialog->setProgress(-1);
    ulvo::Signal<double> progress;
    progress.connect(dialog, [dialog](double fraction) { dialog->setProgress(fraction); });
    dialog->aborted.connect(dialog, [&cancelled] { cancelled = true; });
    auto task =
        std::async(std::launch::async, [&cancelled, &progress] { return scanStore(cancelled, progress); });
    dialog->Show();
    while (task.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        ulvo::gui::wx::safeYield(dialog);
    std::vector<ulvocom::InstalledEcu> rows = task.get();
    dialog->Destroy();
    if (!watched)
        return false;
    result.clear();
    if (cancelled)
        return false;
    for (ulvocom::InstalledEcu& row : rows)
    {
        const ulvo::String name = row.identity.name();
        const ulvo::String version = versionKeyOf(row.identity);
        result[name][version] = std::move(row);
    }
    return true;
}

InstalledEcuPickerDlg::InstalledEcuPickerDlg(wxWindow* parent)
    : gw::Dialog(parent, ulvo::translate(L"Select ECU"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_panel = new InstalledEcuPanel(this);
    m_panel->ecuActivated.connect(this, [this](const ulvocom::EcuIdentity&) { accept(); });
    m_ok = gw::CreateOkButton(this);
    m_ok->Disable();
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& event)
         {
             event.Skip();
             m_ok->Enable(m_panel->hasSelection());
         });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_ok);
    buttons->AddSpacer(5);
    buttons->Add(gw::CreateCancelButton(this));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_panel, 1, wxEXPAND | wxALL, FromDIP(8));
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizer(column);
    SetSize(FromDIP(wxSize(320, 320)));
    ulvo::loadSettingsProperties({gw::GeometrySetting(kPickerGeometryKey, this)}, pickerSettings());
}

InstalledEcuPickerDlg::~InstalledEcuPickerDlg()
{
    if (wxTheApp)
        ulvo::saveSettingsProperties({gw::GeometrySetting(kPickerGeometryKey, this)},
                                     UserSettings::instance());
}

} // namespace tqcore
