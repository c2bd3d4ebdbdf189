#include "ulvo_gui_wx_filelistgrid.h"

#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace ulvo::gui::wx
{
namespace
{

constexpr int kIconBox = 24;
constexpr int kWholeRows = 1;
constexpr int kSeveralRows = 4;
constexpr int kOneRow = 1;
// F2, Enter and keypad Enter, and a second slow click on the current cell.
constexpr int kRenameTriggers = kEditOnEnter | kEditOnClickSelected | kEditOnPressAfterDoubleClick;
constexpr int kFailedTextMargin = 4;

bool isEnterKey(int key)
{
    return key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

bool sameEntries(const ModelSelection& a, const ModelSelection& b)
{
    if (a.count() != b.count())
        return false;
    for (const ModelIndex& index : a)
        if (!b.contains(index))
            return false;
    return true;
}

// The Size column is made for files just short of 10 TB: a size is right-aligned, and one wider
// than its column would lose its leading digits and show another number.
constexpr std::uint64_t kWidestSizeShown = 9999999999ull * 1024;

String widthSample(const FileListModel& model, FileListColumn id)
{
    switch (id)
    {
    case FileListColumn::Name:
        return L"AAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    case FileListColumn::Size:
        return model.kilobytesText(kWidestSizeShown);
    default:
        return L"9999-99-99 99:99ZZZX";
    }
}

} // namespace

wxDragResult FileListGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    m_grid->dragOverAt(wxPoint(x, y));
    return wxDragCopy;
}

void FileListGridDropTarget::OnLeave()
{
    m_grid->dragLeft();
}

bool FileListGridDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    m_grid->dragOverAt(wxPoint(x, y));
    return m_grid->dropFiles(std::vector<String>(files.begin(), files.end()));
}

FileListModelRenderer::FileListModelRenderer(FileListModel* model)
    : AbstractBitmapGridCellRenderer(kIconBox), m_model(model)
{
}

void FileListModelRenderer::draw(GridCellRenderInfo& info, wxDC&, const wxRect&)
{
    m_policy.prepare(info);
    FileListModel* model = m_model.get();
    if (!model)
    {
        drawBitmapAndText(info, wxNullBitmap);
        return;
    }
    const ModelIndex index = info.grid.indexToRoot(info.index());
    // The rename editor covers the text, but not all of it: the old name would peek out.
    if (info.grid.editor() && info.grid.editRow() == info.row && info.grid.editColumn() == info.column)
        info.text.clear();
    if (model->isValidRow(index.row()) && model->columnId(index.column()) == FileListColumn::Name)
        drawIconAndText(info, model->icon(index.row()));
    else
        drawBitmapAndText(info, wxNullBitmap);
}

FileListGrid::FileListGrid(wxWindow* parent)
    : AbstractModelGrid(parent, wxVSCROLL | wxHSCROLL), m_model(std::make_unique<FileListModel>(this))
{
    m_proxy.setSourceModel(m_model.get());
    setModel(&m_proxy);
    HeaderViewGridAdapter* adapter = AttachHeaderView(*this);
    m_header = adapter->bindSortProxy(m_proxy);
    m_renderer = RCPtr<FileListModelRenderer>(new FileListModelRenderer(m_model.get()));
    setCellRenderer(RCPtr<IGridCellRenderer>(m_renderer.get()));
    setColumns(
        {FileListColumn::Name, FileListColumn::Size, FileListColumn::Type, FileListColumn::DateModified});
    m_proxy.setSort(0, ModelSortMode::Ascending);
    m_header->setSortIndicator(0, headerSortFromMode(ModelSortMode::Ascending));
    viewport()->SetDropTarget(new FileListGridDropTarget(this));
    rootSelectionChanged.connect(this, [this](ModelSelection&) { onSelection(); });
    doubleClicked.connect(this, [this](ModelIndex) { activate(); });
    // The framework keeps the selected row numbers over a relisting; the items are what counts.
    m_model->aboutToResetSignal().connect(this, [this] { m_applyingSelection = true; });
    m_model->changedSignal().connect(this, [this](const ModelSelection&, const Model*) { reselect(); });
    // Someone listens, so a press on a selected row keeps the selection for a drag.
    dragStarted.connect(this, [](GridCellEvent&) {});
    setSelectionUnit(kWholeRows);
    setEditFlags(kRenameTriggers);
    // A column narrowed by the user ends its texts in an ellipsis rather than cutting digits off.
    enableEllipsis();
    layout();
}

FileListGrid::~FileListGrid()
{
    // Nothing is announced while the rows go.
    m_applyingSelection = true;
    closeEditor(CloseEditorAction::Cancel);
    setModel(nullptr);
}

void FileListGrid::setColumns(const std::vector<FileListColumn>& ids)
{
    m_model->setColumns(ids);
    wxScreenDC dc;
    dc.SetFont(GetFont());
    for (int position = 0; position < static_cast<int>(ids.size()); ++position)
    {
        const FileListColumn id = ids[position];
        setColWidth(position, static_cast<float>(dc.GetTextExtent(widthSample(*m_model, id)).x));
        setColAlignment(fileListColumnAlignment(id), position);
        m_header->setSortOrderStart(position, fileListColumnFirstSort(id));
    }
    const ModelSortMode mode = m_proxy.sortMode();
    const bool shown = mode == ModelSortMode::Ascending || mode == ModelSortMode::Descending;
    m_header->setSortIndicator(m_proxy.sortColumn(), shown ? headerSortFromMode(mode) : UlvoWxHeaderSortNone);
    syncColumnHeader();
}

void FileListGrid::setLocation(const ShellPath& folder)
{
    const wxBusyCursor busy;
    m_model->setLocation(folder);
}

void FileListGrid::showFoldersAndFiles()
{
    m_model->setMode(FileListMode::FoldersAndFiles);
}

void FileListGrid::refresh()
{
    m_model->refresh();
}

void FileListGrid::setMultipleSelection(bool multiple)
{
    setSelectionMode(multiple ? kSeveralRows : kOneRow);
}

void FileListGrid::setFilter(const String& filter)
{
    m_filter = filter;
    m_defaultExtension = FileListModel::firstExtension(filter);
    m_model->setFilter(filter);
}

void FileListGrid::selectPath(const ShellPath& path)
{
    m_selectedPaths = {path};
    reselect();
}

String FileListGrid::currentItemName() const
{
    ModelSelection rows = const_cast<FileListGrid*>(this)->rootSelection();
    rows.toRows();
    rows.removeInvalid();
    if (rows.isEmpty() || !m_model->isValidRow(rows.first().row()))
        return {};
    return m_model->text(ModelIndex(rows.first().row(), 0), RoleText);
}

const String& FileListGrid::selectionText() const
{
    static const String empty;
    thread_local String text;
    if (m_selectedPaths.empty())
        return empty;
    text = m_selectedPaths.front().displayPath();
    return text;
}

void FileListGrid::onSelection()
{
    if (m_applyingSelection)
        return;
    ModelSelection rows = rootSelection();
    rows.toRows();
    rows.removeInvalid();
    m_selectedPaths.clear();
    for (const ModelIndex& index : rows)
        m_selectedPaths.push_back(m_model->shellPathAt(index.row()));
    if (selectionChanged.hasConnections())
        selectionChanged(m_selectedPaths.empty() ? ShellPath() : m_selectedPaths.front());
    else if (selectionTextChanged.hasConnections())
        selectionTextChanged(selectionText());
}

void FileListGrid::reselect()
{
    const ModelSelection wanted = m_model->selectionOfPaths(m_selectedPaths);
    ModelSelection shown = rootSelection();
    shown.toRows();
    m_applyingSelection = true;
    if (!sameEntries(wanted, shown))
        setRootSelection(wanted);
    m_applyingSelection = false;
}

void FileListGrid::activate()
{
    ModelSelection rows = rootSelection();
    rows.toRows();
    rows.removeInvalid();
    if (rows.isEmpty() || !m_model->isValidRow(rows.first().row()))
        return;
    const int row = rows.first().row();
    if (itemActivated.hasConnections())
    {
        itemActivated(m_model->shellPathAt(row));
        return;
    }
    const String path = m_model->pathAt(row);
    if (m_model->factsAt(row).attributes & fs::kAttributeDirectory)
        folderActivated(path);
    else
        fileActivated(path);
}

void FileListGrid::onKeyDown(wxKeyEvent& event)
{
    if (isEnterKey(event.GetKeyCode()))
    {
        const GuardedPtr<FileListGrid> self(this);
        activate();
        if (!self)
            return;
    }
    AbstractModelGrid::onKeyDown(event);
}

void FileListGrid::editCurrentCell(bool focus)
{
    if (selection().isEmpty())
        return;
    const ModelIndex current = selection().first();
    editCell(current.row(), std::max(current.column(), 0), focus);
}

int FileListGrid::modelRow(const ModelIndex& proxyIndex) const
{
    return indexToRoot(proxyIndex).row();
}

wxWindow* FileListGrid::createEditor(int row, int column)
{
    if (column != 0)
        return nullptr;
    const int source = modelRow(cellIndex(row, column));
    const ShellPath path = m_model->shellPathAt(source);
    const String name = m_model->text(ModelIndex(source, 0), RoleDisplayValue);
    if (!path.isValid() || name.empty())
        return nullptr;
    auto* edit = new TextEdit(viewport(), name);
    m_renameEditor = GuardedPtr<TextEdit>(edit);
    m_renamedPath = path;
    edit->SetFocusFromKbd();
    edit->valueChanged.connect(this, [this](const String& text) { commitRename(text); });
    return edit;
}

void FileListGrid::commitRename(const String& text)
{
    const ShellPath path = m_renamedPath;
    m_renamedPath = ShellPath();
    m_model->renamePath(path, text);
    // A commit from the framework's own closing is already on its way out.
    if (!m_closingEditor)
        closeEditor(CloseEditorAction::Commit);
}

void FileListGrid::closeEditorWindow(wxWindow** editor, CloseEditorAction action)
{
    const bool nested = m_closingEditor;
    m_closingEditor = true;
    AbstractModelGrid::closeEditorWindow(editor, action);
    m_closingEditor = nested;
}

void FileListGrid::destroyEditorWindow(wxWindow* editor, int row, int column)
{
    if (TextEdit* edit = m_renameEditor.get(); edit && edit == editor)
        edit->valueChanged.disconnectReceiver(this);
    m_renameEditor = GuardedPtr<TextEdit>();
    m_renamedPath = ShellPath();
    editor->Hide();
    AbstractGrid::destroyEditorWindow(editor, row, column);
}

TextEdit* FileListGrid::renameEditor() const
{
    return m_renameEditor.get();
}

void FileListGrid::rename(int row)
{
    if (!m_model->isValidRow(row))
        return;
    const ModelIndex shown = m_proxy.mapFromSource(ModelIndex(row, 0));
    if (!shown.isValid())
        return;
    setSelection(ModelSelection(shown));
    editCell(shown.row(), 0, true);
}

void FileListGrid::newFolder()
{
    const String defaultName = String(translate(L"New Folder - %0"))
                                   .arg(String(wxTheApp ? wxTheApp->GetAppDisplayName() : wxString()));
    const String name = msgbox::AppGetTextFromUser(translate(L"Name for New Folder"), defaultName,
                                                   ThemedPngIcon(L"folder-open.48x48.png"), this, String());
    if (name.empty())
        return;
    if (!fs::isPlainName(name))
    {
        msgbox::AppMessageBox(translate(L"Invalid name."), wxOK | wxICON_WARNING, this);
        return;
    }
    const String folder = fs::join(m_model->location().displayPath(), name);
    if (!fs::createDirectories(folder))
    {
        msgbox::AppMessageBox(String(translate(L"Failed to create \"%1\".")).arg(folder),
                              wxOK | wxICON_WARNING, this);
        return;
    }
    m_model->refresh();
    selectPath(ShellPath::fromNode(ShellNode::listedChild(m_model->location().node(), name)));
}

void FileListGrid::onContextMenu(wxContextMenuEvent& event)
{
    AbstractModelGrid::onContextMenu(event);
    wxPoint point = event.GetPosition();
    if (point == wxDefaultPosition)
        point = wxGetMousePosition();
    m_model->showContextMenu(rootSelection(), this, this, point);
}

std::vector<String> FileListGrid::selectedFiles()
{
    ModelSelection rows = rootSelection();
    rows.toRows();
    rows.removeInvalid();
    std::vector<String> files;
    for (const ModelIndex& index : rows)
    {
        const String path = m_model->pathAt(index.row());
        if (!path.empty())
            files.push_back(path);
    }
    return files;
}

void FileListGrid::beginDrag(GridCellEvent& event)
{
    AbstractModelGrid::beginDrag(event);
    const std::vector<String> files = selectedFiles();
    if (files.empty())
        return;
    wxFileDataObject data;
    for (const String& file : files)
        data.AddFile(file);
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_AllowMove);
    // Files may have moved away.
    m_model->refresh();
}

void FileListGrid::dragOverAt(const wxPoint& point)
{
    const ModelIndex index = indexAtClientPoint(point.x, point.y);
    m_dropRow = index.isValid() ? modelRow(index) : -1;
    if (index.isValid())
        setDropTargetIndicator(ModelIndex(index.row(), -1));
    else
        clearDropIndicators();
}

void FileListGrid::dragLeft()
{
    m_dropRow = -1;
    clearDropIndicators();
}

bool FileListGrid::dropFiles(const std::vector<String>& files)
{
    const int row = m_dropRow;
    dragLeft();
    if (files.empty())
        return false;
    ShellPath target = m_model->isValidRow(row) ? m_model->shellPathAt(row) : m_model->location();
    if (target.isFile())
        target = target.parent();
    const String folder = target.displayPath();
    if (folder.empty())
        return false;
    const String& first = files.front();
    if (fs::sameFile(fs::parentPath(first), folder) || isInsideItem(folder, first))
        return false;
    const bool moved = copyIntoFolder(files, folder, true);
    if (!moved)
        msgbox::AppMessageBox(translate(L"Failed to move the files."), wxOK | wxICON_WARNING, this);
    m_model->refresh();
    return moved;
}

void FileListGrid::drawOverlay(wxDC& dc, const wxRect& area)
{
    AbstractModelGrid::drawOverlay(dc, area);
    if (!m_model->listingFailed())
        return;
    const int top = rowCount() > 0 ? rowRect(rowCount() - 1).GetBottom() + 1 : 0;
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(area);
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.DrawText(translate(L"The folder could not be read completely."), kFailedTextMargin,
                top + kFailedTextMargin);
}

} // namespace ulvo::gui::wx
