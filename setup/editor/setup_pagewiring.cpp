/*
 * Mirrors selections between grids as whole rows. Each slot widens what it gets, compares that
 * with the target's own widened selection and sets it only on a difference. A grid and its strip
 * are joined in both directions: the grid's change is set on the strip with signals on, the
 * strip's change on the grid with signals held back.
 */
#include "setup_pagewiring.h"

#include "setup_page.h"

#include "ulvo_gui_wx_gridaxisgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"

namespace ryn
{
namespace
{

// The selection-strip grid selects whole rows.
constexpr int kWholeRowSelection = 4;
constexpr int kStripWidthDip = 16;

void setRowsOn(ulvo::gui::wx::AbstractModelGrid& grid, const ulvo::ModelSelection& selection)
{
    const ulvo::ModelSelection rows = wholeRows(selection);
    // Both sides are compared widened, so a grid with only cell (3, 2) selected keeps that cell
    // when its strip reports row 3 back.
    if (!rows.equals(wholeRows(grid.selection())))
        grid.setSelection(rows);
}

} // namespace

ulvo::ModelSelection wholeRows(const ulvo::ModelSelection& selection)
{
    ulvo::ModelSelection rows;
    for (const int row : selection.rows())
        rows.add(ulvo::ModelIndex(row, -1));
    return rows;
}

SelectRows::SelectRows(ulvo::gui::wx::AbstractModelGrid* target) : m_target(target) {}

void SelectRows::operator()(const ulvo::ModelSelection& selection) const
{
    if (ulvo::gui::wx::AbstractModelGrid* grid = m_target.get())
        setRowsOn(*grid, selection);
}

void SelectRowsNoEmit::operator()(const ulvo::ModelSelection& selection) const
{
    ulvo::gui::wx::AbstractModelGrid* grid = m_target.get();
    if (!grid)
        return;
    // Both blockers must stand before the selection is set and live until the function returns.
    const ulvo::SignalBlocker quiet(grid->selectionChanged);
    const ulvo::SignalBlocker quietRoot(grid->rootSelectionChanged);
    setRowsOn(*grid, selection);
}

void SelectMultiRows::operator()(const ulvo::ModelSelection& selection) const
{
    // Smaller selections leave the target's earlier rows selected; the count is taken before
    // widening.
    if (selection.count() >= 2)
        SelectRows::operator()(selection);
}

ulvo::gui::wx::GridAxisGridAdapter* SetupPageKvt::connectGridSelection(SetupPage& page,
                                                                       ulvo::gui::wx::AbstractModelGrid& grid)
{
    ulvo::gui::wx::GridAxisGridAdapter* strip =
        grid.createModelHeader(wxVERTICAL, page.FromDIP(kStripWidthDip));
    ulvo::gui::wx::AbstractModelGrid* stripGrid = strip->headerGrid();
    stripGrid->setSelectionMode(kWholeRowSelection);
    grid.selectionChanged.connect(stripGrid, SelectRows(stripGrid));
    stripGrid->selectionChanged.connect(&grid, SelectRowsNoEmit(&grid));
    return strip;
}

ulvo::SignalConnectionTemporary
SetupPageKvt::connectMultiSelection(ulvo::Signal<ulvo::ModelSelection&>& signal,
                                    ulvo::gui::wx::AbstractModelGrid& target)
{
    return signal.connect(&target, SelectMultiRows(&target));
}

} // namespace ryn
