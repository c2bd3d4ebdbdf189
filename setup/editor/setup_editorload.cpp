// Getting a setup into the editor and letting it go: loading files and logs, the open dialog,
// replacing and attaching the setup, the access check, the save question and the close handler.
#include "setup_editor.h"

#include "setup_fileprobe.h"
#include "setup_loggersetupkps.h"
#include "setup_page.h"
#include "setup_passworddialog.h"
#include "vmf_loggersetupkvt.h"

#include "log_filedialogfilter.h"
#include "settings_usersettings.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

void reportLoadFailure(const ulvo::String& text)
{
    uw::msgbox::AppMessageBox(text, wxOK | wxICON_ERROR);
}

} // namespace

// False comes back only after a failure was reported to the user. A refused access check gives
// true, and setSetup's own result is not passed on, so true does not prove that the new setup is
// attached.
bool SetupEditor::loadSetup(const ulvo::String& path)
{
    std::unique_ptr<LoggerSetup> loaded;
    try
    {
        SetupFileProbe probe;
        {
            // This inner scope ends the busy cursor before an error box or an access prompt can
            // open.
            wxBusyCursor busy;
            probe = SetupFileProbe::of(path);
            loaded = probe.schemaBased ? loadKpsSetupFile(path) : loadKvtSetupFile(path);
        }
        if (!loaded)
        {
            ulvo::String text = ulvo::String(ulvo::translate("Failed to load setup: '%0'")).arg(path);
            if (!probe.fault.empty())
                text += L"\n\n" + probe.fault;
            reportLoadFailure(text);
            return false;
        }
        // Asked before anything is replaced, so that a cancelled prompt leaves what was shown.
        if (!checkAccess(*loaded, "edit_setup"))
            return true;
        m_path = path;
        if (!m_logFileMode && m_host != nullptr)
            m_host->addRecentSetup(path);
    }
    catch (const std::exception& error)
    {
        reportLoadFailure(
            ulvo::String(ulvo::translate("Failed to load setup: '%0'\n\n")).arg(path).toString() +
            ulvo::fromCodePage(error.what(), 65001));
        return false;
    }
    // Stands outside the try block, so an exception thrown while attaching reaches the caller
    // instead of being reported as a failed load.
    setSetup(std::move(loaded));
    return true;
}

std::unique_ptr<LoggerSetup> SetupEditor::loadKpsSetupFile(const ulvo::String& path)
{
    auto setup = std::make_unique<LoggerSetupKps>();
    if (!setup->load(path))
        return nullptr;
    // Defaults go only into setup files; in log mode the setup keeps what load gave it.
    if (!m_logFileMode)
        setup->applyDefaultProperties();
    return setup;
}

std::unique_ptr<LoggerSetup> SetupEditor::loadKvtSetupFile(const ulvo::String& path)
{
    auto setup = std::make_unique<LoggerSetupKvt>();
    const bool loaded = m_logFileMode ? setup->loadLog(path) : setup->load(path);
    return loaded ? std::move(setup) : nullptr;
}

bool SetupEditor::openSetupDialog()
{
    uw::FileDialogSettings dialog;
    dialog.message = ulvo::translate("Open Setup File");
    dialog.directory = UserSettings::instance().setupsFolder();
    dialog.wildcard = setupFileDialogFilter(FileDialogFilterAllFiles);
    dialog.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!dialog.show(this))
        return false;
    return loadSetup(dialog.path);
}

// Takes ownership and swaps in two passes: the old setup is detached, then the new one attached.
// False means the editor ends up without a setup, because null was passed or access was refused.
bool SetupEditor::setSetup(std::unique_ptr<LoggerSetup> setup)
{
    // Keeps the old setup alive until this function returns, so the listeners, menus and pages
    // that attachSetup(nullptr) takes down still have a live object behind them.
    std::unique_ptr<LoggerSetup> old = std::move(m_ownedSetup);
    if (m_setup)
        attachSetup(nullptr);
    m_modified = false;
    updateTitle();
    m_ownedSetup = std::move(setup);
    const bool attached = attachSetup(m_ownedSetup.get());
    if (!attached)
        m_ownedSetup.reset();
    rememberLastSetup();
    updateStatusText();
    refreshPages();
    return attached;
}

// Has to run while the outgoing setup is still the attached one; otherwise it would keep a
// listener that points to this editor.
void SetupEditor::detachCurrent()
{
    if (LoggerSetupKvt* kvt = kvtSetup())
        kvt->tablesChangedSignal().disconnectReceiver(this);
    if (LoggerSetupKps* kps = kpsSetup())
        if (kps::SetupFile* file = kps->setupFile())
            file->removeUpdateListener(this);
}

// Tears down the views of the current setup and builds those of the given one, without taking
// ownership. Null only tears down.
bool SetupEditor::attachSetup(LoggerSetup* setup)
{
    // Saved before the teardown and loaded again at the end, since the pages and the tree in
    // between are replaced.
    if (m_settingsLoaded)
        saveSettings();
    const bool freeze = !IsBeingDeleted();
    if (freeze)
        Freeze();
    // Thaws in its destructor, so the early return below and an exception both leave the window
    // able to repaint.
    struct Thaw
    {
        SetupEditor* editor;
        bool frozen;
        ~Thaw()
        {
            if (frozen && editor->IsFrozen())
                editor->Thaw();
        }
    } thaw{this, freeze};

    bindTestWindow(nullptr);
    clearMenus();
    clearPageTree();
    detachCurrent();
    // Attaching the same setup again skips this block and so keeps its undo history; for a
    // different one the history is emptied first, and the saved revision is then read from the
    // empty history.
    if (setup != m_setup.get())
    {
        m_history->clear();
        m_setup = nullptr;
        m_savedRevision = m_history->getRevision();
    }
    if (setup == nullptr || !checkAccess(*setup, "edit_setup"))
    {
        m_setup = nullptr;
        m_treeGrid->setModel(m_treeModel.get());
        return false;
    }
    m_setup = setup;
    m_modified = false;
    updateTitle();

    buildMenus();
    m_headerLabel->SetLabel(setup->displayName());
    m_headerPanel->Layout();
    ulvo::ModelIndex selected;
    if (LoggerSetupKps* kps = kpsSetup())
        selected = addKpsPages(*kps);
    else if (LoggerSetupKvt* kvt = kvtSetup())
        selected = addKvtTree(*kvt);
    m_treeGrid->setModel(m_treeModel.get());
    m_treeGrid->expandAll(true);
    if (selected.isValid())
    {
        m_treeGrid->setSelectionFromModel(m_treeModel.get(), ulvo::ModelSelection(selected));
        showNodePage(m_treeModel->nodeOf(selected));
    }
    m_pageSizer->Layout();
    m_pagePanelWindow->Layout();
    m_splitter->updateMinSize();
    m_splitter->relayout();
    Layout();

    runSetupChecks();
    // Connected after the checks, so table changes made by an accepted rate fix come too early for
    // this handler; setting the flag directly afterwards covers them.
    if (LoggerSetupKvt* kvt = kvtSetup())
        kvt->tablesChangedSignal().connect(this, [this] { m_pagesNeedRefresh = true; });
    m_pagesNeedRefresh = true;
    enableAction("makeBaseSetup", true);
    if (m_settingsLoaded)
        loadSettings();
    bindTestWindow(setup);
    return true;
}

bool SetupEditor::checkAccess(LoggerSetup& setup, const std::string& right)
{
    // An editor that is not shown yet cannot sensibly own a prompt, so the application's top
    // window takes its place, or no parent at all without an application.
    wxWindow* parent =
        IsShown() ? static_cast<wxWindow*>(this) : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    return requestAccess(parent, setup.accessControl(), right);
}

void SetupEditor::rememberLastSetup()
{
    const LoggerSetup* attached = setup();
    if (m_logFileMode || attached == nullptr)
        return;
    UserSettings& settings = UserSettings::instance();
    // Attaching and saving both end here, so an unchanged name returns before the settings are
    // written again.
    if (settings.lastSetup == attached->fileName())
        return;
    settings.lastSetup = attached->fileName();
    settings.save();
}

// True means the caller may go on and replace or drop the setup. Yes depends on the save:
// cancelling its file dialog gives false, just as Cancel does here.
bool SetupEditor::askSaveChanges()
{
    if (!m_modified)
        return true;
    const int answer = uw::msgbox::AppMessageBox(ulvo::translate("Save changes to setup?"), GetTitle(),
                                                 wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxID_YES)
        return saveSetupAs();
    return answer == wxID_NO;
}

} // namespace ryn
