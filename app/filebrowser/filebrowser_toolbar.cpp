#include "filebrowser_toolbar.h"

#include "filebrowser_panel.h"
#include "filebrowser_toolbarart.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_actionhandler.h"
#include "ulvo_gui_wx_combobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/textdlg.h>

using ulvo::String;
namespace gui = ulvo::gui::wx;

FileBrowserToolBar::FileBrowserToolBar(wxWindow* parent) : gui::AuiToolBar(parent)
{
    SetArtProvider(new FileBrowserToolBarArt);
}

FileBrowserToolBar::~FileBrowserToolBar()
{
    gui::ActionHandler::instance().unregisterToolBar(this);
}

void FileBrowserToolBar::setFavouritesFolder(const String& folder)
{
    m_favourites.setFolder(folder);
}

void FileBrowserToolBar::defineAction(Command command, const wchar_t* label, const wchar_t* help,
                                      const wchar_t* icon, std::function<void(bool)> run, int checked)
{
    gui::Action& action = m_actions[command];
    action.define(m_topWindow, ulvo::translate(label), ulvo::translate(help), gui::ThemedPngIcon(icon));
    action.activated.disconnectReceiver(this);
    // Setting the check mark announces it: done before the handler listens, so that making the
    // tools leaves the panel's panes alone.
    if (checked >= 0)
    {
        action.setCheckable();
        action.setChecked(checked != 0);
    }
    action.activated.connect(this, [run](bool checked) { run(checked); });
}

void FileBrowserToolBar::onPanel(const std::function<void(FileBrowserPanel&)>& command)
{
    if (m_panel)
        command(*m_panel);
}

void FileBrowserToolBar::createTools()
{
    const int comboHeight = gui::DefaultTextHeight() + 8;
    m_topWindow = wxGetTopLevelParent(GetParent());
    if (!m_topWindow)
        m_topWindow = GetParent();
    const bool rootTools = m_panel && m_panel->hasRootFolderCommands();
    if (m_panel)
        defineAction(Refresh, L"Refresh\tF5", L"Refresh", L"refresh.png",
                     [this](bool) { onPanel([](FileBrowserPanel& panel) { panel.refresh(); }); });
    defineAction(Back, L"Back", L"Back", L"arrow-back.png",
                 [this](bool) { onPanel([](FileBrowserPanel& panel) { panel.goBack(); }); });
    defineAction(Forward, L"Forward", L"Forward", L"arrow-forward.png",
                 [this](bool) { onPanel([](FileBrowserPanel& panel) { panel.goForward(); }); });
    defineAction(Up, L"Up", L"Up", L"arrow-up.png",
                 [this](bool) { onPanel([](FileBrowserPanel& panel) { panel.goUp(); }); });
    defineAction(NewFolder, L"New Folder", L"New Folder", L"folder.png",
                 [this](bool) { onPanel([](FileBrowserPanel& panel) { panel.newFolder(); }); });
    if (rootTools)
    {
        defineAction(GotoRootFolder, L"Goto Root Folder", L"Goto Root Folder", L"home.png",
                     [this](bool)
                     { onPanel([](FileBrowserPanel& panel) { panel.gotoRootFolderRequested(); }); });
        defineAction(SetAsRootFolder, L"Set As Root Folder", L"Set As Root Folder", L"plus.png",
                     [this](bool)
                     { onPanel([](FileBrowserPanel& panel) { panel.setAsRootFolderRequested(); }); });
    }
    defineAction(
        ShowFolderTree, L"Show Folder Tree", L"Show Folder Tree Panel", L"folder-tree.png",
        [this](bool checked) { setShowFolderTree(checked); }, m_showFolderTree);
    defineAction(
        ShowPlaces, L"Show Places", L"Show Places Panel", L"folder-places.png",
        [this](bool checked) { setShowPlaces(checked); }, m_showPlaces);
    defineAction(AddFavourite, L"Add Favourite", L"Add Favourite", L"star-filled.png",
                 [this](bool) { addFavourite(); });
    defineAction(RemoveFavourite, L"Remove Favourite", L"Remove Favourite", L"star-border.png",
                 [this](bool) { removeFavourite(); });

    for (Command command : {Back, Forward, Up})
        m_actions[command].addToToolBar(*this);
    if (m_panel)
        m_actions[Refresh].addToToolBar(*this);
    for (Command command : {NewFolder, ShowFolderTree, ShowPlaces})
        m_actions[command].addToToolBar(*this);
    if (rootTools)
    {
        m_actions[GotoRootFolder].addToToolBar(*this);
        m_actions[SetAsRootFolder].addToToolBar(*this);
    }
    AddSeparator();
    addFilterTools(comboHeight);
    AddSeparator();
    addFavouriteTools(comboHeight);
    Realize();
    gui::ActionHandler::instance().registerToolBar(this, m_topWindow);
    gui::ActionHandler::instance().rebuild();
}

void FileBrowserToolBar::addFilterTools(int comboHeight)
{
    m_filterBox = new gui::ComboBox(this, wxCB_READONLY);
    m_filterBox->SetSize(wxSize(220, comboHeight));
    m_filterBox->SetMinSize(wxSize(220, comboHeight));
    m_filterBox->SetToolTip(ulvo::translate(L"Select File Filter"));
    const String type = ulvo::translate(L"Type");
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    AddLabel(wxID_ANY, type, dc.GetTextExtent(type).GetWidth() - 2);
    AddControl(m_filterBox);
    m_filterBox->indexChanged.connect(this, [this](int) { applyFileFilter(); });
}

void FileBrowserToolBar::addFavouriteTools(int comboHeight)
{
    m_favouritesBox = new gui::ModelComboBox(this, wxCB_READONLY);
    m_favouritesBox->SetSize(wxSize(int(gui::ScaleForDpi(this, 120)), comboHeight));
    m_actions[AddFavourite].addToToolBar(*this);
    m_actions[RemoveFavourite].addToToolBar(*this);
    AddControl(m_favouritesBox);
    m_favouritesBox->setModel(&m_favourites);
    m_favouritesBox->SetToolTip(ulvo::translate(L"Select Favourite Folder"));
    m_favouritesBox->indexChanged.connect(this, [this](ulvo::ModelIndex index) { onFavouriteChosen(index); });
}

void FileBrowserToolBar::setFileFilter(const String& text)
{
    if (!m_filterBox)
        return;
    m_filterBox->Clear();
    m_filterPatterns.clear();
    std::vector<String> pieces;
    String::split(pieces, text, L'|', true);
    // Sized first: the entries refer to the patterns where they lie.
    m_filterPatterns.resize(pieces.size() / 2);
    for (std::size_t pair = 0; pair < m_filterPatterns.size(); ++pair)
    {
        m_filterPatterns[pair] = pieces[2 * pair + 1];
        m_filterBox->Append(pieces[2 * pair], &m_filterPatterns[pair]);
    }
    m_filterBox->SetSelection(0);
    applyFileFilter();
}

void FileBrowserToolBar::applyFileFilter()
{
    if (!m_panel || !m_filterBox)
        return;
    if (const auto* pattern = static_cast<const String*>(m_filterBox->itemValue(m_filterBox->GetSelection())))
        m_panel->setFilter(String(*pattern));
}

void FileBrowserToolBar::onFavouriteChosen(const ulvo::ModelIndex& index)
{
    if (m_panel && index.isValid() && index.row() < m_favourites.count())
        m_panel->navigateTo(m_favourites.element(index.row()).target());
}

void FileBrowserToolBar::selectFavouriteFor(const ulvo::ShellPath& path)
{
    if (!m_favouritesBox)
        return;
    wxWindow* focus = wxWindow::FindFocus();
    const ulvo::ModelIndex current = m_favouritesBox->currentIndex();
    if (current.isValid() && current.row() < m_favourites.count() &&
        m_favourites.element(current.row()).target() == path)
        return;
    ulvo::ModelIndex found;
    for (int row = 0; row < m_favourites.count(); ++row)
        if (m_favourites.element(row).target() == path)
            found = ulvo::ModelIndex(row, 0);
    m_favouritesBox->setSelection(found);
    if (focus && focus != wxWindow::FindFocus())
        focus->SetFocus();
}

void FileBrowserToolBar::setShowFolderTree(bool show)
{
    m_showFolderTree = show;
    m_actions[ShowFolderTree].setChecked(show);
    if (m_panel)
        m_panel->showFolderTree(show);
    wxWindow::Refresh();
    Update();
}

void FileBrowserToolBar::setShowPlaces(bool show)
{
    m_showPlaces = show;
    m_actions[ShowPlaces].setChecked(show);
    if (m_panel)
        m_panel->showPlaces(show);
    wxWindow::Refresh();
    Update();
}

void FileBrowserToolBar::addFavourite()
{
    if (!m_favouritesBox || !m_panel)
        return;
    const String suggested = ulvo::fs::fileName(m_panel->currentPath().displayPath());
    const String name = wxGetTextFromUser(
        ulvo::translate(L"Please enter a display name for the favourite"),
        ulvo::translate(L"%0 - Add Favourite").arg(ulvo::translate(L"Ulvo Ryndesk")), suggested, this);
    if (name.empty())
        return;
    if (m_favourites.add(m_panel->currentPath(), name))
        m_favouritesBox->setSelection(ulvo::ModelIndex(m_favourites.count() - 1, 0));
}

void FileBrowserToolBar::removeFavourite()
{
    if (!m_favouritesBox)
        return;
    const ulvo::ModelIndex index = m_favouritesBox->currentIndex();
    if (!index.isValid() || index.row() >= m_favourites.count())
        return;
    if (!ulvo::fs::deleteFile(m_favourites.element(index.row()).filePath()))
        return;
    m_favourites.removeRow(index.row());
    m_favouritesBox->setSelection(ulvo::ModelIndex());
}
