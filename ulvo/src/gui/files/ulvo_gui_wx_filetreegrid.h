#pragma once
// The file browser's folder tree: a tree grid over the folder tree model that follows a current
// path (selecting and expanding the rows on the way to it, also while they are still being
// listed), offers the item menu of the selected folder, drags selected folders out as files and
// copies files dropped onto a row into that folder.
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_shellpath.h"
#include "ulvo_signal.h"

#include <wx/dnd.h>

#include <memory>
#include <vector>

namespace ulvo
{
class FileTreeModel;
}

namespace ulvo::gui::wx
{

class BitmapGridCellRenderer;
class FileTreeGrid;

class FileTreeGridDropTarget : public wxFileDropTarget
{
public:
    explicit FileTreeGridDropTarget(FileTreeGrid* grid) : m_grid(grid) {}

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    void OnLeave() override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    FileTreeGrid* m_grid;
};

class FileTreeGrid : public AbstractTreeGrid
{
public:
    explicit FileTreeGrid(wxWindow* parent);
    ~FileTreeGrid() override;

    ShellPath selectedPath();
    String selectedPathText();
    // Follows the path: its rows are selected (and, on the way, expanded) as they are listed.
    void setPath(const ShellPath& path, bool expand);
    void setPathText(const String& text);
    void selectParentFolder();
    void refresh();
    const ShellPath& currentPath() const { return m_currentPath; }
    FileTreeModel& fileModel() { return *m_fileModel; }

    // The drop target's steps, in viewport coordinates.
    void dragOverAt(const wxPoint& point);
    void dragLeft();
    // Copies the files into the folder of the row under the drop (a file row stands for its
    // folder). Refused, with nothing copied, when there is no row, or when any file already lies
    // in that folder or the folder lies inside any of them; a name taken there becomes "name (2)".
    bool dropFiles(const std::vector<String>& files);
    const ModelIndex& dropTarget() const { return m_dropTarget; }
    // The file-system paths of the selected rows, as a drag carries them.
    std::vector<String> selectedFiles();

    Signal<String> pathTextChanged;
    Signal<ShellPath> pathChanged;

protected:
    void onContextMenu(wxContextMenuEvent& event) override;
    void beginDrag(GridCellEvent& event) override;

private:
    void announce();
    void onSelection();
    void follow();
    void fitColumn();

    std::unique_ptr<FileTreeModel> m_fileModel;
    RCPtr<BitmapGridCellRenderer> m_renderer;
    ShellPath m_currentPath;
    ModelIndex m_dropTarget;
    bool m_updating = false;
    bool m_followPending = false;
    bool m_expandOnFollow = false;
};

} // namespace ulvo::gui::wx
