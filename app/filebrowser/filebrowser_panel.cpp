#include "filebrowser_panel.h"

#include "filebrowser_placespanel.h"

#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fileaddressbar.h"
#include "ulvo_gui_wx_filelistgrid.h"
#include "ulvo_gui_wx_filetreegrid.h"
#include "ulvo_gui_wx_filetreemodel.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_shellnode.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <optional>

using ulvo::ShellPath;
using ulvo::String;
namespace gui = ulvo::gui::wx;

namespace
{

constexpr int kLeftWidth = 230;
constexpr int kPlacesHeight = 120;

int spacing(const wxWindow* window)
{
    return int(gui::ScaleForDpi(window, unsigned(gui::StandardSpacing())));
}

std::vector<String> patternList(const String& text)
{
    std::vector<String> patterns;
    String::split(patterns, text, L';');
    return patterns;
}

} // namespace

FileBrowserPanel::FileBrowserPanel(wxWindow* parent, bool foldersOnly, bool rootFolderCommands)
    : gui::Panel(parent, wxTAB_TRAVERSAL | wxBORDER_NONE), m_foldersOnly(foldersOnly),
      m_rootFolderCommands(rootFolderCommands)
{
    for (const ulvo::ShellNode& node : ulvo::ShellNode::topEntries())
        m_placeItems.emplace_back(new FilePlaceItem(String(), ShellPath::fromNode(node)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_addressBar = new gui::FileAddressBar(this);
    sizer->Add(m_addressBar, 0, wxEXPAND);
    sizer->AddSpacer(spacing(this));
    if (m_foldersOnly)
    {
        createTree(this);
        sizer->Add(m_tree, 1, wxEXPAND);
    }
    else
    {
        buildFullBrowser();
        sizer->Add(m_mainSplitter, 1, wxEXPAND);
    }
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    m_addressBar->pathSelected.connect(this, [this](const ShellPath& path) { navigateTo(path); });
}

FileBrowserPanel::~FileBrowserPanel()
{
    // No tree notification may reach the panel while it is torn down.
    delete m_tree;
}

void FileBrowserPanel::buildFullBrowser()
{
    m_mainSplitter = new gui::Splitter(this);
    m_leftSplitter = new gui::Splitter(m_mainSplitter);
    if (m_showFolderTree)
        createTree(m_leftSplitter);
    if (m_showPlaces)
        createPlaces();
    buildRightPanel();
    arrangePanes(int(gui::ScaleForDpi(this, kLeftWidth)));
    m_leftSplitter->setPaneSizes(int(gui::ScaleForDpi(this, kPlacesHeight)), -1);
    m_leftSplitter->updateMinSize();
    m_leftSplitter->relayout();
    m_list->setMultipleSelection(false);
}

void FileBrowserPanel::buildRightPanel()
{
    m_rightPanel = new gui::Panel(m_mainSplitter, wxTAB_TRAVERSAL | wxBORDER_NONE);
    m_list = new gui::FileListGrid(m_rightPanel);
    auto* label = new gui::Label(m_rightPanel, ulvo::translate(L"Name:"));
    m_nameField = new gui::TextEdit(m_rightPanel, String());
    m_list->showFoldersAndFiles();
    m_list->setColumns(
        {gui::FileListColumn::Name, gui::FileListColumn::DateModified, gui::FileListColumn::Size});
    const int gap = spacing(this);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(gap);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(gap);
    row->Add(m_nameField, 1, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(gap);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_list, 1, wxEXPAND);
    column->AddSpacer(gap);
    column->Add(row, 0, wxEXPAND);
    m_rightPanel->SetSizer(column);
    column->SetSizeHints(m_rightPanel);
    m_list->selectionChanged.connect(this, [this](const ShellPath& first) { onListSelectionChanged(first); });
    m_list->itemActivated.connect(this, [this](const ShellPath& item) { onListItemActivated(item); });
    m_nameField->enterPressed.connect(this, [this](const String&) { onNameEntered(); });
}

void FileBrowserPanel::createTree(wxWindow* parent)
{
    m_tree = new gui::FileTreeGrid(parent);
    m_tree->pathChanged.connect(this, [this](const ShellPath& path) { onFolderChanged(path); });
}

void FileBrowserPanel::createPlaces()
{
    m_places = new FilePlacesPanel(m_leftSplitter);
    for (const FilePlaceItemPtr& item : m_placeItems)
        m_places->addPlace(item);
    m_places->placeChosen.connect(this, [this](const ShellPath& path) { navigateTo(path); });
}

void FileBrowserPanel::arrangePanes(int leftWidth)
{
    if (m_tree && m_places)
        m_leftSplitter->split(m_places, m_tree, false);
    else if (m_tree || m_places)
        m_leftSplitter->split(m_tree ? static_cast<wxWindow*>(m_tree) : m_places, nullptr, false);
    if (m_leftHost)
    {
        m_leftSplitter->Show(m_tree || m_places);
        m_mainSplitter->split(m_leftHost, m_rightHost, true);
        m_mainSplitter->setPaneSizes(leftWidth, -1);
        panesArranged();
    }
    else if (m_tree || m_places)
    {
        m_leftSplitter->Show();
        m_mainSplitter->split(m_leftSplitter, m_rightPanel, true);
        m_mainSplitter->setPaneSizes(leftWidth, -1);
    }
    else
    {
        m_leftSplitter->split(nullptr, nullptr, false);
        m_leftSplitter->Hide();
        m_mainSplitter->split(nullptr, m_rightPanel, true);
        m_mainSplitter->setPaneSizes(0, -1);
    }
    m_mainSplitter->updateMinSize();
    m_mainSplitter->relayout();
}

void FileBrowserPanel::setSideHosts(wxWindow* left, wxWindow* right)
{
    if (m_foldersOnly)
        return;
    m_leftHost = left;
    m_rightHost = right;
    arrangePanes(kLeftWidth);
}

void FileBrowserPanel::navigateTo(const ShellPath& path)
{
    ShellPath folder = path;
    wxBusyCursor busy;
    std::optional<wxWindowUpdateLocker> frozen;
    if (!IsBeingDeleted())
        frozen.emplace(this);
    const ShellPath old = m_currentFolder;
    if (folder.isFile())
        folder = folder.parent();
    m_currentFolder = folder;
    m_addressBar->setPath(folder);
    if (m_tree && !(m_tree->currentPath() == folder))
        m_tree->setPath(folder, false);
    if (!(old == folder))
        onFolderChanged(folder);
}

void FileBrowserPanel::onFolderChanged(const ShellPath& path)
{
    m_addressBar->setPath(path);
    if (m_list && !(m_list->currentFolder() == path))
    {
        wxBusyCursor busy;
        m_list->setLocation(path);
    }
    m_history.push(path);
    folderChanged(path);
}

void FileBrowserPanel::goBack()
{
    if (m_history.canGoBack())
        navigateTo(m_history.goBack());
}

void FileBrowserPanel::goForward()
{
    if (m_history.canGoForward())
        navigateTo(m_history.goForward());
}

void FileBrowserPanel::goUp()
{
    if (m_tree)
    {
        m_tree->selectParentFolder();
        return;
    }
    // At the desktop, going up stays there.
    if (m_currentFolder.isDesktop() || !m_currentFolder.isValid())
        return;
    m_currentFolder = m_currentFolder.parent();
    onFolderChanged(m_currentFolder);
}

void FileBrowserPanel::refresh()
{
    if (m_tree)
        m_tree->fileModel().refresh();
    else if (m_list)
        m_list->fileModel().refresh();
}

void FileBrowserPanel::newFolder()
{
    if (m_list)
        m_list->newFolder();
}

void FileBrowserPanel::showFolderTree(bool show)
{
    if (show == m_showFolderTree)
        return;
    m_showFolderTree = show;
    if (m_foldersOnly)
        return;
    if (show)
    {
        createTree(m_leftSplitter);
        arrangePanes(kLeftWidth);
        m_tree->setPath(m_currentFolder, false);
        return;
    }
    gui::FileTreeGrid* tree = m_tree;
    m_tree = nullptr;
    arrangePanes(kLeftWidth);
    tree->Destroy();
}

void FileBrowserPanel::showPlaces(bool show)
{
    if (show == m_showPlaces)
        return;
    m_showPlaces = show;
    if (m_foldersOnly)
        return;
    if (show)
    {
        createPlaces();
        arrangePanes(kLeftWidth);
        return;
    }
    FilePlacesPanel* places = m_places;
    m_places = nullptr;
    arrangePanes(kLeftWidth);
    places->Destroy();
}

void FileBrowserPanel::setColumns(const std::vector<gui::FileListColumn>& ids)
{
    if (m_list)
        m_list->setColumns(ids);
}

void FileBrowserPanel::allowMultipleSelection()
{
    if (m_list)
        m_list->setMultipleSelection(true);
}

void FileBrowserPanel::setFilter(const String& pattern)
{
    if (m_list)
        m_list->setFilter(pattern);
}

ShellPath FileBrowserPanel::currentPath() const
{
    return m_tree ? m_tree->currentPath() : m_currentFolder;
}

String FileBrowserPanel::currentPathText() const
{
    return currentPath().displayPath();
}

void FileBrowserPanel::selectedPaths(std::vector<ShellPath>& out) const
{
    out.clear();
    if (m_foldersOnly)
    {
        out.push_back(m_tree->currentPath());
        return;
    }
    const String text = m_nameField->text();
    if (text == m_list->currentItemName())
    {
        m_list->selectedPaths(out);
        return;
    }
    std::vector<String> pieces;
    String::split(pieces, text, L'"');
    const String folder = currentPathText();
    for (const String& piece : pieces)
    {
        if (ulvo::trimmed(piece).empty())
            continue;
        out.push_back(
            ShellPath::fromParsingName(ulvo::fs::isAbsolute(piece) ? piece : ulvo::fs::join(folder, piece)));
    }
}

String FileBrowserPanel::chosenFilePath(const String& defaultExtension) const
{
    if (m_foldersOnly)
        return currentPathText();
    const String text = m_nameField->text();
    if (text == m_list->currentItemName())
        return m_list->selectionText();
    const String path = ulvo::fs::isAbsolute(text) ? text : ulvo::fs::join(currentPathText(), text);
    if (ulvo::fs::exists(path) || defaultExtension.empty())
        return path;
    if (ulvo::fs::matchesAnyWildcard(path, patternList(L"*" + defaultExtension)))
        return path;
    // With a two-part extension, a name ending in its first part gets only the last one.
    if (ulvo::fs::matchesAnyWildcard(path, patternList(L"*" + ulvo::fs::stem(defaultExtension))))
        return path + ulvo::fs::extension(defaultExtension);
    return path + defaultExtension;
}

void FileBrowserPanel::onNameEntered()
{
    const String text = m_nameField->text();
    if (!text.Contains(L"*") && !text.Contains(L"?"))
    {
        accepted();
        return;
    }
    const String pattern = ulvo::fs::fileName(text);
    const String folder = ulvo::fs::directoryOf(text);
    if (!folder.empty())
        navigateTo(ShellPath::fromParsingName(
            ulvo::fs::isAbsolute(folder) ? folder : ulvo::fs::join(currentPathText(), folder)));
    setFilter(pattern);
    m_nameField->setText(String());
}

void FileBrowserPanel::onListSelectionChanged(const ShellPath& first)
{
    std::vector<ShellPath> items;
    m_list->selectedPaths(items);
    if (items.size() == 1 && items.front().isFile())
        m_nameField->setText(items.front().inFolderName());
    if (items.size() > 1)
    {
        String names;
        for (const ShellPath& item : items)
        {
            if (!item.isFile())
                continue;
            if (!names.empty())
                names += L" ";
            names += L"\"" + item.inFolderName() + L"\"";
        }
        if (!names.empty())
            m_nameField->setText(names);
    }
    selectionChanged(first);
}

void FileBrowserPanel::onListItemActivated(const ShellPath& item)
{
    const ulvo::GuardedPtr<FileBrowserPanel> self(this);
    navigateTo(item);
    if (self && item.isFile())
        onNameEntered();
}

void FileBrowserPanel::openFolder(const String& text, bool preferDocuments)
{
    String path = ulvo::fs::cleanPathText(text);
    if (path == currentPathText())
        return;
    if (!ulvo::fs::exists(path) && !ulvo::fs::isRoot(path))
    {
        if (!ulvo::fs::parentExists(path))
            return;
        const int answer = gui::msgbox::AppMessageBox(
            ulvo::translate(L"The folder \"%1\" does not exist.  Create it?").arg(path),
            ulvo::translate(L"Ulvo Ryndesk"), wxYES_NO | wxICON_QUESTION, this);
        if (answer == wxID_YES)
        {
            if (!createMissingFolder(path))
                return;
        }
        else
        {
            while (!path.empty() && !ulvo::fs::isRoot(path) && !ulvo::fs::exists(path))
                path = ulvo::fs::parentPath(path);
            if (path.empty())
                return;
        }
    }
    wxBusyCursor busy;
    const String clean = ulvo::fs::cleanPathText(path);
    navigateTo(preferDocuments ? ShellPath::fromPath(clean) : ShellPath::fromParsingName(clean));
}

bool FileBrowserPanel::createMissingFolder(const String& path)
{
    String failure;
    try
    {
        if (ulvo::fs::createDirectories(path))
            return true;
        failure = ulvo::translate(L"Failed to create \"%1\".").arg(path);
    }
    catch (const std::exception& error)
    {
        failure = ulvo::translate(L"Failed to create \"%1\": ").arg(path) + ulvo::fromUtf8(error.what());
    }
    gui::msgbox::AppWarningBox(failure, wxOK, this);
    return false;
}

void FileBrowserPanel::serialize(ulvo::Archive& archive)
{
    if (m_mainSplitter)
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"main_splitter");
        m_mainSplitter->serialize(archive);
    }
    if (m_leftSplitter)
    {
        ulvo::Archive::LeaveChildGuard leave(archive);
        archive.enterChild(L"left_splitter");
        m_leftSplitter->serialize(archive);
    }
    // Restored sash positions take effect at once.
    for (wxWindow* window = m_tree; window; window = window->GetParent())
    {
        window->Layout();
        if (window->IsTopLevel())
            break;
    }
}
