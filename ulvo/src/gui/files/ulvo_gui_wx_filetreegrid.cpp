#include "ulvo_gui_wx_filetreegrid.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_filetreemodel.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_shellmenu.h"

#include <wx/dataobj.h>
#include <wx/dcclient.h>

#include <algorithm>

namespace ulvo::gui::wx
{
namespace
{

// Room for the expand button and the picture beside a name.
constexpr int kNameAllowance = 72;

String parentFolderOf(const String& path)
{
    return fs::parentPath(path);
}

} // namespace

wxDragResult FileTreeGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    m_grid->dragOverAt(wxPoint(x, y));
    return wxDragCopy;
}

void FileTreeGridDropTarget::OnLeave()
{
    m_grid->dragLeft();
}

bool FileTreeGridDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    m_grid->dragOverAt(wxPoint(x, y));
    return m_grid->dropFiles(std::vector<String>(files.begin(), files.end()));
}

FileTreeGrid::FileTreeGrid(wxWindow* parent)
    : AbstractTreeGrid(parent, wxVSCROLL | wxHSCROLL | wxBORDER_THEME),
      m_fileModel(std::make_unique<FileTreeModel>(this)), m_renderer(new BitmapGridCellRenderer(18))
{
    setModel(m_fileModel.get());
    selectionChanged.connect(this, [this] { onSelection(); });
    setCellRenderer(m_renderer);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             event.Skip();
             fitColumn();
         });
    m_fileModel->changedSignal().connect(this,
                                         [this]
                                         {
                                             fitColumn();
                                             follow();
                                         });
    m_fileModel->rowsInsertedSignal().connect(this, [this] { fitColumn(); });
    expandedChanged.connect(this, [this] { fitColumn(); });
    viewport()->SetDropTarget(new FileTreeGridDropTarget(this));
    // Someone listens, so a press on a selected row keeps the selection for a drag.
    dragStarted.connect(this, [] {});
    fitColumn();
}

FileTreeGrid::~FileTreeGrid()
{
    setModel(nullptr);
}

ShellPath FileTreeGrid::selectedPath()
{
    return m_fileModel->pathOf(rootSelection().first());
}

String FileTreeGrid::selectedPathText()
{
    return selectedPath().displayPath();
}

void FileTreeGrid::setPath(const ShellPath& path, bool expand)
{
    m_followPending = true;
    m_expandOnFollow = expand;
    m_currentPath = path;
    announce();
    follow();
}

void FileTreeGrid::setPathText(const String& text)
{
    setPath(ShellPath::fromPath(text), false);
}

void FileTreeGrid::selectParentFolder()
{
    m_updating = true;
    setPath(m_currentPath.parent(), true);
    m_updating = false;
    announce();
}

void FileTreeGrid::refresh()
{
    m_fileModel->reload();
}

void FileTreeGrid::announce()
{
    GuardedPtr<FileTreeGrid> self(this);
    pathChanged(m_currentPath);
    if (self)
        pathTextChanged(m_currentPath.displayPath());
}

void FileTreeGrid::onSelection()
{
    if (m_updating)
        return;
    m_followPending = false;
    const ModelIndex first = rootSelection().first();
    if (!first.isValid())
        return;
    const ShellPath path = m_fileModel->pathOf(first);
    if (!(path == m_currentPath))
    {
        m_currentPath = path;
        announce();
    }
}

void FileTreeGrid::follow()
{
    if (!m_followPending)
        return;
    m_updating = true;
    if (FileTreeNode* node = m_fileModel->findDeepestNode(m_currentPath))
    {
        bool expand = true;
        if (ShellPath::fromNode(node->value.item) == m_currentPath)
        {
            m_followPending = false;
            expand = m_expandOnFollow;
        }
        const ModelIndex index = m_fileModel->indexOf(node);
        setRootSelection(ModelSelection(index));
        if (expand)
            setRootIndexExpanded(index, true);
    }
    m_updating = false;
}

void FileTreeGrid::fitColumn()
{
    if (columnCount() < 1)
        return;
    int width = viewport()->GetClientSize().x;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int indent = static_cast<int>(ScaleForDpi(this, 10u));
    for (int row = 0; row < rowCount(); ++row)
    {
        const ModelIndex index = cellIndex(row, 0);
        const wxSize extent = dc.GetTextExtent(cellText(row, 0));
        width = std::max(width, extent.x + depth(index) * indent + kNameAllowance);
    }
    setColWidth(0, static_cast<float>(width));
}

void FileTreeGrid::dragOverAt(const wxPoint& point)
{
    const ModelIndex index = indexAtClientPoint(point.x, point.y);
    m_dropTarget = index.isValid() ? indexToRoot(index) : ModelIndex::invalid;
    setDropTargetIndicator(index);
}

void FileTreeGrid::dragLeft()
{
    m_dropTarget = ModelIndex::invalid;
    clearDropIndicators();
}

bool FileTreeGrid::dropFiles(const std::vector<String>& files)
{
    const ModelIndex target = m_dropTarget;
    dragLeft();
    if (!target.isValid() || files.empty())
        return false;
    ShellPath folder = m_fileModel->pathOf(target);
    if (folder.isFile())
        folder = folder.parent();
    const String folderText = folder.displayPath();
    if (folderText.empty())
        return false;
    // Every item is checked: one item already there or holding the folder refuses the drop.
    for (const String& file : files)
        if (ShellPath::fromParsingName(parentFolderOf(file)) == folder || isInsideItem(folderText, file))
            return false;
    const bool copied = copyIntoFolder(files, folderText, false);
    m_fileModel->reload();
    return copied;
}

std::vector<String> FileTreeGrid::selectedFiles()
{
    ModelSelection selection = rootSelection();
    selection.toRows();
    std::vector<String> files;
    for (const ModelIndex& index : selection)
    {
        const String path = m_fileModel->pathOf(index).displayPath();
        if (!path.empty())
            files.push_back(path);
    }
    return files;
}

void FileTreeGrid::onContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition();
    if (point == wxDefaultPosition)
        point = wxGetMousePosition();
    m_fileModel->showContextMenu(rootSelection().first(), this, point);
}

void FileTreeGrid::beginDrag(GridCellEvent& event)
{
    AbstractTreeGrid::beginDrag(event);
    const std::vector<String> files = selectedFiles();
    if (files.empty())
        return;
    wxFileDataObject data;
    for (const String& file : files)
        data.AddFile(file);
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_AllowMove);
    m_fileModel->reload();
}

} // namespace ulvo::gui::wx
