#include "workspace_taskstatuspane.h"

#include "log_taskprogress.h"

#include "ulvo_gui_wx_dpi.h"
#include "ulvo_string.h"

namespace
{

std::function<void()>& monitorCommand()
{
    static std::function<void()> command;
    return command;
}

} // namespace

TaskStatusPane::TaskStatusPane(wxWindow* parent) : Throbber(parent), m_timer(this)
{
    SetName("TaskStatusPane");
    const wxSize size = ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(24, 16));
    SetMinSize(size);
    SetMaxSize(size);
    SetSize(size);
    SetToolTip(ulvo::translate(L"Double click to display task monitor"));
    // Idle events stop while nothing happens; the poll keeps the indicator honest then.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { refreshState(); });
    Bind(wxEVT_LEFT_DCLICK, &TaskStatusPane::onDoubleClick, this);
    m_timer.Start(250);
}

TaskStatusPane::~TaskStatusPane()
{
    m_timer.Stop();
}

void TaskStatusPane::setMonitorCommand(std::function<void()> command)
{
    monitorCommand() = std::move(command);
}

void TaskStatusPane::refreshState()
{
    setRunning(ryn::TaskProgressHandler::instance().hasTasks());
    onTick();
}

void TaskStatusPane::onIdle(wxIdleEvent& event)
{
    // Frames come from the animation tick: a frame on every idle event would repaint the whole
    // status bar many times a second while a log loads.
    setRunning(ryn::TaskProgressHandler::instance().hasTasks());
    Throbber::onIdle(event);
}

void TaskStatusPane::onDoubleClick(wxMouseEvent&)
{
    if (const auto& command = monitorCommand())
        command();
}
