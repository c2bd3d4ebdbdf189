#pragma once
// The file browser's file list: a sortable grid over the file list model with pictures in the
// name column, renaming in place, a new-folder command, the item and folder menus, dragging files
// out and dropping files in to move them. The selection is remembered by item, so it survives
// every relisting.
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_filelistmodel.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_shellmenu.h"
#include "ulvo_modelproxysort.h"

#include <wx/dnd.h>

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{

class FileListGrid;
class HeaderView;
class TextEdit;

class FileListGridDropTarget : public wxFileDropTarget
{
public:
    explicit FileListGridDropTarget(FileListGrid* grid) : m_grid(grid) {}

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    void OnLeave() override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    FileListGrid* m_grid;
};

class FileListModelRenderer : public AbstractBitmapGridCellRenderer
{
public:
    explicit FileListModelRenderer(FileListModel* model);

    void draw(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;

private:
    GuardedPtr<FileListModel> m_model;
};

class FileListGrid : public AbstractModelGrid, public IRename
{
public:
    explicit FileListGrid(wxWindow* parent);
    ~FileListGrid() override;

    void setColumns(const std::vector<FileListColumn>& ids);
    // With the busy cursor while the model takes the folder.
    void setLocation(const ShellPath& folder);
    void showFoldersAndFiles();
    void refresh();
    void setMultipleSelection(bool multiple);
    void setFilter(const String& filter);
    const String& filter() const { return m_filter; }
    const String& defaultExtension() const { return m_defaultExtension; }
    const ShellPath& currentFolder() const { return m_model->location(); }
    void selectedPaths(std::vector<ShellPath>& out) const { out = m_selectedPaths; }
    void selectPath(const ShellPath& path);
    String currentItemName() const;
    const String& selectionText() const;
    // Asks for a name and makes the folder inside the current one.
    void newFolder();
    // Selects the model row and opens the editor on its name.
    void rename(int row);
    void startRename(int row) override { rename(row); }

    FileListModel& fileModel() { return *m_model; }
    ModelProxySort& sortProxy() { return m_proxy; }
    HeaderView* header() const { return m_header; }
    TextEdit* renameEditor() const;
    const ShellPath& renamedPath() const { return m_renamedPath; }

    // The drop target's steps, in viewport coordinates.
    void dragOverAt(const wxPoint& point);
    void dragLeft();
    // Moves the files into the folder of the row under the drop (a file row stands for its
    // folder), or into the current folder off the rows. Refused when the first file already
    // lies there or the folder is inside it.
    bool dropFiles(const std::vector<String>& files);
    int dropRow() const { return m_dropRow; }
    // The paths of the selected rows, as a drag carries them.
    std::vector<String> selectedFiles();

    Signal<String> selectionTextChanged;
    Signal<String> folderActivated;
    Signal<String> fileActivated;
    Signal<ShellPath> selectionChanged;
    Signal<ShellPath> itemActivated;
    // Carried for the browser; the list never emits them.
    Signal0 refreshRequested;
    Signal0 changeRequested;

protected:
    void onContextMenu(wxContextMenuEvent& event) override;
    wxWindow* createEditor(int row, int column) override;
    void destroyEditorWindow(wxWindow* editor, int row, int column) override;
    void closeEditorWindow(wxWindow** editor, CloseEditorAction action) override;
    void onKeyDown(wxKeyEvent& event) override;
    // Whole rows are selected: the keys edit the name.
    void editCurrentCell(bool focus) override;
    void beginDrag(GridCellEvent& event) override;
    void drawOverlay(wxDC& dc, const wxRect& area) override;

private:
    void onSelection();
    void reselect();
    void activate();
    void commitRename(const String& text);
    int modelRow(const ModelIndex& proxyIndex) const;

    std::unique_ptr<FileListModel> m_model;
    ModelProxySort m_proxy;
    HeaderView* m_header = nullptr;
    RCPtr<FileListModelRenderer> m_renderer;
    String m_filter;
    String m_defaultExtension;
    GuardedPtr<TextEdit> m_renameEditor;
    std::vector<ShellPath> m_selectedPaths;
    bool m_applyingSelection = false;
    bool m_closingEditor = false;
    ShellPath m_renamedPath;
    int m_dropRow = -1;
};

} // namespace ulvo::gui::wx
