#pragma once
// The floating window that lists a setup editor's undo history and moves the setup to the state
// of the row the user picks, "Original State" undoing every step at once.
#include "ulvo_gui_wx_frame.h"

class wxCloseEvent;

namespace ulvo
{
class CommandHistory;
}

namespace ulvo::gui::wx
{
class UndoHistoryGrid;
}

namespace ryn
{

class SetupEditor;

class UndoHistoryFrame : public ulvo::gui::wx::Frame
{
public:
    // The history outlives the window: its parent owns both.
    UndoHistoryFrame(wxWindow* parent, ulvo::CommandHistory& history);
    ~UndoHistoryFrame() override;

    ulvo::gui::wx::UndoHistoryGrid* grid() const { return m_grid; }

private:
    void onClose(wxCloseEvent& event);

    ulvo::gui::wx::UndoHistoryGrid* m_grid = nullptr;
};

// The history window of the parent over the history: the one already open is shown, raised and
// flashed, else a new one is opened. One window per parent.
UndoHistoryFrame* showUndoHistory(wxWindow* parent, ulvo::CommandHistory& history);
// The editor's undo history command.
UndoHistoryFrame* showSetupUndoHistory(SetupEditor& editor);

} // namespace ryn
