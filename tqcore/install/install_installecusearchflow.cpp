/*
 * Drives a two-page wizard that finds a definition file and installs it. The first page picks the
 * folders; the second starts an InstallEcuSearch when entered, lists what it finds and stops it
 * when left. The worker reports through signals, while its progress is polled on a timer tick. In
 * automatic mode the end of the search can close the wizard by itself. The settings page holds the
 * identity and options that startSearch() reads, and installSelected() installs the chosen path.
 */
#include "install_installecusearchflow.h"

#include "install_ortsearchlist.h"
#include "install_windowprompts.h"
#include "settings_usersettings.h"
#include "ulvo_animtimer.h"
#include "ulvo_exception.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_boxsizerfixedmin.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridcolumnssetting.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"
#include "ulvocom_ecuinstall.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/weakref.h>

namespace tqcore
{

namespace
{

namespace gw = ulvo::gui::wx;

const wchar_t* const kColumnsKey = L"InstallEcuSearch/cols";

// A weak reference, so it turns null by itself when the wizard window is destroyed.
wxWeakRef<InstallEcuSearchFlow>& currentFlow()
{
    static wxWeakRef<InstallEcuSearchFlow> flow;
    return flow;
}

UserSettings& appSettings()
{
    if (!wxTheApp)
        throw ulvo::InternalException(L"App pointer invalid");
    return UserSettings::instance();
}

bool holdsFolder(const std::vector<ulvo::String>& folders, const ulvo::String& folder)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&](const ulvo::String& held) { return held.CmpNoCase(folder) == 0; });
}

// Keeps the order of insertion and ignores empty paths and repeats that differ only in case.
void addFolder(std::vector<ulvo::String>& folders, const ulvo::String& folder)
{
    if (!folder.empty() && !holdsFolder(folders, folder))
        folders.push_back(folder);
}

} // namespace

// The order matters, because the search stops after the first folder with a match: the store comes
// before the last used folder and the registry's.
std::vector<ulvo::String> DefaultOrtSearchFolders()
{
    std::vector<ulvo::String> folders{ulvocom::EcuInstall::storeFolder()};
    addFolder(folders, appSettings().getLastFolder(L"ort"));
    addFolder(folders, ulvocom::EcuInstall::registryDefinitionFolder());
    return folders;
}

InstallEcuPageSearchSettings::InstallEcuPageSearchSettings(InstallEcuSearchFlow* wizard) : TWizardPage(wizard)
{
    auto* header = new gw::IconLabel(this, gw::LoadPngIcon("search.48x48.png"),
                                     ulvo::translate(L"Search for ECU definition file"));
    auto* divider = new gw::LabelDivider(this, ulvo::String());
    m_defaultFolders = new gw::CheckBox(this, ulvo::translate(L"Use default search paths"));
    m_defaultFolders->SetValue(true);
    m_folder = new gw::DirBrowseEdit(this, L"...");
    // Set before the textChanged handler is connected, so filling in the stored folder does not
    // count as an edit.
    m_folder->setValue(appSettings().getLastFolder(L"ort"));
    m_subFolders = new gw::CheckBox(this, ulvo::translate(L"Search sub-folders"));
    m_subFolders->SetValue(true);

    const int spacing = gw::StandardSpacing();
    const int margin = static_cast<int>(gw::ScaleForDpi(this, 10));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_defaultFolders, 0, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(m_folder, 0, wxEXPAND);
    column->AddSpacer(spacing);
    column->Add(m_subFolders, 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(margin, margin);
    row->Add(column, 1, wxEXPAND);
    row->Add(margin, margin);
    auto* sizer = new gw::BoxSizerFixedMin(wxVERTICAL);
    sizer->Add(header, 0, wxEXPAND | wxALL, spacing);
    sizer->Add(divider, 0, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND);
    sizer->freezeMinSize();
    SetSizer(sizer);

    m_folder->edit()->textChanged.connect(this, [this](const ulvo::String&) { onFolderChanged(); });
    // Keeps update events coming to this page even when wxWidgets is set to send them to specified
    // windows only.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &InstallEcuPageSearchSettings::onUpdateUI, this);
}

// Default folders need no check here; a typed folder must be non-empty and exist.
bool InstallEcuPageSearchSettings::isNextEnabled()
{
    if (useDefaultFolders())
        return true;
    const ulvo::String text = folder();
    return !text.empty() && ulvo::fs::exists(text);
}

bool InstallEcuPageSearchSettings::useDefaultFolders() const
{
    return m_defaultFolders->GetValue();
}

bool InstallEcuPageSearchSettings::searchSubFolders() const
{
    return m_subFolders->GetValue();
}

ulvo::String InstallEcuPageSearchSettings::folder() const
{
    return m_folder->value();
}

// Runs on each change of the text, so half-typed paths arrive too. Settings are saved only for an
// existing directory that differs from the stored one, not at each key.
void InstallEcuPageSearchSettings::onFolderChanged()
{
    ulvo::String text = folder();
    text.Trim(true).Trim(false);
    UserSettings& settings = appSettings();
    if (!ulvo::fs::directoryExists(text) || text.CmpNoCase(settings.getLastFolder(L"ort")) == 0)
        return;
    settings.setLastFolder(L"ort", text);
    settings.save();
}

void InstallEcuPageSearchSettings::onUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    m_folder->Enable(!useDefaultFolders());
}

InstallEcuPageSearch::InstallEcuPageSearch(InstallEcuSearchFlow* wizard) : TWizardPage(wizard)
{
    const auto wrapped = [this](const ulvo::String& text)
    {
        auto* label = new gw::Label(this, text);
        label->Wrap(static_cast<int>(gw::ScaleForDpi(this, 480)));
        // Texts set later wrap to the page, which never grows for them.
        label->setAutoWrap(true);
        return label;
    };
    gw::Label* title = wrapped(ulvo::translate(L"Search Results."));
    m_list = new OrtSearchList(this);
    m_status = wrapped(ulvo::String());
    m_currentFile = wrapped(ulvo::String());
    m_progress = new gw::ProgressBar(this, wxID_ANY, 1000);
    m_refresh = new gw::Button(this, ulvo::translate(L"&Refresh"));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_progress, 1, wxEXPAND | wxALL, 5);
    row->Add(m_refresh, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* sizer = new gw::BoxSizerFixedMin(wxVERTICAL);
    sizer->Add(title, 0, wxEXPAND | wxALL, 5);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 5);
    sizer->Add(m_status, 0, wxEXPAND | wxALL, 5);
    sizer->Add(m_currentFile, 0, wxEXPAND | wxALL, 5);
    sizer->Add(row, 0, wxEXPAND);
    sizer->freezeMinSize();
    SetSizer(sizer);

    ulvo::loadSettingsProperties({gw::GridColumnsSetting(*m_list, kColumnsKey)}, appSettings());
    m_list->activated.connect(this, [this](ulvo::ModelIndex) { onResultActivated(); });
    m_refresh->clicked.connect(this, [this] { startSearch(); });
}

// The worker goes first, so no search runs while the page is taken apart. wxTheApp is tested
// because appSettings() would throw without it, and an exception leaving a destructor ends the
// program.
InstallEcuPageSearch::~InstallEcuPageSearch()
{
    m_tick.disconnect();
    m_worker.reset();
    if (wxTheApp)
        ulvo::saveSettingsProperties({gw::GridColumnsSetting(*m_list, kColumnsKey)},
                                     UserSettings::instance());
}

bool InstallEcuPageSearch::isNextEnabled()
{
    return !m_list->rootSelection().isEmpty();
}

// Coming back to this page searches again from the start.
void InstallEcuPageSearch::onPageEntered(gw::WizardPage*)
{
    startSearch();
}

void InstallEcuPageSearch::onPageLeft(gw::WizardPage*)
{
    stopSearch();
}

void InstallEcuPageSearch::startSearch()
{
    stopSearch();
    m_list->results().clear();
    m_errors.clear();
    m_finished = false;
    m_progress->SetValue(0);
    InstallEcuPageSearchSettings* settings = wizard()->settingsPage();
    const std::uint32_t options = settings->searchSubFolders() ? InstallEcuSearch::kRecursive : 0;
    // Each search gets a new worker; the handlers are connected before it starts so that no early
    // event is missed.
    m_worker = std::make_unique<InstallEcuSearch>();
    m_worker->finished().connect(this, [this](bool done) { onSearchFinished(done); });
    m_worker->error().connect(this, [this](const ulvo::String& text) { onSearchError(text); });
    m_worker->status().connect(this, [this](const ulvo::String& text) { m_status->SetLabel(text); });
    m_worker->found().connect(this, [this](const ulvo::String& path) { onFileFound(path); });
    m_tick = gw::AnimTimer::instance().tick.connect(this, [this] { onProgressTick(); });
    m_searching = true;
    if (settings->useDefaultFolders())
        m_worker->start(DefaultOrtSearchFolders(), settings->targetIdentity, options);
    else
        m_worker->startInFolder(settings->folder(), settings->targetIdentity, options);
}

// May be called with no worker present; startSearch() relies on that for the first search.
void InstallEcuPageSearch::stopSearch()
{
    m_tick.disconnect();
    m_searching = false;
    if (!m_worker)
        return;
    m_worker->stop();
    m_progress->SetValue(0);
    m_worker.reset();
}

void InstallEcuPageSearch::onFileFound(const ulvo::String& path)
{
    m_list->results().append(OrtSearchResult::fromPath(path));
}

// Errors are collected and shown together at the end, so that boxes do not interrupt the search.
void InstallEcuPageSearch::onSearchError(const ulvo::String& text)
{
    m_errors += text;
    m_errors += L"\n";
}

// A negative fraction means that the total is still unknown, hence the pulsing bar. With the range
// of 1000, a fraction of 0.25 sets 250.
void InstallEcuPageSearch::onProgressTick()
{
    if (!m_worker)
        return;
    const double fraction = m_worker->progress();
    if (fraction < 0)
        m_progress->Pulse();
    else
        m_progress->SetValue(static_cast<int>(m_progress->GetRange() * fraction));
    m_currentFile->SetLabel(m_worker->statusText());
}

void InstallEcuPageSearch::onSearchFinished(bool finished)
{
    m_finished = finished;
    m_searching = false;
    m_currentFile->SetLabel(ulvo::String());
    m_progress->SetValue(m_progress->GetRange());
    m_tick.disconnect();
    // Done before the automatic branch, since accepting the wizard needs a selected path; a choice
    // the user made during the search is kept.
    if (m_list->selection().isEmpty() && m_list->results().count() > 0)
        selectNewest();
    // With no results the wizard is rejected, and with identical files it is accepted, as the
    // choice makes no difference. With differing files it stays open for the user. Collected
    // errors are not shown in this mode.
    if (wizard()->isAutomatic())
    {
        if (m_list->results().count() == 0)
            wizard()->reject();
        else if (allResultsIdentical())
            wizard()->accept();
        return;
    }
    if (!m_errors.empty())
        showErrors();
}

// Takes row 0 in the order the model presents; no dates are compared here.
void InstallEcuPageSearch::selectNewest()
{
    const ulvo::ModelIndex first = m_list->model()->index(0, 0);
    ulvo::ModelSelection selection(first);
    selection.add(first);
    m_list->setSelection(selection);
}

void InstallEcuPageSearch::showErrors()
{
    const ulvo::String message = ulvo::translate(L"Some errors occurred during the search:");
    // With boxes suppressed the heading alone is passed on, without the collected errors.
    if (gw::msgbox::MessageBoxesSuppressed() != 0)
    {
        gw::msgbox::AppWarningBox(message);
        return;
    }
    gw::TaskDialogButton ok;
    ok.id = wxID_OK;
    ok.flags = gw::TaskDialogButton::Default;
    gw::msgbox::AppDetailedMessageBox(message, m_errors, wxICON_WARNING, {ok}, false);
}

// Compares each hash with that of row 0. One row counts as identical, and so would an empty list,
// which the caller handles first.
bool InstallEcuPageSearch::allResultsIdentical() const
{
    const OrtSearchResultsModel& results = m_list->results();
    for (int row = 1; row < results.count(); ++row)
        if (results.element(row).fileSha1 != results.element(0).fileSha1)
            return false;
    return true;
}

void InstallEcuPageSearch::onResultActivated()
{
    if (isNextEnabled())
        goNext();
}

InstallEcuSearchFlow::InstallEcuSearchFlow(wxWindow* parent) : Wizard(parent, ulvo::translate(L"Install ECU"))
{
    currentFlow() = this;
    m_settings = new InstallEcuPageSearchSettings(this);
    m_search = new InstallEcuPageSearch(this);
    addPage(m_settings);
    addPage(m_search);
    layoutWizard();
    m_settings->setNextPage(m_search);
}

InstallEcuSearchFlow::~InstallEcuSearchFlow()
{
    // Ends the worker while this object is still complete, because the page's handlers reach back
    // through wizard().
    m_search->stopSearch();
}

InstallEcuSearchFlow* InstallEcuSearchFlow::current()
{
    return currentFlow().get();
}

// startSearch() reads the identity from the settings page, so it has to be set before the results
// page is entered.
void InstallEcuSearchFlow::setIdentity(const ulvocom::EcuIdentity& identity)
{
    m_identity = identity;
    m_settings->targetIdentity = identity;
    SetTitle(ulvo::translate(L"Install ECU: %0").arg(identity.toString()));
}

// Skips the settings page, whose initial state then applies: default folders with sub-folders. The
// flag has to be set before run() for getFirstPage() to return the results page.
int InstallEcuSearchFlow::runForIdentity(const ulvocom::EcuIdentity& identity)
{
    m_startAtResults = true;
    setIdentity(identity);
    return run();
}

ulvo::String InstallEcuSearchFlow::selectedPath() const
{
    return m_search->list()->currentPath();
}

// Returns null when the installation does not go through. The definition is loaded by the identity
// in the installation record, not from the path the user selected.
ulvocom::OrtPtr InstallEcuSearchFlow::installSelected(wxWindow* parent)
{
    ulvocom::InstalledEcu record;
    if (!InstallEcuWithProgress(parent, selectedPath(), &record, 0))
        return {};
    return ulvocom::loadOrt(record.identity);
}

gw::WizardPage* InstallEcuSearchFlow::getFirstPage() const
{
    if (m_startAtResults)
        return m_search;
    return m_settings;
}

ulvo::String InstallEcuSearchFlow::finishLabel() const
{
    return ulvo::translate(L"&Install");
}

} // namespace tqcore
