#include "browse_projectdialog.h"

#include "browse_desktopfiledialog.h"
#include "filebrowser_panel.h"
#include "filebrowser_toolbar.h"
#include "settings_usersettings.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filelistgrid.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_icon.h"
#include "ulvo_stringarg.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

using ulvo::ShellPath;
using ulvo::String;
namespace gui = ulvo::gui::wx;

namespace
{

constexpr const wchar_t* kProjectExtension = L".rynp";
constexpr int kProjectThumbnailSide = 64;
constexpr int kProjectNotesHeight = 80;
constexpr int kProjectWidth = 640;
constexpr int kProjectHeight = 480;

int scaled(const wxWindow* window, int pixels)
{
    return int(gui::ScaleForDpi(window, unsigned(pixels)));
}

wxBitmap blankPicture(const wxWindow* window)
{
    const int side = scaled(window, kProjectThumbnailSide);
    wxBitmap bitmap(side, side, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

BrowseProjectDialog::BrowseProjectDialog(wxWindow* parent, const String& title, bool saveMode)
    : gui::Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_saveMode(saveMode), m_filter(ulvo::translate(L"Project Files (*.rynp)|*.rynp|All Files (*)|*"))
{
    m_acceptCode = kOk;
    m_rejectCode = kCancel;
    m_toolBar = new FileBrowserToolBar(this);
    m_toolBar->setFavouritesFolder(ulvo::fs::join(
        ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, true), L"favourites/project"));
    m_notesLayout = new gui::SplitterLayout(this);
    m_browser = new FileBrowserPanel(this, false, false);
    m_browser->setColumns({gui::FileListColumn::Name, gui::FileListColumn::DateModified});
    m_notesLayout->split(m_browser, buildNotesArea(), false);
    m_notesLayout->setPaneSizes(-1, scaled(this, kProjectNotesHeight));
    m_toolBar->setPanel(m_browser);
    m_toolBar->createTools();
    m_toolBar->setFileFilter(m_filter);
    buildButtons();
    SetSize(scaled(this, kProjectWidth), scaled(this, kProjectHeight));
    Centre(wxBOTH);
    setPath(UserSettings::instance().projectFolder());
    connectSignals();
    Layout();
    loadSettings();
}

BrowseProjectDialog::~BrowseProjectDialog()
{
    saveSettings();
}

wxSizer* BrowseProjectDialog::buildNotesArea()
{
    const int spacing = gui::StandardSpacing();
    auto* notesLabel = new gui::LabelDivider(this, ulvo::translate(L"Notes"));
    m_notesText =
        new gui::RichTextEdit(this, String(), wxRE_MULTILINE | (m_saveMode ? 0L : long(wxRE_READONLY)));
    auto* ruleLabel = new gui::LabelDivider(this, String());
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_notesText, 1, wxEXPAND);
    if (!m_saveMode)
    {
        m_blankThumbnail = blankPicture(this);
        m_thumbnail = new gui::ImageWidget(this, gui::Icon(m_blankThumbnail));
        m_thumbnail->setStretch();
        m_thumbnail->SetMinSize(m_blankThumbnail.GetSize());
        row->AddSpacer(spacing);
        row->Add(m_thumbnail, 0, wxEXPAND | wxSHAPED);
    }
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(notesLabel, 0, wxEXPAND);
    inner->Add(row, 1, wxEXPAND);
    auto* area = new wxBoxSizer(wxVERTICAL);
    area->Add(inner, 1, wxEXPAND | wxLEFT | wxRIGHT, 2 * spacing);
    area->AddSpacer(spacing);
    area->Add(ruleLabel, 0, wxEXPAND);
    return area;
}

void BrowseProjectDialog::buildButtons()
{
    m_okButton = new gui::Button(this, m_saveMode ? ulvo::translate(L"&Save") : ulvo::translate(L"&Open"));
    m_osDialogButton = new gui::Button(this, ulvo::translate(L"OS File Dialog"));
    m_cancelButton = new gui::Button(this, ulvo::translate(L"&Cancel"), 0, kCancel);
    const int spacing = gui::StandardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_osDialogButton);
    row->AddStretchSpacer();
    row->Add(m_okButton);
    row->AddSpacer(spacing);
    row->Add(m_cancelButton);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_toolBar, 0, wxEXPAND);
    column->Add(m_notesLayout, 1, wxEXPAND);
    column->Add(row, 0, wxEXPAND | wxALL, spacing);
    SetSizer(column);
}

void BrowseProjectDialog::connectSignals()
{
    m_osDialogButton->clicked.connect(this, [this]
                                      { runDesktopFileDialog(*this, *m_browser, m_filter, m_saveMode); });
    m_okButton->clicked.connect(this, [this] { accept(); });
    m_browser->accepted.connect(this, [this] { accept(); });
    m_browser->folderChanged.connect(this,
                                     [this](const ShellPath& path) { m_toolBar->selectFavouriteFor(path); });
    m_browser->selectionChanged.connect(this, [this](const ShellPath& path) { preview(path); });
}

int BrowseProjectDialog::ShowModal()
{
    gui::TextEdit* name = m_browser->nameField();
    name->SetFocus();
    name->SelectAll();
    return gui::Dialog::ShowModal();
}

String BrowseProjectDialog::currentFolder() const
{
    return m_browser->currentFolder();
}

String BrowseProjectDialog::resultPath() const
{
    return m_browser->resultPath(m_saveMode ? String(kProjectExtension) : String());
}

void BrowseProjectDialog::setPath(const String& path)
{
    if (path.empty())
        return;
    String folder = path;
    String name;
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

void BrowseProjectDialog::navigateTo(const String& folder, bool offerCreate)
{
    if (offerCreate)
        m_browser->openFolder(folder, false);
    else
        m_browser->navigateTo(ShellPath::fromParsingName(folder));
}

void BrowseProjectDialog::setNotes(const String& text)
{
    m_notesText->SetValue(text);
}

String BrowseProjectDialog::notes() const
{
    return m_notesText->GetValue();
}

void BrowseProjectDialog::accept()
{
    gui::TextEdit* name = m_browser->nameField();
    if (!name || name->text().empty())
        return;
    const String path = resultPath();
    if (ulvo::fs::isDirectory(path))
    {
        navigateTo(path, false);
        return;
    }
    const bool exists = ulvo::fs::exists(path);
    if (m_saveMode)
    {
        if (exists && gui::msgbox::AppMessageBox(
                          ulvo::translate(L"\"%1\" already exists.  Overwrite?").arg(name->text()),
                          ulvo::translate(L"Ulvo Ryndesk"), wxYES_NO | wxICON_QUESTION, this) != wxID_YES)
            return;
        finish(kOk);
        return;
    }
    if (!exists)
    {
        gui::msgbox::AppWarningBox(ulvo::translate(L"Selected file does not exist."), wxOK, this);
        return;
    }
    finish(kOk);
}

void BrowseProjectDialog::preview(const ShellPath& selected)
{
    if (m_saveMode)
        return;
    wxBusyCursor busy;
    wxWindowUpdateLocker frozen(this);
    if (!selected.isFile())
    {
        m_notesText->SetValue(String());
        return;
    }
    if (ProjectInfoReaderThread* previous = m_reader.get())
        previous->requestStop();
    m_notesText->SetValue(ulvo::translate(L"Reading File..."));
    showThumbnail(m_blankThumbnail);
    auto* reader = new ProjectInfoReaderThread({selected.displayPath()});
    m_reader = reader;
    reader->info.connect(this, [this](const ProjectFileInfo& info) { onInfo(info); });
    reader->start();
}

void BrowseProjectDialog::onInfo(const ProjectFileInfo& info)
{
    // The user has moved on when the info is not for the file chosen now.
    if (info.path != resultPath())
        return;
    m_notesText->SetValue(info.notes);
    showThumbnail(info.thumbnail.IsOk() ? wxBitmap(info.thumbnail) : m_blankThumbnail);
}

void BrowseProjectDialog::showThumbnail(const wxBitmap& bitmap)
{
    if (!m_thumbnail)
        return;
    m_thumbnail->setIcon(gui::Icon(bitmap));
    // The box follows the picture's shape, so that a wide page is shown whole.
    if (wxSizer* sizer = m_thumbnail->GetContainingSizer(); sizer && bitmap.IsOk() && bitmap.GetHeight() > 0)
        if (wxSizerItem* item = sizer->GetItem(m_thumbnail))
        {
            item->SetRatio(float(bitmap.GetWidth()) / float(bitmap.GetHeight()));
            Layout();
        }
}

String BrowseProjectDialog::settingsPath()
{
    return browseDialogSettingsPath(L"BrowseProjectDialog_settings.xml");
}

BrowseDialogParts BrowseProjectDialog::settingsParts()
{
    return {this,
            m_toolBar,
            m_browser,
            {{L"vsplitter", [this] { return m_notesLayout->stateText(); },
              [this](const String& text) { m_notesLayout->setStateText(text); }}}};
}

void BrowseProjectDialog::loadSettings()
{
    loadBrowseDialogSettings(settingsPath(), settingsParts());
}

void BrowseProjectDialog::saveSettings()
{
    saveBrowseDialogSettings(settingsPath(), settingsParts());
}
