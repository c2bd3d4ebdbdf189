#pragma once
// The rows of one undo history, "Original State" first: the selection always shows the history's
// current state, and the row the user selects becomes the current state. Several grids may show
// the one history.
#include "ulvo_gui_wx_modelgrid.h"

#include "ulvo_guarded.h"

namespace ulvo
{
class CommandHistory;
}

namespace ulvo::gui::wx
{

class UndoHistoryGrid : public ModelGridAuto
{
public:
    // The history is not owned; a history that dies first leaves the grid empty.
    UndoHistoryGrid(wxWindow* parent, CommandHistory& history,
                    int style = wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    ~UndoHistoryGrid() override;

    // Undoes or redoes up to the first selected row; an empty selection changes nothing.
    void goToSelected(const ModelSelection& selection);

private:
    GuardedPtr<CommandHistory> m_history;
    // The history's own position being shown, not the user's choice.
    bool m_following = false;
};

} // namespace ulvo::gui::wx
