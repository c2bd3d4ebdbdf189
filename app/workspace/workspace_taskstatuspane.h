#pragma once
// The busy indicator of the status bar: it turns while a background task is registered and
// opens the task monitor on a double click.
#include "ulvo_gui_wx_panel.h"

#include <wx/timer.h>

#include <functional>

class TaskStatusPane : public ulvo::gui::wx::Panel
{
public:
    explicit TaskStatusPane(wxWindow* parent);
    ~TaskStatusPane() override;

    bool isRunning() const { return m_running; }
    // Reads the task registry; the idle handler and the poll call it.
    void refreshState();
    // The main frame's task-monitor command; none until the monitor exists.
    static void setMonitorCommand(std::function<void()> command);

private:
    void paint(wxDC& dc);
    void onDoubleClick(wxMouseEvent& event);

    wxTimer m_timer;
    bool m_running = false;
    int m_step = 0;
};
