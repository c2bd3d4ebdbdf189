#pragma once
// The tool bar above a file browser panel: the panel's commands, a file-type filter fed from a
// dialog's wildcard text, and the user's favourite folders with commands to add and remove them.
#include "filebrowser_favouritelinks.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_toolbarart.h"
#include "ulvo_modelindex.h"
#include "ulvo_shellpath.h"
#include "ulvo_string.h"

#include <array>
#include <vector>

class FileBrowserPanel;

namespace ulvo::gui::wx
{
class ComboBox;
class ModelComboBox;
} // namespace ulvo::gui::wx

class FileBrowserToolBar : public ulvo::gui::wx::AuiToolBar, public ulvo::GuardedObject
{
public:
    enum Command
    {
        Refresh,
        Back,
        Forward,
        Up,
        NewFolder,
        GotoRootFolder,
        SetAsRootFolder,
        ShowFolderTree,
        ShowPlaces,
        AddFavourite,
        RemoveFavourite,
        CommandCount
    };

    explicit FileBrowserToolBar(wxWindow* parent);
    ~FileBrowserToolBar() override;

    void setFavouritesFolder(const ulvo::String& folder);
    // Before createTools, which leaves out Refresh and the root-folder tools without a panel.
    void setPanel(FileBrowserPanel* panel) { m_panel = panel; }
    void createTools();
    // "description|pattern|description|pattern..."; the first entry is applied at once.
    void setFileFilter(const ulvo::String& text);
    void selectFavouriteFor(const ulvo::ShellPath& path);
    void setShowFolderTree(bool show);
    void setShowPlaces(bool show);
    bool showFolderTree() const { return m_showFolderTree; }
    void addFavourite();
    void removeFavourite();

    ulvo::gui::wx::Action& action(Command command) { return m_actions[command]; }
    ulvo::gui::wx::ComboBox* filterBox() const { return m_filterBox; }
    ulvo::gui::wx::ModelComboBox* favouritesBox() const { return m_favouritesBox; }
    FavouriteLinks& favourites() { return m_favourites; }
    const std::vector<ulvo::String>& filterPatterns() const { return m_filterPatterns; }

private:
    void defineAction(Command command, const wchar_t* label, const wchar_t* help, const wchar_t* icon,
                      std::function<void(bool)> run, int checked = -1);
    void addFilterTools(int comboHeight);
    void addFavouriteTools(int comboHeight);
    void applyFileFilter();
    void onFavouriteChosen(const ulvo::ModelIndex& index);
    void onPanel(const std::function<void(FileBrowserPanel&)>& command);

    ulvo::gui::wx::ComboBox* m_filterBox = nullptr;
    ulvo::gui::wx::ModelComboBox* m_favouritesBox = nullptr;
    std::vector<ulvo::String> m_filterPatterns;
    FavouriteLinks m_favourites;
    bool m_showFolderTree = true;
    bool m_showPlaces = false;
    FileBrowserPanel* m_panel = nullptr;
    std::array<ulvo::gui::wx::Action, CommandCount> m_actions;
    wxWindow* m_topWindow = nullptr;
};
