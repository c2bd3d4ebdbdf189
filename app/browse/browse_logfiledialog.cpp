/*
 * Builds a file dialog around a FileBrowserPanel by hanging two extra panes into its splitters:
 * the notes text under the file list and the notes grid under the folder side. Signals from the
 * browser, tool bar and buttons drive it afterwards: a selection change previews the notes, while
 * OK or an activated file goes through accept() to acceptSelection(), which either opens a folder,
 * shows a message or finishes the dialog. Construction order matters, since each step uses widgets
 * the earlier ones made. The look is loaded at the end of construction and saved on destruction.
 */
#include "browse_logfiledialog.h"

#include "browse_desktopfiledialog.h"
#include "browse_previewfile.h"
#include "filebrowser_panel.h"
#include "filebrowser_placespanel.h"
#include "filebrowser_toolbar.h"
#include "notes_autofilldialog.h"
#include "notes_metagrid.h"
#include "project_lognotes.h"
#include "settings_usersettings.h"

#include "log_filedialogfilter.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fileaddressbar.h"
#include "ulvo_gui_wx_filelistgrid.h"
#include "ulvo_gui_wx_filetreegrid.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <exception>

using ulvo::ShellPath;
using ulvo::String;
namespace gui = ulvo::gui::wx;

namespace
{

// The dialog's own sizes, in pixels as they stand.
constexpr int kLogLeftWidth = 230;
constexpr int kLogNotesHeight = 80;
constexpr int kLogWidth = 640;
constexpr int kLogHeight = 600;

} // namespace

BrowseLogFileDialog::BrowseLogFileDialog(wxWindow* parent, const String& title, Mode mode)
    : gui::Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_saveMode(mode == Mode::Save), m_filter(ryn::logFileDialogFilter(ryn::FileDialogFilterAllFiles))
{
    m_acceptCode = kOk;
    m_rejectCode = kCancel;
    m_toolBar = new FileBrowserToolBar(this);
    m_toolBar->setFavouritesFolder(
        ulvo::fs::join(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, true), L"favourites/log"));
    m_browser = new FileBrowserPanel(this, false, true);
    // Needs the browser's splitters, and creates the notes controls that the tab order below
    // lists.
    buildNotes();
    m_browser->setColumns(
        {gui::FileListColumn::Name, gui::FileListColumn::Size, gui::FileListColumn::DateModified});
    if (mode == Mode::OpenMany)
        m_browser->setMultiSelect();
    m_toolBar->setPanel(m_browser);
    m_toolBar->createTools();
    m_toolBar->setFileFilter(m_filter);
    buildButtons();
    SetSize(kLogWidth, kLogHeight);
    Centre(wxBOTH);
    // Runs before connectSignals(), so signals raised during this first navigation reach neither
    // the notes preview nor the favourites choice.
    setPath(UserSettings::instance().logFolder());
    connectSignals();
    Layout();
    // Comes after the default size and splitter positions so that stored values replace them.
    loadSettings();
    m_tabOrder.setEntries(std::vector<wxWindow*>{m_toolBar, m_browser->placesPanel(), m_browser->addressBar(),
                                                 m_browser->folderTree(), m_browser->fileList(),
                                                 m_browser->nameField(), m_notesMetaGrid, m_notesText,
                                                 m_okButton, m_cancelButton, m_osDialogButton});
    m_tabOrder.install(this);
}

BrowseLogFileDialog::~BrowseLogFileDialog()
{
    // The child windows still exist here, as the wxWidgets base class destroys them only after
    // this body; the splitters and tool bar can therefore still be asked for their state.
    saveSettings();
}

// Puts a splitter of its own on each side of the browser's main splitter. The left one stacks the
// browser's left part over the notes grid, the right one stacks the file part over the notes text;
// setSideHosts() then tells the browser about both.
void BrowseLogFileDialog::buildNotes()
{
    gui::Splitter* main = m_browser->mainSplitter();
    m_rightSplitter = new gui::Splitter(main);
    m_leftSplitter = new gui::Splitter(main);
    m_notesPanel = new gui::Panel(m_rightSplitter, wxTAB_TRAVERSAL | wxBORDER_NONE);
    auto* label = new gui::LabelDivider(m_notesPanel, ulvo::translate(L"Notes"));
    // Notes can be typed only when saving; when opening, the text merely shows what the selected
    // file holds.
    m_notesText = new gui::RichTextEdit(m_notesPanel, String(),
                                        wxRE_MULTILINE | (m_saveMode ? 0L : long(wxRE_READONLY)));
    m_notesMetaGrid = new NotesMetaGrid(m_leftSplitter);

    m_leftSplitter->split(m_browser->leftSplitter(), m_notesMetaGrid, false);
    m_rightSplitter->split(m_browser->rightPart(), m_notesPanel, false);
    m_rightSplitter->setPaneSizes(-1, kLogNotesHeight);
    // Connected before setSideHosts(), so that an arrangement raised by that call would already be
    // handled.
    m_browser->panesArranged.connect(this, [this] { arrangeNotes(); });
    m_browser->setSideHosts(m_leftSplitter, m_rightSplitter);
    m_browser->mainSplitter()->setPaneSizes(kLogLeftWidth, -1);

    const int spacing = gui::StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(m_notesText, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    m_notesPanel->SetSizer(column);
}

void BrowseLogFileDialog::buildButtons()
{
    m_okButton = new gui::Button(this, m_saveMode ? ulvo::translate(L"&Save") : ulvo::translate(L"&Open"));
    // Cancel carries its answer as its button id, and connectSignals() gives it no handler.
    m_cancelButton = new gui::Button(this, ulvo::translate(L"&Cancel"), 0, kCancel);
    m_osDialogButton = new gui::Button(this, ulvo::translate(L"OS File Dialog"));
    m_autofillButton = new gui::Button(this, ulvo::translate(L"Autofill Settings"));
    // Stays hidden until showAutofillButton(), which the save prompts call.
    m_autofillButton->Hide();
    const int spacing = gui::StandardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_osDialogButton);
    row->Add(m_autofillButton);
    row->AddStretchSpacer();
    row->Add(m_okButton);
    row->AddSpacer(spacing);
    row->Add(m_cancelButton);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_toolBar, 0, wxEXPAND);
    column->Add(m_browser, 1, wxEXPAND);
    column->Add(row, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);
}

void BrowseLogFileDialog::connectSignals()
{
    m_browser->gotoRootFolderRequested.connect(this, [this] { gotoRootFolder(); });
    m_browser->setAsRootFolderRequested.connect(this, [this] { setAsRootFolder(); });
    // The filter is read at the moment of the click, so a later setFilter() counts. This route
    // finishes the dialog without passing through accept().
    m_osDialogButton->clicked.connect(this, [this]
                                      { runDesktopFileDialog(*this, *m_browser, m_filter, m_saveMode); });
    m_autofillButton->clicked.connect(this, [this] { runAutofillSettings(); });
    m_okButton->clicked.connect(this, [this] { accept(); });
    m_browser->accepted.connect(this, [this] { accept(); });
    m_browser->folderChanged.connect(this,
                                     [this](const ShellPath& path) { m_toolBar->selectFavouriteFor(path); });
    m_browser->selectionChanged.connect(this, [this](const ShellPath& path) { previewNotes(path); });
}

// Decides which panes show, from two facts: whether the notes are hidden and whether the browser
// shows its left part. showOnly(nullptr) brings both panes back. With notes and no left part, the
// left side remains for the notes grid alone; with neither, the main splitter shows just the right
// side, and that just the file part.
void BrowseLogFileDialog::arrangeNotes()
{
    const bool left = m_browser->showsLeftPart();
    if (m_notesHidden)
    {
        m_rightSplitter->showOnly(m_browser->rightPart());
        m_leftSplitter->showOnly(m_browser->leftSplitter());
        m_browser->mainSplitter()->showOnly(left ? nullptr : m_rightSplitter);
    }
    else
    {
        m_rightSplitter->showOnly(nullptr);
        m_leftSplitter->showOnly(left ? nullptr : m_notesMetaGrid);
        m_browser->mainSplitter()->showOnly(nullptr);
    }
    // The inner splitters are laid out first, the main one that contains them last.
    m_leftSplitter->relayout();
    m_rightSplitter->relayout();
    m_browser->mainSplitter()->relayout();
}

int BrowseLogFileDialog::ShowModal()
{
    gui::TextEdit* name = m_browser->nameField();
    // The whole name is selected, so typing replaces the suggestion at once.
    name->SetFocus();
    name->SelectAll();
    return gui::Dialog::ShowModal();
}

void BrowseLogFileDialog::setFilter(const String& wildcard)
{
    m_filter = wildcard;
    m_toolBar->setFileFilter(wildcard);
}

void BrowseLogFileDialog::setExtension(const String& text)
{
    // "csv" becomes ".csv", ".csv" stays as it is, and an empty text stays empty, which means no
    // extension.
    m_extension = text.empty() || text.StartsWith(L".") ? text : L"." + text;
}

void BrowseLogFileDialog::setPath(const String& path)
{
    if (path.empty())
        return;
    // A failure ends in a message box instead of leaving the function, which matters because the
    // constructor calls it too.
    try
    {
        String folder = path;
        String name;
        // Whatever is not an existing directory is split: "/logs/run1" gives the folder "/logs"
        // and the name "run1", even if "run1" was meant as a folder. If the folder part is empty,
        // the browser stays where it is and only the name is set.
        if (!ulvo::fs::isDirectory(path))
        {
            folder = ulvo::fs::directoryOf(path);
            name = ulvo::fs::fileName(path);
        }
        if (!folder.empty())
            navigateTo(folder, true);
        if (!name.empty())
            m_browser->nameField()->setText(name);
    }
    catch (const std::exception& error)
    {
        gui::msgbox::AppErrorBox(
            ulvo::translate(L"Critical error setting path:\n\n%0").arg(ulvo::fromUtf8(error.what())), this);
    }
}

void BrowseLogFileDialog::navigateTo(const String& folder, bool offerCreate)
{
    if (offerCreate)
        m_browser->openFolder(folder, false);
    else
        m_browser->navigateTo(ShellPath::fromParsingName(folder));
}

String BrowseLogFileDialog::currentFolder() const
{
    return m_browser->currentFolder();
}

void BrowseLogFileDialog::selectedPaths(std::vector<ShellPath>& out) const
{
    m_browser->selectedPaths(out);
}

wxArrayString BrowseLogFileDialog::resultPaths() const
{
    std::vector<ShellPath> paths;
    selectedPaths(paths);
    wxArrayString texts;
    for (const ShellPath& path : paths)
        texts.Add(path.displayPath());
    return texts;
}

String BrowseLogFileDialog::resultPath() const
{
    // The extension is handed on only when saving; when opening, the name is taken without one.
    return m_browser->resultPath(m_saveMode ? m_extension : String());
}

void BrowseLogFileDialog::setNotes(const String& text)
{
    m_notesText->SetValue(text);
}

String BrowseLogFileDialog::notes() const
{
    return m_notesText->GetValue();
}

void BrowseLogFileDialog::setNotesMeta(const String& xml)
{
    m_notesMetaGrid->setNotesXml(xml);
}

String BrowseLogFileDialog::notesMeta() const
{
    String xml;
    m_notesMetaGrid->notesXml(xml);
    return xml;
}

void BrowseLogFileDialog::hideNotes()
{
    // The flag has to be kept, because the browser can raise panesArranged again later and
    // arrangeNotes() would then bring the panes back.
    m_notesHidden = true;
    m_notesText->Hide();
    m_notesMetaGrid->Hide();
    arrangeNotes();
    Layout();
}

void BrowseLogFileDialog::showAutofillButton()
{
    m_autofillButton->Show();
    // Sizers give hidden windows no room, so the button row must be laid out again once the button
    // shows.
    Layout();
}

void BrowseLogFileDialog::autoFillNotesMeta()
{
    m_notesMetaGrid->applyAutoFill();
}

void BrowseLogFileDialog::rememberAutofill()
{
    m_notesMetaGrid->storeAutoFill();
}

void BrowseLogFileDialog::runAutofillSettings()
{
    NotesAutoFill::SettingsDialog dialog(this);
    dialog.ShowModal();
}

void BrowseLogFileDialog::gotoRootFolder()
{
    navigateTo(UserSettings::instance().logRootFolder(), false);
}

void BrowseLogFileDialog::setAsRootFolder()
{
    UserSettings& settings = UserSettings::instance();
    settings.setLogRootFolder(currentFolder());
    // Written at once, so the new root folder remains even if the dialog is cancelled.
    settings.save();
}

void BrowseLogFileDialog::previewNotes(const ShellPath& selected)
{
    // When saving, the notes belong to the user; moving the selection must not overwrite them.
    if (m_saveMode)
        return;
    wxBusyCursor busy;
    // Holds back repainting so that the text and the grid change together.
    wxWindowUpdateLocker frozen(this);
    // Both start empty, so selecting a folder or another kind of file clears the notes of the
    // previous selection.
    String text;
    String meta;
    // Only storage-library documents hold notes; anything else is not opened at all.
    if (selected.isFile() && isStorageDocumentFile(selected.displayPath()))
        readLogNotes(selected.displayPath(), text, meta);
    m_notesText->SetValue(text);
    m_notesMetaGrid->setNotesXml(meta);
}

void BrowseLogFileDialog::accept()
{
    // An exception becomes a message, and the user can then choose again.
    try
    {
        acceptSelection();
    }
    catch (const std::exception& error)
    {
        gui::msgbox::AppErrorBox(ulvo::translate(L"Critical error:\n\n%0").arg(ulvo::fromUtf8(error.what())),
                                 this);
    }
}

// Works through the cases in order: an empty name does nothing, a folder is opened, and only then
// are files judged. A return without finish() keeps the dialog open.
void BrowseLogFileDialog::acceptSelection()
{
    gui::TextEdit* name = m_browser->nameField();
    if (!name || name->text().empty())
        return;
    std::vector<ShellPath> paths;
    selectedPaths(paths);
    String folder;
    bool allExist = true;
    for (const ShellPath& path : paths)
    {
        // The first folder in the selection wins, and it is opened even when files are selected
        // beside it.
        if (folder.empty() && path.isFolder())
            folder = path.displayPath();
        // One missing path is enough to make this false for the whole selection.
        allExist = ulvo::fs::exists(path.displayPath()) && allExist;
    }
    if (!folder.empty() && ulvo::fs::isDirectory(folder))
    {
        navigateTo(folder, false);
        return;
    }
    if (paths.empty())
        return;
    if (m_saveMode)
    {
        // Tests the final path with the extension added: for "run1" and ".csv" it is "run1.csv"
        // that must not exist, although the question shows the name as typed. Any answer but yes
        // returns to the dialog.
        if (ulvo::fs::exists(resultPath()) &&
            gui::msgbox::AppMessageBox(
                ulvo::translate(L"\"%1\" already exists.  Overwrite?").arg(name->text()),
                ulvo::translate(L"Ulvo Ryndesk"), wxYES_NO | wxICON_QUESTION, this) != wxID_YES)
            return;
        finish(kOk);
        return;
    }
    // Applies to opening only; when saving, a file that does not exist yet is the normal case.
    if (!allExist)
    {
        gui::msgbox::AppWarningBox(ulvo::translate(L"Selected file does not exist."), wxOK, this);
        return;
    }
    finish(kOk);
}

String BrowseLogFileDialog::settingsPath()
{
    return browseDialogSettingsPath(L"BrowseLogFileDialog_settings.xml");
}

// Built afresh for loading and for saving, so both use the same keys. The functions capture `this`
// and are valid only while the dialog lives.
BrowseDialogParts BrowseLogFileDialog::settingsParts()
{
    return {this,
            m_toolBar,
            m_browser,
            {{L"splitter_left", [this] { return m_leftSplitter->stateText(); },
              [this](const String& text) { m_leftSplitter->setStateText(text); }},
             {L"splitter_right", [this] { return m_rightSplitter->stateText(); },
              [this](const String& text) { m_rightSplitter->setStateText(text); }}}};
}

void BrowseLogFileDialog::loadSettings()
{
    loadBrowseDialogSettings(settingsPath(), settingsParts());
}

void BrowseLogFileDialog::saveSettings()
{
    saveBrowseDialogSettings(settingsPath(), settingsParts());
}
