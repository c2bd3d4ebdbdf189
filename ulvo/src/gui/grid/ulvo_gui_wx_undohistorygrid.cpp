/*
 * Keeps the grid's selection and the history's current state in step, in both directions. The
 * history's current-row signal sets the selection, while a selection made in the grid goes through
 * goToSelected to the history, which answers by re-selecting the row. The m_following flag keeps
 * the first path from setting off the second.
 */
#include "ulvo_gui_wx_undohistorygrid.h"

#include "ulvo_commandhistory.h"

namespace ulvo::gui::wx
{

UndoHistoryGrid::UndoHistoryGrid(wxWindow* parent, CommandHistory& history, int style)
    : ModelGridAuto(parent, style), m_history(&history)
{
    setModel(&history);
    history.currentRowSignal().connect(this,
                                       [this](const ModelSelection& current)
                                       {
                                           m_following = true;
                                           setSelection(current);
                                           m_following = false;
                                       });
    selectionChanged.connect(this,
                             [this](ModelSelection& selection)
                             {
                                 if (!m_following)
                                     goToSelected(selection);
                             });
    // Sent after both connections are made, so a new grid shows the current row at once.
    history.emitCurrentRow();
}

UndoHistoryGrid::~UndoHistoryGrid()
{
    // The connected handler captures this grid, so it must not outlive it.
    if (CommandHistory* history = m_history.get())
        history->currentRowSignal().disconnectReceiver(this);
    setModel(nullptr);
}

void UndoHistoryGrid::goToSelected(const ModelSelection& selection)
{
    CommandHistory* history = m_history.get();
    if (history == nullptr)
        return;
    const wxWindow* top = wxGetTopLevelParent(this);
    // Worked out once, so that Freeze and Thaw stay paired.
    const bool alive = !IsBeingDeleted() && (top == nullptr || !top->IsBeingDeleted());
    if (alive)
        Freeze();
    // A copy: going to the state re-selects the grid, which owns the selection it reported.
    const ModelSelection chosen = selection;
    history->onSelectionChanged(chosen);
    const ModelIndex current = this->selection().first();
    if (current.isValid())
        ensureCellVisible(current.row(), 0);
    if (alive)
    {
        Refresh();
        Thaw();
    }
}

} // namespace ulvo::gui::wx
