#pragma once
// The busy indicator of the status bar: it turns while a background task is registered and
// opens the task monitor on a double click.
#include "ulvo_gui_wx_throbber.h"

#include <wx/timer.h>

#include <functional>

class TaskStatusPane : public ulvo::gui::wx::Throbber
{
public:
    explicit TaskStatusPane(wxWindow* parent);
    ~TaskStatusPane() override;

    bool isRunning() const { return running(); }
    // Runs exactly while the task registry holds a task; the poll calls it, and the idle handler
    // follows the registry without drawing a frame.
    void refreshState();
    void onIdle(wxIdleEvent& event) override;
    // The main frame's task-monitor command; none until the monitor exists.
    static void setMonitorCommand(std::function<void()> command);

private:
    void onDoubleClick(wxMouseEvent& event);

    wxTimer m_timer;
};
