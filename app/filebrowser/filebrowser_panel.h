#pragma once
// The file browser of the program's own open and save dialogs: address bar, places and folder
// tree on the left, file list and a "Name:" field on the right, or address bar and folder tree
// alone as a folder picker. It owns navigation and the history; the host decides what accepting
// means and what its root folder is.
#include "filebrowser_history.h"
#include "filebrowser_placesiconthread.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_shellpath.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <vector>

class FilePlacesPanel;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{
class FileAddressBar;
class FileListGrid;
class FileTreeGrid;
class Splitter;
class TextEdit;
enum class FileListColumn : std::int32_t;
} // namespace ulvo::gui::wx

class FileBrowserPanel : public ulvo::gui::wx::Panel
{
public:
    FileBrowserPanel(wxWindow* parent, bool foldersOnly, bool rootFolderCommands);
    ~FileBrowserPanel() override;

    // A path naming a file shows the folder that holds it.
    void navigateTo(const ulvo::ShellPath& path);
    // Offers to create a missing folder whose parent exists; `preferDocuments` hangs a path in
    // the documents folder under the Documents entry.
    void openFolder(const ulvo::String& text, bool preferDocuments);
    void goBack();
    void goForward();
    void goUp();
    void refresh();
    void newFolder();

    void showFolderTree(bool show);
    void showPlaces(bool show);
    void setColumns(const std::vector<ulvo::gui::wx::FileListColumn>& ids);
    void allowMultipleSelection();
    void setFilter(const ulvo::String& pattern);

    ulvo::ShellPath currentPath() const;
    ulvo::String currentPathText() const;
    void selectedPaths(std::vector<ulvo::ShellPath>& out) const;
    // The one path chosen, completed with `defaultExtension` (such as ".rynp") for saving.
    ulvo::String chosenFilePath(const ulvo::String& defaultExtension) const;
    bool hasRootFolderCommands() const { return m_rootFolderCommands; }
    bool isFolderPicker() const { return m_foldersOnly; }
    bool showsFolderTree() const { return m_showFolderTree; }
    bool showsPlaces() const { return m_showPlaces; }

    // A dialog that adds panes below the left part (places and tree) and below the right part
    // (list and name) gives the windows holding each part with its own pane; the main splitter
    // then splits those, and `panesArranged` follows every change of the left part.
    void setSideHosts(wxWindow* left, wxWindow* right);
    bool showsLeftPart() const { return m_tree || m_places; }
    ulvo::gui::wx::Panel* rightPart() const { return m_rightPanel; }
    ulvo::Signal0 panesArranged;

    // The splitters' states, in "main_splitter" and "left_splitter".
    void serialize(ulvo::Archive& archive);

    ulvo::gui::wx::FileAddressBar* addressBar() const { return m_addressBar; }
    ulvo::gui::wx::Splitter* mainSplitter() const { return m_mainSplitter; }
    ulvo::gui::wx::Splitter* leftSplitter() const { return m_leftSplitter; }
    ulvo::gui::wx::FileTreeGrid* folderTree() const { return m_tree; }
    FilePlacesPanel* placesPanel() const { return m_places; }
    ulvo::gui::wx::FileListGrid* fileList() const { return m_list; }
    ulvo::gui::wx::TextEdit* nameField() const { return m_nameField; }
    const FileBrowserHistory& history() const { return m_history; }

    // The user confirmed a file: Enter in the name field, or a file activated in the list.
    ulvo::Signal0 accepted;
    ulvo::Signal<const ulvo::ShellPath&> folderChanged;
    // The first selected item; the empty path when nothing is selected.
    ulvo::Signal<const ulvo::ShellPath&> selectionChanged;
    ulvo::Signal0 gotoRootFolderRequested;
    ulvo::Signal0 setAsRootFolderRequested;

    // The names the browse dialogs call them by.
    ulvo::String currentFolder() const { return currentPathText(); }
    ulvo::String resultPath(const ulvo::String& defaultExtension) const
    {
        return chosenFilePath(defaultExtension);
    }
    void setMultiSelect() { allowMultipleSelection(); }

private:
    void buildFullBrowser();
    void buildRightPanel();
    void createTree(wxWindow* parent);
    void createPlaces();
    // Puts the shown left panes into the splitters; `leftWidth` for the left side.
    void arrangePanes(int leftWidth);
    void onFolderChanged(const ulvo::ShellPath& path);
    void onNameEntered();
    void onListSelectionChanged(const ulvo::ShellPath& first);
    void onListItemActivated(const ulvo::ShellPath& item);
    bool createMissingFolder(const ulvo::String& path);

    const bool m_foldersOnly;
    bool m_showFolderTree = true;
    bool m_showPlaces = false;
    ulvo::gui::wx::FileAddressBar* m_addressBar = nullptr;
    ulvo::gui::wx::Splitter* m_mainSplitter = nullptr;
    ulvo::gui::wx::Splitter* m_leftSplitter = nullptr;
    ulvo::gui::wx::FileTreeGrid* m_tree = nullptr;
    FilePlacesPanel* m_places = nullptr;
    ulvo::gui::wx::Panel* m_rightPanel = nullptr;
    wxWindow* m_leftHost = nullptr;
    wxWindow* m_rightHost = nullptr;
    ulvo::gui::wx::FileListGrid* m_list = nullptr;
    ulvo::gui::wx::TextEdit* m_nameField = nullptr;
    FileBrowserHistory m_history;
    const bool m_rootFolderCommands;
    ulvo::ShellPath m_currentFolder;
    std::vector<FilePlaceItemPtr> m_placeItems;
};
