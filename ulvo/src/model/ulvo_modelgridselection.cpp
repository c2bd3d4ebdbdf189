#include "ulvo_modelgridselection.h"

#include "ulvo_model.h"

#include <vector>

namespace ulvo
{

namespace
{

ModelSelection gridRange(const Model& model, const ModelIndex& from, const ModelIndex& to)
{
    ModelSelection range;
    range.selectRange(from, to, model);
    return range;
}

// The index moved by one step inside the model, or the invalid index.
ModelIndex steppedGridIndex(const Model& model, const ModelIndex& index, int dx, int dy)
{
    ModelSelection moved = ModelSelection(index);
    if (moved.isEmpty() || !moved.offset(model, dx, dy))
        return ModelIndex::invalid;
    return moved.first();
}

} // namespace

bool isGridEntryValid(const Model& model, const ModelIndex& entry)
{
    const ModelIndex parent = model.parent(entry);
    if (entry.column() >= model.columnCount(parent))
        return false;
    if (entry.row() == -1)
        return true;
    return entry.row() < model.rowCount(parent) && (model.flags(entry) & ItemSelectable) != 0;
}

bool removeInvalidGridEntries(ModelSelection& selection, const Model& model)
{
    std::vector<ModelIndex> invalid;
    for (const ModelIndex& entry : selection)
    {
        if (!isGridEntryValid(model, entry))
            invalid.push_back(entry);
    }
    for (const ModelIndex& entry : invalid)
        selection.remove(entry);
    return !invalid.empty();
}

ModelSelection normalizedGridSelection(const ModelSelection& selection, int unit, const Model& model)
{
    ModelSelection result(selection);
    if (unit == 1 || (unit == 3 && result.count() > 1))
        result.makeRows();
    else if (unit == 2)
        result.makeColumns();
    removeInvalidGridEntries(result, model);
    return result;
}

ModelSelection rootGridSelection(const ModelSelection& selection, const Model& model)
{
    ModelSelection root = model.mapSelectionToRoot(selection);
    if (const Model* bottom = model.rootModel())
        removeInvalidGridEntries(root, *bottom);
    return root;
}

ModelIndex gridSelectionTarget(const ModelIndex& cell, int unit)
{
    if (unit == 2)
        return ModelIndex(-1, cell.column());
    ModelIndex target(cell);
    if (unit == 1)
        target.setColumn(-1);
    return target;
}

GridSelectionState pressedGridSelection(const Model& model, const GridSelectionState& state,
                                        const ModelIndex& target, int mode, int unit, bool control,
                                        bool shift)
{
    GridSelectionState next{state.selection, state.anchor, target};
    const bool range = shift && state.anchor.isValid();
    switch (mode)
    {
    case 1:
        next.selection = ModelSelection(target);
        break;
    case 2:
        next.selection.toggle(target);
        break;
    case 3:
        if (range)
        {
            next.selection = gridRange(model, state.anchor, target);
        }
        else
        {
            next.selection = ModelSelection(target);
            next.anchor = target;
        }
        break;
    case 4:
    case 5:
        if (control)
        {
            ModelIndex toggled(target);
            if (unit == 3 && state.selection.first().isValid() && state.selection.first().column() == -1)
                toggled.setColumn(-1);
            next.selection.toggle(toggled);
            next.anchor = target;
        }
        else if (range)
        {
            if (mode == 4)
                next.selection = gridRange(model, state.anchor, target);
            else
                next.selection.selectRange(state.anchor, target, model);
        }
        else
        {
            if (mode == 4)
                next.selection = ModelSelection(target);
            else
                next.selection.toggle(target);
            next.anchor = target;
        }
        break;
    default:
        break;
    }
    return next;
}

std::optional<ModelSelection> draggedGridSelection(const Model& model, const GridSelectionState& state,
                                                   const ModelSelection& dragStart, const ModelIndex& cell,
                                                   int mode)
{
    if (cell == state.anchor && state.selection.count() == 1)
        return std::nullopt;
    if (mode == 1 || !state.anchor.isValid())
        return ModelSelection(cell);
    if (mode == 2 || mode == 3)
        return gridRange(model, state.anchor, cell);
    ModelSelection result(dragStart);
    // A Control-press that deselected the anchor makes the drag deselect what it covers.
    if (state.selection.contains(state.anchor))
        result.selectRange(state.anchor, cell, model);
    else
        result.deselectRange(state.anchor, cell, model);
    return result;
}

std::optional<ModelSelection> movedGridSelection(const Model& model, const ModelSelection& selection, int dx,
                                                 int dy, bool collapseFirst)
{
    if (selection.isEmpty())
    {
        const int rows = model.rowCount(ModelIndex::invalid);
        if (rows <= 0)
            return ModelSelection();
        const int row = dx == 0 && dy > 0 ? 0 : rows - 1;
        return ModelSelection(model.index(row, 0, ModelIndex::invalid));
    }
    ModelSelection moved(selection);
    if (collapseFirst)
        moved = ModelSelection(selection.current().isValid() ? selection.current() : selection.first());
    if (!moved.offset(model, dx, dy))
        return std::nullopt;
    return moved;
}

std::optional<ModelSelection> extendedGridSelection(const Model& model, const ModelSelection& selection,
                                                    int dx, int dy)
{
    if (selection.isEmpty())
        return std::nullopt;
    const ModelIndex from = selection.current().isValid() ? selection.current() : selection.first();
    const ModelIndex to = steppedGridIndex(model, from, dx, dy);
    if (!to.isValid())
        return std::nullopt;
    const ModelIndex anchor = selection.anchor().isValid() ? selection.anchor() : from;
    return gridRange(model, anchor, to);
}

} // namespace ulvo
