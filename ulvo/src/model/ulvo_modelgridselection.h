#pragma once
// How a model grid turns presses, drags and arrow keys into selections, apart from any window:
// the grid asks these rules and only paints and signals the result.
//   units: 0 as given, 1 whole rows, 2 whole columns, 3 cells (whole rows once several are chosen)
//   modes: 1 single, 2 toggle, 3 range, 4 extended (Control toggles, Shift ranges),
//          5 additive (as 4, always starting from the current selection)
#include "ulvo_modelselection.h"

#include <optional>

namespace ulvo
{

class Model;

// The selection with its two remembered ends: the anchor of shift-ranges and the last cell the
// user reached.
struct GridSelectionState
{
    ModelSelection selection;
    ModelIndex anchor;
    ModelIndex cursor;
};

// Whether a grid may keep the entry: its row exists under its parent and is selectable; a whole
// column only needs its column to exist.
bool isGridEntryValid(const Model& model, const ModelIndex& entry);
// Drops the entries the model no longer has; true when anything was dropped.
bool removeInvalidGridEntries(ModelSelection& selection, const Model& model);

// The selection shaped by the unit, then cleaned against the model.
ModelSelection normalizedGridSelection(const ModelSelection& selection, int unit, const Model& model);
// The selection in the indexes of the bottom model of the chain, cleaned against that model.
ModelSelection rootGridSelection(const ModelSelection& selection, const Model& model);
// The cell a press or drag aims at: whole column in unit 2, whole row in unit 1.
ModelIndex gridSelectionTarget(const ModelIndex& cell, int unit);

// The state after a left press on a target cell inside the grid.
GridSelectionState pressedGridSelection(const Model& model, const GridSelectionState& state,
                                        const ModelIndex& target, int mode, int unit, bool control,
                                        bool shift);

// The selection after a drag reached a cell; none when nothing changes. `dragStart` is the
// selection as it was when the drag began.
std::optional<ModelSelection> draggedGridSelection(const Model& model, const GridSelectionState& state,
                                                   const ModelSelection& dragStart, const ModelIndex& cell,
                                                   int mode);

// The selection after an arrow step; none when some entry cannot move. An empty selection starts
// at the top for a step down and at the last row otherwise (empty again without rows).
std::optional<ModelSelection> movedGridSelection(const Model& model, const ModelSelection& selection, int dx,
                                                 int dy, bool collapseFirst);

// The range from the anchor to the current index moved by (dx, dy); none when it cannot move.
std::optional<ModelSelection> extendedGridSelection(const Model& model, const ModelSelection& selection,
                                                    int dx, int dy);

} // namespace ulvo
