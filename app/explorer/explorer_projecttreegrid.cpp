/*
 * Shows a project model as a tree grid and passes expansion, the Enter key and double clicks on to
 * the project's items. Rows reach the grid through m_subTree, with m_sort as its view model, so a
 * grid index must be mapped to the root model before its item is looked up. The expansion state
 * lives in the items: onExpandedChanged writes it and restoreExpansion applies it again, which the
 * caller must request after setProjectModel.
 */
#include "explorer_projecttreegrid.h"

#include "ulvo_gridaxisauto.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_smartcolour.h"

ProjectTreeGrid::ProjectTreeGrid(wxWindow* parent, ProjectExplorer* owner)
    : AbstractTreeGrid(parent, new ulvo::gui::GridAxisAutoVariable(), wxVSCROLL | wxHSCROLL), m_owner(owner)
{
    setIndent(0);
    m_sort.setSortPolicy(&m_sortPolicy);
    setViewModel(&m_sort);
    m_sort.invalidate();
    setSelectionUnit(1);
    // Control toggles rows, Shift takes a range: the explorer's commands act on several logs.
    setSelectionMode(4);
    setLineColour(ulvo::gui::wx::SmartColour(5));
    setModel(&m_subTree);
    m_find.attach(this);
    // One size serves both the pictures and the fixed axis, so the two stay matched.
    const int box = iconBoxSize(this);
    m_renderer = new ulvo::gui::wx::BitmapGridCellRenderer(
        [this](ulvo::gui::wx::GridCellRenderInfo& info, wxBitmap& picture) { drawIcon(info, picture); }, box);
    const int insets[] = {0, 2, 2, 1};
    std::copy(std::begin(insets), std::end(insets), m_renderer->editorInsets);
    setCellRenderer(m_renderer);
    setFixedAxisSize(static_cast<float>(box));
    // Key events go to the window that has the focus, which is the viewport rather than the grid
    // around it.
    viewport()->Bind(wxEVT_KEY_DOWN, &ProjectTreeGrid::onKey, this);
    doubleClicked.connect(this, [this](ulvo::ModelIndex index) { onItemDoubleClicked(index); });
    m_header = ulvo::gui::wx::AttachHeaderView(*this);
}

ProjectTreeGrid::~ProjectTreeGrid()
{
    viewport()->Unbind(wxEVT_KEY_DOWN, &ProjectTreeGrid::onKey, this);
    // The grid was given plain pointers to m_subTree and m_sort, so both are withdrawn while those
    // objects still exist.
    setModel(nullptr);
    setViewModel(nullptr);
}

int ProjectTreeGrid::iconBoxSize(wxWindow* window)
{
    // The cast drops any fraction: a scaled 22.5 becomes 22.
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, 18));
}

void ProjectTreeGrid::setProjectModel(ProjectModel* model)
{
    ProjectModel* old = m_model.get();
    detachModel();
    m_subTree.setSourceModel(nullptr);
    // Together with the matching test below, this leaves the connections alone when the same model
    // is passed again, so each signal stays connected once.
    if (old && old != model)
    {
        old->rowsInsertedSignal().disconnectReceiver(this);
        old->rowsRemovedSignal().disconnectReceiver(this);
    }
    m_model = model;
    m_subTree.setSourceModel(model);
    m_subTree.resetRoot();
    if (m_header)
        m_header->setGridModel(viewModel());
    if (model && model != old)
    {
        model->rowsInsertedSignal().connect(this, [this](const ulvo::ModelIndex& parent, int first, int last)
                                            { expandNewTopRows(parent, first, last); });
        model->rowsRemovedSignal().connect(this, [this](const ulvo::ModelIndex&, int, int) { onReset(); });
    }
    setModel(&m_subTree);
}

AbstractProjectItem* ProjectTreeGrid::itemAtGridIndex(const ulvo::ModelIndex& index) const
{
    ProjectModel* model = m_model.get();
    if (!model || !index.isValid())
        return nullptr;
    // The index belongs to the grid's model, and the project model only understands its own.
    const ulvo::ModelIndex root = indexToRoot(index);
    return root.isValid() ? model->itemAt(root) : nullptr;
}

std::vector<ProjectItemPtr> ProjectTreeGrid::selectedItems()
{
    std::vector<ProjectItemPtr> items;
    ProjectModel* model = m_model.get();
    if (!model)
        return items;
    // Several selected indexes can lead to one item, which is listed once, where first met. The
    // result holds references, so the items outlive changes the caller makes to the model.
    for (const ulvo::ModelIndex& index : rootSelection())
    {
        AbstractProjectItem* item = model->itemAt(index);
        const bool seen = std::any_of(items.begin(), items.end(),
                                      [item](const ProjectItemPtr& known) { return known.get() == item; });
        if (item && !seen)
            items.push_back(item);
    }
    return items;
}

void ProjectTreeGrid::onExpandedChanged(const ulvo::ModelIndex& treeIndex, bool expanded)
{
    if (ProjectModel* model = m_model.get())
    {
        const ulvo::ModelIndex root = tree().mapToRoot(treeIndex);
        if (AbstractProjectItem* item = root.isValid() ? model->itemAt(root) : nullptr)
            item->setExpanded(expanded);
    }
    // Runs even without a model or item, so the base class still handles the change.
    AbstractTreeGrid::onExpandedChanged(treeIndex, expanded);
}

void ProjectTreeGrid::restoreExpansion()
{
    restoreExpansionBelow(ulvo::ModelIndex::invalid);
}

void ProjectTreeGrid::restoreExpansionBelow(const ulvo::ModelIndex& parent)
{
    ProjectModel* model = m_model.get();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(parent); ++row)
    {
        const ulvo::ModelIndex index = model->index(row, 0, parent);
        AbstractProjectItem* item = model->itemAt(index);
        if (!item || !model->hasChildren(index))
            continue;
        const bool expanded = item->isExpanded();
        setRootIndexExpanded(index, expanded);
        // Flags below a collapsed item are not applied, as the walk stops there.
        if (expanded)
            restoreExpansionBelow(index);
    }
}

void ProjectTreeGrid::expandNewTopRows(const ulvo::ModelIndex& parent, int first, int last)
{
    ProjectModel* model = m_model.get();
    if (!model || parent.isValid())
        return;
    // The selection is put back afterwards, so opening new rows does not alter it. `last` is
    // inclusive: 2 to 4 opens three rows, whatever their items' own flags say.
    const ulvo::ModelSelection kept = rootSelection();
    for (int row = first; row <= last; ++row)
        setRootIndexExpanded(model->index(row, 0), true);
    setRootSelection(kept);
}

void ProjectTreeGrid::onKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER)
    {
        // Lets other keys reach the default handling. Enter is consumed, even with nothing
        // selected.
        event.Skip();
        return;
    }
    const std::vector<ProjectItemPtr> items = selectedItems();
    if (items.empty())
        return;
    items.front()->activate();
    if (ProjectModel* model = m_model.get())
        model->notifyAllChanged();
}

void ProjectTreeGrid::onItemDoubleClicked(const ulvo::ModelIndex& index)
{
    ProjectModel* model = m_model.get();
    AbstractProjectItem* item = itemAtGridIndex(index);
    // Only items without children react here.
    if (!model || !item || !item->children().empty())
        return;
    // The handler may drop the item or the model, so the item is held and the model is fetched
    // again afterwards instead of reusing `model`.
    const ProjectItemPtr keep(item);
    keep->onDoubleClick();
    if (ProjectModel* live = m_model.get())
        live->notifyAllChanged();
}

void ProjectTreeGrid::drawIcon(ulvo::gui::wx::GridCellRenderInfo& info, wxBitmap& picture)
{
    // Cleared first, so a cell without an item or icon doesn't show a picture left in the
    // variable.
    picture = wxNullBitmap;
    const AbstractProjectItem* item = itemAtGridIndex(info.index());
    if (!item)
        return;
    const ulvo::Model* shown = info.grid.model();
    // The mark on the shown model tells whether the row is open; without a model the collapsed
    // icon is used.
    const bool expanded = shown && shown->isMarked(info.index());
    const ulvo::gui::wx::Icon icon =
        expanded ? item->expandedIcon(info.column, this) : item->icon(info.column, this);
    if (!icon.isEmpty())
        picture = icon.getBitmap(this);
}
