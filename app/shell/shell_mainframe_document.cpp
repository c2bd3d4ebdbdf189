/*
 * Opens, saves and closes projects and templates, switches quick mode and rebuilds the docking
 * workspace. Loading and saving both go through serializeProject, which reads or writes according
 * to the archive's direction: first the workspace, then the project data unless it is a template,
 * then the tabs. Opening parses the file before the current project is replaced, and saving builds
 * the document before the target is opened. Quick mode redirects the ordinary save commands to one
 * file without logs, and keeps projects out of the recent list. m_modified decides whether closing
 * has to ask.
 */
#include "shell_mainframe.h"

#include "shell_programlog.h"
#include "shell_projectversion.h"

#include "workspace_maindocumentpanel.h"
#include "workspace_statusbar.h"

#include "browse_projectdialog.h"
#include "dock_dockedwindow.h"
#include "dock_dockingpanel.h"
#include "dock_document.h"
#include "project_appproject.h"
#include "project_newprojectdialog.h"

#include "settings_usersettings.h"

#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_taskdialogbutton.h"

#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <memory>

namespace
{

constexpr int kPromptSave = 5103;
// promptSaveProject compares the answer with these two ids and treats every other result,
// including the cancel button, as a refusal to go on.
constexpr int kPromptDiscard = 5104;

const wchar_t* const kTemplateFilter = L"Project Templates (*.rynt)|*.rynt";

// The extension is appended and never replaces another: "run" becomes "run.rynp", "run.v2" becomes
// "run.v2.rynp", and "run.rynp" stays as it is.
ulvo::String withProjectExtension(const ulvo::String& path)
{
    return ulvo::fs::hasExtension(path, L"rynp") ? path : path + L".rynp";
}

ulvo::String failureText(const std::exception& error)
{
    // The library's own exceptions carry their text as a wide string, so it is used directly; the
    // text of other exceptions is read as UTF-8.
    if (const auto* own = dynamic_cast<const ulvo::Exception*>(&error))
        return own->message();
    return ulvo::fromUtf8(error.what());
}

ulvo::String flagDigit(bool flag)
{
    return flag ? L"1" : L"0";
}

} // namespace

// Callers compare paths with this result to recognise the quick-mode file, which must not become
// the project's own path.
ulvo::String AppMainFrame::quickModeFilePath()
{
    return ulvo::fs::userDataPath(L"quick_mode_template.rynt");
}

void AppMainFrame::addRecentProject(const ulvo::String& path)
{
    if (isQuickMode())
        return;
    UserSettings::instance().recentProjects().add(path);
    updateRecentMenus(true);
}

// Returns the dialog's own code, or ChoiceCancel in quick mode or when the project could not be
// created. The folders are applied only after the new project exists, since they are stored in it.
int AppMainFrame::newProjectDialog()
{
    ryn::logInfo("newProjectDialog");
    if (isQuickMode())
        return ChoiceCancel;
    NewProjectDialog dialog(this);
    const int result = dialog.ShowModal();
    if (result != dialog.acceptCode())
        return result;
    const ulvo::String templatePath = dialog.templatePath();
    // A chosen template is opened without logs and as a template, so its path does not become the
    // project's path and a later save cannot overwrite it.
    if (!(templatePath.empty() ? newProject() : openProjectFile(templatePath, false, true)))
        return ChoiceCancel;
    const ulvo::String folder = dialog.projectFolder();
    // Without a folder the project stays unsaved, and its first save will ask for a name.
    if (folder.empty())
        return result;
    ulvo::fs::createDirectories(folder);
    m_project->setProjectFolder(folder);
    m_project->setLogsFolder(dialog.logsFolder());
    // With a name the project is saved at once: folder "D:/runs" and name "Test" give
    // "D:/runs/Test.rynp". The directories were created above so that the file has somewhere to
    // go.
    if (!dialog.projectName().empty())
        saveProject(ulvo::fs::join(folder, withProjectExtension(dialog.projectName())));
    return result;
}

void AppMainFrame::setQuickMode(bool on)
{
    ryn::logInfo("setQuickMode: ", flagDigit(on));
    UserSettings& settings = UserSettings::instance();
    // When the mode does not change, nothing is closed or saved; only the status bar and title are
    // refreshed.
    if (on != settings.quickModeEnabled)
    {
        ulvo::String target;
        if (on)
        {
            const ulvo::String quickFile = quickModeFilePath();
            // The target is chosen before closing because it may come from the open project. An
            // existing quick-mode file wins; failing that, the current project's path is carried
            // into quick mode so that its content can be copied there.
            target = !m_project || ulvo::fs::isRegularFile(quickFile) ? quickFile : m_project->projectPath();
            if (!doCloseProject(true))
            {
                (*m_actions)[FrameAction::QuickModeEnable].setChecked(false);
                return;
            }
        }
        else
        {
            // Leaving quick mode does not look at the result, so it cannot be cancelled at this
            // point.
            doCloseProject(false);
            if (settings.recentProjects().count() > 0)
                target = settings.recentProjects().fileAt(0);
        }
        // The setting is stored after the old project has closed and before the menus and the new
        // project are made, so those two already find the new mode.
        settings.quickModeEnabled = on;
        settings.save();
        rebuildModeMenus();
        openModeTarget(target, on);
    }
    if (StatusBar* bar = m_statusBar.get())
        bar->update();
    updateTitleDeferred();
}

// The project the new mode starts with; in quick mode it is kept as the quick-mode file at once.
void AppMainFrame::openModeTarget(const ulvo::String& target, bool quick)
{
    // The quick-mode file is read by the new project itself.
    if (quick && target == quickModeFilePath() && ulvo::fs::isRegularFile(target))
    {
        newProject();
        return;
    }
    // A missing target falls back to the demo project, and a missing demo to a new project.
    const ulvo::String chosen = ulvo::fs::isRegularFile(target) ? target : demoProjectPath();
    if (chosen.empty() || !ulvo::fs::isRegularFile(chosen))
    {
        newProject();
        return;
    }
    if (openProjectFile(chosen, true, false) && quick)
        saveProjectNoLogs(quickModeFilePath());
}

bool AppMainFrame::closeProject()
{
    ryn::logInfo("closeProject");
    if (!doCloseProject(true))
        return false;
    // A closed project is replaced by a new one, so later commands still have a project to work
    // on.
    newProject();
    return true;
}

// True means the caller may go on and drop the project, either because nothing changed or because
// the user decided; false means stop.
bool AppMainFrame::checkAndPromptSaveProject()
{
    ryn::logInfo("checkAndPromptSaveProject");
    if (!m_project || !m_modified)
        return true;
    return promptSaveProject();
}

bool AppMainFrame::promptSaveProject()
{
    ryn::logInfo("promptSaveProject");
    if (isQuickMode())
    {
        // Quick mode has a fixed file, so it saves without a question and lets the caller go on.
        saveProject();
        return true;
    }
    for (;;)
    {
        ulvo::gui::wx::TaskDialogButtons buttons(3);
        buttons[0].id = kPromptSave;
        buttons[0].text = ulvo::translate(L"&Save...");
        buttons[0].flags = ulvo::gui::wx::TaskDialogButton::Default;
        buttons[1].id = kPromptDiscard;
        buttons[1].text = ulvo::translate(L"&Discard");
        buttons[2].id = ChoiceCancel;
        buttons[2].text = ulvo::translate(L"&Cancel");
        const int answer = ulvo::gui::wx::msgbox::AppCustomMessageBox(
            ulvo::translate(L"The project has changed.  Save changes?"), wxICON_QUESTION, buttons);
        if (answer == kPromptDiscard)
            return true;
        if (answer != kPromptSave)
            return false;
        // A project with a file is saved to it; only a new one asks for a name. A failed save asks
        // again, so the changes are never dropped unnoticed.
        if (saveProject())
            return true;
    }
}

// Returns false without touching the open project when the file is missing or cannot be parsed.
// The parsed document is passed on, so the file is read only once.
bool AppMainFrame::openProjectFile(const ulvo::String& path, bool loadLogs, bool isTemplate)
{
    if (!ulvo::fs::isRegularFile(path))
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"Selected file does not exist"));
        return false;
    }
    // Read before anything closes: a damaged file leaves the open project and its title alone.
    std::unique_ptr<ulvo::ArchiveXml> document;
    try
    {
        document = std::make_unique<ulvo::ArchiveXml>(path, ulvo::Archive::kLoading);
    }
    catch (const std::exception& error)
    {
        ulvo::gui::wx::msgbox::AppErrorBox(failureText(error));
        return false;
    }
    // The order matters: openProjectInternal uses m_project without a check, so a project must be
    // in place first, and a refused replacement stops the opening.
    return newProjectInternal() && openProjectInternal(path, loadLogs, isTemplate, document.get());
}

// Reads the document into the existing m_project, which must not be null. A null document means
// the file at path is parsed here, as loadProjectTemplateF needs.
bool AppMainFrame::openProjectInternal(const ulvo::String& path, bool loadLogs, bool isTemplate,
                                       ulvo::ArchiveXml* document)
{
    ryn::logInfo("openProject_i: ", ulvo::String(path + L", load_logs=" + flagDigit(loadLogs) +
                                                 L", is_template=" + flagDigit(isTemplate)));
    // Kept so that a template or a failed read can give it back. Loading a template into a project
    // saved as "a.rynp" leaves the path at "a.rynp".
    const ulvo::String previousPath = m_project->projectPath();
    bool ok = false;
    try
    {
        m_project->setProjectPath(path);
        // Declared outside the branch so that the document lives until serializeProject has
        // finished with it.
        std::unique_ptr<ulvo::ArchiveXml> own;
        if (document == nullptr)
        {
            own = std::make_unique<ulvo::ArchiveXml>(path, ulvo::Archive::kLoading);
            document = own.get();
        }
        m_modified = false;
        blockModified();
        ok = serializeProject(*document, loadLogs, isTemplate);
    }
    catch (const std::exception& error)
    {
        ulvo::gui::wx::msgbox::AppErrorBox(failureText(error));
    }
    // From here on the steps run after a failure too, because an exception only leaves ok false.
    // The frame must end up with a tab, a title and a layout in either case.
    awaitProjectLogs();
    // Only a full project read owns its file: Ctrl-S must never write over a template, the
    // quick-mode file or a document that did not read.
    if (!ok || isTemplate || !loadLogs)
        m_project->setProjectPath(previousPath);
    else
        addRecentProject(path);
    if (ok)
        updateViewModeActions();
    if (m_documentPanel)
        m_documentPanel->ensureTab();
    updateTitleDeferred();
    Layout();
    return ok;
}

bool AppMainFrame::saveProject()
{
    ryn::logInfo("saveProject");
    if (!m_project)
        return false;
    if (isQuickMode())
        return saveProjectNoLogs(quickModeFilePath());
    // A project without a path has never had a file, so the user is asked for one.
    if (m_project->projectPath().empty())
        return saveProjectAs();
    return saveProject(m_project->projectPath());
}

bool AppMainFrame::saveProject(const ulvo::String& path)
{
    ryn::logInfo("saveProject: ", path);
    if (isQuickMode())
        return saveProjectNoLogs(quickModeFilePath());
    // The path, recent list and modified flag change only after a successful write; after a
    // failure the project keeps its old path and still counts as modified.
    if (!writeProjectDocument(path, true, false))
        return false;
    m_project->setProjectPath(path);
    addRecentProject(path);
    m_modified = false;
    updateTitleDeferred();
    return true;
}

bool AppMainFrame::saveProjectNoLogs(const ulvo::String& path)
{
    ryn::logInfo("saveProjectNoLogs: ", path);
    if (!m_project || !writeProjectDocument(path, false, false))
        return false;
    // The quick-mode file is shared between sessions, so the project does not adopt it as its
    // path. Any other path is adopted.
    if (path != quickModeFilePath())
        m_project->setProjectPath(path);
    m_modified = false;
    updateTitleDeferred();
    return true;
}

// The document is built in memory first: a failure half way must not leave half a file.
bool AppMainFrame::writeProjectDocument(const ulvo::String& path, bool withLogs, bool isTemplate)
{
    if (!m_project)
        return false;
    try
    {
        ulvo::ArchiveXml built(ulvo::Archive::kSaving);
        serializeProject(built, withLogs, isTemplate);
        // The target is opened for saving only once serializing has succeeded, so an exception in
        // serializeProject leaves the existing file alone.
        ulvo::ArchiveXml file(path, ulvo::Archive::kSaving);
        file.swapDocument(built.document());
        file.commit();
        return true;
    }
    catch (const std::exception& error)
    {
        m_project->clearSavedImages();
        ulvo::gui::wx::msgbox::AppErrorBox(failureText(error));
        updateTitleDeferred();
        return false;
    }
}

bool AppMainFrame::saveProjectAs()
{
    ryn::logInfo("saveProjectAs");
    if (!m_project)
        return false;
    if (isQuickMode())
        return saveProjectNoLogs(quickModeFilePath());
    UserSettings& settings = UserSettings::instance();
    ulvo::String folder = settings.projectFolder();
    ulvo::String name;
    if (const ulvo::String& current = m_project->projectPath(); !current.empty())
    {
        // The project path may also be a directory, which is then the starting folder with no name
        // suggested. For "D:/p/a.rynp" the dialog starts in "D:/p" with "a.rynp".
        folder = ulvo::fs::isDirectory(current) ? current : ulvo::fs::parentPath(current);
        name = ulvo::fs::isDirectory(current) ? ulvo::String() : ulvo::fs::fileName(current);
    }
    // A hook, when set, stands in for the dialog and gets the same folder and name. An empty
    // result counts as a cancel either way.
    const ulvo::String path = projectDialogs().saveProjectPath
                                  ? projectDialogs().saveProjectPath(folder, name)
                                  : browseProjectFile(ulvo::translate(L"Save Project"), folder, name, true);
    if (path.empty())
        return false;
    // The folder is remembered before the write, so it is kept even if saving fails.
    settings.setProjectFolder(ulvo::fs::parentPath(path));
    settings.save();
    return saveProject(withProjectExtension(path));
}

ulvo::String AppMainFrame::browseProjectFile(const ulvo::String& title, const ulvo::String& folder,
                                             const ulvo::String& name, bool save)
{
    BrowseProjectDialog dialog(this, title, save);
    dialog.setPath(name.empty() ? folder : ulvo::fs::join(folder, name));
    if (save && m_project)
        dialog.setNotes(m_project->notes());
    if (dialog.ShowModal() != BrowseProjectDialog::kOk)
        return {};
    // Notes are taken over only after OK, and before the caller writes the file, so that this save
    // already contains them. An opening dialog leaves them alone.
    if (save && m_project)
        m_project->setNotes(dialog.notes());
    return dialog.resultPath();
}

bool AppMainFrame::saveProjectNewVersion()
{
    ryn::logInfo("saveProjectNewVersion");
    if (!m_project)
        return false;
    if (isQuickMode())
        return saveProjectNoLogs(quickModeFilePath());
    // A new version is named after the current file, so a project without one is refused instead
    // of being asked for a name.
    if (m_project->projectPath().empty())
        return false;
    // The callback lets the name search see which candidates already exist. Since saveProject
    // adopts the path, later saves go to the new version.
    return saveProject(ryn::nextProjectVersionPath(m_project->projectPath(), [](const ulvo::String& candidate)
                                                   { return ulvo::fs::exists(candidate); }));
}

bool AppMainFrame::openProject()
{
    ryn::logInfo("openProject");
    if (isQuickMode())
        return false;
    UserSettings& settings = UserSettings::instance();
    const ulvo::String path =
        projectDialogs().openProjectPath
            ? projectDialogs().openProjectPath(settings.projectFolder())
            : browseProjectFile(ulvo::translate(L"Open Project"), settings.projectFolder(), {}, false);
    if (path.empty())
        return false;
    settings.setProjectFolder(ulvo::fs::parentPath(path));
    settings.save();
    return openProjectFile(path, true, false);
}

bool AppMainFrame::loadProjectTemplateF(const ulvo::String& path)
{
    ryn::logInfo("loadProjectTemplateF: ", path);
    // A template is laid over the open project without replacing it; a new project is made only
    // when there is none.
    if (!m_project && !newProjectInternal())
        return false;
    return openProjectInternal(path, false, true);
}

bool AppMainFrame::saveProjectTemplateF(const ulvo::String& path)
{
    ryn::logInfo("saveProjectTemplateF: ", path);
    // As a template the document has no data element, so project data and logs stay out of it.
    return writeProjectDocument(path, false, true);
}

void AppMainFrame::loadProjectTemplate()
{
    ryn::logInfo("loadProjectTemplate");
    ulvo::gui::wx::FileDialog dialog(this, ulvo::translate(L"Open Project Template"),
                                     ulvo::fs::userFolderPath(L"templates", true), {},
                                     ulvo::translate(kTemplateFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        loadProjectTemplateF(dialog.GetPath());
}

void AppMainFrame::saveProjectTemplate()
{
    ryn::logInfo("saveProjectTemplate");
    if (!m_project)
        return;
    ulvo::gui::wx::FileDialog dialog(this, ulvo::translate(L"Save Project Template"),
                                     ulvo::fs::userFolderPath(L"templates", true), {},
                                     ulvo::translate(kTemplateFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        saveProjectTemplateF(dialog.GetPath());
}

// Returns true only when a project was opened. Quick mode opens the last log instead, so its
// result is false even then.
bool AppMainFrame::openLastProject(bool openLogs)
{
    ryn::logInfo("openLastProject");
    ulvo::RecentFileList& recent =
        isQuickMode() ? UserSettings::instance().recentLogs() : UserSettings::instance().recentProjects();
    const ulvo::String last = recent.lastFile();
    if (isQuickMode())
    {
        ryn::logInfo("openLastProject (quick mode)");
        if (openLogs && !last.empty())
            openLogFile(last);
        return false;
    }
    ryn::logInfo("openLastProject (project mode)");
    return !last.empty() && ulvo::fs::isRegularFile(last) && openProjectFile(last, openLogs, false);
}

// A small text file names the demo project on its first line. A missing or unreadable file gives
// an empty path, which callers take as no demo.
ulvo::String AppMainFrame::demoProjectPath()
{
    const ulvo::String pointer = ulvo::fs::userDataPath(L"demoproject.txt");
    if (!ulvo::fs::isRegularFile(pointer))
        return {};
    std::string text;
    try
    {
        text = ulvo::fs::readTextFile(pointer);
    }
    catch (const std::exception&)
    {
        return {};
    }
    // Cuts the text at the first line break, so "demo.rynp\r\nnote" gives "demo.rynp". Without a
    // line break the search returns npos and the whole text is kept.
    text = text.substr(0, text.find_first_of("\r\n"));
    const ulvo::String path = ulvo::fromUtf8(text.c_str());
    if (path.empty() || ulvo::fs::isAbsolute(path))
        return path;
    // A relative entry is taken from the user's projects folder, so "demo.rynp" names a file
    // directly inside it.
    return ulvo::fs::join(ulvo::fs::userFolderPath(L"projects", false), path);
}

bool AppMainFrame::openDemoProject()
{
    const ulvo::String demo = demoProjectPath();
    if (demo.empty())
        return false;
    // An existing quick-mode file holds the user's own work and takes precedence over the demo,
    // which would otherwise be saved over it below.
    if (isQuickMode() && ulvo::fs::isRegularFile(quickModeFilePath()))
        return false;
    if (!ulvo::fs::isRegularFile(demo) || !openProjectFile(demo, true, false))
        return false;
    if (isQuickMode())
        saveProjectNoLogs(quickModeFilePath());
    return true;
}

// Problems are reported by exceptions, as the return value is true whenever the end is reached.
// The enter and leave calls must stay balanced, or later elements land at the wrong level.
bool AppMainFrame::serializeProject(ulvo::Archive& archive, bool withLogs, bool isTemplate)
{
    ryn::logInfo("serializeProject");
    ulvo::ArchiveContextScope context(archive, m_project.get());
    struct ImagesRelease
    {
        // The destructor releases the saved images on every way out, including an exception in the
        // middle of a save.
        AppProject* project;
        ~ImagesRelease()
        {
            if (project)
                project->clearSavedImages();
        }
    } release{m_project.get()};
    archive.enterChild(L"project");
    ulvo::Archive::LeaveChildGuard leaveProject(archive);
    // The workspace comes before the tabs because loading it may create a new dock document, which
    // the panel must be tied to before its tabs are filled.
    serializeWorkspace(archive);
    if (!isTemplate)
    {
        if (archive.enterChild(L"data"))
            m_project->serialize(archive, withLogs);
        // Leaving is done whether or not the element was found, as enterChild is paired with one
        // leaveChild in both cases.
        archive.leaveChild();
    }
    // enterChild is tested first, so it has run before the leaveChild below even when there is no
    // document panel.
    if (archive.enterChild(L"layout") && m_documentPanel)
    {
        if (archive.isLoading())
        {
            // Tabs from the file replace the present ones; without this they would be added to
            // them.
            m_documentPanel->closeAllTabs();
            m_documentPanel->loadTabs(archive);
        }
        else
            m_documentPanel->saveTabs(archive);
    }
    archive.leaveChild();
    return true;
}

void AppMainFrame::serializeWorkspace(ulvo::Archive& archive)
{
    ryn::logInfo("serializeWorkspace");
    MainDockPanelDocking* area = m_dockPanel.get();
    // The guard is created before the element is entered, so the early returns below also leave
    // it.
    ulvo::Archive::LeaveChildGuard leaveWorkspace(archive);
    const bool present = archive.enterChild(L"workspace");
    if (!area)
        return;
    wxBusyCursor busy;
    // Layout is switched back on even if reading throws. Otherwise the dock area would stay
    // without layout after a damaged file.
    struct LayoutResume
    {
        MainDockPanelDocking* area;
        ~LayoutResume() { area->setLayoutEnabled(true); }
    } resume{area};
    area->setLayoutEnabled(false);
    ulvo::ArchiveContextScope projectContext(archive, m_project.get());
    ulvo::ArchiveContextScope dockContext(archive, area->clientWindow());
    wxWindowUpdateLocker freeze(area);
    const bool loading = archive.isLoading();
    if (loading)
        clearWorkspace();
    // Saving writes a layout whenever the element was entered. Loading also needs a stored layout:
    // a workspace element without one gives false and leads to the default workspace.
    const bool hasLayout = present && (!loading || archive.hasChild(L"layout"));
    if (hasLayout)
    {
        // The inner block ends the guard here, so the layout element is left before the workspace
        // element.
        ulvo::Archive::LeaveChildGuard leaveLayout(archive);
        archive.enterChild(L"layout");
        area->serialize(archive);
    }
    if (!loading)
        return;
    // Layout is needed again for the steps that follow, before the destructor of resume would
    // switch it on.
    area->setLayoutEnabled(true);
    if (!hasLayout)
        doResetWorkspace();
    else if (!documentDocked())
        redockDocument();
    // Reading may have replaced the dock document, so the panel's link to it is renewed. Another
    // component type makes the cast, and thus the link, null.
    if (MainDocumentPanel* panel = m_documentPanel.get())
        panel->setDockDocument(dynamic_cast<DockDocument*>(area->documentComponent()));
    area->layout();
    Layout();
}

void AppMainFrame::clearWorkspace()
{
    ryn::logInfo("clearWorkspace");
    MainDockPanelDocking* area = m_dockPanel.get();
    if (!area)
        return;
    // The reference is held across removeAll so that the same document component can be added back
    // afterwards.
    const DockComponentRef document = area->documentComponent();
    area->removeAll();
    if (document)
        area->add(document.get(), DockPositionRight);
    else
        redockDocument();
}

bool AppMainFrame::documentDocked() const
{
    const MainDockPanelDocking* area = m_dockPanel.get();
    MainDocumentPanel* panel = m_documentPanel.get();
    const auto* document = area ? dynamic_cast<const DockDocument*>(area->documentComponent()) : nullptr;
    // A document component alone is not enough: it must hold this very panel, have a host, and
    // that host must be the panel's actual parent window.
    return document && panel && document->documentWindow() == panel && document->host() &&
           panel->GetParent() == document->host();
}

// A document whose layout lost the document panel still shows it, filling the dock area.
void AppMainFrame::redockDocument()
{
    MainDockPanelDocking* area = m_dockPanel.get();
    MainDocumentPanel* panel = m_documentPanel.get();
    if (!area || !panel)
        return;
    auto* hosting = new DockDocument(panel);
    // The new component is put under a reference before it is used further, so it is held while
    // being added to the area.
    DockComponentRef document(hosting);
    hosting->setBorder(false);
    area->add(hosting, DockPositionRight);
    panel->setDockDocument(hosting);
}

void AppMainFrame::doResetWorkspace()
{
    ryn::logInfo("doResetWorkspace");
    wxBusyCursor busy;
    // Clearing keeps or restores the document, and the default panels are then placed around it.
    clearWorkspace();
    setupDefaultWorkspace();
}

void AppMainFrame::setupDefaultWorkspace()
{
    ryn::logInfo("setupDefaultWorkspace");
    displayProjectExplorer();
}

ProjectDialogHooks& AppMainFrame::projectDialogs()
{
    // One set of hooks is shared by all frames and created on first use. A hook that is not set
    // leaves the built-in dialog in charge, so callers test it before each call.
    static ProjectDialogHooks hooks;
    return hooks;
}
